// Per-match globals shared by the match flow, the shell and the on-screen display: the clocks and
// score as shown, the playbook and substitution display state, the shot list and the per-player
// hot, cold and fatigue flags (each [side][roster index]).
#pragma once
#include <cstdint>

struct ShotRecord;

class GameGlobals {
 public:
  // Start of a match: every global back to its first value.
  static void StaticInit();
  // A side's points from its game statistics: 2 x two-pointers + 3 x three-pointers + free throws.
  static int GetPoints(int side);

  static int32_t g_iQuarter;  // period index: 0..3, then overtime
  static int32_t g_iPossession;
  static int16_t g_iTimeRemainingMinutes;
  static int16_t g_iTimeRemainingSeconds;
  static int16_t g_iTimeRemainingTenths;
  static int16_t g_nShotClockSeconds;
  static int16_t g_nShotClockTenths;
  static uint8_t g_bShotClockOn;
  static int16_t g_aiPossessionTimeSeconds[2];
  static int32_t g_eendperiod;  // the period-end code (3: game over)
  static int32_t g_bBallInPlay;
  static int32_t g_bShowOffensePlaybook;
  static int32_t g_bShowDefensePlaybook;
  static int32_t g_bHoldOPlaybook;
  static int32_t g_bHoldDPlaybook;
  static int32_t g_bPlayerHangingOnRim;
  static int32_t g_bStatsPanelUp;
  static int32_t g_bMovingReplayCamera;
  static int32_t g_bInManFreeThrow;
  static ShotRecord *g_pshotlist;
  static int32_t g_nShots;
  static int16_t g_anTimeoutsRemaining[2];
  static int32_t g_abCanCallTimeout[2];
  static int16_t g_nMaxTimeouts;
  static int32_t g_bCanSubstitute;
  static int32_t g_bSubstitutionPending;
  static int32_t g_aaesubstitutionstatustype[2][12];
  static int16_t g_iSubstituteRoster[2][12];  // the line-ups as the substitution screens edit them
  static uint8_t g_aabyPlayerHot[2][12];
  static uint8_t g_aabyPlayerCold[2][12];
  static uint8_t g_aabyFatiguePercent[2][12];
};
