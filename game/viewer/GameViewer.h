// The game viewer: owns every child viewer and fixes the order of loading, updating and drawing.
#pragma once

#include "game/viewer/FrameViewer.h"
#include "game/viewer/overlay/OSD_Manager.h"

class GameViewer : public FrameViewer {
 public:
  // Creates the child viewers. Of the overlay viewer's set-up only the on-screen display's
  // playbook is built yet.
  void Init() { OverlayViewer::SetupOSD(); }
  // Builds the caches after loading.
  void InitDone() {}
  // Per-match reset.
  void Rematch() {}
  // The first drawing step of a frame.
  void DrawStatic() {}
  // The rest of the frame's drawing.
  void Draw() {}
};
