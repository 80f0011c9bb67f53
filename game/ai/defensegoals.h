// The computer defender's goals, among which his defence job chooses every tick: bite on a fake,
// foul on purpose, block a shot, pick up an unguarded man on a fast break, cut off a beaten
// team-mate's man, guard his own man, and the inbound jump and pass cut-off. The rest are built
// but listed by no job that a match runs (the zone defence's and a few helpers'). Each goal is one
// shared instance; what a defender remembers lives in his job and his player.
#pragma once

#include "game/ai/aijob.h"

class t_Player;

class gBiteJuke : public AIGoal {
 public:
  gBiteJuke() : AIGoal("Bite Juke", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
  void Exit(AIJob *job) override;
};

class gIntentionalFoul : public AIGoal {
 public:
  gIntentionalFoul() : AIGoal("Intentional Foul", 15) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gBlockShot : public AIGoal {
 public:
  gBlockShot() : AIGoal("Block Shot", 15) {}
  int GetPriority(AIJob *job) override;
};

class gFBHelp : public AIGoal {
 public:
  gFBHelp() : AIGoal("FB Help", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
  void Exit(AIJob *job) override;
};

class gCutoff : public AIGoal {
 public:
  gCutoff() : AIGoal("Cutoff", 15) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
  // The defender takes the attacker from his beaten defender; the help is then done.
  static void SwitchAssignments(t_Player *attacker, AIJob *job);
};

class gDefaultDef : public AIGoal {
 public:
  gDefaultDef() : AIGoal("Default Def", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override { return 1; }
};

class gPassCutoff : public AIGoal {
 public:
  gPassCutoff() : AIGoal("Pass Cutoff", 15) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
  void Exit(AIJob *job) override;
};

class gInboundJump : public AIGoal {
 public:
  gInboundJump() : AIGoal("Inbound Jump", 0) {}
  int GetPriority(AIJob *job) override;
};

// ---- Listed by no job a match runs ----

class gSteal : public AIGoal {
 public:
  gSteal() : AIGoal("Steal", 0) {}
  int GetPriority(AIJob *job) override;
};

class gCollapse : public AIGoal {
 public:
  gCollapse() : AIGoal("Collapse", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gHelp : public AIGoal {
 public:
  gHelp() : AIGoal("Help", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gHelpDownLow : public AIGoal {
 public:
  gHelpDownLow() : AIGoal("Help Down Low", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gDoubleTeam : public AIGoal {
 public:
  gDoubleTeam() : AIGoal("Double Team", 15) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gHandoffZone : public AIGoal {
 public:
  gHandoffZone() : AIGoal("Handoff Zone", 15) {}
  int GetPriority(AIJob *job) override;
};

class gRotateZone : public AIGoal {
 public:
  gRotateZone() : AIGoal("Rotate Zone", 0) {}
};

class gPositionZone : public AIGoal {
 public:
  gPositionZone() : AIGoal("Position Zone", 15) {}
  int GetPriority(AIJob *job) override;
};

class gResetZone : public AIGoal {
 public:
  gResetZone() : AIGoal("Reset Zone", 0) {}
  void Update(AIJob *job) override;
  int GetPriority(AIJob *job) override;
};

class gSwitchDefenseType : public AIGoal {
 public:
  gSwitchDefenseType() : AIGoal("Switch Defense", 0) {}
};

class gStealPass : public AIGoal {
 public:
  gStealPass() : AIGoal("Steal Pass", 0) {}
  int GetPriority(AIJob *job) override;
};

extern gBiteJuke GoalBiteJuke;
extern gIntentionalFoul GoalIntentionalFoul;
extern gBlockShot GoalBlockShot;
extern gFBHelp GoalFBHelp;
extern gCutoff GoalCutoff;
extern gDefaultDef GoalDefaultDef;
extern gPassCutoff GoalPassCutoff;
extern gInboundJump GoalInboundJump;
extern gSteal GoalSteal;
extern gCollapse GoalCollapse;
extern gHelp GoalHelp;
extern gHelpDownLow GoalHelpDownLow;
extern gDoubleTeam GoalDoubleTeam;
extern gHandoffZone GoalHandoffZone;
extern gRotateZone GoalRotateZone;
extern gPositionZone GoalPositionZone;
extern gResetZone GoalResetZone;
extern gSwitchDefenseType GoalSwitchDefenseType;
extern gStealPass GoalStealPass;
