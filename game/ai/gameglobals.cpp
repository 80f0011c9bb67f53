/*
 * Holds the storage of the match-wide globals, puts them back to their starting values and works
 * out a side's score. StaticInit repeats the initial values given in the definitions, except for
 * the substitution line-ups, which it copies from TeamInfo, so the teams' line-ups must be in
 * place before it is called. The score is not stored here: GetPoints derives it from the game
 * statistics at each call.
 */
#include "game/ai/gameglobals.h"

#include <cstring>

#include "game/ai/shothistory.h"
#include "libraries/stats/lowmem.h"

int32_t GameGlobals::g_iQuarter = 0;
int32_t GameGlobals::g_iPossession = 0;
int16_t GameGlobals::g_iTimeRemainingMinutes = 0;
int16_t GameGlobals::g_iTimeRemainingSeconds = 0;
int16_t GameGlobals::g_iTimeRemainingTenths = 0;
int16_t GameGlobals::g_nShotClockSeconds = 0;
int16_t GameGlobals::g_nShotClockTenths = 0;
uint8_t GameGlobals::g_bShotClockOn = 1;
int16_t GameGlobals::g_aiPossessionTimeSeconds[2] = {};
int32_t GameGlobals::g_eendperiod = 0;
int32_t GameGlobals::g_bBallInPlay = 0;
int32_t GameGlobals::g_bShowOffensePlaybook = 0;
int32_t GameGlobals::g_bShowDefensePlaybook = 0;
int32_t GameGlobals::g_bHoldOPlaybook = 0;
int32_t GameGlobals::g_bHoldDPlaybook = 0;
int32_t GameGlobals::g_bPlayerHangingOnRim = 0;
int32_t GameGlobals::g_bStatsPanelUp = 0;
int32_t GameGlobals::g_bMovingReplayCamera = 0;
int32_t GameGlobals::g_bInManFreeThrow = 0;
// Points into the shot history's own array, so nothing here allocates or frees it.
ShotRecord *GameGlobals::g_pshotlist = ShotHistory.m_shots;
int32_t GameGlobals::g_nShots = 0;
int16_t GameGlobals::g_anTimeoutsRemaining[2] = {};
int32_t GameGlobals::g_abCanCallTimeout[2] = {};
int16_t GameGlobals::g_nMaxTimeouts = 0;
int32_t GameGlobals::g_bCanSubstitute = 0;
int32_t GameGlobals::g_bSubstitutionPending = 0;
int32_t GameGlobals::g_aaesubstitutionstatustype[2][12] = {};
int16_t GameGlobals::g_iSubstituteRoster[2][12] = {};
uint8_t GameGlobals::g_aabyPlayerHot[2][12] = {};
uint8_t GameGlobals::g_aabyPlayerCold[2][12] = {};
uint8_t GameGlobals::g_aabyFatiguePercent[2][12] = {};

// A global added to the class needs a line here as well, or it carries its value into the next
// match.
void GameGlobals::StaticInit() {
  g_iQuarter = 0;
  g_iPossession = 0;
  g_iTimeRemainingMinutes = g_iTimeRemainingSeconds = g_iTimeRemainingTenths = 0;
  g_nShotClockSeconds = g_nShotClockTenths = 0;
  g_bShotClockOn = 1;
  g_aiPossessionTimeSeconds[0] = g_aiPossessionTimeSeconds[1] = 0;
  g_eendperiod = 0;
  g_bBallInPlay = 0;
  g_bShowOffensePlaybook = g_bShowDefensePlaybook = g_bHoldOPlaybook = g_bHoldDPlaybook = 0;
  g_bPlayerHangingOnRim = g_bStatsPanelUp = g_bMovingReplayCamera = g_bInManFreeThrow = 0;
  g_pshotlist = ShotHistory.m_shots;
  g_nShots = 0;
  g_anTimeoutsRemaining[0] = g_anTimeoutsRemaining[1] = 0;
  g_abCanCallTimeout[0] = g_abCanCallTimeout[1] = 0;
  g_nMaxTimeouts = 0;
  g_bCanSubstitute = g_bSubstitutionPending = 0;
  std::memset(g_aaesubstitutionstatustype, 0, sizeof g_aaesubstitutionstatustype);
  // The substitution screens edit this copy, so it has to start equal to the current line-up
  // instead of zeros.
  for (int t = 0; t < kTeams; ++t)
    for (int i = 0; i < kRosterSize; ++i) g_iSubstituteRoster[t][i] = TeamInfo[t].m_lineup[i];
  std::memset(g_aabyPlayerHot, 0, sizeof g_aabyPlayerHot);
  std::memset(g_aabyPlayerCold, 0, sizeof g_aabyPlayerCold);
  std::memset(g_aabyFatiguePercent, 0, sizeof g_aabyFatiguePercent);
}

int GameGlobals::GetPoints(int side) {
  // Callers may pass -1 for "no side"; it scores 0 instead of indexing outside the table.
  if (side < 0 || side >= kTeams) return 0;
  return TeamGameStat[side].m_totals.Points();
}
