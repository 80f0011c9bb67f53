// The benchmarks' seeded headless attract run, started once a process and played to a frame.
#pragma once

#include <cstdint>

#include "game/main/gameinit.h"
#include "platform/host/settings.h"

inline void StartSeededAttract(uint64_t frames) {
  static bool started = false;
  if (started) return;
  started = true;
  host::Settings &s = host::mutableSettings();
  s.headless = true;
  s.realTime = false;
  s.playMode = 1;  // attract
  s.seed = 7;
  static char prog[] = "hoopdemo";
  char *argv[] = {prog, nullptr};
  StartGame(1, argv);
  RunFrameLoop(frames);
}
