// The shot meter.
#pragma once

class t_ShootingManager {
 public:
  static void Reset() {}
};
