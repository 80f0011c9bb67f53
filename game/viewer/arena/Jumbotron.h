// The arena's video board: a screen showing one of several pictures, and a scoreboard. So far it
// keeps what the cameras read of it and the picture asked for; the board's model, digits and
// drawing come with the arena.
#pragma once

#include <cstdint>

#include "libraries/math/Vec3.h"

class Jumbotron {
 public:
  enum JumboMode : int32_t {
    JumboDefault = 0,
    JumboLive = 1,     // the display buffer
    JumboCapture = 2,  // the dissolve's capture bitmap
    JumboCapture2 = 3,
    JumboConstr = 4,   // the live game picture of the video-board view
    JumboAnimated = 5,
  };

  void setMode(JumboMode mode) { m_mode = mode; }

  JumboMode m_mode = JumboAnimated;
  int32_t m_hasScreen = 0;
  int32_t m_hasScoreboard = 0;
  float m_radius = 0.0f;  // of the screen, feet
  Vec3 m_centre;          // of the screen, feet
  float m_bottom = 0.0f;  // the screen's lowest height, feet

  // The arena's board; null when the arena has none.
  static inline Jumbotron *s_instance = nullptr;
};
