// The game viewer: owns every child viewer and fixes the order of loading, updating and drawing.
#pragma once

#include "game/viewer/FrameViewer.h"

class GameViewer : public FrameViewer {
 public:
  // Creates the child viewers.
  void Init() {}
  // Builds the caches after loading.
  void InitDone() {}
  // Per-match reset.
  void Rematch() {}
  // The first drawing step of a frame.
  void DrawStatic() {}
  // The rest of the frame's drawing.
  void Draw() {}
};
