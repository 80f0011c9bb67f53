// The advertising boards' scroll: four panels held, each moving on in its last two seconds.
#include "game/viewer/arena/AddBoards.h"

#include <gtest/gtest.h>

#include "libraries/graphics/Transform.h"

namespace {

// The cycle lasts 80 seconds, 20 for each panel, and a panel is a quarter of the scroll. At 59 the
// third panel is halfway through its move: 0.5 + 0.5 x 0.25 = 0.625. At 80 the scroll wraps from 1
// to 0.
TEST(AddBoards, ScrollHoldsEachPanelAndMovesOnSmoothly) {
  const AddBoards boards(nullptr);
  struct Case {
    float t, scroll;
  } const cases[] = {
      {0.0f, 0.0f},   {18.0f, 0.0f},  {19.0f, 0.125f}, {20.0f, 0.25f}, {38.0f, 0.25f},
      {59.0f, 0.625f}, {79.999f, 1.0f}, {80.0f, 0.0f},  {100.0f, 0.25f},
      // Before the clock's start the cycle runs backwards from its end.
      {-60.0f, 0.25f},
  };
  for (const Case &c : cases) EXPECT_NEAR(boards.scrollFunc(c.t), c.scroll, 1e-4f) << "t = " << c.t;
}

TEST(AddBoards, ModuloAndSmoothStep) {
  EXPECT_FLOAT_EQ(AddBoards::modFunc(85.0f, 80.0f), 5.0f);
  // A plain fmod would give -5; the result has to stay within 0 to 80 for times before the start.
  EXPECT_FLOAT_EQ(AddBoards::modFunc(-5.0f, 80.0f), 75.0f);
  EXPECT_FLOAT_EQ(AddBoards::smoothStep(18.0f, 20.0f, 17.0f), 0.0f);
  EXPECT_FLOAT_EQ(AddBoards::smoothStep(18.0f, 20.0f, 19.0f), 0.5f);
  EXPECT_FLOAT_EQ(AddBoards::smoothStep(18.0f, 20.0f, 20.0f), 1.0f);
}

TEST(AddBoards, ReplayShowsTheRecordedTimeAndLeavesTheLiveClock) {
  IeTransform root, group;
  group.setName("ADBRDS");
  root.attachChild(&group);
  AddBoards boards(&root);
  ASSERT_EQ(boards.m_boards, &group);
  // Out of the root's drawing, still moving with it.
  EXPECT_EQ(root.childCount(), 0);
  EXPECT_EQ(group.parent(), &root);
  const float saved = AddBoards::m_time, savedReplay = AddBoards::m_replayTime;
  AddBoards::m_time = 19.0f;
  AddBoards::m_replayTime = 40.0f;
  boards.update(true);
  EXPECT_NEAR(boards.m_scroll, 0.5f, 1e-5f);
  EXPECT_EQ(AddBoards::m_time, 19.0f);
  boards.update(false);
  // The scroll is taken from the clock before it advances: 19 gives 0.125, and the frame time is
  // added afterwards.
  EXPECT_NEAR(boards.m_scroll, 0.125f, 1e-4f);
  EXPECT_FLOAT_EQ(AddBoards::m_time, 19.0f + boards.m_frameTime);
  AddBoards::m_time = saved;
  AddBoards::m_replayTime = savedReplay;
  // The group still has root as its parent though root no longer lists it, so the link is undone
  // before both go out of scope.
  group.detachParent(&root);
}

TEST(AddBoards, AnArenaWithoutBoardsDoesNothing) {
  IeTransform root;
  AddBoards boards(&root);
  const float saved = AddBoards::m_time;
  boards.update(false);
  EXPECT_EQ(AddBoards::m_time, saved);
  boards.draw(nullptr, nullptr);
}

}  // namespace
