// The computer player's two layers of decision: a job is a situation he can be in, a goal one thing
// he may want to do in it. A job keeps its goals in priority order and each tick lets the first one
// that wants to run be current; a goal once chosen stays current for its minimum ticks before the
// priorities are asked again.
#pragma once
#include <cstdint>
#include <vector>

class AIJob;
class PlayerAI;
class t_Player;
class t_PlayerPhysic;

// The base of every goal. Goals are singletons shared by every job that lists them: per-player
// state lives in the job and the player.
class AIGoal {
 public:
  explicit AIGoal(const char *label = "Goal", int minFrames = 15) : m_minFrames(minFrames), m_label(label) {}
  virtual ~AIGoal() {}
  // The goal's work for a tick while it is current.
  virtual void Update(AIJob *job) {}
  // 0: it does not want to run now; anything else: it does. Only zero or not matters; a priority
  // test may act (start a shot or a pass) and answer non-zero only when that worked.
  virtual int GetPriority(AIJob *job) { return 0; }
  // It stops being current through the arbitration (never through a job reset).
  virtual void Exit(AIJob *job) {}

  int32_t m_minFrames;   // further ticks it stays current without a priority asked
  const char *m_label;  // for the trace
};

class AIJob {
 public:
  explicit AIJob(PlayerAI *ai);
  virtual ~AIJob() {}
  AIJob(const AIJob &) = delete;
  AIJob &operator=(const AIJob &) = delete;

  // Builds the goal list (empties it first, so it may run again).
  virtual void Init() {}
  // Whether this job applies now.
  virtual bool ShouldDoJob() { return false; }
  // The job's tick: the arbitration, then the current goal's work.
  virtual void Update();
  // Forgets the current goal without its Exit.
  virtual void Reset() {
    m_pCurrentGoal = nullptr;
    m_frames = 0;
  }
  // The arbitration of a tick; the current goal, or null.
  AIGoal *UpdateGoal();
  void ShowGoalLabel(const char *label) {}

  PlayerAI *m_pPlayerAI;
  t_PlayerPhysic *m_pPhysic;
  t_Player *m_pPlayer;
  AIGoal *m_pCurrentGoal = nullptr;
  std::vector<AIGoal *> m_goals;  // first = most urgent
  int32_t m_frames = 0;           // ticks of the current goal
  char m_label[20] = {};
  AIJob *m_pNextJob = nullptr;  // in its chain; null at the end

 protected:
  void SetLabel(const char *label);
};
