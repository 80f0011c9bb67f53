/*
 * Chooses the camera for each frame from posted events, timers and the preset option. Update runs
 * the timers, then ProcessEvents repeats the mode checks and the common checks until a pass
 * consumes nothing. Those checks switch through SnapTo or FlyTo, which set m_cut and call
 * SwitchMode, and that selects the camera and records the mode. The live view is updated last,
 * after which m_cut is cleared. Init has to run first, since it enables updates and builds the
 * cameras.
 */
#include "game/ai/cammgr.h"

#include "game/ai/ball.h"
#include "game/ai/gameglobals.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/main/gameinit.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/camera/GameCam.h"
#include "game/viewer/camera/ManReplayCam.h"
#include "game/viewer/camera/PlayerCam.h"
#include "game/viewer/camera/ReplayCam.h"
#include "game/viewer/camera/ScriptCam.h"
#include "game/viewer/camera/SetPieceCam.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/trace.h"

CamMgr CameraMgr;

namespace {

constexpr int kOverhead = gameCam::Overhead;
// Passes of one frame's events; every pass that switches consumes a bit, so this is never reached
// unless the cameras keep posting what the next pass switches back on.
constexpr int kMaxPasses = 64;
// The attract game's presets, one more on every inbound.
constexpr int kDemoPresets[5] = {7, 8, 5, 3, 6};

void startDissolve(Disolve::DisolveMode mode) {
  g_disolve.SetMode(mode);
  g_disolve.Start(1.0f, 1.0f, 0.0f);
}

}  // namespace

// The byte is read as signed, so a stored 255 comes back as -1. An index out of range gives 0,
// which a caller cannot tell from a stored 0.
int CamOption(int n) {
  if (!Options || n < 0 || n >= int(sizeof(Options->m_option))) return 0;
  return int8_t(Options->m_option[n]);
}

// Only the low eight bits are kept: -1 is stored as 255 and reads back as -1, but 200 reads back
// as -56.
void SetCamOption(int n, int value) {
  if (!Options || n < 0 || n >= int(sizeof(Options->m_option))) return;
  Options->m_option[n] = uint8_t(value);
}

// The manager owns these cameras. m_view and m_savedView merely point into the same set and are
// not deleted.
CamMgr::~CamMgr() {
  delete m_pregameCam;
  delete m_gameCam;
  delete m_tipoffCam;
  delete m_inboundCam;
  delete m_freethrowCam;
  delete m_pullbackCam;
  delete m_manReplayCam;
  delete m_autoReplayCam;
  delete m_heroCam;
  delete m_subCam;
  delete m_periodCam;
}

// Hands each table row to the cameras that use its type. One row can serve several cameras, as
// type 15 does for five of them, and a row of an unlisted type is ignored. The manual replay
// camera gets no rows.
void CamMgr::BuildCams() {
  m_gameCam = new gameCam;
  m_tipoffCam = new tipoffCam;
  m_pregameCam = new pregameCam;
  m_inboundCam = new inboundCam;
  m_heroCam = new heroCam;
  m_freethrowCam = new freethrowCam;
  m_manReplayCam = new manReplayCam;
  m_autoReplayCam = new autoReplayCam;
  m_subCam = new subCam;
  m_pullbackCam = new pullbackCam;
  m_periodCam = new periodCam;
  m_numDefs = CameraView::kTableRows;
  for (int i = 0; i < m_numDefs; ++i) {
    const t_CamDef &row = CameraView::s_CamTable[i];
    switch (row.m_type) {
      case 1:
        m_gameCam->AddInstance(row);
        break;
      case 3:
        m_tipoffCam->AddInstance(row);
        break;
      case 4:
        m_inboundCam->AddInstance(row);
        break;
      case 5:
        m_pregameCam->AddInstance(row);
        m_periodCam->AddInstance(row);
        break;
      case 8:
        m_freethrowCam->AddInstance(row);
        break;
      case 15:
        m_autoReplayCam->AddInstance(row);
        m_freethrowCam->AddInstance(row);
        m_pullbackCam->AddInstance(row);
        m_heroCam->AddInstance(row);
        m_subCam->AddInstance(row);
        break;
      default:
        break;
    }
  }
}

void CamMgr::Init() {
  BaseViewer::s_stateFlags &= ~uint64_t(BaseViewer::StateHeroShot);
  m_enabled = 1;
  m_saved = 0;
  m_heroShot = 0;
  m_cut = 1;
  m_preset = CamOption(LowmemGameOptions::CameraPreset);
  m_focus = -1;
  m_focusPlayer = nullptr;
  // A null view makes the next ProcessEvents snap to the pre-game camera.
  m_view = nullptr;
  m_selInstance = 0;
  m_zoomFast = 0;
  m_events = 0;
  ArenaViewer::EnableJumbo(m_preset != kOverhead);
  // The cameras are all made together, so a set m_gameCam means the whole set exists and a later
  // match reuses it.
  if (!m_gameCam) BuildCams();
  m_pregameCam->Select(0);
  m_pregameCam->Update(true, false);
}

// Tests and clears one bit, so the first check to ask takes the event and later ones miss it. The
// 64-bit shift is needed because event numbers go beyond 31. Setting m_eventSeen asks
// ProcessEvents for another pass.
bool CamMgr::CheckEvent(CamTransEv event) {
  const uint64_t bit = uint64_t(1) << event;
  if (!(m_events & bit)) return false;
  m_events &= ~bit;
  m_eventSeen = 1;
  return true;
}

// The order matters: timers come before events so that an expired wait acts in the same frame, and
// the view comes last so that it sees every switch made here.
void CamMgr::Update() {
  if (!m_enabled) return;
  BaseViewer::s_stateFlags &= ~uint64_t(BaseViewer::StateCameraCut);
  // The hero wait and the tip-off zoom share the timer: both count it down and both end with it.
  if (m_waiting) {
    m_timer.Decrement();
    if (m_timer.IsExpired() || m_timer.GetCount() == 0) {
      m_waiting = 0;
      // With m_waiting now 0, the event posted here is consumed further down in this same call.
      PostEvent(CamEvHeroShot);
    }
  }
  if (m_delayZoom) {
    // The count stands still while a referee holds the ball, so the held zoom can last longer than
    // its 90 frames.
    if (!t_Ball::g_gameBall.m_ai.m_refereeHolder) m_timer.Decrement();
    if (m_timer.IsExpired() || m_timer.GetCount() == 0) {
      StopDelayZoom();
      m_delayZoom = 0;
    }
  }
  // During a hero wait events are not dropped: they collect in m_events and are handled once the
  // wait ends.
  if (!m_waiting) ProcessEvents();
  bool presetChanged = false;
  // In other modes a changed option waits. When events bring back the game camera, this check
  // follows them in the same update and corrects an outdated m_preset. The new value is stored
  // before FlyTo because SwitchMode takes the camera instance from it.
  if (m_mode == CamGame && CamOption(LowmemGameOptions::CameraPreset) != m_preset) {
    m_preset = CamOption(LowmemGameOptions::CameraPreset);
    FlyTo(CamGame);
    ArenaViewer::EnableJumbo(m_preset != kOverhead);
    presetChanged = true;
  }
  ArenaViewer::ShowBackboardSupports(true, 0);
  ArenaViewer::ShowBackboardSupports(true, 1);
  if (m_view) m_view->Update(presetChanged, true);
  // A requested cut holds for one view update; without this the following updates would also run
  // as cuts.
  m_cut = 0;
}

// Several passes are needed because a switch brings other checks into play. With the tip-off intro
// and the ball toss both pending in pre-game mode, pass one goes to the tip-off camera, pass two
// takes the toss and glides to the game camera, and pass three finds nothing.
void CamMgr::ProcessEvents() {
  if (!m_view) {
    OSD_Manager::EnableMiniScoreboard(0);
    SnapTo(CamPregame);
  }
  int passes = 0;
  do {
    m_eventSeen = 0;
    CheckModeEvents();
    CheckCommonEvents();
  } while (m_eventSeen && ++passes < kMaxPasses);
  // What no check took is dropped, so an event cannot fire late in a mode entered on a later
  // frame.
  ClearEvents();
}

// Whether the inbound camera fits is asked now, not when the inbound was noted, so an outdated one
// falls back to the game camera. The note is used up either way.
void CamMgr::ShotDone(bool endHeroShot) {
  if (endHeroShot) SetHeroShot(false);
  if (m_inboundPending && InboundAppropriate())
    SnapTo(CamInbound);
  else
    SnapTo(CamGame);
  m_inboundPending = 0;
}

void CamMgr::CheckModeEvents() {
  switch (m_mode) {
    case CamGame:
      if (IsDebugCam()) break;
      // Every check runs, even after an earlier one switched.
      if (CheckEvent(CamEvInbound)) m_inboundPending = 1;
      // CheckEvent stands first so that the event is consumed even when the preset rules out the
      // cut.
      if (CheckEvent(CamEvHumanInbound) && m_preset != kOverhead && !IsBehindCam()) SnapTo(CamInbound);
      // This event and the dunk one only choose which shots the replay and hero cameras will use;
      // the switch itself waits for its own event.
      if (CheckEvent(CamEvReplayJumper)) {
        m_autoReplayCam->m_shotType = autoReplayCam::JumpShotTable;
        m_heroCam->m_shotType = heroCam::HeroTable;
      }
      if (CheckEvent(CamEvReplayDunk)) {
        m_autoReplayCam->m_shotType = autoReplayCam::DunkTable;
        m_heroCam->m_shotType = heroCam::DunkCelebration;
      }
      if (CheckEvent(CamEvHeroReplay)) {
        m_heroCam->m_shotType = heroCam::FoulTable;
        SnapTo(CamHero);
      }
      if (CheckEvent(CamEvHeroShot)) SnapTo(CamHero);
      // Puts the hero shot off by 45 frames: Update counts them down and then posts CamEvHeroShot.
      if (CheckEvent(CamEvHeroWait)) {
        m_timer.Set(kHeroWaitFrames, false);
        m_waiting = 1;
      }
      if (CheckEvent(CamEvReplayStart)) {
        startDissolve(Disolve::DisolveEcho);
        m_autoReplayCam->m_holderSeen = 0;
        SnapTo(CamAutoReplay);
      }
      break;
    case CamTipoff:
      if (CheckEvent(CamEvGameCut)) {
        g_disolve.Stop(true);
        DelayTipoffZoom();
        SnapTo(CamGame);
      }
      // When both are pending the toss is taken and the won tip-off stays set. Game mode has no
      // check for it, so it is dropped at the end of the frame.
      if (CheckEvent(CamEvBallToss) || CheckEvent(CamEvTipoffWon)) {
        DelayTipoffZoom();
        FlyTo(CamGame);
      }
      break;
    case CamInbound:
      if (CheckEvent(CamEvInboundDone)) FlyTo(CamGame);
      // The inbound is already being shown, so a leftover note must not bring it back after a
      // later shot.
      m_inboundPending = 0;
      break;
    case CamPregame:
      if (CheckEvent(CamEvGameCut)) {
        g_gameViewer.EnableJumboViewer(false, 0.0f);
        g_disolve.Stop(true);
        DelayTipoffZoom();
        SnapTo(CamGame);
      } else if (CheckEvent(CamEvTipoffIntro)) {
        startDissolve(Disolve::DisolveCapture);
        SnapTo(CamTipoff);
      }
      break;
    case CamHero:
      if (CheckEvent(CamEvHeroDone)) ShotDone(true);
      break;
    case CamSubstitution:
      if (CheckEvent(CamEvSubstitutionDone) || CheckEvent(CamEvHeroDone)) ShotDone(true);
      break;
    case CamFreeThrow:
      if (CheckEvent(CamEvFreeThrowDone)) {
        m_freethrowCam->Reset(true, false);
        // Entering free-throw mode already ended the hero state, so ShotDone is told to leave it
        // alone.
        ShotDone(false);
      }
      break;
    case CamManualReplay:
      if (CheckEvent(CamEvManualReplayEnd)) Restore();
      break;
    case CamAutoReplay:
      if (CheckEvent(CamEvReplayFreeze)) m_autoReplayCam->MatrixSpin();
      if (CheckEvent(CamEvReplayEnd)) {
        startDissolve(Disolve::DisolveCapture);
        SetHeroShot(false);
        // The hero camera needs someone to look at; with no focus player the replay ends in a
        // glide to the pullback camera.
        if (m_focusPlayer) {
          m_heroCam->m_shotType = heroCam::HeroReplay;
          SnapTo(CamHero);
        } else {
          FlyTo(CamPullback);
        }
      }
      break;
    case CamPark:
      if (CheckEvent(CamEvParkRestore)) Restore();
      break;
    case CamPeriod:
      if (CheckEvent(CamEvPeriodStart)) {
        g_disolve.Stop(true);
        SnapTo(CamGame);
      } else if (CheckEvent(CamEvTipoffIntro)) {
        startDissolve(Disolve::DisolveCapture);
        SnapTo(CamTipoff);
      }
      break;
    // Pullback and game end have no events of their own, so only the common checks or a direct
    // switch leave them.
    default:
      break;
  }
}

// Runs after the mode checks in every mode. The checks are not exclusive, so with several events
// pending the last switch wins: a free throw followed by a fitting inbound ends on the inbound
// camera.
void CamMgr::CheckCommonEvents() {
  if (CheckEvent(CamEvSubstitution)) SnapTo(CamSubstitution);
  if (CheckEvent(CamEvFreeThrow)) {
    m_freethrowCam->Reset(false, false);
    SnapTo(CamFreeThrow);
  }
  if (CheckEvent(CamEvHumanFreeThrow)) {
    m_freethrowCam->Reset(false, true);
    SnapTo(CamFreeThrow);
  }
  if (CheckEvent(CamEvGameEnd)) SnapTo(CamGameEnd);
  if (CheckEvent(CamEvPeriodEnd)) SnapTo(CamPeriod);
  if (CheckEvent(CamEvInbound)) {
    // The overhead game view stays on for inbounds. From another mode, an inbound that does not
    // fit cuts to the game camera instead.
    if (InboundAppropriate() && !(m_mode == CamGame && m_preset == kOverhead)) {
      SnapTo(CamInbound);
    } else if (m_mode != CamGame) {
      SetHeroShot(false);
      SnapTo(CamGame);
    }
  }
  if (CheckEvent(CamEvManualReplay)) {
    // Save has to come before SnapTo, which replaces the view and mode being saved.
    Save();
    SnapTo(CamManualReplay);
  }
  if (CheckEvent(CamEvParkSave)) {
    Save();
    SnapTo(CamPark);
  }
  // The events below only lead back to the game camera. In game mode they would restart it, and in
  // pre-game mode they would end the introduction early.
  if (m_mode == CamGame || m_mode == CamPregame) return;
  if (CheckEvent(CamEvLooseBall)) {
    // The presets that look along the court glide back; the others cut.
    if (IsUpDownCourt())
      FlyTo(CamGame);
    else
      SnapTo(CamGame);
  } else if (CheckEvent(CamEvPause) || CheckEvent(CamEvResumeCut) || CheckEvent(CamEvPeriodResume)) {
    SnapTo(CamGame);
  }
}

// The caller sets m_cut beforehand, since it decides between cut and glide here. m_mode keeps the
// old mode until the last line because the tests on the way compare old with new.
void CamMgr::SwitchMode(CamMode mode) {
  CameraView *camera = nullptr;
  int instance = 0;
  switch (mode) {
    case CamGame:
      camera = m_gameCam;
      instance = m_preset;
      SetHeroShot(false);
      break;
    case CamTipoff:
      camera = m_tipoffCam;
      break;
    case CamInbound:
      camera = m_inboundCam;
      SetHeroShot(false);
      break;
    case CamPregame:
      camera = m_pregameCam;
      break;
    case CamHero:
      VerifyFocusPlayer("hero");
      camera = m_heroCam;
      SetHeroShot(true);
      break;
    case CamSubstitution:
      VerifyFocusPlayer("substitution");
      camera = m_subCam;
      SetHeroShot(true);
      break;
    case CamFreeThrow:
      camera = m_freethrowCam;
      SetHeroShot(false);
      break;
    case CamManualReplay:
      camera = m_manReplayCam;
      break;
    case CamAutoReplay:
      VerifyFocusPlayer("replay");
      camera = m_autoReplayCam;
      break;
    case CamPullback:
      camera = m_pullbackCam;
      break;
    case CamPeriod:
    case CamGameEnd:
      camera = m_periodCam;
      break;
    default:
      // Nothing switches here but an event nobody posts; the picture stays as it is.
      break;
  }
  // Moving between game presets glides even when SnapTo asked for a cut, while leaving a manual
  // replay cuts even when FlyTo asked for a glide.
  if (m_mode == CamGame && mode == CamGame) m_cut = 0;
  if (m_mode == CamManualReplay) m_cut = 1;
  if (host::traceEnabled())
    host::trace("camera mode %d -> %d %s preset %d frame %llu", int(m_mode), int(mode), m_cut ? "cut" : "glide",
                m_preset, static_cast<unsigned long long>(host::traceFrame()));
  if (camera) {
    // The close shots would rather zoom on the fast spring; the selection's defaults win.
    const int fast = mode == CamHero || mode == CamSubstitution || mode == CamAutoReplay;
    if (fast != m_zoomFast) {
      camera->SetZoom(fast != 0);
      m_zoomFast = fast;
    }
    SelectCam(camera, instance);
  }
  Jumbotron *board = Jumbotron::s_instance;
  if (board) board->setMode(Jumbotron::JumboDefault);
  // The jumbotron is hidden for the overhead game view only; any other switch turns it back on.
  if (camera && camera == m_gameCam && CamOption(LowmemGameOptions::CameraPreset) == kOverhead) {
    ArenaViewer::EnableJumbo(false);
  } else {
    if (camera && camera == m_manReplayCam && board) board->setMode(Jumbotron::JumboCapture);
    ArenaViewer::EnableJumbo(true);
  }
  m_mode = mode;
}

void CamMgr::FlyTo(CamMode mode) {
  m_cut = 0;
  m_requested = mode;
  SwitchMode(mode);
}

void CamMgr::SnapTo(CamMode mode) {
  m_requested = mode;
  m_cut = 1;
  SwitchMode(mode);
  // SwitchMode has already made player 0 the focus if there was none, so the face belongs to the
  // player on screen.
  if (mode == CamHero && m_focusPlayer) m_focusPlayer->m_head.AnimateFace(t_HeadPhysic::FacialEvent(14), 2.0f);
}

// Holds one level only. If a park follows a manual replay, the second save is ignored and the
// restore returns to the mode before the replay.
void CamMgr::Save() {
  if (m_saved) return;
  m_saved = 1;
  m_savedView = m_view;
  m_savedMode = m_mode;
  m_savedFocus = m_focus;
}

// m_mode is left alone so that SwitchMode still sees the mode being left and can force the cut out
// of a manual replay. The restored view matters for a mode without a camera, where SwitchMode
// selects nothing. With nothing saved, the last requested mode is entered again.
void CamMgr::Restore() {
  if (m_saved) {
    m_view = m_savedView;
    m_requested = m_savedMode;
    SetFocusPlayer(m_savedFocus);
    m_saved = 0;
  }
  SwitchMode(m_requested);
}

// Overwrites the selected preset's zoom option for a while. Callers do this before switching to
// the game camera, so the byte is in place when the preset is selected. For a preset out of range
// no byte is touched, though the timer still runs.
void CamMgr::DelayTipoffZoom() {
  // A zoom already held goes back first, so that no preset keeps the held setting.
  if (m_delayZoom) StopDelayZoom();
  const int preset = CamOption(LowmemGameOptions::CameraPreset);
  m_zoomPreset = preset >= 0 && preset <= kOverhead + 1 ? preset : -1;
  if (m_zoomPreset >= 0) {
    m_zoomSaved = CamOption(LowmemGameOptions::CameraZoom + m_zoomPreset);
    SetCamOption(LowmemGameOptions::CameraZoom + m_zoomPreset, kTipoffZoomByte);
  }
  m_delayZoom = 1;
  m_timer.Set(kTipoffZoomFrames, false);
}

// Resetting m_zoomPreset to -1 makes a second call harmless. m_delayZoom is left to the callers.
void CamMgr::StopDelayZoom() {
  // Back into the preset the byte was taken from, whatever preset is selected now.
  if (m_zoomPreset >= 0) SetCamOption(LowmemGameOptions::CameraZoom + m_zoomPreset, m_zoomSaved);
  m_zoomPreset = -1;
}

// Index and pointer change together: an index out of range gives -1 and null, and the cameras'
// target is then null too.
void CamMgr::SetFocusPlayer(int player) {
  m_focus = player >= 0 && player < kPlayers ? player : -1;
  m_focusPlayer = m_focus >= 0 ? &Player[m_focus] : nullptr;
  if (m_heroCam) m_heroCam->SetTarget(m_focusPlayer);
  if (m_subCam) m_subCam->SetTarget(m_focusPlayer);
  if (m_autoReplayCam) m_autoReplayCam->SetTarget(m_focusPlayer);
}

void CamMgr::VerifyFocusPlayer(const char *) {
  if (m_focus < 0) SetFocusPlayer(0);
}

void CamMgr::ResetTeamPossession(int team) {
  if (m_inboundCam) m_inboundCam->m_team = team;
  if (overlay && overlay->m_gameType == GameTypeAttract) DemoSwitchCam();
}

// The index advances before use, so from its initial 0 the first choice is preset 8, and after 6
// it wraps round to 7. Only the option is written; Update follows it while in game mode.
void CamMgr::DemoSwitchCam() {
  m_demoIndex = (m_demoIndex + 1) % 5;
  SetCamOption(LowmemGameOptions::CameraPreset, kDemoPresets[m_demoIndex]);
}

// Ending the hero state also takes down the stats panel flag, so each switch to the game, inbound
// or free-throw camera clears it.
void CamMgr::SetHeroShot(bool on) {
  m_heroShot = on;
  if (on) {
    BaseViewer::s_stateFlags |= BaseViewer::StateHeroShot;
  } else {
    BaseViewer::s_stateFlags &= ~uint64_t(BaseViewer::StateHeroShot);
    GameGlobals::g_bStatsPanelUp = 0;
  }
}

// The transition delta is computed after the selection and from m_cut, so the cut or glide has to
// be settled before this call.
void CamMgr::SelectCam(CameraView *view, int instance) {
  m_selInstance = instance;
  view->Select(instance);
  m_view = view;
  view->ComputeDelta(m_cut != 0);
}

float CamMgr::GetRelDir(float direction) const { return t_Physic::ClampDirection(direction + CameraView::GetDir()); }

bool CamMgr::IsInTransit() const { return CameraView::IsInTransit(); }

// Null also comes back for modes that do have a camera, such as free throw or replay, so callers
// have to test the result.
CameraView *CamMgr::GetCamera(int mode) const {
  switch (mode) {
    case CamGame:
      return m_gameCam;
    case CamTipoff:
      return m_tipoffCam;
    case CamInbound:
      return m_inboundCam;
    case CamHero:
      return m_heroCam;
    case CamSubstitution:
      return m_subCam;
    default:
      return nullptr;
  }
}

const t_CamDef *CamMgr::GetCamDef(int row) const {
  return row >= 0 && row < m_numDefs ? &CameraView::s_CamTable[row] : nullptr;
}

bool CamMgr::IsOverheadCam() const { return m_mode == CamGame && m_preset == kOverhead; }
// Looks at the preset alone, whichever camera is showing. Behind is not included here but is in
// IsUpDownCourt.
bool CamMgr::IsBehindCam() const { return m_preset == gameCam::Upcourt || m_preset == gameCam::Shooter; }
bool CamMgr::IsUpDownCourt() const {
  return m_preset == gameCam::Upcourt || m_preset == gameCam::Behind || m_preset == gameCam::Shooter;
}
// These three compare the selected view rather than m_mode, so they are false until a view has
// been selected.
bool CamMgr::IsGameCam() const { return m_view && m_view == m_gameCam; }
bool CamMgr::IsTipoffCam() const { return m_view && m_view == m_tipoffCam; }
bool CamMgr::IsInboundCam() const { return m_view && m_view == m_inboundCam; }
bool CamMgr::InboundAppropriate() const { return m_inboundCam && m_inboundCam->IsAppropriate(); }
