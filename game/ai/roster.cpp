/*
 * Keeps each side's line-up and carries out substitutions. The line-up arrives as player ids, is
 * turned into roster indices for the game, and is turned back at the end. A substitution is first
 * scheduled, which fills the lists, the display cue and the global pending flag; it is then shown
 * while the leaving players walk off, and finally executed by swapping line-up entries. The
 * walking tasks watch the pending flag, so dropping it is what releases them.
 */
#include "game/ai/roster.h"

#include <cstring>

#include "game/ai/cammgr.h"
#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/ranking.h"
#include "game/ai/setpiecepos.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/main/model.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_RosterSelect RosterSelect;
t_Substitute Substitute;

namespace {

constexpr int kTicksPerMinute = 1800;

// Capped so that loops over a roster stay inside arrays of kRosterSize.
int countOf(int side) {
  const int n = TeamInfo[side].m_rosterCount;
  return n > kRosterSize ? kRosterSize : n;
}

bool inState(t_GameState::State s) { return GameState.IsState(s, 0); }

// The record behind a line-up position of the side.
const GamePlayerData *recordAt(int side, int position) {
  const int r = TeamInfo[side].m_lineup[position];
  return r >= 0 && r < kRosterSize ? &PlayerInfo[side][r] : nullptr;
}

// A player without game stats counts as fit.
bool injured(const t_Player *p) { return p->m_gameStats && p->m_gameStats->GetInjuryKind() != 0; }

bool automaticInSetup(int side) { return overlay->m_teamSettings[side].m_autoSubstitution != 0; }

// The people at the controllers make this side's substitutions.
bool manualSide(int side) { return Controller.IsControllersOnTeam(side) && !automaticInSetup(side); }

}  // namespace

// ---- Rosters ----

void t_RosterSelect::Init() {
  // On entry m_lineup holds player ids; after the Reset below it holds roster indices. If id 23
  // stands first and is record 4, 23 is saved and m_lineup[0] becomes 4. Running Init again before
  // RevertBack would take those indices for ids.
  for (int side = 0; side < kTeams; ++side) {
    const int count = countOf(side);
    for (int i = 0; i < count; ++i) {
      m_savedId[side][i] = TeamInfo[side].m_lineup[i];
      m_rosterIndex[side][i] = int16_t(GetPlayerLineupIndex(side, m_savedId[side][i]));
    }
  }
  Reset();
}

int t_RosterSelect::GetPlayerLineupIndex(int side, int id) const {
  const int count = countOf(side);
  for (int i = 0; i < count; ++i)
    if (PlayerInfo[side][i].m_playerId == id) return i;
  // An id that is not on the roster falls back to the last record.
  return count - 1;
}

// Restores the opening order in roster indices, undoing the substitutions made since Init, and
// clears the team and player statistics.
void t_RosterSelect::Reset() {
  for (int side = 0; side < kTeams; ++side) {
    TeamGameStat[side].reset();
    for (int i = 0; i < countOf(side); ++i) {
      TeamInfo[side].m_lineup[i] = m_rosterIndex[side][i];
      PlayerGameStat[side][i].reset();
    }
  }
}

// Puts the saved ids back, after which m_lineup can no longer be used to index PlayerInfo until
// Init runs again.
void t_RosterSelect::RevertBack() {
  for (int side = 0; side < kTeams; ++side)
    for (int i = 0; i < countOf(side); ++i) TeamInfo[side].m_lineup[i] = m_savedId[side][i];
}

void t_RosterSelect::RecordMinutes() {
  for (int side = 0; side < kTeams; ++side)
    for (int i = 0; i < kRosterSize; ++i) {
      const int ticks = t_Player::PlayerMinutes[side][i];
      if (ticks <= 0) continue;
      // Rounds to the nearest minute, but any time on court counts as at least one: 1 tick gives
      // 1, 2699 gives 1 and 2700 gives 2.
      const int minutes = ticks < kTicksPerMinute ? 1 : (ticks + kTicksPerMinute / 2) / kTicksPerMinute;
      PlayerGameStat[side][i].add(StatMinutes, minutes);
      if (host::traceEnabled())
        host::trace("minutes team %d roster %d: %d ticks, %d minutes", side, i, ticks, minutes);
    }
}

// ---- Decisions ----

void t_Substitute::Init() {
  m_scheduled = 0;
  m_cueCount = m_cueCursor = 0;
  m_displayTimer.Clear();
  m_automatic[0] = m_automatic[1] = 1;
  m_manualPending[0] = m_manualPending[1] = 0;
  m_callMode = 0;
  GameGlobals::g_bCanSubstitute = GameGlobals::g_bSubstitutionPending = 0;
  ClearSubstitutions();
  ClearDisplayCue();
}

void t_Substitute::SetCallMode(bool on) {
  m_callMode = on ? 1 : 0;
  GameGlobals::g_bCanSubstitute = m_callMode;
}

bool t_Substitute::IsSubstitutionPending() const { return GameGlobals::g_bSubstitutionPending != 0; }

// The pending flag is tested first, so once execution has dropped it nobody counts as leaving,
// even while the lists are still filled.
bool t_Substitute::IsPlayerInSubstitution(int side, int slot) const {
  return IsSubstitutionPending() && side >= 0 && side < 2 && slot >= 0 && slot < 5 && m_slotLeaving[side][slot];
}

void t_Substitute::ClearTeamSubstitutions(int side) {
  m_count[side] = 0;
  for (int k = 0; k < 5; ++k) {
    m_outgoingSlot[side][k] = m_incomingPosition[side][k] = -1;
    m_slotLeaving[side][k] = 0;
  }
  std::memset(m_positionEntering[side], 0, sizeof m_positionEntering[side]);
}

void t_Substitute::ClearSubstitutions() {
  ClearTeamSubstitutions(0);
  ClearTeamSubstitutions(1);
}

void t_Substitute::UpdateSubstitution(t_Player *keep, bool forced) {
  // The random gate is drawn only for an unforced look.
  if (!forced && !Random.Percent(30)) return;
  // A schedule still waiting to be executed must survive, so this test comes before the lists are
  // cleared.
  if (IsSubstitutionPending()) return;
  ClearSubstitutions();
  ClearDisplayCue();
  UpdateTeamSubstitution(0, keep, forced);
  UpdateTeamSubstitution(1, keep, forced);
}

void t_Substitute::UpdateTeamSubstitution(int side, t_Player *keep, bool forced) {
  if (manualSide(side)) {
    // On a side run from the controllers, only players who cannot go on are replaced; the rest is
    // left to the people playing.
    for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) UpdateForcePlayerSubstitution(p);
    return;
  }
  if (!forced) {
    const int ticks = GameState.m_gameClock.GetTime();
    // An unforced look needs a clock reading above 5400 in the first period and above 720 in later
    // ones.
    if (ticks < (GameState.m_period == 0 ? 5401 : 721)) return;
  }
  for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) {
    if (p == keep) continue;
    // Stops at the first success, so one look schedules at most one change for an automatic side.
    if (UpdatePlayerSubstitution(p)) return;
  }
}

// Unlike the ordinary look, this does not stop after one change, so a side may replace all five.
// No clock or random gate applies, and sides without automatic substitution are left out.
void t_Substitute::UpdateHalfSubstitution() {
  ClearSubstitutions();
  ClearDisplayCue();
  for (int side = 0; side < kTeams; ++side) {
    if (!automaticInSetup(side)) continue;
    for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) UpdatePlayerSubstitution(p);
  }
}

bool t_Substitute::Eligible(int side, int position) const {
  const int r = TeamInfo[side].m_lineup[position];
  if (r < 0 || r >= kRosterSize) return false;
  return PlayerGameStat[side][r].GetInjuryKind() == 0 && !Fouls.IsPlayerFouledOut(side, r);
}

// Values each bench player at the leaving player's position, not his own. Those already chosen to
// enter are skipped, so several changes in one look get different replacements. A tie goes to the
// earlier line-up place, and -1 means nobody is eligible.
int t_Substitute::BestCandidate(const t_Player *player) const {
  const int side = player->m_team;
  int best = -1, bestValue = -10000;
  for (int pos = kStarters; pos < countOf(side); ++pos) {
    if (m_positionEntering[side][pos] || !Eligible(side, pos)) continue;
    const int v = GetPlayerValue(side, pos, player->m_position);
    if (v > bestValue) {
      bestValue = v;
      best = pos;
    }
  }
  return best;
}

bool t_Substitute::MustLeave(const t_Player *player) const {
  return Fouls.IsPlayerFouledOut(player) || injured(player) || Fouls.IsPlayerInFoulTrouble(player);
}

bool t_Substitute::UpdatePlayerSubstitution(t_Player *player) {
  const int side = player->m_team, slot = player->m_position;
  if (side < 0 || side > 1 || slot < 0 || slot >= kStarters || m_slotLeaving[side][slot]) return false;
  const int best = BestCandidate(player);
  if (best < 0) return false;
  // A voluntary change needs a better bench player for this slot, no hot streak, and enough time
  // since he came on. SwapPlayers zeroes m_minutes, so a fresh substitute is protected from being
  // taken straight off again.
  const bool tired = GetPlayerValue(side, slot, slot) < GetPlayerValue(side, best, slot) && !player->m_streak.m_hot &&
                     player->m_minutes >= kMinimumTicks;
  // A player who must leave goes even if his replacement is worth less.
  if (!tired && !MustLeave(player)) return false;
  Schedule(side, slot, best);
  return true;
}

// Foul trouble is not enough here, unlike in MustLeave: he has to be fouled out or injured.
void t_Substitute::UpdateForcePlayerSubstitution(t_Player *player) {
  const int side = player->m_team, slot = player->m_position;
  if (side < 0 || side > 1 || slot < 0 || slot >= kStarters || m_slotLeaving[side][slot]) return;
  if (!IsBenchPlayerAvailable(side) || !(Fouls.IsPlayerFouledOut(player) || injured(player))) return;
  const int best = BestCandidate(player);
  // The availability test above ignores who is already entering, so the search can still come back
  // empty.
  if (best >= 0) Schedule(side, slot, best);
}

// Records the change without touching the line-up. The two marks keep the slot from being vacated
// twice and the bench player from being picked twice.
void t_Substitute::Schedule(int side, int slot, int position) {
  const int n = m_count[side];
  if (n >= kStarters) return;
  m_outgoingSlot[side][n] = slot;
  m_incomingPosition[side][n] = position;
  m_slotLeaving[side][slot] = 1;
  m_positionEntering[side][position] = 1;
  m_count[side] = n + 1;
  // Both sides changing all five at the half outnumber the cue: those past it are made unseen.
  if (m_cueCount < kCueEntries) m_cue[m_cueCount++] = CueEntry{1, side, slot, position};
  // The setting is remembered at scheduling time, and ExecuteTeamSubstitution goes by this copy.
  m_automatic[side] = automaticInSetup(side);
  GameGlobals::g_bSubstitutionPending = 1;
  m_scheduled = 1;
  if (host::traceEnabled())
    host::trace("substitution scheduled team %d slot %d for roster position %d", side, slot, position);
}

int t_Substitute::GetPlayerValue(int side, int position, int slot) const {
  // A missing record yields the same -10000 that BestCandidate starts from, so it can never win
  // there.
  const GamePlayerData *r = recordAt(side, position);
  if (!r) return -10000;
  const int rating = r->m_rating[18];
  // Off his own position a player is worth his rating less the penalty of playing there.
  return r->m_position == slot ? rating : rating + GetPositionPenalty(slot, r->m_position);
}

// Returns a negative number that is added to the rating. The table is indexed by slot, then by the
// player's own position, and is not symmetric: position 4 in slot 1 costs 50, position 1 in slot 4
// costs 40. A rating of 80 for position 1 is therefore worth 30 in slot 0. Positions outside 0 to
// 4 cost nothing.
int t_Substitute::GetPositionPenalty(int slot, int position) {
  static const int kPenaltyTable[5][5] = {
      {0, 3, 4, 2, 4}, {3, 0, 4, 2, 3}, {4, 3, 0, 4, 2}, {2, 2, 4, 0, 4}, {4, 2, 2, 3, 0},
  };
  static const int kPenalty[5] = {0, -30, -40, -50, -60};
  if (slot < 0 || slot >= 5 || position < 0 || position >= 5) return 0;
  const int c = kPenaltyTable[slot][position];
  return c >= 0 && c < 5 ? kPenalty[c] : 0;
}

bool t_Substitute::IsBenchPlayerAvailable(int side) const {
  if (side < 0 || side > 1 || countOf(side) <= kStarters) return false;
  for (int pos = kStarters; pos < countOf(side); ++pos)
    if (Eligible(side, pos)) return true;
  return false;
}

// ---- Execution ----

void t_Substitute::SwapPlayers(int side, int slot, int position) {
  int16_t *lineup = TeamInfo[side].m_lineup;
  const int16_t out = lineup[slot];
  lineup[slot] = lineup[position];
  lineup[position] = out;
  t_Player &p = Player[side * 5 + slot];
  p.m_minutes = 0;
  // The menu's copy must follow the swap; otherwise GetAnytimeSubPlayers would read the difference
  // as a change requested in the menu.
  GameGlobals::g_iSubstituteRoster[side][slot] = lineup[slot];
  GameGlobals::g_iSubstituteRoster[side][position] = lineup[position];
  p.Setup(Options->m_option[LowmemGameOptions::RatingMode] == 0);
  if (host::traceEnabled())
    host::trace("substitution team %d slot %d: roster %d in, roster %d to position %d", side, slot, lineup[slot], out,
                position);
}

void t_Substitute::ExecuteTeamSubstitution(int side) {
  if (m_count[side] == 0) return;
  if (Controller.IsControllersOnTeam(side) && !m_automatic[side]) {
    // A side with controllers and no automatic substitution gets no swap here. Only this flag
    // remains, since the caller clears the schedule next; ExecuteAnytimeSubstitution lowers it.
    m_manualPending[side] = 1;
    return;
  }
  int mask = 0;
  for (int k = 0; k < m_count[side]; ++k) {
    SwapPlayers(side, m_outgoingSlot[side][k], m_incomingPosition[side][k]);
    // The mask covers both ends of a swap: slot 2 for line-up place 7 sets bits 2 and 7, 0x84.
    mask |= 1 << m_outgoingSlot[side][k] | 1 << m_incomingPosition[side][k];
  }
  if (host::traceEnabled()) host::trace("substitute players team %d mask 0x%x", side, mask);
  SubstitutePlayers(side, mask);
  RankingManager.Sort(side);
}

void t_Substitute::ExecuteSubstitution() {
  if (!IsSubstitutionPending()) return;
  GameGlobals::g_bSubstitutionPending = 0;
  ExecuteTeamSubstitution(0);
  ExecuteTeamSubstitution(1);
  ClearTeamSubstitutions(0);
  ClearTeamSubstitutions(1);
  // Has to come before the cue is cleared, because it acts only while m_cueCount is above 0.
  ClearDisplay();
  ClearDisplayCue();
}

// Applies the menu's line-up without using the schedule. It returns true when something changed;
// with no difference it just lowers the manual flag.
bool t_Substitute::ExecuteAnytimeSubstitution(int side) {
  if (side < 0 || side > 1) return false;
  const int mask = GetAnytimeSubPlayers(side);
  if (mask == 0) {
    m_manualPending[side] = 0;
    return false;
  }
  for (int pos = 0; pos < kRosterSize; ++pos)
    if (mask & 1 << pos) TeamInfo[side].m_lineup[pos] = GameGlobals::g_iSubstituteRoster[side][pos];
  if (host::traceEnabled()) {
    const int16_t *l = TeamInfo[side].m_lineup;
    host::trace("menu substitution team %d mask 0x%x: court roster %d %d %d %d %d", side, mask, l[0], l[1], l[2], l[3], l[4]);
  }
  SubstitutePlayers(side, mask);
  m_manualPending[side] = 0;
  return true;
}

// Gives one bit for each line-up place where the menu's copy differs from the line-up in use:
// exchanging places 1 and 6 gives 0x42.
int t_Substitute::GetAnytimeSubPlayers(int side) const {
  if (side < 0 || side > 1) return 0;
  int mask = 0;
  for (int pos = 0; pos < countOf(side); ++pos)
    if (GameGlobals::g_iSubstituteRoster[side][pos] != TeamInfo[side].m_lineup[pos]) mask |= 1 << pos;
  // The shooter at the line stays, and so does the menu entry that would replace him.
  const t_Player *shooter = FreeThrowManager.m_shooter;
  if (inState(t_GameState::FreeThrow) && shooter && shooter->m_team == side) {
    const int slot = shooter->m_position;
    for (int pos = 6; pos < kRosterSize; ++pos)
      if (GameGlobals::g_iSubstituteRoster[side][pos] == TeamInfo[side].m_lineup[slot]) {
        mask &= ~(1 << slot | 1 << pos);
        break;
      }
  }
  return mask;
}

// ---- Display and the walks ----

void t_Substitute::ClearDisplay() {
  // The pop-ups are cleared only if the one showing is the substitution's own, so another message
  // is not wiped.
  if (m_cueCount > 0 && OSD_Manager::Get(OSD_Manager::RegionGeneral) == &OSD_CPUSubstitution::g_osdcpusubstitution) OSD_Manager::ClearPopUps();
}

void t_Substitute::ClearDisplayCue() {
  for (CueEntry &e : m_cue) e = CueEntry();
  m_cueCount = m_cueCursor = 0;
  m_scheduled = 0;
}

// Brings the entry of the focused player to the front, so that the display begins with him. Focus
// 7 is side 1, slot 2: entries 0/1, 1/2, 0/3, 1/4 (side/slot) become 1/2, 1/4, 0/1, 0/3. If he is
// not in the cue, the first entry's side leads.
void t_Substitute::SortDisplayCue(int focus) {
  if (focus < 0 || focus >= kPlayers || m_cueCount == 0) return;
  const int side = focus >= 5, slot = focus % 5;
  CueEntry sorted[kCueEntries];
  int n = 0;
  bool taken[kCueEntries] = {};
  for (int i = 0; i < m_cueCount; ++i)
    if (m_cue[i].m_side == side && m_cue[i].m_slot == slot) {
      sorted[n++] = m_cue[i];
      taken[i] = true;
      break;
    }
  // The front entry's side next, then the other side's, each in their order.
  const int frontSide = n ? sorted[0].m_side : m_cue[0].m_side;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < m_cueCount; ++i)
      if (!taken[i] && (m_cue[i].m_side == frontSide) == (pass == 0)) {
        sorted[n++] = m_cue[i];
        taken[i] = true;
      }
  for (int i = 0; i < m_cueCount; ++i) m_cue[i] = sorted[i];
}

// Gives each leaving player his bench target and parks him in the waiting task; he sets off when
// the camera's focus reaches him.
void t_Substitute::SendPlayersToBench(int focus) {
  SortDisplayCue(focus);
  for (int side = 0; side < kTeams; ++side)
    for (int k = 0; k < m_count[side]; ++k) {
      t_Player &p = Player[side * 5 + m_outgoingSlot[side][k]];
      SetBenchPosition(&p, 1);
      p.m_tasks.SetAllSequence(TaskSubstitutionWaitForFocus);
      p.m_playerPhysic.SetCPUGotoAction(injured(&p) ? PersonPhysic::PhysWalk | PersonPhysic::PhysLimp
                                                    : PersonPhysic::PhysRun);
    }
}

void t_Substitute::ForcePlayersToBench() {
  for (int side = 0; side < kTeams; ++side)
    for (int k = 0; k < m_count[side]; ++k) {
      t_Player &p = Player[side * 5 + m_outgoingSlot[side][k]];
      SetBenchPosition(&p, 0);
      if (p.m_currentSkill) p.m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
    }
}

void t_Substitute::UpdateDisplay() {
  // While any pop-up holds the general region nothing advances, so each cue entry waits for the
  // previous message to go.
  if (!m_scheduled || OSD_Manager::Get(OSD_Manager::RegionGeneral)) return;
  if (m_cueCursor < m_cueCount) {
    CueEntry &e = m_cue[m_cueCursor];
    // An entry takes two visits: the first announces it and moves the camera's focus, the second,
    // with the region empty again, steps to the next entry and restarts the short wait.
    if (e.m_show) {
      const bool say = m_cueCount >= 2 && m_cueCursor == m_cueCount - 1;
      SoundAI::CPUSubstitution(e.m_side, e.m_slot, e.m_position, say);
      CameraMgr.SetFocusPlayer(e.m_side * 5 + e.m_slot);
      e.m_show = 0;
    } else {
      ++m_cueCursor;
      m_displayTimer.Set(5, false);
    }
    return;
  }
  m_displayTimer.Decrement();
  if (m_cueCount > 0 && !m_displayTimer.IsExpired()) return;
  if (inState(t_GameState::Inbound)) {
    // Must precede ExecuteSubstitution, which clears the outgoing lists this reads.
    ForcePlayersToBench();
    CameraMgr.ResetTeamPossession(GameState.m_offenseTeam);
    CameraMgr.PostEvent(CamEvSubstitutionDone);
  } else if (inState(t_GameState::FreeThrow)) {
    if (FreeThrowManager.m_shotsTaken == 0) ForcePlayersToBench();
    CameraMgr.PostEvent(CamEvHumanFreeThrow);
  }
  // Drops the pending flag and, through the cleared cue, m_scheduled, so this function does
  // nothing until another change is scheduled.
  ExecuteSubstitution();
}

namespace {

// Off the court's plays: an outgoing player's task ends with the dead ball.
bool taskOver(t_Player *player) {
  if (inState(t_GameState::Inbound) || inState(t_GameState::FreeThrow)) return false;
  player->m_tasks.ClearAllSequence();
  return true;
}

// The swap was made (or given up): in a throw-in the player walks back on, at free throws he
// takes his place for them.
void substitutionOver(t_Player *player) {
  if (inState(t_GameState::Inbound))
    player->m_tasks.SetAllSequence(TaskSubstitutionReturn);
  else if (inState(t_GameState::FreeThrow))
    FreeThrowManager.SetPlayerTask(player);
}

void walkTo(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  if (player->m_currentSkill) player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  if (injured(player))
    physic.SetCPUGotoAction(PersonPhysic::PhysWalk | PersonPhysic::PhysLimp);
  else
    physic.GetCPUGotoActionType();
}

}  // namespace

void TaskSubstitutionWaitForFocus(t_Player *player) {
  if (taskOver(player)) return;
  if (!Substitute.IsSubstitutionPending()) {
    substitutionOver(player);
    return;
  }
  // UpdateDisplay moves the focus from entry to entry, so the players leave one after another in
  // cue order.
  if (CameraMgr.m_focus == player->m_index) {
    player->m_tasks.SetAllSequence(TaskSubstitution);
    CameraMgr.PostEvent(CamEvSubstitution);
  } else {
    player->m_playerPhysic.SetTargetAction(PersonPhysic::PhysStand);
  }
}

// Has no arrival test: he keeps heading for the bench target set by SendPlayersToBench until the
// pending flag falls or the dead ball ends.
void TaskSubstitution(t_Player *player) {
  if (taskOver(player)) return;
  if (!Substitute.IsSubstitutionPending()) {
    substitutionOver(player);
    return;
  }
  walkTo(player);
  player->m_playerPhysic.GotoStop(7, false);
}

void TaskSubstitutionReturn(t_Player *player) {
  if (taskOver(player)) return;
  if (!inState(t_GameState::Inbound)) return;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  // Renewed every tick with his x unchanged, so he walks straight across to z = 250.
  physic.SetTargetPosition(physic.m_target.x, 250.0f, false);
  walkTo(player);
  // A result of practically zero from GotoStop is taken as arrival.
  if (physic.GotoStop(7, false) < 0.000001f) {
    if (player->m_team == GameState.m_offenseTeam) InboundManager.SetOffensePlayerForInbound(player);
    player->m_tasks.ClearAllSequence();
  }
}
