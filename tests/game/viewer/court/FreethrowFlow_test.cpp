// A person's free throw as the set piece drives the aiming display: the arc cycles while he
// waits, follows the power once he pulls the sticks, and fades out after the release.
#include <gtest/gtest.h>

#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/court/ArcModel.h"
#include "libraries/graphics/RenderVU.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class FreethrowFlow : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    CFreeThrowManager &ft = FreeThrowManager;
    ft.Init();
    ft.m_shooter = &Player[6];
    GiveBall(Player[6]);
    ft.m_human = 1;
    ft.m_direction = 1;
    ft.m_shotPending = ft.m_allowShot = 1;
    ft.m_rating = 0.8f;
  }
  void TearDown() override {
    FreeThrowManager.SetDisplay(false);
    FreeThrowManager.Init();
    GameGlobals::g_bInManFreeThrow = 0;
    PlayersTest::TearDown();
  }
  ArcModel &arc() { return *gfx.m_arc; }
  void drawFrame() { arc().draw(&renderer); }

  FreethrowGfx gfx;
  IeRenderVU renderer;
};

TEST_F(FreethrowFlow, ThePersonsAttemptCyclesThenFollowsThePowerThenFades) {
  CFreeThrowManager &ft = FreeThrowManager;
  ft.SetDisplay(true);
  EXPECT_EQ(arc().m_drawMode, ArcModel::DrawCycle);
  EXPECT_FLOAT_EQ(gfx.m_turn, 90.0f) << "turned toward the +x basket";
  EXPECT_GT(arc().m_apex, 10.5f);
  EXPECT_EQ(GameGlobals::g_bInManFreeThrow, 1);
  drawFrame();
  EXPECT_EQ(arc().m_counter, 1);

  const float stick = 0.2f + 0.8f * 0.75f;  // power 1, straight
  ft.ReleaseControl(&Player[6], stick, stick);
  ASSERT_EQ(ft.m_phase, CFreeThrowManager::PhaseAim);
  EXPECT_EQ(arc().m_drawMode, ArcModel::DrawPower);
  for (int t = 0; t < 4; ++t) ft.ReleaseControl(&Player[6], stick, stick);
  drawFrame();
  // The arc trails the sticks by three steps: power 1 by now, on the perfect spot.
  EXPECT_EQ(arc().m_marker1, 105);
  EXPECT_EQ(arc().getBallIndex(arc().getBallPos(true)), ArcModel::kPerfectIndex);

  ft.SetDisplay(false);  // the display ends with the shot
  EXPECT_EQ(arc().m_drawMode, ArcModel::DrawResult);
  for (int f = 0; f < ArcModel::kResultFrames; ++f) drawFrame();
  EXPECT_EQ(arc().m_drawMode, ArcModel::DrawHidden);
}

}  // namespace
