#include "game/main/onscreen.h"
#include "game/viewer/overlay/OSD_Manager.h"

#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/replayaction.h"
#include "game/ai/roster.h"
#include "game/ai/soundai.h"
#include "game/viewer/mash/MenuSystem.h"

namespace {

bool inState(t_GameState::State s) { return GameState.IsState(s, 0); }

// The match values the overlays show.
void copyMatchValues() {
  const t_GameState &gs = GameState;
  GameGlobals::g_iQuarter = gs.m_period;
  GameGlobals::g_iPossession = gs.m_offenseTeam;
  GameGlobals::g_iTimeRemainingMinutes = int16_t(gs.m_gameClock.m_minutes);
  GameGlobals::g_iTimeRemainingSeconds = int16_t(gs.m_gameClock.m_seconds);
  GameGlobals::g_iTimeRemainingTenths = int16_t(gs.m_gameClock.m_tenths);
  for (int t = 0; t < 2; ++t) GameGlobals::g_aiPossessionTimeSeconds[t] = int16_t((gs.m_possessionTicks[t] + 15) / 30);
  GameGlobals::g_eendperiod = 0;
}

void copyShotClock() {
  GameGlobals::g_nShotClockTenths = int16_t(GameState.m_shotClock.m_tenths);
  GameGlobals::g_nShotClockSeconds = int16_t(GameState.m_shotClock.m_seconds);
}

// The shot clock as shown, and whether the ball is live; the playbook pop-ups come with the menus.
void updateShotClockAndPlay() {
  const bool paused = GameState.IsGamePaused();
  if (inState(t_GameState::InPlay)) {
    if (paused) return;
    copyShotClock();
    GameGlobals::g_bBallInPlay = 1;
    return;
  }
  if (!paused) {
    if (GameState.m_shotClock.IsExpired()) {
      GameGlobals::g_nShotClockTenths = GameGlobals::g_nShotClockSeconds = 0;
    } else if (!inState(t_GameState::FreeThrow)) {
      copyShotClock();
    }
  }
  GameGlobals::g_bBallInPlay = 0;
  GameGlobals::g_bShowOffensePlaybook = 0;
  GameGlobals::g_bShowDefensePlaybook = 0;
}

// The players' hot and cold flags and the free-throw shooter's substitution status.
void updatePlayerFlags() {
  const bool freeThrow = inState(t_GameState::FreeThrow);
  for (int i = 0; i < kPlayers; ++i) {
    const t_Player &p = Player[i];
    const int team = i / 5, slot = p.m_rosterSlot;
    if (slot < 0 || slot >= 12) continue;
    GameGlobals::g_aabyPlayerHot[team][slot] = uint8_t(p.m_streak.m_hot != 0);
    GameGlobals::g_aabyPlayerCold[team][slot] = uint8_t(p.m_streak.m_cold != 0);
    GameGlobals::g_aaesubstitutionstatustype[team][slot] = freeThrow && FreeThrowManager.m_shooter == &p ? 1 : 0;
  }
}

}  // namespace

// The overlays and menu screens themselves are not in the game yet; this runs what of the glue
// reads and writes the match.
void UpdateOSD() {
  copyMatchValues();
  updateShotClockAndPlay();
  updatePlayerFlags();

  const int result = GameState.m_periodOverResult;
  if (result != 0) {
    GameGlobals::g_bShotClockOn = 1;
    if (result >= 1 && result <= 3) GameGlobals::g_eendperiod = result;
    GameState.m_periodEndClock.Update();
    // With no screen open the banter may open the scoreboard; the period screens come with the menus.
    if (g_menuSystem.Empty()) SoundAI::QuarterOverBanter();
    return;
  }

  if (GameState.IsGamePaused() && !GameState.m_replayPause && !ReplayAction::active) {
    // Paused with nothing open (the start-up pause in attract mode): play resumes.
    if (g_menuSystem.Empty()) GameState.SetGamePause(false);
    return;
  }

  // Until the overlay viewer draws the pop-ups, their lifetimes run out here, so that a finished
  // pop-up frees its region for the next (the substitution cue waits for region 0).
  OSD_Manager::Draw();
  Substitute.UpdateDisplay();
}
