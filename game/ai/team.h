// A side on the court, summed up once a tick for its computer players: on offence the best passer
// and shooter and whether everybody stands in position, on defence the help defender; and the
// side's cutter and screener. The icon manager tells the player icons which pad is choosing.
#pragma once
#include <cstdint>

class t_Player;

class t_Team {
 public:
  // The first one built is side 0, the next side 1.
  t_Team();
  void Reset();
  // Per tick, side 0 then side 1, before the first player pass.
  void Update();

  void SetCut(t_Player *player);
  void SetPick(t_Player *player);
  // A cut or a screen ended; the last cutter and screener stay recorded.
  void ClearCut() {}
  void ClearPick() {}

  // The tick's evaluations; Update stores them.
  t_Player *GetBestPasser();
  t_Player *GetBestShooter();
  bool IsTeamInPosition();
  t_Player *GetBestHelpDefender();
  // The attacker furthest up the court with no defender covering him in transition, or null.
  t_Player *GetFarthestUnguardedPlayer();

  t_Player *m_pCutter = nullptr;
  t_Player *m_pScreener = nullptr;
  t_Player *m_pPickTarget = nullptr;
  t_Player *m_pBestPasser = nullptr;
  t_Player *m_pBestShooter = nullptr;
  int32_t m_inPosition = 0;
  int32_t m_inPositionTicks = 0;
  int32_t m_teamIndex = 0;
  t_Player *m_pBestHelpDefender = nullptr;
};
extern t_Team Team[2];

class t_IconManager {
 public:
  // The pad of the player choosing: the defending side's selection or the attacking side's pass.
  static void SetPlayerSelection(t_Player *player, bool cpuOnly);
  static void UpdateIconPassing(t_Player *player) { SetPlayerSelection(player, false); }
  static void UpdateIconSwitch(t_Player *player) { SetPlayerSelection(player, true); }
};
