// The goals of a computer attacker without the ball: follow the running play, leave the key, stop
// while a shot is up, set up in the back court, keep his distance from a driving team-mate, meet a
// stuck ball handler and otherwise stand on his zone spot; the get-open moves the ball handler's
// dribble goals call; and the goals that no job lists (post-ups, soft screens, moving in).
#pragma once
#include <cstdint>

#include "game/ai/aijob.h"

class t_Player;

#define OFFBALL_GOAL(Name, ...)                                     \
  class Name : public AIGoal {                                      \
   public:                                                          \
    using AIGoal::AIGoal;                                           \
    void Update(AIJob *job) override;                               \
    int GetPriority(AIJob *job) override;                           \
    __VA_ARGS__                                                     \
  };

OFFBALL_GOAL(gContinueOffensePlay)
OFFBALL_GOAL(gExitKey)
OFFBALL_GOAL(gCheckShotBall)
OFFBALL_GOAL(gBackCourtOffense)
OFFBALL_GOAL(gPostup)
OFFBALL_GOAL(gUpdatePostup)
OFFBALL_GOAL(gUpdateScreen, void Exit(AIJob *job) override;)
OFFBALL_GOAL(gOffenseCut, void Exit(AIJob *job) override;)
OFFBALL_GOAL(gOffensePick, void Exit(AIJob *job) override;)
OFFBALL_GOAL(gDefaultZone)
OFFBALL_GOAL(gCheckLock)
OFFBALL_GOAL(gKeepSpacing)
OFFBALL_GOAL(gCheckForPass)
OFFBALL_GOAL(gMoveIn)

// The screen a player sets on his own for a ball handler coming his way.
OFFBALL_GOAL(gSoftScreen, t_Player *m_pScreenTarget = nullptr;)

// Moves that shake a defender off, called straight from the ball handler's dribble goals. The
// goal is one object: its move clock and freestyle phase are shared by every player.
class gGetOpen : public AIGoal {
 public:
  using AIGoal::AIGoal;
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
  void Exit(AIJob *job) override;
  // 48 in across his line to the rim, away from the defender's side.
  void SideStep(AIJob *job, t_Player *defender);
  // Out toward the arc when inside it; along it, away from the middle, when outside.
  void RunPerpToBasket(AIJob *job);
  // A three-phase freestyle dribble with random waits.
  void Freestyle(AIJob *job);

  int32_t m_nextMoveTick = 0;
  int32_t m_freestylePhase = 0;
};

#undef OFFBALL_GOAL

extern gContinueOffensePlay GoalContinueOffensePlay;
extern gExitKey GoalExitKey;
extern gCheckShotBall GoalCheckShotBall;
extern gBackCourtOffense GoalBackCourtOffense;
extern gPostup GoalPostup;
extern gUpdatePostup GoalUpdatePostup;
extern gSoftScreen GoalSoftScreen;
extern gUpdateScreen GoalUpdateScreen;
extern gOffenseCut GoalOffenseCut;
extern gOffensePick GoalOffensePick;
extern gDefaultZone GoalDefaultZone;
extern gCheckLock GoalCheckLock;
extern gKeepSpacing GoalKeepSpacing;
extern gGetOpen GoalGetOpen;
extern gCheckForPass GoalCheckForPass;
extern gMoveIn GoalMoveIn;
