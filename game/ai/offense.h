// The offence manager: the cutters and screeners of the team with the ball.
#pragma once

class t_Player;

class OffenseManager {
 public:
  // Each change of possession: nobody cuts or screens.
  void Init() {
    m_cutter[0] = m_cutter[1] = m_screener[0] = m_screener[1] = nullptr;
  }
  // Records him as his team's cutter, replacing any other.
  int SetCuttingPlayer(t_Player *player);
  // Records him as his team's screener when none is recorded or when forced; 1 when recorded.
  int SetScreenPlayer(t_Player *player, bool force);
  void ClearCuttingPlayer(int team) {
    if (team == 0 || team == 1) m_cutter[team] = nullptr;
  }
  void ClearScreenPlayer(int team) {
    if (team == 0 || team == 1) m_screener[team] = nullptr;
  }
  // The team's current screener, or null.
  t_Player *GetScreenPlayer(int team) const { return team == 0 || team == 1 ? m_screener[team] : nullptr; }

  t_Player *m_cutter[2] = {};
  t_Player *m_screener[2] = {};
};
OffenseManager *GetOffenseManager();
