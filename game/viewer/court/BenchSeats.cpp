/*
 * Keeps one shared table of who sits where on the benches. A seat is taken by writing the model's
 * pointer into its slot and freed by clearing the slot, so a null model would leave its seat free.
 */
#include "game/viewer/court/BenchSeats.h"

#include "libraries/math/mathlib.h"

float BenchSeats::s_seatCenterX[22] = {
    26.28f,  28.90f,  31.45f,  33.95f,  36.47f,  39.35f,  41.83f,  45.68f,  48.34f,  50.95f,  53.44f,
    -25.66f, -28.10f, -30.84f, -33.54f, -36.11f, -38.68f, -41.30f, -43.90f, -47.67f, -50.11f, -52.59f,
};
float BenchSeats::s_seatCenterZ = -35.5f;
BenchPlayerModel *BenchSeats::s_seatOccupied[22] = {};
int BenchSeats::s_numSeats = 22;

Vec3 BenchSeats::GetSeatLocation(int seat) {
  if (seat < 0 || seat >= s_numSeats) return Vec3(0.0f, 0.0f, 0.0f);
  return Vec3(s_seatCenterX[seat], 0.0f, s_seatCenterZ);
}

int BenchSeats::AssignSeat(int bench, int player, BenchPlayerModel *model) {
  if (bench < 0 || bench > 1) return -1;
  const int base = kSeatsPerBench * bench;
  // The starters' substitutes favour the seats nearest the scorer's table.
  const bool front = randInt(0, 99) < (player < 5 ? 85 : 15);
  // On bench 1 the front group is seats 12 to 15 and the other 14 to 21; seat 11 is reached only
  // through the whole-bench fallback below.
  int first = front ? base + 1 : base + 3;
  int last = front ? base + 4 : base + 10;
  auto countFree = [&] {
    int n = 0;
    for (int s = first; s <= last; ++s) n += s_seatOccupied[s] == nullptr;
    return n;
  };
  int free = countFree();
  if (free == 0) {
    first = base;
    last = base + kSeatsPerBench - 1;
    free = countFree();
  }
  const int k = randInt(1, free);  // drawn even for a full bench, so every call takes two draws
  for (int s = first, seen = 0; s <= last; ++s) {
    // Taken seats do not advance the count: with seat 13 occupied and k = 2, the walk from 12
    // stops at 14.
    if (s_seatOccupied[s] != nullptr || ++seen < k) continue;
    s_seatOccupied[s] = model;
    return s;
  }
  return -1;
}

void BenchSeats::UnassignSeat(int seat) {
  if (seat >= 0 && seat < s_numSeats) s_seatOccupied[seat] = nullptr;
}
