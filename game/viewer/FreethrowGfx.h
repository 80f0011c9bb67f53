// The free-throw display; its set piece comes with the free-throw presentation.
#pragma once

#include "game/viewer/BaseViewer.h"

class FreethrowGfx : public BaseViewer {
 public:
  void Update() override {}
  void Draw() override {}
};
