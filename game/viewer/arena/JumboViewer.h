// The jumbotron view: the arena's video board seen full screen for a while.
#pragma once

#include "game/viewer/BaseViewer.h"

class JumboViewer : public BaseViewer {
 public:
  void Update() override {}
  void Draw() override {}
  // Runs the view for that many seconds.
  void Start(float seconds) { m_seconds = seconds; }
  void Stop() { m_seconds = 0.0f; }

  float m_seconds = 0.0f;
};
