// The camera director: which broadcast camera shows the match. Gameplay never switches cameras; it
// posts events (bits of a 64-bit word) that the director consumes at the start of the next frame.
// Until the cameras themselves are built the director only keeps the current camera: the scripted
// pre-game and tip-off cameras run for their scripts' lengths, the period camera shows between a
// period's end and the next start, and every other moment shows the game camera, never moving.
#pragma once
#include <cstdint>

enum CamTransEv {
  CamEvPeriodStart = 0,
  CamEvGameCut = 1,
  CamEvPause = 2,
  CamEvTipoffIntro = 3,
  CamEvBallToss = 4,
  CamEvTipoffWon = 5,
  CamEvLooseBall = 9,  // the ball came loose, a shot was declared missed or a basket did not count
  CamEvReplayDunk = 10,
  CamEvReplayJumper = 11,
  CamEvInbound = 16,
  CamEvSubstitution = 21,
  CamEvSubstitutionDone = 22,
  CamEvHeroShot = 23,
  CamEvHeroWait = 24,
  CamEvFreeThrow = 29,
  CamEvFreeThrowDone = 30,
  CamEvManualReplay = 31,
  CamEvManualReplayEnd = 32,
  CamEvPeriodResume = 36,
  CamEvPeriodEnd = 38,
  CamEvGameEnd = 39,
  CamEvHumanFreeThrow = 41,
};
using CamEvent = CamTransEv;

class CamMgr {
 public:
  enum CamMode { CamGame = 1, CamTipoff = 3, CamPregame = 5, CamPeriod = 13, CamGameEnd = 14 };
  // Frames of the scripted cameras.
  static constexpr int kPregameFrames = 724;
  static constexpr int kTipoffFrames = 165;

  // Per match: enabled, no focus, the pre-game camera from its start.
  void Init();
  // Per frame, first after the frame starts: the posted events, then the scripted camera's frame.
  void Update();
  void PostEvent(CamTransEv event) { m_events |= uint64_t(1) << event; }
  // When the event is pending: consumed, true.
  bool CheckEvent(CamTransEv event);
  bool IsGameCam() const { return m_mode == CamGame; }
  bool IsTipoffCam() const { return m_mode == CamTipoff; }
  bool IsInboundCam() const { return false; }
  bool IsDebugCam() const { return false; }
  bool IsInTransit() const { return false; }
  // The player the hero, substitution and replay cameras follow (-1 none).
  void SetFocusPlayer(int player) { m_focus = player >= 0 && player < 10 ? player : -1; }
  // The cameras follow the team's possession again (after a substitution at a throw-in).
  void ResetTeamPossession(int team) {}

  CamMode m_mode = CamPregame;
  uint64_t m_events = 0;
  int32_t m_enabled = 1;
  int32_t m_focus = -1;
  int32_t m_scriptFrame = 0;  // frames the scripted camera has shown

 private:
  void SnapTo(CamMode mode);
  void ProcessEvents();
};
extern CamMgr CameraMgr;
