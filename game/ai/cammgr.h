// The camera director: which broadcast camera shows the match. Gameplay never switches cameras; it
// posts events (bits of a 64-bit word) that the director consumes at the start of the next frame,
// in the fixed order of its checks, dropping what no check of the current mode takes. A switch is a
// cut (the new camera shows from the next frame on) or a glide through the views' transition delta.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class CameraView;
class gameCam;
class heroCam;
class subCam;
class inboundCam;
class freethrowCam;
class pullbackCam;
class pregameCam;
class tipoffCam;
class periodCam;
class manReplayCam;
class autoReplayCam;
class t_Player;
struct t_CamDef;

enum CamTransEv {
  CamEvPeriodStart = 0,
  CamEvGameCut = 1,
  CamEvPause = 2,
  CamEvTipoffIntro = 3,
  CamEvBallToss = 4,
  CamEvTipoffWon = 5,
  CamEvHeroReplay = 6,
  CamEvLooseBall = 9,  // the ball came loose, a shot was declared missed or a basket did not count
  CamEvReplayDunk = 10,
  CamEvReplayJumper = 11,
  CamEvInbound = 16,
  CamEvInboundDone = 17,
  CamEvDunk = 18,
  CamEvSubstitution = 21,
  CamEvSubstitutionDone = 22,
  CamEvHeroShot = 23,
  CamEvHeroWait = 24,
  CamEvHeroDone = 25,
  CamEvReplayStart = 26,
  CamEvReplayEnd = 27,
  CamEvReplayFreeze = 28,
  CamEvFreeThrow = 29,
  CamEvFreeThrowDone = 30,
  CamEvManualReplay = 31,
  CamEvManualReplayEnd = 32,
  CamEvParkSave = 33,
  CamEvParkRestore = 34,
  CamEvPeriodResume = 36,
  CamEvResumeCut = 37,
  CamEvPeriodEnd = 38,
  CamEvGameEnd = 39,
  CamEvHumanInbound = 40,
  CamEvHumanFreeThrow = 41,
};
using CamEvent = CamTransEv;

// A camera option byte of the game-setup block (signed); 0 when no block is bound.
int CamOption(int n);
void SetCamOption(int n, int value);

class CamMgr {
 public:
  enum CamMode : int32_t {
    CamGame = 1,
    CamNone = 2,
    CamTipoff = 3,
    CamInbound = 4,
    CamPregame = 5,
    CamHero = 6,
    CamSubstitution = 7,
    CamFreeThrow = 8,
    CamManualReplay = 9,
    CamAutoReplay = 10,
    CamPullback = 11,
    CamPark = 12,
    CamPeriod = 13,
    CamGameEnd = 14,
  };
  static constexpr int kHeroWaitFrames = 45;
  static constexpr int kTipoffZoomFrames = 90;
  static constexpr int kTipoffZoomByte = 42;  // zoom setting 10

  CamMgr() = default;
  ~CamMgr();
  CamMgr(const CamMgr &) = delete;
  CamMgr &operator=(const CamMgr &) = delete;

  // Per match: flags reset, the preset from the options, the cameras built on the first call, the
  // pre-game camera selected; the next update cuts to it.
  void Init();
  // Per frame, first after the frame starts: the waits, the posted events, the preset follow and the
  // live view's step into the renderer's camera.
  void Update();
  void PostEvent(CamTransEv event) { m_events |= uint64_t(1) << event; }
  // When the event is pending: consumed, seen in this pass, true.
  bool CheckEvent(CamTransEv event);
  void ClearEvents() { m_events = 0; }

  void SwitchMode(CamMode mode);
  void FlyTo(CamMode mode);
  void SnapTo(CamMode mode);
  void Save();
  void Restore();
  void DelayTipoffZoom();
  void StopDelayZoom();

  void SetFocusPlayer(int player);
  // Player 0 becomes the focus when there is none; the label is not read.
  void VerifyFocusPlayer(const char *label);
  void ResetTeamPossession(int team);
  // The attract game's preset rotation.
  void DemoSwitchCam();
  void SetHeroShot(bool on);
  void SelectCam(CameraView *view, int instance);

  // A controller direction relative to the screen as a court heading.
  float GetRelDir(float direction) const;
  bool IsInTransit() const;
  CameraView *GetCamera(int mode) const;
  const t_CamDef *GetCamDef(int row) const;
  bool IsOverheadCam() const;
  bool IsBehindCam() const;
  bool IsUpDownCourt() const;
  bool IsGameCam() const;
  bool IsTipoffCam() const;
  bool IsInboundCam() const;
  bool IsDebugCam() const { return false; }

  CamMode m_mode = CamPregame;
  CamMode m_requested = CamPregame;
  uint64_t m_events = 0;
  int32_t m_heroShot = 0;
  int32_t m_waiting = 0;
  int32_t m_delayZoom = 0;
  int32_t m_inboundPending = 0;
  int32_t m_enabled = 0;
  int32_t m_saved = 0;
  int32_t m_eventSeen = 0;
  int32_t m_preset = 0;
  int32_t m_selInstance = 0;
  int32_t m_focus = -1;
  int32_t m_cut = 1;
  t_Player *m_focusPlayer = nullptr;
  CameraView *m_view = nullptr;
  pregameCam *m_pregameCam = nullptr;
  gameCam *m_gameCam = nullptr;
  tipoffCam *m_tipoffCam = nullptr;
  inboundCam *m_inboundCam = nullptr;
  freethrowCam *m_freethrowCam = nullptr;
  pullbackCam *m_pullbackCam = nullptr;
  manReplayCam *m_manReplayCam = nullptr;
  autoReplayCam *m_autoReplayCam = nullptr;
  heroCam *m_heroCam = nullptr;
  subCam *m_subCam = nullptr;
  periodCam *m_periodCam = nullptr;
  int32_t m_numDefs = 0;
  t_Timer m_timer;  // shared by the hero wait and the delayed tip-off zoom
  CameraView *m_savedView = nullptr;
  CamMode m_savedMode = CamPregame;
  int32_t m_savedFocus = -1;
  int32_t m_zoomFast = 0;
  // The delayed tip-off zoom: the preset whose zoom byte it holds, and the byte it replaced.
  int32_t m_zoomPreset = -1;
  int32_t m_zoomSaved = 0;
  int32_t m_demoIndex = 0;  // into the attract game's preset rotation

 private:
  void BuildCams();
  void ProcessEvents();
  void CheckModeEvents();
  void CheckCommonEvents();
  // The end of a hero, substitution or free-throw shot: to the pending inbound or the game camera.
  void ShotDone(bool endHeroShot);
  bool InboundAppropriate() const;
};
extern CamMgr CameraMgr;
