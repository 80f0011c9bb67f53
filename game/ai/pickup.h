// Picking up a loose ball.
#pragma once

class t_PickupSkill {
 public:
  static void Init() {}
};
