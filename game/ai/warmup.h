// The pre-game shoot-around: each team warms up at its own basket with three practice balls. Every
// player runs a small cycle of steps (fetch a ball, walk to his spot and shoot, wait near it,
// rebound a team-mate's shot), and the team's slot-2 player passes a fetched ball to a waiting
// team-mate. A team has one ball in a shot at a time, the whole warm-up one pass at a time.
#pragma once
#include <cstdint>

#include "libraries/math/Vec3.h"

class t_Ball;
class t_Player;

class WarmupMgr {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kBalls = 3;
  // A slot's step.
  enum Step { StepStart = 0, StepWait = 1, StepShoot = 2, StepFetch = 3, StepPass = 4, StepReceive = 5 };
  // A ball's state.
  enum BallState { BallPlaced = 0, BallHeld = 1, BallShot = 2, BallFree = 3 };

  struct TeamBlock {
    t_Player *m_passReceiver = nullptr;
    t_Player *m_rebounder = nullptr;  // chosen again every tick for the ball in shot
    int32_t m_step[kSlots] = {};
    Vec3 m_waitSpot[kSlots];
    int32_t m_numBalls = 0;
    t_Ball *m_balls[kBalls] = {};
    t_Ball *m_ballInShot = nullptr;  // from a practice shot until its rebounder claims it
    int32_t m_ballState[kBalls] = {};
    float m_distance[kBalls][kSlots] = {};  // floor distance of each slot's player to each ball
  };

  // The six practice balls out on the floor and every step back to the start; the game ball off.
  void Init();
  // Every player's target ball none.
  void InitPlayers();
  // The shot history emptied, the practice balls put away, the game ball back, and everyone
  // standing with no task.
  void Stop();
  // Once a tick in the pre-game: the balls classified and measured, each team's rebounder.
  void Update();
  // The step machine: the player's next task, when he has none.
  void SetPlayerTask(t_Player *player);

  // A new waiting spot near the player's warm-up row (player index).
  void SetNextPosition(int index);
  Vec3 GetNextPosition(t_Player *player);
  void SetBallInShot(t_Player *player);
  t_Ball *AnyBallInShot(t_Player *player);
  // The offset from the player to the nearest team-mate closer than 108 in; zero otherwise.
  Vec3 ClosestPlayerToMe(int team, t_Player *player);
  // From the player to where the ball will first touch the floor; a null ball means his target
  // ball.
  float GetFutureBallDist(t_Player *player, t_Ball *ball);
  float GetBallDistance(t_Player *player, t_Ball *ball);
  void ClosestPlayerToBall(int team);
  bool CanPickup(t_Player *player, t_Ball *ball);
  bool CanRebound(t_Player *player, t_Ball *ball);
  t_Player *ChoosePassRcvr(t_Player *passer);

  TeamBlock &Block(int team) { return m_team[team & 1]; }

  int32_t m_passInProgress = 0;
  TeamBlock m_team[2];
  TeamBlock *m_current = &m_team[0];

 private:
  // The ball's index among the team's balls, -1 when it is none of them.
  int BallIndex(const TeamBlock &block, const t_Ball *ball) const;
};
extern WarmupMgr gWarmupMgr;

// The players' warm-up start; the argument is not used.
void InitPlayersForWarmup(bool snap);
// x held within -552..552 and z within -288..288.
void clampOnCourt(Vec3 &point);

// The warm-up tasks, in the computer slot.
void TaskTakePracticeShot(t_Player *player);
void TaskRetrieveBall(t_Player *player);
void TaskWaitForAnyShot(t_Player *player);
// The warm-up idle ends.
void fe_WarmupIdleEndFrame(t_Player *player);
