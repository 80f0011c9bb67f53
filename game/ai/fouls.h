// Fouls, time-outs and injuries of a match.
#pragma once
#include <cstdint>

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

// Whether a foul the skills detect is called, and what it costs: player and team fouls, foul-outs,
// the pending violation and the substitutions it causes.
class t_Fouls {
 public:
  enum DefensiveFoulType {
    DefBlockAttempt = 0,
    DefReachIn = 1,     // on a steal attempt
    DefBlocking = 2,    // in a hard collision
    DefIntentional = 3,
    DefOnHolder = 4,    // always called when the fouled player holds the ball
    DefTechnical = 5,
  };
  enum OffensiveFoulType {
    OffOffensive = 0,
    OffCharge = 1,
    OffTechnical = 3,
  };

  // Per match: everything cleared.
  void Init();
  // Each new period: both sides' penalty counts back to 0.
  void ResetTeamFouls() { m_teamFouls[0] = m_teamFouls[1] = 0; }

  // His personal fouls reached the foul-out limit, or two technicals (never with foul-outs off).
  bool IsPlayerFouledOut(const t_Player *player) const;
  // By side and roster index: he has fouled out this match.
  bool IsPlayerFouledOut(int side, int rosterIndex) const;
  bool IsPlayerInFoulTrouble(const t_Player *player) const;
  // Five team fouls in a period (four in overtime).
  bool IsTeamInPenalty(int side) const;
  // The chance in percent that a foul of a on b is called, s the situation value.
  int GetFoulProbability(const t_Player *a, const t_Player *b, int s) const;

  // True when the foul was called.
  bool OffensiveFoul(t_Player *fouler, t_Player *fouled, OffensiveFoulType kind, int s);
  bool DefensiveFoul(t_Player *fouler, t_Player *fouled, DefensiveFoulType kind, bool forced, int s);
  // Records the foul on the fouler and decides the substitutions it causes.
  void SubstituteFouler(t_Player *fouler, t_Player *fouled, bool offensive);
  void ResetFouler() { m_fouler = nullptr; }
  void ResetFoulee() { m_fouled = nullptr; }

  int32_t m_foulOutHappened[2] = {};
  int32_t m_teamFouls[2] = {};           // this period's, charges excluded
  int32_t m_fouledOutOrder[2][12] = {};  // 0 not fouled out, n the side's n-th foul-out
  int32_t m_foulOuts[2] = {};
  t_Player *m_fouled = nullptr;
  t_Player *m_fouler = nullptr;
};
extern t_Fouls Fouls;

// The time-outs: who may call one, how many are left, and the calls themselves.
class t_Timeout {
 public:
  // At the match and at each period start: the allowance (7 in a match, 3 in each overtime).
  void Init();
  void SetCallMode(int side, bool on);
  bool CanCallTimeOut(int side) const;
  bool CallTimeOutCPU(int side);
  // A person at the menus asks for one; CheckForHumanTimeout takes the request.
  bool CallTimeOutHuman(int side);
  // Per frame: the fourth-period caps, and who may call.
  void Update();
  bool CheckForHumanTimeout(int side);
  // Whether the computer coach of the side calls one now.
  bool CheckForCpuTimeout(int side);

  int32_t m_mayCall[2] = {};
  int32_t m_remaining[2] = {};
  int32_t m_called = 0;  // called, and play has not resumed

 private:
  void Mirror();
};
extern t_Timeout Timeout;

class t_Injury {
 public:
  // Per match: the setup block's injury values into each player's game statistics.
  static void Init();
};

// The foul reactions end: the fouler's and the fouled player's.
void fe_FoulerEndFrame(t_Player *player);
void fe_FouleeEndFrame(t_Player *player);
