// Picking up a loose ball.
#pragma once

class t_PickupSkill {
 public:
  static void Init() {}
  // Clears every person's pick-up flag.
  static void Cleanup() {}
};
