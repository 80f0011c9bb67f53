// The video board: its digits from the score and the period, the board found in the disc's arena
// model with its screen and its faces, the pictures its screen takes, and the flight of the
// board view.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/ai/gameglobals.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/arena/JumboViewer.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/court/baskets.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"

namespace {

constexpr int B = Jumbotron::kBlank;

TEST(JumbotronDigits, ScoresAndPeriods) {
  struct Case {
    int score, hundreds, tens, ones;
  };
  for (const Case &c : {Case{0, B, B, 0}, Case{5, B, B, 5}, Case{10, B, 1, 0}, Case{42, B, 4, 2}, Case{100, 1, 0, 0},
                        Case{999, 9, 9, 9}, Case{1005, B, B, 5}, Case{1100, 1, 0, 0}}) {
    SCOPED_TRACE(c.score);
    int h = -1, t = -1, o = -1;
    Jumbotron::ScoreDigits(c.score, h, t, o);
    EXPECT_EQ(h, c.hundreds);
    EXPECT_EQ(t, c.tens);
    EXPECT_EQ(o, c.ones);
  }
  EXPECT_EQ(Jumbotron::PeriodDigit(0), 1);
  EXPECT_EQ(Jumbotron::PeriodDigit(3), 4);
  EXPECT_EQ(Jumbotron::PeriodDigit(4), B);  // overtime shows no digit
  EXPECT_EQ(Jumbotron::PeriodDigit(-1), B);
}

void expectNear(const Vec3 &a, const Vec3 &b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(JumboFlight, ClosesInFromThreeBoardSizesToOneAtTheBoardsHeight) {
  JumboViewer view;
  // Without a board: a fixed target over the court.
  view.Setup(nullptr, nullptr, nullptr);
  expectNear(view.m_start, Vec3(0, 40, 0) + Vec3(0, -0.2f, -1) * 75.0f);
  expectNear(view.m_end, Vec3(0, 40, -25));
  // A board straight over the centre is seen along the no-board direction, not from under it.
  Jumbotron board;
  board.m_hasScreen = 1;
  board.m_centre = Vec3(0, 40, 0);
  board.m_radius = 25;
  view.Setup(nullptr, &board, nullptr);
  expectNear(view.m_end, Vec3(0, 40, -25));
  // A board beside the centre, and one hung more than 47 ft out: seen from the court's side.
  board.m_centre = Vec3(10, 40, 0);
  board.m_radius = 8;
  view.Setup(nullptr, &board, nullptr);
  expectNear(view.m_start, Vec3(10 + 24, 40 - 0.2f * 24, 0));
  expectNear(view.m_end, Vec3(18, 40, 0));
  board.m_centre = Vec3(0, 30, 50);
  view.Setup(nullptr, &board, nullptr);
  expectNear(view.m_end, Vec3(0, 30, 42));
  // A board without its screen or scoreboard is not aimed at.
  board.m_hasScreen = 0;
  view.Setup(nullptr, &board, nullptr);
  expectNear(view.m_end, Vec3(0, 40, -25));
  view.Start(2.0f);
  EXPECT_EQ(view.m_frames, 60);
  expectNear(view.CameraAt(1.0f), view.m_start);
  expectNear(view.CameraAt(0.0f), view.m_end);
  view.Stop();
  EXPECT_FALSE(view.Running());
}

class DiscJumbotron : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pack.emplace(std::string("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    ASSERT_TRUE(m_pack->Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_pack->m_data));
    m_model.emplace(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
    ASSERT_TRUE(m_model->load(&m_root, false));
    IeGstFile::setGstPack(nullptr);
    m_root.rotate(-1.57079633f, Vec3(0, 1, 0));  // as the arena viewer turns it
    m_root.update();
    m_root.updateBounds();
    for (TeamStats *t : {&TeamGameStat[0], &TeamGameStat[1]}) t->reset();
    m_quarter = GameGlobals::g_iQuarter;
  }
  void TearDown() override {
    for (TeamStats *t : {&TeamGameStat[0], &TeamGameStat[1]}) t->reset();
    GameGlobals::g_iQuarter = m_quarter;
    for (int i = m_root.slotCount() - 1; i >= 0; --i)
      if (IeNode *c = m_root.detachChildAt(i)) scene_test::destroyTree(c);
  }
  testdisc::DiscInUse m_use{HOOP_TEST_DISC};
  std::optional<FileBuf> m_pack;
  std::optional<IeModel> m_model;
  IeTransform m_root;
  int32_t m_quarter = 0;
};

TEST_F(DiscJumbotron, TheBoardHangsOverTheCentreOutOfTheRootsDrawing) {
  Jumbotron board;
  EXPECT_EQ(Jumbotron::s_instance, &board);
  board.init(&m_root);
  ASSERT_NE(board.m_board, nullptr);
  EXPECT_EQ(m_root.findNode("JUMBOGROUP"), nullptr);  // drawn by the board, not by the root
  EXPECT_EQ(board.m_hasScreen, 1);
  EXPECT_EQ(board.m_hasScoreboard, 0);  // until the basket digits are given
  // The screen's box: 16 ft across, 9 ft high, its middle 40.5 ft up over the centre line, 12 ft
  // toward the far side-line.
  EXPECT_NEAR(board.m_centre.x, 0.0f, 0.1f);
  EXPECT_NEAR(board.m_centre.z, 12.0f, 0.1f);
  EXPECT_NEAR(board.m_centre.y, 40.5f, 0.1f);
  EXPECT_NEAR(board.m_radius, (16.0f + 9.0f) / 2.0f, 0.2f);
  EXPECT_LT(board.m_bottom, 36.0f);
  // The screen takes the live picture of the board view and gives its own picture back; the
  // construction surface is not let go on the way.
  ASSERT_NE(board.m_screenTx, nullptr);
  IeBitmap *own = board.m_screenTx->bitmap();
  ASSERT_NE(own, nullptr);
  board.setMode(Jumbotron::JumboConstr);
  ASSERT_NE(ConstrSurf::s_bitmap[1], nullptr);
  EXPECT_EQ(board.m_screenTx->bitmap(), ConstrSurf::s_bitmap[1]);
  board.setMode(Jumbotron::JumboDefault);
  EXPECT_EQ(board.m_screenTx->bitmap(), own);
  EXPECT_GT(ConstrSurf::s_bitmap[1]->refCount(), 0);
  board.setMode(Jumbotron::JumboLive);
  EXPECT_EQ(board.m_screenTx->bitmap(), board.m_livePicture);
  // Nothing gives mode 5 its pictures: the screen keeps what it had.
  board.setMode(Jumbotron::JumboAnimated);
  EXPECT_EQ(board.m_screenTx->bitmap(), board.m_livePicture);
}

TEST_F(DiscJumbotron, TheScoreFacesFollowThePointsAndThePeriod) {
  Jumbotron board;
  board.init(&m_root);
  Baskets baskets;
  for (IeBitmap *&d : baskets.m_greenDigits) d = new IeBitmap(16, 32, 0, 0, 0);
  board.initScoreboard(&baskets);
  EXPECT_EQ(board.m_hasScoreboard, 1);
  for (IeTextureSwitch *sw : board.m_digits) {
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->filledCount(), 11);
    EXPECT_NE(sw->slot(0), baskets.m_greenDigits[0]);  // each switch has its own copies
  }
  const auto shown = [&](Jumbotron::Digit d) {
    for (int i = 0; i < 11; ++i)
      if (board.m_digits[d]->bitmap() == board.m_digits[d]->slot(i)) return i;
    return -1;
  };
  TeamGameStat[0].m_totals.m_total[0] = 51;  // 102 points
  TeamGameStat[1].m_totals.m_total[2] = 7;
  GameGlobals::g_iQuarter = 2;
  board.update(nullptr);
  EXPECT_EQ(shown(Jumbotron::HomeHundreds), 1);
  EXPECT_EQ(shown(Jumbotron::HomeTens), 0);
  EXPECT_EQ(shown(Jumbotron::HomeOnes), 2);
  EXPECT_EQ(shown(Jumbotron::AwayHundreds), B);
  EXPECT_EQ(shown(Jumbotron::AwayTens), B);
  EXPECT_EQ(shown(Jumbotron::AwayOnes), 7);
  EXPECT_EQ(shown(Jumbotron::Period), 3);
  GameGlobals::g_iQuarter = 4;
  board.update(nullptr);
  EXPECT_EQ(shown(Jumbotron::Period), B);
  for (IeBitmap *&d : baskets.m_greenDigits) {
    d->decRefCount();
    d = nullptr;
  }
}

TEST(JumbotronMissing, AnArenaWithoutABoardKeepsTheFixedFigures) {
  IeTransform root;
  Jumbotron board;
  board.init(&root);
  EXPECT_EQ(board.m_board, nullptr);
  EXPECT_EQ(board.m_hasScreen, 0);
  EXPECT_FLOAT_EQ(board.m_bottom, 40.0f);
  EXPECT_FLOAT_EQ(board.m_radius, 25.0f);
  Baskets baskets;
  board.initScoreboard(&baskets);  // nothing to wire
  board.update(nullptr);
  board.setMode(Jumbotron::JumboConstr);
  EXPECT_EQ(board.m_mode, Jumbotron::JumboConstr);
}

}  // namespace
