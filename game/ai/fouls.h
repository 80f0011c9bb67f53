// Fouls, time-outs and injuries of a match.
#pragma once

class t_Player;

// The kinds of foul the referees call and the commentary names.
enum FoulType {
  FoulReachIn = 0,
  FoulCharging = 1,
  FoulBlocking = 2,
  FoulIntentional = 3,
  FoulOffensive = 4,
  FoulDefensive = 5,
  FoulOut = 7,
  FoulAndOne = 8,
  FoulStopClock = 9,
};

class t_Fouls {
 public:
  enum DefensiveFoulType { DefBlockAttempt = 0, DefReachIn = 1, DefBlocking = 2, DefIntentional = 3, DefOnHolder = 4,
                           DefTechnical = 5 };
  enum OffensiveFoulType { OffOffensive = 0, OffCharge = 1, OffTechnical = 3 };

  void Init() {}
  // A contact judged by the referees: true when a foul was called. Until fouls are counted none
  // is (temporary).
  bool OffensiveFoul(t_Player *fouler, t_Player *fouled, OffensiveFoulType kind, int chance) { return false; }
  bool DefensiveFoul(t_Player *fouler, t_Player *fouled, DefensiveFoulType kind, bool forced, int chance) {
    return false;
  }
  // A period start: both teams' penalty counts back to 0.
  void ResetTeamFouls() {}
  // Foul-out and foul trouble; nobody is in either until fouls are counted.
  bool IsFouledOut(const t_Player *player) const { return false; }
  bool IsInFoulTrouble(const t_Player *player) const { return false; }
};
extern t_Fouls Fouls;

// The time-outs: who may call one, how many are left, and the calls themselves. Until they are
// counted nobody calls one.
class t_Timeout {
 public:
  void Init() {}
  void Update() {}
  // A person asked for a time-out for the team.
  bool CheckForHumanTimeout(int team) { return false; }
  // The computer coach of the team wants one.
  bool CheckForCpuTimeout(int team) { return false; }
  void CallTimeOutCPU(int team) {}
};
extern t_Timeout Timeout;

class t_Injury {
 public:
  static void Init() {}
};

// The foul reactions end: the fouler's and the fouled player's.
void fe_FoulerEndFrame(t_Player *player);
void fe_FouleeEndFrame(t_Player *player);
