// What every viewer shares: the display, the frame rate and the viewer state flags.
#pragma once
#include <cstdint>

class IeCamera;
class IeDisplay;
class IeRenderGS;
class IeRenderVU;

class BaseViewer {
 public:
  enum StateFlag : uint64_t {
    StatePaused = 1,
    StateReplay = 2,
    StateUserReplay = 4,
    StateEndPeriod = 8,
    StateManFreeThrow = 16,
    StateShotChart = 32,
    StateHeroShot = 64,
    StatePreGame = 128,
    StateCameraCut = 256,
  };

  static IeRenderVU s_rendVU;  // every 3-D viewer draws through it
  static IeRenderGS s_rendGS;  // the menus, screens, text and on-screen display draw through it
  static IeCamera s_camera;    // the one scene camera, in feet

  static IeDisplay *s_display;
  static int s_frameRate;      // display frames a second
  static float s_deltaTime;    // seconds a frame
  static uint64_t s_stateFlags;
};
