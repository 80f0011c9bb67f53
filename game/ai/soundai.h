// The sound event hub: every match event that concerns audio goes through here.
#pragma once

class SoundAI {
 public:
  // The last update of a frame.
  static void Update() {}
};
