// What every viewer shares: the display, the frame rate and the viewer state flags.
#pragma once
#include <cstdint>

class IeDisplay;

class BaseViewer {
 public:
  enum StateFlag : uint64_t {
    StatePaused = 1,
    StateReplay = 2,
    StateUserReplay = 4,
    StateEndPeriod = 8,
    StateManFreeThrow = 16,
    StateShotChart = 32,
    StatePreGame = 128,
  };

  static IeDisplay *s_display;
  static int s_frameRate;      // display frames a second
  static float s_deltaTime;    // seconds a frame
  static uint64_t s_stateFlags;
};
