// The replays' darkening vignette and the logo screen transition. So far they keep their switches
// and count their draws; their pictures come with the screen effects' work.
#pragma once

#include "game/viewer/overlay/ScreenTrans.h"

class ScreenWipe {
 public:
  void enable() { m_enabled = true; }
  void disable() { m_enabled = false; }

  bool m_enabled = false;
};

class Vignette : public ScreenWipe {
 public:
  // Only while enabled.
  void draw() {
    if (m_enabled) ++m_draws;
  }
  int m_draws = 0;
};

