// Both baskets of the disc's basket package at the ends of the disc's court, drawn by the
// vector-unit renderer through the GS as the arena draws them: from the free-throw line with the
// glass and both clocks, with the rim bent under a hanging dunker and the ball going down the net,
// and with the ball in the hand of the posed disc body; each picture compared with its golden one,
// and the same bytes on 1 and 16 rasteriser threads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallViewer.h"
#include "game/viewer/court/GlassRefl.h"
#include "game/viewer/court/baskets.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/graphics/AlphaSorter.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Switch.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using discscene::View;

const View kFreeThrow = {"basket_freethrow", {26, 6, -5}, {42, 8, 0}, 60};
const View kRimBent = {"basket_rim_bent", {37, 8.5f, 7}, {41.8f, 9.6f, 0}, 50};
const View kBallInHand = {"basket_ball_in_hand", {20, 4, -12}, {28.75f, 2.8f, 0}, 45};

class BasketScene : public modeltest::DiscModelTest, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    setUpRig();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    std::string why;
    ASSERT_TRUE(m_scene.load(why)) << why;
    FileBuf::SetupGameFileSectors();
    // The glass's reflection, as the arena's effects pack gives it.
    FileBuf effects(dataFilePath(72));
    ASSERT_TRUE(effects.Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(effects.m_data));
    IeTexture::loadBitmap("reflect.gst");
    IeGstFile::setGstPack(nullptr);
    g_baskets = Baskets();
    // The glass takes the arena's reflection texture when an arena stands (one a whole run in the
    // same process left behind): without one it makes its own, as the pictures were taken.
    ArenaViewer *arena = std::exchange(ArenaViewer::s_av, nullptr);
    const bool loaded = g_baskets.LoadModels(dataFilePath(11), dataFilePath(47), 2);
    ArenaViewer::s_av = arena;
    ASSERT_TRUE(loaded);
    // The arena's root turns the model's long axis (z) onto the court's x.
    m_arena.rotate(-1.57079633f, Vec3(0, 1, 0));
    m_arena.update();
    for (Baskets::Basket &b : g_baskets.m_basket) {
      b.m_root->attachParent(&m_arena);
      b.m_root->update();
      b.m_root->updateBounds();
    }
    m_balls.Init();
    m_rule = Rules->m_rule[LowmemRules::ShotClock];
    Rules->m_rule[LowmemRules::ShotClock] = 1;
    GameGlobals::g_bShotClockOn = 1;
    GameGlobals::g_bPlayerHangingOnRim = 0;
    m_savedCamera = {BaseViewer::s_camera.location(), BaseViewer::s_camera.direction(),
                     BaseViewer::s_camera.upVector(), BaseViewer::s_camera.horizontalFov()};
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    for (Baskets::Basket &b : g_baskets.m_basket)
      if (b.m_root) b.m_root->detachParent(&m_arena);
    g_baskets = Baskets();
    GameGlobals::g_bPlayerHangingOnRim = 0;
    Rules->m_rule[LowmemRules::ShotClock] = m_rule;
    BallModel &ball = BallModel::s_ballmodel[0];
    ball.m_holder = nullptr;
    ball.m_rimBasket = -1;
    ball.m_state = BallAnimState();
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(m_savedCamera.location);
    cam.setDirection(m_savedCamera.direction);
    cam.setUpVector(m_savedCamera.up);
    cam.setHorizontalFov(m_savedCamera.hfov);
    cam.update();
    m_scene.unload();
    m_vu.reset();
    tearDownRig();
    modeltest::DiscModelTest::TearDown();
  }
  static void clocks(int minutes, int seconds, int shot) {
    GameGlobals::g_iTimeRemainingMinutes = int16_t(minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(seconds);
    GameGlobals::g_iTimeRemainingTenths = 0;
    GameGlobals::g_nShotClockSeconds = int16_t(shot);
    GameGlobals::g_nShotClockTenths = 0;
  }
  // The disc scene's world has the court's long axis on z: it is drawn turned as the arena is.
  void turned(const std::function<void()> &draw) {
    Mat4 turn;
    m_arena.getLocalTransform(turn);
    m_vu->pushModelTransform(turn);
    draw();
    m_vu->popModelTransform();
  }
  // One frame from the view: the baskets with their mirror images, the body, the ball (placed in
  // the court's frame, or in the scene's when held), the floor over the mirror images, then the
  // alpha pass's glass and sorted meshes.
  gs::Picture draw(const View &v, bool ballInSceneFrame) {
    IeCamera &cam = BaseViewer::s_camera;
    discscene::aim(cam, v);
    m_display->vsync();
    m_display->flip();
    m_scene.begin(*m_vu, cam);
    m_vu->m_reflectionsAllowed = 1;
    g_baskets.Update(false, false);
    for (Baskets::Basket &b : g_baskets.m_basket) b.Draw(m_vu.get());
    turned([&] { m_scene.drawBody(*m_vu); });
    BallModel::s_ballmodel[0].UpdateLocation();
    m_balls.UpdateBall(0);
    if (ballInSceneFrame) {
      // The scene stands its body on the floor, lowered by its root joint's height: so is its ball.
      Mat4 lowered = Mat4::IDENTITY;
      lowered(3, 1) = -m_scene.body()->skeleton()->jointAt(0)->translation().y;
      turned([&] {
        m_vu->pushModelTransform(lowered);
        m_balls.m_lod->draw(m_vu.get());
        m_vu->popModelTransform();
      });
    }
    else
      m_balls.m_lod->draw(m_vu.get());
    turned([&] { m_scene.drawFloor(*m_vu); });
    for (Baskets::Basket &b : g_baskets.m_basket) b.m_glass->update(&cam);
    for (Baskets::Basket &b : g_baskets.m_basket) b.m_glass->draw(m_vu.get());
    g_baskets.m_alphaSorter->draw(m_vu.get(), &cam);
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }

  std::unique_ptr<IeRenderVU> m_vu;
  discscene::Scene m_scene;
  IeTransform m_arena;
  BallViewer m_balls;
  uint8_t m_rule = 0;
  struct {
    Vec3 location, direction, up;
    float hfov;
  } m_savedCamera{};
};

TEST_F(BasketScene, FromTheFreeThrowLineWithGlassAndClocks) {
  clocks(9, 59, 14);
  BallModel &ball = BallModel::s_ballmodel[0];
  ball.GetKinematics()->m_location = Vec3(30 * 12.0f, 4.7f, -40);  // on the floor at the line
  const gs::Picture p = draw(kFreeThrow, false);
  EXPECT_TRUE(golden::matchesGolden(kFreeThrow.name, p.rgba, p.width, p.height));
}

TEST_F(BasketScene, ARimBentUnderAHangingDunkerAndTheBallDownTheNet) {
  clocks(0, 42, 3);
  g_baskets.SetRimAnimation(Baskets::RimDunkHang, 1);
  GameGlobals::g_bPlayerHangingOnRim = 1;
  for (int i = 0; i < 20; ++i) g_baskets.Update(false, false);
  // The dunked ball rides the bent rim, leaving the net below the hoop's centre.
  BallModel &ball = BallModel::s_ballmodel[0];
  ball.m_rimBasket = 1;
  ball.GetKinematics()->m_location = Baskets::s_rimPivot[1] + Vec3(-12.165f, -20, 0);
  const gs::Picture p = draw(kRimBent, false);
  EXPECT_TRUE(golden::matchesGolden(kRimBent.name, p.rgba, p.width, p.height));
}

TEST_F(BasketScene, TheBallInTheHandOfThePosedBody) {
  clocks(5, 0, 24);
  BallModel &ball = BallModel::s_ballmodel[0];
  ball.m_holder = m_scene.human();
  ball.m_event = AnimSemantics::BallRightHand;
  const gs::Picture p = draw(kBallInHand, true);
  EXPECT_TRUE(golden::matchesGolden(kBallInHand.name, p.rgba, p.width, p.height));
}

TEST_F(BasketScene, SameBytesOnOneAndSixteenThreads) {
  clocks(9, 59, 14);
  const gs::Picture one = draw(kFreeThrow, false);
  gs::setRasterThreads(16);
  const gs::Picture sixteen = draw(kFreeThrow, false);
  gs::setRasterThreads(1);
  EXPECT_EQ(one.rgba, sixteen.rgba);
}

}  // namespace
