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

class t_Player;

// The substitutions: the computer's decisions, the ones people ask for, and the walk to and from
// the bench. Until they are decided nobody is substituted.
class t_Substitute {
 public:
  void Init() { m_callMode = 0; }
  // Whether substitutions may be called in the current phase.
  void SetCallMode(bool on) { m_callMode = on ? 1 : 0; }
  // Decides the substitutions due at a stoppage (shooter: a free-throw shooter, forced: he must
  // leave).
  void UpdateSubstitution(t_Player *shooter, bool forced) {}
  void UpdateHalfSubstitution() {}
  void ExecuteSubstitution() {}
  // Sends the players to be substituted to the bench; the player index in camera focus goes last.
  void SendPlayersToBench(int focusPlayer) {}
  // Per frame, the substitution display.
  void UpdateDisplay() {}
  bool IsSubstitutionPending() const { return false; }
  // The player is one of those walking to or from the bench.
  bool IsPlayerInSubstitution(const t_Player *player) const { return false; }

  int32_t m_callMode = 0;
};
extern t_Substitute Substitute;
