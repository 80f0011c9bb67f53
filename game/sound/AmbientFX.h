// The arena's ambient sound.
#pragma once

#include "platform/host/trace.h"

class AmbientFX {
 public:
  virtual ~AmbientFX() {}
  void Update() {}
  // The next arena ditty of the kind, when no music plays; recorded until the music plays.
  void TriggerDitty(int kind) {
    if (host::traceEnabled()) host::trace("sound AmbientFX::TriggerDitty %d", kind);
  }
};
extern AmbientFX ambientFX;
