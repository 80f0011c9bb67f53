/*
 * Drives the bench player models through their seated idling, one thirtieth of a second per
 * update, and checks which clips start and when. ForcePair fixes the random choice first,
 * PlayFluffAnimations then makes it, and Played steps the model and lists the clips that appeared.
 * The models and the seat table are static, so each test picks its own entries of s_benchPlayer
 * and seats them before asking for idling.
 */
#include "game/viewer/player/BenchPlayerModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "libraries/animation/AnimAction.h"
#include "libraries/math/mathlib.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

// One update is one frame at 30 a second, so update counts compare directly with clip lengths in
// frames.
constexpr float kFrame = 1.0f / 30.0f;

class BenchIdle : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    DiscModelTest::SetUp();
    LoadAll(false);
  }
  // Seeds the generator so that the next idle choice is `pair` of the set, mirrored or not.
  static void ForcePair(int pair, bool mirrored) {
    // The two draws must stay in the order the model makes them, mirroring before pair, and
    // nothing may call rand between this and the model's choice. Seeding again on a match rewinds
    // the generator, so the model gets the same two values. `pair` must be 0 to 11, or the search
    // never ends.
    for (unsigned seed = 1;; ++seed) {
      std::srand(seed);
      const bool m = randInt(0, 99) >= 50;
      if (randInt(0, 11) == pair && m == mirrored) {
        std::srand(seed);
        return;
      }
    }
  }
  struct Start {
    int clip, frame;
    bool mirrored;
  };
  // The clips the model starts over `frames` updates, with the frame each started on.
  static std::vector<Start> Played(BenchPlayerModel &m, int frames) {
    std::vector<Start> starts;
    for (int f = 0; f < frames; ++f) {
      m.Update(kFrame);
      const AnimAction &a = m.GetKinematics()->GetAction();
      // A start is noticed by a change of clip number, so the same clip played twice running
      // counts once. The first update always adds an entry.
      if (starts.empty() || starts.back().clip != a.m_clip)
        starts.push_back({a.m_clip, f, (a.m_flags & AnimAction::FlagMirrored) != 0});
    }
    return starts;
  }
};

// A pair plays its second clip, then its first facing the same way; when the first ends before the
// pause is over, the next pair starts at once.
TEST_F(BenchIdle, PairsPlayInOrder) {
  struct Case {
    int type, pair;
    bool mirrored;
    int second, first;
  };
  const Case cases[] = {
      {1, 0, false, 335, 334}, {2, 0, false, 335, 334}, {1, 3, true, 344, 343}, {2, 9, true, 340, 339},
  };
  int next = 2;
  for (const Case &c : cases) {
    BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[next++];
    ASSERT_EQ(m.SetModelType(c.type), 1);
    m.AssignSeat(0, 5);
    ForcePair(c.pair, c.mirrored);
    m.PlayFluffAnimations();
    // Type 2 models number their pairs after the first kIdlePairs, so pair 9 is pending as 9 +
    // kIdlePairs.
    EXPECT_EQ(m.GetPendingPair(), c.pair + (c.type == 2 ? BenchPlayerModel::kIdlePairs : 0));
    const std::vector<Start> starts = Played(m, 300);
    ASSERT_GE(starts.size(), 3u) << c.second;
    EXPECT_EQ(starts[0].clip, c.second);
    EXPECT_EQ(starts[1].clip, c.first);
    EXPECT_EQ(starts[0].mirrored, c.mirrored);
    EXPECT_EQ(starts[1].mirrored, c.mirrored);
    const int firstLength = KinematicsModel::GetAnimationClip(c.type, c.first)->GetLength();
    // The two spare frames allow for the updates in which one clip ends and the next starts.
    EXPECT_LE(starts[2].frame - starts[1].frame, firstLength + 2) << c.first;
    EXPECT_GT(m.GetIdleCountdown(), 300);  // the pause had far to go
    // Seated throughout.
    const Vec3 seat = BenchSeats::GetSeatLocation(m.GetSeat()) * 12.0f;
    EXPECT_FLOAT_EQ(m.GetKinematics()->m_location.x, seat.x);
    EXPECT_FLOAT_EQ(m.GetKinematics()->m_location.z, seat.z);
    m.UnassignSeat();
  }
}

TEST_F(BenchIdle, AnExplicitRequestInterruptsIdling) {
  BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[9];
  m.AssignSeat(1, 2);
  ForcePair(0, false);
  m.PlayFluffAnimations();
  Played(m, 10);
  m.PlayAnimation(332, 0, false);
  EXPECT_FALSE(m.IsIdleActive());
  EXPECT_EQ(m.GetPendingPair(), BenchPlayerModel::kNoPair);
  EXPECT_EQ(m.GetIdleCountdown(), 0);
  const std::vector<Start> starts = Played(m, 200);
  // One entry means no idle clip followed in 200 updates; a repeat of 332 itself would not show.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].clip, 332);
  // Idling resumes when asked.
  m.PlayFluffAnimations();
  EXPECT_TRUE(m.IsIdleActive());
}

TEST_F(BenchIdle, DisabledOrReplayingModelsDoNotIdle) {
  BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[0];
  m.AssignSeat(0, 0);
  ForcePair(1, false);  // a single clip
  m.PlayFluffAnimations();
  const int countdown = m.GetIdleCountdown();
  m.m_enabled = 0;
  m.Update(kFrame);
  EXPECT_EQ(m.GetIdleCountdown(), countdown);
  EXPECT_EQ(m.GetKinematics()->m_playState, Kinematics::Stopped);  // the request is not even started
  m.m_enabled = 1;
  m.GetKinematics()->m_replay = 1;
  m.Update(kFrame);
  EXPECT_EQ(m.GetIdleCountdown(), countdown);
  m.GetKinematics()->m_replay = 0;
  m.Update(kFrame);
  // The count is one below the value read before all three updates, so the disabled and replaying
  // ones took nothing from it.
  EXPECT_EQ(m.GetIdleCountdown(), countdown - 1);
}

TEST_F(BenchIdle, Seats) {
  std::srand(1);
  BenchPlayerModel &a = BenchPlayerModel::s_benchPlayer[7], &b = BenchPlayerModel::s_benchPlayer[8];
  a.AssignSeat(1, 0);
  b.AssignSeat(1, 1);
  // Side 1's seats start at 11. The checks stop the test here because the seat indexes
  // s_seatOccupied below, where -1 would be out of range.
  ASSERT_GE(a.GetSeat(), 11);
  ASSERT_GE(b.GetSeat(), 11);
  EXPECT_NE(a.GetSeat(), b.GetSeat());
  EXPECT_EQ(BenchSeats::s_seatOccupied[a.GetSeat()], &a);
  EXPECT_EQ(a.GetKinematics()->m_location, BenchSeats::GetSeatLocation(a.GetSeat()) * 12.0f);
  // Kept because unassigning sets the model's own seat to -1, and the table entry is still to be
  // checked.
  const int seat = a.GetSeat();
  a.UnassignSeat();
  EXPECT_EQ(a.GetSeat(), -1);
  EXPECT_EQ(BenchSeats::s_seatOccupied[seat], nullptr);
  b.PlayFluffAnimations();
  BenchPlayerModel::ResetSeats();
  EXPECT_EQ(b.GetSeat(), -1);
  EXPECT_EQ(b.GetIdleCountdown(), 0);
  for (BenchPlayerModel *occupant : BenchSeats::s_seatOccupied) EXPECT_EQ(occupant, nullptr);
}

}  // namespace
