// A person's free-throw set clip on the disc's clips: it stands still while he aims, the pull scrubs
// it through the spring, the power's steps click, and the release plays it out.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ai/freethrow.h"
#include "game/sound/SoundFX.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class FreeThrowScrubTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    CFreeThrowManager &ft = FreeThrowManager;
    ft.Init();
    ft.m_shooter = &Player[6];
    GiveBall(Player[6]);
    ft.Begin(true);
    ft.m_shotPending = ft.m_allowShot = 1;
    ft.m_rating = 0.8f;
    ft.m_phase = CFreeThrowManager::PhaseWait;
    ft.m_a1 = ft.m_a2 = ft.m_aim = 90.0f;
    CFreeThrowManager::s_strig = 0.0f;
  }
  void TearDown() override {
    FreeThrowManager.Init();
    CFreeThrowManager::s_strig = 0.0f;
    ActionTest::TearDown();
  }
  // One tick: the models, then the shooter's sticks, both pulled to `stick`.
  static void Step(float stick) {
    for (t_Player &p : Player) p.m_model->Update(kTick);
    FreeThrowManager.ReleaseControl(&Player[6], stick, stick);
  }
  static Kinematics *Body() { return Player[6].m_model->GetKinematics(); }
};

TEST_F(FreeThrowScrubTest, ThePullScrubsTheStillSetClipAndClicks) {
  CFreeThrowManager &ft = FreeThrowManager;
  const uint32_t clicks = soundFX.m_triggered[SfxMenuPushPop];
  Step(0.3f);
  ASSERT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  EXPECT_EQ(ft.m_clipRecord, nullptr);

  // While the set clip still blends in, no record is taken and nothing clicks.
  float stick = 0.3f;
  int blended = 0;
  while (!ft.m_clipRecord && blended < 30) {
    stick = std::min(stick + 0.02f, 0.95f);
    for (t_Player &p : Player) p.m_model->Update(kTick);
    const bool blending = Body()->IsSegueRunning();
    ft.ReleaseControl(&Player[6], stick, stick);
    if (blending) EXPECT_EQ(ft.m_clipRecord, nullptr);
    if (!ft.m_clipRecord) EXPECT_EQ(soundFX.m_triggered[SfxMenuPushPop], clicks);
    ++blended;
  }
  ASSERT_NE(ft.m_clipRecord, nullptr);
  EXPECT_GT(blended, 1) << "the set clip blends in first";
  ASSERT_GT(ft.m_clipLength, 0.0f);
  EXPECT_FLOAT_EQ(Body()->GetTimeScale(), 0.0f) << "the clip stands still";

  // The clip's time follows the spring, which follows the power two steps back.
  for (int i = 0; i < 12; ++i) {
    stick = std::min(stick + 0.05f, 0.95f);
    Step(stick);
    const float expected = std::min(ft.m_spring.GetValue() * ft.m_clipLength, ft.m_clipLength - 0.01f);
    EXPECT_NEAR(Body()->GetAction().GetTime(), expected, 1e-4f) << i;
    EXPECT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  }
  EXPECT_GT(ft.m_spring.GetValue(), 0.0f);
  EXPECT_GT(soundFX.m_triggered[SfxMenuPushPop], clicks) << "the rising power clicks";

  // Easing off by more than a quarter lets go: the clip jumps to its end and plays on.
  const uint32_t swishes = soundFX.m_triggered[SfxSwish];
  Step(0.25f);
  ASSERT_EQ(ft.m_phase, CFreeThrowManager::PhaseRelease);
  EXPECT_NEAR(Body()->GetAction().GetTime(), ft.m_clipLength - 0.01f, 1e-4f);
  EXPECT_FLOAT_EQ(Body()->GetTimeScale(), 1.0f);
  EXPECT_EQ(soundFX.m_triggered[SfxSwish], swishes + 1);
}

TEST_F(FreeThrowScrubTest, APowerStepClicksOnceAStepAtMost) {
  CFreeThrowManager &ft = FreeThrowManager;
  ft.m_phase = CFreeThrowManager::PhaseAim;
  ft.m_clipRecord = Player[6].m_model->GetSemantics(14);
  ft.m_clipLength = 1.0f;
  struct Case {
    float strig, power, after;
    bool click;
  } cases[] = {
      {0.5f, 0.9f, 0.55f, true},   // a big rise still moves one step
      {0.5f, 0.53f, 0.5f, false},  // less than a step up
      {0.5f, 0.45f, 0.5f, false},  // small falls are ignored
      {0.5f, 0.1f, 0.4f, true},
  };
  for (const Case &c : cases) {
    CFreeThrowManager::s_strig = c.strig;
    ft.m_h1 = ft.m_h2 = 0.0f;
    const uint32_t before = soundFX.m_triggered[SfxMenuPushPop];
    ft.ModifyShot(c.power, 90.0f);
    EXPECT_FLOAT_EQ(CFreeThrowManager::s_strig, c.after) << c.power;
    EXPECT_EQ(soundFX.m_triggered[SfxMenuPushPop] - before, c.click ? 1u : 0u) << c.power;
  }
}

}  // namespace
