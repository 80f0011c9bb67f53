#include "game/viewer/court/BenchSeats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

BenchPlayerModel *Someone(int i) { return reinterpret_cast<BenchPlayerModel *>(uintptr_t(0x1000 + 16 * i)); }

class BenchSeatsTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    for (int s = 0; s < 22; ++s) BenchSeats::UnassignSeat(s);
  }
};

TEST_F(BenchSeatsTest, SeatLocationsInFeet) {
  EXPECT_EQ(BenchSeats::GetSeatLocation(0), Vec3(26.28f, 0.0f, -35.5f));
  EXPECT_EQ(BenchSeats::GetSeatLocation(11), Vec3(-25.66f, 0.0f, -35.5f));
  EXPECT_EQ(BenchSeats::GetSeatLocation(21), Vec3(-52.59f, 0.0f, -35.5f));
  EXPECT_EQ(BenchSeats::GetSeatLocation(-1), Vec3(0.0f, 0.0f, 0.0f));
}

// Substitutes of the starters sit near the table most of the time, the rest mostly further down.
TEST_F(BenchSeatsTest, FrontSeatsByPlayerIndex) {
  std::srand(11);
  const int trials = 4000;
  for (int player : {0, 4, 5, 9}) {
    int front = 0;  // seats 1 and 2 of the bench are offered only in the front group
    for (int i = 0; i < trials; ++i) {
      const int seat = BenchSeats::AssignSeat(1, player, Someone(0));
      ASSERT_GE(seat, 12);
      ASSERT_LE(seat, 21);
      front += seat == 12 || seat == 13;
      BenchSeats::UnassignSeat(seat);
    }
    const double expected = (player < 5 ? 0.85 : 0.15) * 0.5;
    EXPECT_NEAR(double(front) / trials, expected, 0.03) << "player " << player;
  }
}

// Seats 1 to 10 taken: either range is full, so the seat comes from the whole bench.
TEST_F(BenchSeatsTest, FullRangeFallsBackToTheWholeBench) {
  std::srand(3);
  for (int s = 1; s <= 10; ++s) BenchSeats::s_seatOccupied[s] = Someone(s);
  for (int player : {2, 7}) {
    EXPECT_EQ(BenchSeats::AssignSeat(0, player, Someone(99)), 0);
    EXPECT_EQ(BenchSeats::s_seatOccupied[0], Someone(99));
    BenchSeats::UnassignSeat(0);
  }
  // Only seat 10 free: the front group falls back to it too.
  BenchSeats::s_seatOccupied[0] = Someone(0);
  BenchSeats::UnassignSeat(10);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(BenchSeats::AssignSeat(0, 0, Someone(98)), 10);
    BenchSeats::UnassignSeat(10);
  }
}

TEST_F(BenchSeatsTest, FullBenchRecordsNothingButStillDraws) {
  for (int s = 11; s < 22; ++s) BenchSeats::s_seatOccupied[s] = Someone(s);
  std::srand(5);
  EXPECT_EQ(BenchSeats::AssignSeat(1, 0, Someone(99)), -1);
  const int next = std::rand();
  std::srand(5);
  std::rand();
  std::rand();
  EXPECT_EQ(std::rand(), next);
  for (int s = 11; s < 22; ++s) EXPECT_EQ(BenchSeats::s_seatOccupied[s], Someone(s));
  for (int s = 0; s < 11; ++s) EXPECT_EQ(BenchSeats::s_seatOccupied[s], nullptr);
}

TEST_F(BenchSeatsTest, UnassignOutsideTheSeatsIsIgnored) {
  BenchSeats::s_seatOccupied[21] = Someone(1);
  BenchSeats::UnassignSeat(22);
  BenchSeats::UnassignSeat(-1);
  EXPECT_EQ(BenchSeats::s_seatOccupied[21], Someone(1));
  BenchSeats::UnassignSeat(21);
  EXPECT_EQ(BenchSeats::s_seatOccupied[21], nullptr);
}

}  // namespace
