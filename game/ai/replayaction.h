// The replay director: plays the instant replay.
#pragma once

class ReplayAction {
 public:
  static void Update() {}
};
