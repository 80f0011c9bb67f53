#include "game/main/onscreen.h"

#include "game/ai/gamestate.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MenuSystem.h"

// The overlays and menus are not in the game yet. Of the glue only this runs: a game paused by the
// user (not by a replay) with no menu screen open is unpaused, as start-up leaves attract mode.
void UpdateOSD() {
  if (GameState.IsGamePaused() && !GameState.m_replayPause && !Replay::g_replay.m_playing && g_menuSystem.Empty())
    GameState.SetGamePause(false);
}
