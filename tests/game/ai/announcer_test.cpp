// The table announcers' idle behaviour: clips one after another from the shared generator, frozen
// while the game is paused; a clip the library lacks is not played; the two jackets differ.
#include <gtest/gtest.h>

#include "game/ai/announcer.h"
#include "game/ai/gamestate.h"
#include "game/viewer/extras/AnnouncerViewer.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

TEST(AnnouncerViewer, TheTwoJacketsAlwaysDiffer) {
  const uint32_t kept = Random.GetState();
  for (uint32_t seed = 0; seed < 500; ++seed) {
    Random.SetState(seed * 2654435761u);
    int a = -1, b = -1;
    AnnouncerViewer::PickJackets(a, b);
    EXPECT_NE(a, b) << seed;
    EXPECT_TRUE(a >= 0 && a < 4 && b >= 0 && b < 4) << seed;
  }
  Random.SetState(kept);
}

class AnnouncerClips : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    m_paused = GameState.m_pause;
    GameState.m_pause = 0;
    m_kept = Random.GetState();
  }
  void TearDown() override {
    GameState.m_pause = m_paused;
    Random.SetState(m_kept);
    for (t_Ann &a : AnnMgr::Ann) a.m_model = nullptr;
    modeltest::DiscModelTest::TearDown();
  }
  decltype(GameState.m_pause) m_paused{};
  uint32_t m_kept = 0;
};

TEST_F(AnnouncerClips, EachPlaysAWholeClipThenPicksTheNext) {
  LoadAll(true);
  AnnMgr::InitAnns();
  EXPECT_EQ(AnnMgr::Ann[0].m_next, &AnnMgr::Ann[1]);
  EXPECT_EQ(AnnMgr::Ann[1].m_next, nullptr);
  EXPECT_EQ(AnnMgr::Ann[0].m_type, Person::PersonAnnouncer);
  // The first frame starts both at once.
  AnnMgr::ProcessAnns(false);
  for (int i = 0; i < 2; ++i) {
    const AnimClip *clip = KinematicsModel::GetAnimationClip(AnnouncerModel::kModelType, AnnMgr::Ann[i].m_action.m_action);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(AnnMgr::s_counter[i], clip->GetLength()) << i;
  }
  // Paused: nothing counts down and the generator is not drawn.
  const int before[2] = {AnnMgr::s_counter[0], AnnMgr::s_counter[1]};
  const uint32_t state = Random.GetState();
  GameState.m_pause = 1;
  for (int f = 0; f < 10; ++f) AnnMgr::ProcessAnns(false);
  EXPECT_EQ(AnnMgr::s_counter[0], before[0]);
  EXPECT_EQ(AnnMgr::s_counter[1], before[1]);
  EXPECT_EQ(Random.GetState(), state);
  GameState.m_pause = 0;
  // Unpaused, the first counts down to 0 and then starts another clip on the next frame.
  for (int f = 0; f < before[0]; ++f) AnnMgr::ProcessAnns(false);
  EXPECT_EQ(AnnMgr::s_counter[0], 0);
  AnnMgr::ProcessAnns(false);
  EXPECT_GT(AnnMgr::s_counter[0], 0);
}

TEST_F(AnnouncerClips, AMissingClipIsNotPlayed) {
  // No announcer library registered: no clip exists, none is started, the counters stay 0.
  KinematicsModel::ClearModelDatabase();
  AnnMgr::InitAnns();
  for (int f = 0; f < 3; ++f) AnnMgr::ProcessAnns(false);
  EXPECT_EQ(AnnMgr::s_counter[0], 0);
  EXPECT_EQ(AnnMgr::s_counter[1], 0);
  EXPECT_FALSE(AnnMgr::Ann[0].m_action.SetAction(t_AnnAction::ShufflePapers, AnnMgr::kActionFlags));
}

}  // namespace
