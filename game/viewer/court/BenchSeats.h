// The 22 seats of the two team benches: where each stands on the floor (feet) and which bench player
// sits on it. Seats 0 to 10 are bench 0, seats 11 to 21 bench 1.
#pragma once

#include "libraries/math/Vec3.h"

class BenchPlayerModel;

class BenchSeats {
 public:
  static constexpr int kSeatsPerBench = 11;

  // The seat centre in feet; (0, 0, 0) for a negative seat.
  static Vec3 GetSeatLocation(int seat);
  // A random free seat of bench 0 or 1 for bench player index `player`, recorded as taken by the
  // model; -1, with nothing recorded, when the bench is full. Always takes two random draws.
  static int AssignSeat(int bench, int player, BenchPlayerModel *model);
  // Frees seat 0..21; other values are ignored.
  static void UnassignSeat(int seat);

  static float s_seatCenterX[22];
  static float s_seatCenterZ;  // the arena's chair row may move it after loading
  static BenchPlayerModel *s_seatOccupied[22];
  static int s_numSeats;
};
