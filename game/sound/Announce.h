// The arena's public-address announcer: the two-minute call and the fluff between periods.
#pragma once

#include "platform/host/trace.h"

class Announce {
 public:
  // Re-arms the announcer at a period start.
  static void InitQuarter() {
    if (host::traceEnabled()) host::trace("sound Announce::InitQuarter");
  }
  // Once a frame; says nothing until the announcer's lines exist.
  static void Update() {}
};
