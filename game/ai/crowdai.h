// The crowd's reactions and mood.
#pragma once
#include <cstdint>

#include "platform/host/trace.h"

class CrowdAI {
 public:
  enum EventType { Basket = 5, PreGame = 13 };

  static void Init() {}
  static void Update() {}
  // One crowd event; team 0 the home side, 1 the away side. Recorded until the crowd reacts.
  static void Event(EventType e, int team) {
    if (host::traceEnabled()) host::trace("sound CrowdAI::Event %d %d", int(e), team);
  }

  static inline int32_t g_bEnableCrowdReaction = 1;
};

class CrowdMood {
 public:
  static void Init() {}
};
