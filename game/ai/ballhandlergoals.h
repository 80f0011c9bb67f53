// The goals of a computer player who holds the ball: scoring and driving, passing, dribbling and
// holding, the inbound, and those no job lists. One global object each; their fields are shared by
// every player who runs them.
#pragma once
#include "game/ai/aijob.h"
#include "game/ai/inboundgoals.h"

class BallHandlerJob;

// A goal with its label; its minimum frames are set by the object's definition.
class BallGoal : public AIGoal {
 public:
  explicit BallGoal(const char *label, int minFrames) : AIGoal(label, minFrames) {}
};

#define BALL_GOAL(Name)                                         \
  class Name : public BallGoal {                                \
   public:                                                      \
    using BallGoal::BallGoal;                                   \
    int GetPriority(AIJob *job) override;                       \
    void Update(AIJob *job) override;
#define BALL_GOAL_END \
  }                   \
  ;

BALL_GOAL(gLastDitchShot) BALL_GOAL_END
BALL_GOAL(gDunk) BALL_GOAL_END
BALL_GOAL(gLayup) BALL_GOAL_END
BALL_GOAL(gDrive) BALL_GOAL_END
BALL_GOAL(gJumper) BALL_GOAL_END
BALL_GOAL(gGenericShot)
  void Exit(AIJob *job) override;
  int32_t m_roll = -1;  // -1: no decision pending
  int32_t m_tick = 0;   // of the decision; -1 after Exit
  int32_t m_close = 0;  // the decision is a dunk or lay-up
BALL_GOAL_END
BALL_GOAL(gOOPShot)
  void Exit(AIJob *job) override;
BALL_GOAL_END
BALL_GOAL(gPumpFake) BALL_GOAL_END
BALL_GOAL(gPumpFakeShot) BALL_GOAL_END
BALL_GOAL(gFastBreak) BALL_GOAL_END
BALL_GOAL(gJuke)
  void Exit(AIJob *job) override;
  void Spin(AIJob *job);
BALL_GOAL_END

BALL_GOAL(gPause)
  void Exit(AIJob *job) override;
  int32_t m_pauseEnd = 0;
BALL_GOAL_END
BALL_GOAL(gResetPosition) BALL_GOAL_END
BALL_GOAL(gContinuePlay)
  void Exit(AIJob *job) override;
BALL_GOAL_END
BALL_GOAL(gBackCourt)
  void Exit(AIJob *job) override;
  int32_t m_holdCounter = 0;
BALL_GOAL_END
BALL_GOAL(gOpportunityOverride) BALL_GOAL_END
BALL_GOAL(gOffPass)
  int32_t m_chance = 0;
BALL_GOAL_END
BALL_GOAL(gOOPPass) BALL_GOAL_END
BALL_GOAL(gLongHold) BALL_GOAL_END
// The three dribble goals' move state.
struct DribbleRoll {
  int32_t m_roll = -1;  // 0..99 selects the move; -1 none chosen
  int32_t m_elapsed = 0;
  int32_t m_stamp = 0;
  // Draws a roll when there is none (true: a new move), then counts the ticks since the last update.
  bool Advance();
};
BALL_GOAL(gOutsideDribble)
  void Exit(AIJob *job) override;
  float FaceAwayDir(AIJob *job);
  void SetMinDuration(AIJob *job);
  void CheckForSwitch(AIJob *job);
  DribbleRoll m_move;
BALL_GOAL_END
BALL_GOAL(gInsideDribble)
  void Exit(AIJob *job) override;
  DribbleRoll m_move;
BALL_GOAL_END
BALL_GOAL(gJRDribble)
  void Exit(AIJob *job) override;
  void PumpFake(AIJob *job);
  void ProtectDribble(AIJob *job);
  DribbleRoll m_move;
BALL_GOAL_END
BALL_GOAL(gDefaultBall) BALL_GOAL_END

// In the generic list only, or in no list: never asked in a match.
BALL_GOAL(gAlleyOop) BALL_GOAL_END
BALL_GOAL(gPostPumpFake) BALL_GOAL_END
BALL_GOAL(gSpecialMove) BALL_GOAL_END
BALL_GOAL(gCreepMove) BALL_GOAL_END
BALL_GOAL(gStartPlay) BALL_GOAL_END
BALL_GOAL(gRandomMove) BALL_GOAL_END
BALL_GOAL(gWorkZone) BALL_GOAL_END
BALL_GOAL(gNearDestination) BALL_GOAL_END
BALL_GOAL(gLuckPass)
  t_Player *m_target = nullptr;
BALL_GOAL_END
BALL_GOAL(gNewCourtPosition) BALL_GOAL_END
BALL_GOAL(gJumperPass) BALL_GOAL_END

#undef BALL_GOAL
#undef BALL_GOAL_END

extern gAlleyOop GoalAlleyOop;
extern gPostPumpFake GoalPostPumpFake;
extern gLastDitchShot GoalLastDitchShot;
extern gSpecialMove GoalSpecialMove;
extern gFastBreak GoalFastBreak;
extern gBackCourt GoalBackCourt;
extern gDrive GoalDrive;
extern gNearDestination GoalNearDestination;
extern gLongHold GoalLongHold;
extern gOOPPass GoalOOPPass;
extern gOOPShot GoalOOPShot;
extern gOffPass GoalOffPass;
extern gLuckPass GoalLuckPass;
extern gDunk GoalDunk;
extern gNewCourtPosition GoalNewCourtPosition;
extern gStartPlay GoalStartPlay;
extern gContinuePlay GoalContinuePlay;
extern gPumpFake GoalPumpFake;
extern gDefaultBall GoalDefaultBall;
extern gCreepMove GoalCreepMove;
extern gJumper GoalJumper;
extern gLayup GoalLayup;
extern gWorkZone GoalWorkZone;
extern gRandomMove GoalRandomMove;
extern gGenericShot GoalGenericShot;
extern gResetPosition GoalResetPosition;
extern gOutsideDribble GoalOutsideDribble;
extern gInsideDribble GoalInsideDribble;
extern gJuke GoalJuke;
extern gOpportunityOverride GoalOpportunityOverride;
extern gPumpFakeShot GoalPumpFakeShot;
extern gJumperPass GoalJumperPass;
extern gJRDribble GoalJRDribble;
extern gPause GoalPause;

// Every ball-handler goal object, in definition order (35).
extern AIGoal *const AllBallHandlerGoals[35];
