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
