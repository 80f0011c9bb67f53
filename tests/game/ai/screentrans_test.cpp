#include "game/ai/screentrans.h"

#include <gtest/gtest.h>

#include "game/ai/gamestate.h"
#include "game/ai/replayaction.h"
#include "game/viewer/Replay.h"
#include "game/viewer/overlay/ScreenTrans.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/main/shell_fixture.h"

namespace {

// The wipe's timing against a logo transition without a model: the swoosh and the logo on the
// 30th update after Start, the replay on the 49th, the end when the logo has flown.
class Transition : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch(/*attract=*/true);
    transition.Stop(false);
    ReplayAction::active = ReplayAction::setCamera = 0;
    m_savedInstance = ScreenTrans::g_st;
    m_logo = new ScreenTrans();
  }
  void TearDown() override {
    if (ReplayAction::active) ReplayAction::Stop();
    transition.Stop(false);
    delete m_logo;
    ScreenTrans::g_st = m_savedInstance;  // the overlay viewer's, which the test's own replaced
    for (auto &pad : ulpadMgr.m_pad) pad.m_newPress = 0;
    ShellTest::TearDown();
  }
  // Updates until the frame on which the condition first holds; 0 when it never does.
  template <class F>
  int updatesUntil(F condition, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      transition.Update();
      if (condition()) return n;
    }
    return 0;
  }
  ScreenTrans *m_logo = nullptr;
  ScreenTrans *m_savedInstance = nullptr;
  IeRenderVU m_vu;  // not live: the logo's draws go nowhere
};

TEST_F(Transition, TheSwooshComesOnThe30thUpdateAndTheReplayOnThe49th) {
  transition.Start(true);
  EXPECT_EQ(updatesUntil([] { return ScreenTrans::s_enabled != 0; }), 30);
  EXPECT_EQ(updatesUntil([] { return ReplayAction::active != 0; }), 19);
  EXPECT_TRUE(transition.m_active);
  // The logo runs its 90 drawn frames; the transition ends at the first update after them.
  for (int i = 0; i < 90; ++i) m_logo->draw(&m_vu);
  EXPECT_EQ(ScreenTrans::s_enabled, 0);
  transition.Update();
  EXPECT_EQ(transition.m_active, 0);
}

TEST_F(Transition, WithoutAReplayItEndsAtItsFirstUpdate) {
  transition.Start(false);
  transition.Update();
  EXPECT_EQ(transition.m_active, 0);
  EXPECT_EQ(ScreenTrans::s_enabled, 0);
  EXPECT_EQ(ReplayAction::active, 0);
}

TEST_F(Transition, ASecondStartChangesNothing) {
  transition.Start(true);
  for (int i = 0; i < 10; ++i) transition.Update();
  transition.Start(false);
  EXPECT_EQ(transition.m_replay, 1);
  EXPECT_EQ(transition.m_wipeTimer.GetCount(), 20);
}

TEST_F(Transition, CrossOrStartAfterTheSwooshStopsReplayAndWipe) {
  for (unsigned button : {unsigned(PAD_CROSS), unsigned(PAD_START)}) {
    for (int before : {10, 40}) {  // before the replay starts, and during it
      transition.Start(true);
      for (int i = 0; i < 30 + before; ++i) transition.Update();
      ASSERT_EQ(ScreenTrans::s_enabled, 1);
      EXPECT_EQ(ReplayAction::active != 0, before > 19) << before;
      ulpadMgr.m_pad[1].m_newPress = button;
      transition.Update();
      ulpadMgr.m_pad[1].m_newPress = 0;
      EXPECT_EQ(transition.m_active, 0) << button << " " << before;
      EXPECT_EQ(ScreenTrans::s_enabled, 0);
      EXPECT_EQ(ReplayAction::active, 0);
      EXPECT_EQ(Replay::g_replay.m_playing, 0);
    }
  }
}

TEST_F(Transition, PausingDuringTheWipeStopsSwooshAndLogo) {
  transition.Start(true);
  for (int i = 0; i < 35; ++i) transition.Update();
  ASSERT_EQ(ScreenTrans::s_enabled, 1);
  GameState.SetGamePause(true);
  EXPECT_EQ(transition.m_active, 0);
  EXPECT_EQ(ScreenTrans::s_enabled, 0);
  GameState.SetGamePause(false);
}

}  // namespace
