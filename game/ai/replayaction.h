// The replay director: plays the instant replay.
#pragma once
#include <cstdint>

class ReplayAction {
 public:
  static void Update() {}

  static inline int32_t active = 0;     // an instant replay is playing
  static inline int32_t setCamera = 0;  // its camera is set
};
