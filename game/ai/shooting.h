// The shot meter, and the teams' shooting strategy.
#pragma once

class t_ShootingManager {
 public:
  static void Reset() {}
};

class t_TeamShootingStrategy {
 public:
  // A period start: the teams' shooting strategy for the period.
  static void Init(int period) {}
  // A team's shot result: 0 made, 1 missed.
  static void ShotResult(int team, int result) { ++s_results[team & 1][result ? 1 : 0]; }

  // Results per team, made then missed, until the strategy weighs them.
  static int s_results[2][2];
};
