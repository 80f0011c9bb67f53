// The rosters of the match: the line-ups hold player ids while the program runs outside a match,
// roster slots while a match runs. Court slots 0..4 are always the first five line-up entries; the
// bench is the rest.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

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
  // Program end: each roster entry's ticks played added to his minutes (any time played counts
  // one minute; else rounded to the nearest).
  void RecordMinutes();

  int16_t m_rosterIndex[2][12] = {};
  int16_t m_savedId[2][12] = {};
};
extern t_RosterSelect RosterSelect;

class t_Player;

// The substitutions: the computer's decisions at dead balls, the ones people make at the menus,
// their display one by one, and the walk to and from the bench.
class t_Substitute {
 public:
  static constexpr int kCueEntries = 8;
  // Ticks a player stays on court before a better-rated bench player may replace him.
  static constexpr int kMinimumTicks = 1801;

  struct CueEntry {
    int32_t m_show = 0;  // 1 to show, 0 shown
    int32_t m_side = -1;
    int32_t m_slot = -1;      // court slot leaving
    int32_t m_position = -1;  // roster position entering
  };

  // Per match (from the state machine's Init).
  void Init();
  // Whether substitutions may be called in the current phase.
  void SetCallMode(bool on);
  // Decides both sides' substitutions at a stoppage; keep stays on (a free-throw shooter), forced:
  // somebody must leave (no random gate, no clock window).
  void UpdateSubstitution(t_Player *keep, bool forced);
  // Half time: the sides with automatic substitutions replace whoever is due, several at once.
  void UpdateHalfSubstitution();
  // Performs the scheduled swaps.
  void ExecuteSubstitution();
  bool IsSubstitutionPending() const;
  bool IsTeamSubstitutionPending(int side) const { return side >= 0 && side < 2 && m_count[side] > 0; }
  bool IsManualTeamSubstitutionPending(int side) const { return side >= 0 && side < 2 && m_manualPending[side]; }
  bool IsManualSubstitutionPending() const { return m_manualPending[0] || m_manualPending[1]; }
  // (side, court slot): pending, and that slot leaves.
  bool IsPlayerInSubstitution(int side, int slot) const;

  // Orders the cue (the player index in camera focus first) and walks the outgoing players off.
  void SendPlayersToBench(int focusPlayer);
  // The outgoing players at their bench spots at once.
  void ForcePlayersToBench();
  // Per frame: the cue shown one entry after the other while pop-up region 0 is free; then the
  // players benched and the swaps made.
  void UpdateDisplay();
  void ClearDisplay();
  void ClearDisplayCue();
  void SortDisplayCue(int focusPlayer);

  // The menus' apply for one side: the line-up entries changed there take effect.
  bool ExecuteAnytimeSubstitution(int side);
  // A bit per roster position where the menu's line-up differs (a shooter at the line excepted).
  int GetAnytimeSubPlayers(int side) const;

  void SwapPlayers(int side, int slot, int position);
  bool IsBenchPlayerAvailable(int side) const;
  int GetPlayerValue(int side, int position, int slot) const;
  static int GetPositionPenalty(int slot, int position);

  int32_t m_scheduled = 0;
  int32_t m_cueCount = 0, m_cueCursor = 0;
  t_Timer m_displayTimer;
  int32_t m_automatic[2] = {1, 1};
  int32_t m_manualPending[2] = {};
  int32_t m_count[2] = {};
  int32_t m_outgoingSlot[2][5];
  int32_t m_incomingPosition[2][5];
  int32_t m_slotLeaving[2][5] = {};
  int32_t m_positionEntering[2][12] = {};
  CueEntry m_cue[kCueEntries];
  int32_t m_callMode = 0;

 private:
  void ClearSubstitutions();
  void ClearTeamSubstitutions(int side);
  void UpdateTeamSubstitution(int side, t_Player *keep, bool forced);
  // Schedules the best eligible bench player for him when he is due (any time when he must
  // leave); true when one was scheduled.
  bool UpdatePlayerSubstitution(t_Player *player);
  void UpdateForcePlayerSubstitution(t_Player *player);
  // The best eligible bench position for his slot, -1 none.
  int BestCandidate(const t_Player *player) const;
  void Schedule(int side, int slot, int position);
  void ExecuteTeamSubstitution(int side);
  bool MustLeave(const t_Player *player) const;
  bool Eligible(int side, int position) const;
};
extern t_Substitute Substitute;

// The outgoing player's tasks: waiting for the camera, the walk to the bench, and (a throw-in) the
// walk back on for the newcomer.
void TaskSubstitutionWaitForFocus(t_Player *player);
void TaskSubstitution(t_Player *player);
void TaskSubstitutionReturn(t_Player *player);
