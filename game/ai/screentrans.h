// The wipe that leads from live play into an instant replay.
#pragma once

class ScreenTransition {
 public:
  // Once at start-up.
  void Init() {}
  // Once per frame.
  void Update() {}
};
extern ScreenTransition transition;
