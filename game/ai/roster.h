// The rosters of the match: the line-ups hold player ids while the program runs outside a match,
// roster slots while a match runs.
#pragma once
#include <cstdint>

class t_RosterSelect {
 public:
  // Start-up: saves each side's line-up ids and turns them into roster slots; then Reset.
  void Init();
  // Per match: game statistics zeroed, and each counted line-up entry i := roster slot i.
  void Reset();
  // The slot of the first of the side's counted player records with that id; count - 1 when none.
  int GetPlayerLineupIndex(int side, int id) const;
  // Program end: the saved ids back into the line-ups.
  void RevertBack();
  void RecordMinutes() {}

  int16_t m_rosterIndex[2][12] = {};
  int16_t m_savedId[2][12] = {};
};
extern t_RosterSelect RosterSelect;
