// The camera director.
#pragma once
#include <cstdint>

// Camera events: bits of the director's event mask, set by their posters, consumed by the director.
enum CamEvent {
  CamEvLooseBall = 9,  // the ball came loose, a shot was declared missed or a basket did not count
  CamEvSubstitutionDone = 22,
  CamEvFreeThrow = 29,
  CamEvManualReplay = 31,
  CamEvManualReplayEnd = 32,
};

class CamMgr {
 public:
  // Per-match camera reset.
  void Init() {
    m_eventMask = 0;
    m_gameCam = 1;
  }
  // The director's per-frame step, the first after the frame starts.
  void Update() {}
  void PostEvent(CamEvent event) { m_eventMask |= uint64_t(1) << event; }
  // The current camera is the game camera.
  bool IsGameCam() const { return m_gameCam != 0; }

  uint64_t m_eventMask = 0;
  int32_t m_gameCam = 1;  // the game camera is current
};
extern CamMgr CameraMgr;
