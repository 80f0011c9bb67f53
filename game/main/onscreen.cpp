#include "game/main/onscreen.h"

#include <cstring>

#include "game/viewer/overlay/OSD_Manager.h"

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/defensejob.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/replayaction.h"
#include "game/ai/roster.h"
#include "game/ai/soundai.h"
#include "game/sound/Comment.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

namespace {

// The button bit of each button code.
constexpr unsigned short bitmasks[16] = {0x8000, 0x2000, 0x1000, 0x4000, 0x0080, 0x0020, 0x0010, 0x0040,
                                         0x0800, 0x0100, 0x0004, 0x0001, 0x0008, 0x0002, 0x0200, 0x0400};
unsigned short lastDown[8];
int delay[8];
int cont[8];
// A playbook pop-up's lifetime, and the choice it was last started for (-1 none).
t_Timer s_playbookTimer = [] {
  t_Timer t;
  t.Clear();
  return t;
}();
int s_iSaveSelectedSet = -1;

constexpr int kPlaybookFrames = 90;

// The pad that paused the game, else the pulled one.
int pausingPad() { return Controller.m_startPressedPort != -1 ? Controller.m_startPressedPort : Controller.m_lostPad; }

// The paused game's open screen gets every controller's keys; the owner is the pad that paused it.
void operateMenus() {
  g_menuSystem.Update();
  g_menuSystem.m_ownerPad = pausingPad();
  for (int pad = 0; pad < 8; ++pad) {
    const ulPad &p = ulpadMgr.m_pad[pad];
    OperateMenuSystem(pad, p.m_newPress, p.m_held, overlay->m_controllerTeam[pad]);
  }
}

bool inState(t_GameState::State s) { return GameState.IsState(s, 0); }

// The period's end screens: any controller operates them, and with nobody on a team a cross comes
// by itself each time the period-end clock runs out.
void operatePeriodScreens(int result) {
  g_menuSystem.Update();
  g_menuSystem.m_ownerPad = -1;
  if (result != 3 && g_menuSystem.Empty()) {
    GameState.SetGamePause(false);
    GameState.InitPeriodStart();
    return;
  }
  const char *top = g_menuSystem.TopTitle();
  if (top && std::strcmp(top, "period over") == 0) {
    SoundAI::BetweenQuarterBanter();
  } else if (top && std::strcmp(top, "post game") == 0 && !Comment::g_bSignedOff) {
    Comment::SignOff();
  }
  bool nobodyPlays = true;
  for (int8_t team : overlay->m_controllerTeam) nobodyPlays = nobodyPlays && team < 0;
  const bool simulate = nobodyPlays && GameState.m_periodEndClock.IsExpired();
  if (simulate) GameState.m_periodEndClock.Reset(true);
  const int lost = Controller.m_lostPad;
  for (int pad = 0; pad < 8; ++pad) {
    if (lost >= 0 && lost < 8 && pad != lost) continue;
    const ulPad &p = ulpadMgr.m_pad[pad];
    unsigned short newPress = p.m_newPress, held = p.m_held;
    if (simulate && pad == 1) newPress = held = PAD_CROSS;
    OperateMenuSystem(pad, newPress, held, overlay->m_controllerTeam[pad]);
  }
}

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

// The offensive and defensive play-calling pop-ups on the right stick; one shown goes 90 frames
// after the last change of the chosen play. The offensive wheel keeps its choice once the play call
// has a set: the chosen play itself cannot say so, since set kind 0 is a choice too and the value
// of an earlier call stays behind when the next one opens.
void updatePlaybooks() {
  const short buttons = short(Controller.GetRightAnalogButtons());
  const int choice = PlayCoach.m_chosenPlay, keep = PlayCoach.m_setChosen;
  const bool holder = t_Ball::g_gameBall.m_ai.m_holder != nullptr;
  const int offence = GameState.m_offenseTeam, defence = GameState.m_defenseTeam;
  int32_t &showO = GameGlobals::g_bShowOffensePlaybook, &showD = GameGlobals::g_bShowDefensePlaybook;
  bool shown = true;
  if (showO && !showD && holder) {
    OSD_Manager::EnableOPlaybook(1, buttons, keep, offence, 0);
  } else if (GameGlobals::g_bHoldOPlaybook && !showD && holder) {
    OSD_Manager::EnableOPlaybook(1, buttons, keep, offence, 1);
    Controller.ResetRightAnalogPad();
    GameGlobals::g_bHoldOPlaybook = 0;
  } else if (showD && !showO) {
    OSD_Manager::EnableDPlaybook(1, buttons, defence, 0);
  } else if (GameGlobals::g_bHoldDPlaybook && !showO) {
    OSD_Manager::EnableDPlaybook(1, buttons, defence, 1);
    Controller.ResetRightAnalogPad();
    GameGlobals::g_bHoldDPlaybook = 0;
  } else {
    shown = false;
  }
  if (!shown) {
    if (!s_playbookTimer.IsExpired()) s_playbookTimer.Clear();
    return;
  }
  if (s_playbookTimer.IsTriggered()) {
    showO = showD = 0;
    Controller.ResetRightAnalogPad();
    s_iSaveSelectedSet = -1;
  } else if (s_playbookTimer.IsExpired() || choice != s_iSaveSelectedSet) {
    s_playbookTimer.Set(kPlaybookFrames, false);
    s_iSaveSelectedSet = choice;
  } else {
    s_playbookTimer.Decrement();
  }
}

// The shot clock as shown, and whether the ball is live, with the playbook pop-ups in play.
void updateShotClockAndPlay() {
  const bool paused = GameState.IsGamePaused();
  if (inState(t_GameState::InPlay)) {
    if (paused) return;
    copyShotClock();
    GameGlobals::g_bBallInPlay = 1;
    updatePlaybooks();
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
  Controller.ResetRightAnalogPad();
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

// The mini scoreboard all match long, and the shot clock's last seconds while it runs shorter than
// the game clock.
bool shotClockShown() { return OSD_Manager::Get(OSD_Manager::RegionShotClock) == &OSD_ShotClock::g_osdshotclock; }

void updateScoreDisplays() {
  const bool pregame = inState(t_GameState::PreGame);
  OSD_Manager::EnableMiniScoreboard(pregame ? 0 : 1);
  const bool wasShown = shotClockShown();
  if (pregame || !Rules->m_rule[LowmemRules::ShotClock])
    OSD_Manager::EnableShotClock(0);
  else if (GameState.m_shotClock.GetTime() < GameState.m_gameClock.GetTime() && GameGlobals::g_bBallInPlay)
    OSD_Manager::EnableShotClock(GameState.m_shotClock.GetTime() < 300 ? 1 : 0);
  if (shotClockShown() != wasShown && host::traceEnabled())
    host::trace("osd shot clock %s at %d.%d", wasShown ? "off" : "on", GameState.m_shotClock.m_seconds,
                GameState.m_shotClock.m_tenths);
}

// The side whose people owe the match a substitution (team 0 first), -1 none.
int manualSubstitutionSide() {
  for (int side = 0; side < 2; ++side)
    if (Substitute.IsManualTeamSubstitutionPending(side)) return side;
  return -1;
}

// The controller of the side's player whose substitution it is; -1 none.
int substitutionController(int side) {
  const int slot = Substitute.m_count[side] > 0 ? Substitute.m_outgoingSlot[side][0] : 0;
  return Controller.GetPlayerController(&Player[side * 5 + (slot >= 0 && slot < 5 ? slot : 0)]);
}

bool substitutionScreenUp() {
  const char *top = g_menuSystem.TopTitle();
  return top && std::strcmp(top, "substitution") == 0;
}

// The substitution screen opened for the side's controller; false when it has none.
bool openSubstitution(int side) {
  const int pad = substitutionController(side);
  if (pad < 0) return false;
  g_menuSystem.m_ownerPad = pad;
  g_menuSystem.PushScreen("substitution");
  if (host::traceEnabled()) host::trace("substitution screen team %d pad %d", side, pad);
  return true;
}

// Every controller's keys to the open screens, the owner kept.
void operateAllControllers() {
  g_menuSystem.Update();
  for (int pad = 0; pad < 8; ++pad) {
    const ulPad &p = ulpadMgr.m_pad[pad];
    OperateMenuSystem(pad, p.m_newPress, p.m_held, overlay->m_controllerTeam[pad]);
  }
}

// A layer of the on-screen display is operated by the pausing pad; triangle counts on its release
// (on any controller), so that the press that opened a layer does not close it at once.
void operateDisplayLayer() {
  const int pad = pausingPad();
  CameraMgr.m_enabled = 1;
  bool triangleReleased = false;
  for (const ulPad &p : ulpadMgr.m_pad) triangleReleased = triangleReleased || (p.m_released & PAD_TRIANGLE);
  const ulPad *p = pad >= 0 && pad < 8 ? &ulpadMgr.m_pad[pad] : nullptr;
  unsigned newPresses = p ? p->m_newPress & ~unsigned(PAD_TRIANGLE) : 0;
  if (triangleReleased) newPresses |= PAD_TRIANGLE;
  const int side = pad >= 0 && pad < 8 ? overlay->m_controllerTeam[pad] : -1;
  handleAction(OSD::OperateMenu(unsigned(pad), newPresses, p ? p->m_held : 0, side));
}

// Paused (not for a replay): a substitution the people owe, a display layer, the open screens, or
// play resumes.
void operatePaused() {
  const int side = manualSubstitutionSide();
  if (side >= 0) {
    if (substitutionScreenUp())
      operateAllControllers();
    else
      openSubstitution(side);
  } else if (OSD::g_iStack > 0) {
    operateDisplayLayer();
  } else if (!g_menuSystem.Empty()) {
    operateMenus();
  } else {
    GameState.SetGamePause(false);
  }
}

// START in a playable match carries out a queued substitution at once (at a throw-in once its
// wait is over, at the line before the first free throw). True when START was pressed.
bool startSubstitutes() {
  if (overlay->m_gameType == GameTypeAttract || soPadMgr::CheckForPadDepress(PAD_START) < 0) return false;
  if (!Substitute.IsSubstitutionPending()) return true;
  if (inState(t_GameState::Inbound)) {
    if (GameState.m_stateTimer.IsExpired() || GameState.m_stateTimer.GetCount() == 0) {
      Substitute.ForcePlayersToBench();
      Substitute.ExecuteSubstitution();
      CameraMgr.PostEvent(CamEvSubstitutionDone);
    }
  } else if (inState(t_GameState::FreeThrow)) {
    if (FreeThrowManager.InFirstShot()) {
      Substitute.ForcePlayersToBench();
      CameraMgr.PostEvent(CamEvFreeThrow);
    }
    Substitute.ExecuteSubstitution();
  }
  return true;
}

void updateAutoReplay() {
  const int on = GameState.IsGamePaused() && GameState.m_replayPause ? 1 : 0;
  if (on != OSD_Manager::s_autoReplay && host::traceEnabled()) host::trace("osd auto-replay indicator %s", on ? "on" : "off");
  OSD_Manager::EnableAutoReplay(on);
}

}  // namespace

void UpdateOSD() {
  OSD_Manager::SetPreGame(inState(t_GameState::PreGame) ? 1 : 0);
  copyMatchValues();
  updateShotClockAndPlay();
  updatePlayerFlags();

  const int result = GameState.m_periodOverResult;
  if (result != 0) {
    GameGlobals::g_bShotClockOn = 1;
    if (result >= 1 && result <= 3) GameGlobals::g_eendperiod = result;
    GameState.m_periodEndClock.Update();
    // With no screen open the banter may open the scoreboard.
    if (g_menuSystem.Empty())
      SoundAI::QuarterOverBanter();
    else
      operatePeriodScreens(result);
    updateAutoReplay();
    return;
  }

  if (GameState.IsGamePaused() && !GameState.m_replayPause && !ReplayAction::active) {
    operatePaused();
    updateAutoReplay();
    return;
  }

  if (overlay->m_gameType != GameTypeAttract) {
    if (startSubstitutes()) return;
    // A substitution the people owe pauses the match on its own screen.
    const int side = manualSubstitutionSide();
    if (side >= 0 && !GameState.IsGamePaused() && g_menuSystem.Empty() && openSubstitution(side))
      GameState.SetGamePause(true);
  }

  Substitute.UpdateDisplay();
  updateScoreDisplays();
  updateAutoReplay();
}

void OperateMenuSystem(int pad, unsigned short, unsigned short held, int) {
  if (pad < 0 || pad >= 8) return;
  if (held == 0) {
    lastDown[pad] = 0;
    return;
  }
  for (int b = 0; b < 16; ++b) {
    if (g_menuSystem.Empty()) return;
    const unsigned short mask = bitmasks[b];
    const bool down = held & mask, wasDown = lastDown[pad] & mask;
    if (down && !wasDown) {
      delay[pad] = cont[pad] = 5;
      lastDown[pad] = held;
      handleAction(g_menuSystem.Operate(b, pad));
    } else if (!down && wasDown) {
      delay[pad] = 5;
    } else if (down) {
      if (delay[pad] > 0) {
        --delay[pad];
      } else {
        lastDown[pad] = held;
        if (cont[pad] > 0) {
          delay[pad] = 3;
          --cont[pad];
        } else {
          delay[pad] = 1;
        }
        handleAction(g_menuSystem.Operate(b, pad));
      }
    }
  }
  lastDown[pad] = held;
}

void OpenUserReplay() {
  if (!GameState.IsGamePaused() || OSD::g_iStack > 0) return;
  const int pad = pausingPad();
  if (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
  OSD::Push(&OSD_Replay::g_osdreplay, pad >= 0 && pad < 8 ? overlay->m_controllerTeam[pad] : -1);
  if (host::traceEnabled()) host::trace("user replay opened by pad %d", pad);
  handleAction(MenuManualReplay);
}

void handleAction(int code) {
  switch (code) {
    case MenuResumePlay:
      GameState.SetGamePause(false);
      for (unsigned short &down : lastDown) down = 0x0800;
      break;
    case MenuQuitGame:
      GameState.m_quit = 1;
      break;
    case MenuRestartGame:
      GameState.m_restart = 1;
      break;
    case MenuNextPeriod:
      GameState.SetGamePause(false);
      GameState.InitPeriodStart();
      break;
    case MenuResetDefense:
      DefenseJob::ResetStrategy(0);
      DefenseJob::ResetStrategy(1);
      break;
    case MenuApplySubs:
      Substitute.ExecuteAnytimeSubstitution(0);
      Substitute.ExecuteAnytimeSubstitution(1);
      t_Player::SetupPlayers(Options->m_option[LowmemGameOptions::RatingMode] == 0);
      OSD_Manager::Set(OSD_Manager::RegionGeneral, nullptr, OSD_Manager::SetReplace);
      break;
    case MenuReassignPads:
      Controller.InitTeamControllers();
      break;
    case MenuBackToPause:
      CameraMgr.PostEvent(CamEvManualReplayEnd);
      g_menuSystem.PushScreen("pause menu");
      break;
    case MenuManualReplay:
      if (!CameraMgr.m_saved) CameraMgr.PostEvent(CamEvManualReplay);
      break;
    case MenuCameraOff:
      CameraMgr.m_enabled = 0;
      break;
    case MenuCameraOn:
      CameraMgr.m_enabled = 1;
      break;
    default:
      return;
  }
  if (host::traceEnabled()) host::trace("menu action %d", code);
}
