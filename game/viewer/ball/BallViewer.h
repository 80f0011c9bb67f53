// The balls' viewer; the ball models are drawn through it once the ball presentation exists.
#pragma once

#include "game/viewer/BaseViewer.h"

class BallViewer : public KinematicsViewer {
 public:
  void Update() override {}
  void Draw() override {}
};
