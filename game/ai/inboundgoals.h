// The computer players' throw-in goals: the inbounder's pass in, the defenders' guarding spots,
// and the attackers' walk to their throw-in spots.
#pragma once

#include "game/ai/aijob.h"

// The inbounder on his spot: once his wait has run out he passes in to the nearest team-mate.
class gInbound : public AIGoal {
 public:
  gInbound() : AIGoal("Inbound", 0) {}
  int GetPriority(AIJob *job) override { return 1; }
  void Update(AIJob *job) override;
};

// Between his man and the rim, tighter on the man with the ball; facing the ball.
class gInboundDefense : public AIGoal {
 public:
  gInboundDefense() : AIGoal("Inbound Defense", 0) {}
  int GetPriority(AIJob *job) override { return 1; }
  void Update(AIJob *job) override;
};

// To the throw-in spot the set piece gave him.
class gInboundOffense : public AIGoal {
 public:
  gInboundOffense() : AIGoal("Inbound Offense", 0) {}
  int GetPriority(AIJob *job) override { return 1; }
  void Update(AIJob *job) override;
};

extern gInbound GoalInbound;
extern gInboundDefense GoalInboundDefense;
extern gInboundOffense GoalInboundOffense;
