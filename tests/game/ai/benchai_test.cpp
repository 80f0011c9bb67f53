#include "game/ai/benchai.h"

#include <gtest/gtest.h>

#include "game/ai/crowdai.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// Both benches seated and idling, a quiet crowd and no events; a bench AI of the test's own.
class BenchAITest : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    DiscModelTest::SetUp();
    LoadAll(false);
    m_savedCount = BenchPlayerModel::s_numPlayers;
    Seat(14);
    ClearEvents();
    CrowdMood::s_crowdMood = 0;
  }
  void TearDown() override {
    ClearEvents();
    CrowdMood::s_crowdMood = 0;
    BenchPlayerModel::s_numPlayers = m_savedCount;
    DiscModelTest::TearDown();
  }
  static void Seat(int count) {
    BenchPlayerModel::s_numPlayers = count;
    for (int i = 0; i < count; ++i) {
      BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[i];
      m.AssignSeat(i < 7 ? 0 : 1, i % 7 + 5);
      m.PlayFluffAnimations();
    }
  }
  static void ClearEvents() {
    CrowdAI::g_bHomeBasket = CrowdAI::g_bAwayBasket = CrowdAI::g_bHomeBlock = CrowdAI::g_bAwayBlock = 0;
    CrowdAI::g_bHomeSteal = CrowdAI::g_bAwaySteal = CrowdAI::g_bHome3PtrDunk = CrowdAI::g_bAway3PtrDunk = 0;
  }
  // Bench models [from, to) that left their idling for a cheer.
  static int Cheering(int from, int to) {
    int n = 0;
    for (int i = from; i < to; ++i) n += !BenchPlayerModel::s_benchPlayer[i].IsIdleActive();
    return n;
  }

  BenchAI m_bench;
  int m_savedCount = 14;
};

TEST_F(BenchAITest, AWildCrowdMakesEveryArmedHomePlayerCheerAndTheAwayBenchSits) {
  CrowdMood::s_crowdMood = 2;
  CrowdAI::g_bHomeBasket = 1;
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 7), 7);
  EXPECT_EQ(Cheering(7, 14), 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(m_bench.m_armed[i], 0) << i;
  for (int i = 7; i < 14; ++i) EXPECT_EQ(m_bench.m_armed[i], 1) << i;
  // Each plays one of the three cheers, locked to his seat's orientation.
  for (int i = 0; i < 7; ++i) {
    BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[i];
    m.Update(kFrame);
    const AnimAction &a = m.GetKinematics()->GetAction();
    EXPECT_TRUE(a.m_clip == 333 || a.m_clip == 332 || a.m_clip == 342) << a.m_clip;
    EXPECT_TRUE(a.m_flags & AnimAction::FlagLockOrientation);
  }
  // Still cheering at the next basket: nobody starts again.
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 7), 7);
}

TEST_F(BenchAITest, ACalmCrowdGetsAboutOneCheerInFour) {
  Random.SetState(99);
  int cheers = 0, chances = 0;
  for (int round = 0; round < 60; ++round) {
    CrowdAI::g_bAwaySteal = 1;
    m_bench.Update();
    cheers += Cheering(7, 14);
    chances += 7;
    // Everybody back to idling and armed for the next round.
    ClearEvents();
    for (int i = 7; i < 14; ++i) {
      BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[i];
      if (!m.IsIdleActive()) m.PlayFluffAnimations();
    }
    m_bench.Update();
  }
  EXPECT_GT(cheers, chances * 15 / 100);
  EXPECT_LT(cheers, chances * 35 / 100);
}

// A failed chance disarms him too: another event in the very next frame finds him disarmed, even
// with a wild crowd; one frame without an event arms him again.
TEST_F(BenchAITest, AFailedChanceDisarmsUntilAFrameWithoutAnEvent) {
  Random.SetState(7);
  CrowdAI::g_bHomeBlock = 1;
  m_bench.Update();
  const int first = Cheering(0, 7);
  ASSERT_LT(first, 7);
  CrowdMood::s_crowdMood = 2;
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 7), first);
  ClearEvents();
  m_bench.Update();
  CrowdAI::g_bHomeBlock = 1;
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 7), 7);
}

// The third cheer (clip 342) is mirrored on the away bench and never on the home bench.
TEST_F(BenchAITest, TheThirdCheerIsMirroredOnTheAwayBenchOnly) {
  // Both halves certain: a wild crowd at home, an excited one with a three-pointer away.
  struct Case {
    int model;
    bool away;
  };
  for (const Case c : {Case{2, false}, Case{9, true}}) {
    uint32_t seed = 1;
    for (;; ++seed) {
      t_Random probe;
      probe.SetState(seed);
      if (probe.Get(3u) == 2) break;
    }
    ClearEvents();
    BenchAI bench;
    for (int i = 0; i < 14; ++i) bench.m_armed[i] = i == c.model;
    if (c.away) {
      CrowdMood::s_crowdMood = 1;
      CrowdAI::g_bAwayBasket = CrowdAI::g_bAway3PtrDunk = 1;
    } else {
      CrowdMood::s_crowdMood = 2;
      CrowdAI::g_bHomeBasket = 1;
    }
    Random.SetState(seed);
    bench.Update();
    BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[c.model];
    ASSERT_FALSE(m.IsIdleActive());
    m.Update(kFrame);
    const AnimAction &a = m.GetKinematics()->GetAction();
    EXPECT_EQ(a.m_clip, 342);
    EXPECT_EQ((a.m_flags & AnimAction::FlagMirrored) != 0, c.away);
  }
}

// The cheer ends: back to idling and armed.
TEST_F(BenchAITest, ACheerThatEndsReturnsToIdling) {
  CrowdMood::s_crowdMood = 2;
  CrowdAI::g_bHomeSteal = 1;
  m_bench.UpdateHomePlayer();
  ClearEvents();
  BenchPlayerModel &m = BenchPlayerModel::s_benchPlayer[0];
  for (int f = 0; f < 600 && !m.IsIdleActive(); ++f) {
    m.Update(kFrame);
    m_bench.UpdateHomePlayer();
  }
  EXPECT_TRUE(m.IsIdleActive());
  EXPECT_EQ(m_bench.m_armed[0], 1);
}

// With a single bench model the home half is empty and he sits on the away half; with none
// nobody reacts.
TEST_F(BenchAITest, TheHalvesSplitTheModelCountDownward) {
  DiscModelTest::QuietAll();
  Seat(1);
  CrowdMood::s_crowdMood = 2;
  CrowdAI::g_bHomeBasket = 1;
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 1), 0);
  ClearEvents();
  m_bench.Update();
  CrowdAI::g_bAwayBasket = CrowdAI::g_bAway3PtrDunk = 1;
  CrowdMood::s_crowdMood = 1;
  m_bench.Update();
  EXPECT_EQ(Cheering(0, 1), 1);

  BenchPlayerModel::s_numPlayers = 0;
  BenchAI none;
  none.Update();
  for (int32_t armed : none.m_armed) EXPECT_EQ(armed, 1);
}

}  // namespace
