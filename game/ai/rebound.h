// The rebounders of a shot in the air.
#pragma once

class t_ReboundManager {
 public:
  void Init() { m_active = false; }
  // Marks the rebounders while a shot is up.
  void Update() {}
  void SetActive(bool active) { m_active = active; }
  // Rebound tasks for the players when a new shot flight is predicted.
  void SetupPlayersForRebound() {}

  bool m_active = false;
};
extern t_ReboundManager ReboundManager;

class t_Player;

// The rebound jump: which row of the rebound table fits the ball, and the fit of the jump. Until
// the rebound skill nobody finds a row (temporary).
class t_ReboundSkill {
 public:
  static int GetReboundIndex(t_Player *player) { return -1; }
  static void CalculateRebound(t_Player *player, int row, int hand) {}
  static bool IsAnyPlayerInRebound() { return false; }
};
