#include "game/viewer/court/baskets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/GlassRefl.h"
#include "game/viewer/court/GlassShader.h"
#include "libraries/graphics/BlendAnim.h"
#include "libraries/graphics/BlendMesh.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/SkeletalAnim.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/support/temp_disc.h"

namespace {

constexpr float kDeg = 0.0174533f;

// The match's clocks and the hanging flag, put back after each test.
class BasketsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_baskets = Baskets();
    GameGlobals::g_bPlayerHangingOnRim = 0;
  }
  void TearDown() override {
    GameGlobals::g_bPlayerHangingOnRim = 0;
    g_baskets = Baskets();
  }
  // n live updates.
  static void updates(int n) {
    for (int i = 0; i < n; ++i) g_baskets.Update(false, false);
  }
};

TEST_F(BasketsTest, AHangingDunkerHoldsTheRimAtItsFirstPeak) {
  g_baskets.SetRimAnimation(Baskets::RimDunkHang, 0);
  GameGlobals::g_bPlayerHangingOnRim = 1;
  for (int update = 1; update <= 40; ++update) {
    g_baskets.Update(false, false);
    if (update >= 16) EXPECT_NEAR(g_baskets.m_replay.rimAngle, 15.0f * kDeg, 1e-4f) << update;
    if (update == 15) EXPECT_GT(std::fabs(g_baskets.m_replay.rimAngle - 15.0f * kDeg), 1e-3f);
  }
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimDunkHang);
  // Let go, the rim swings back and dies away.
  GameGlobals::g_bPlayerHangingOnRim = 0;
  updates(200);
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone);
}

TEST_F(BasketsTest, WithoutHangingTheBendEndsOnItsHundredAndFirstUpdate) {
  for (auto type : {Baskets::RimHit, Baskets::RimDunk, Baskets::RimDunkHang}) {
    g_baskets = Baskets();
    g_baskets.SetRimAnimation(type, 1);
    updates(100);
    EXPECT_EQ(g_baskets.m_rimType, type);
    EXPECT_EQ(g_baskets.m_replay.rimBasket, 1);
    updates(1);
    EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone) << type;
  }
}

TEST_F(BasketsTest, TheRecordHoldsTheMotionsOfThisFrame) {
  g_baskets.SetRimAnimation(Baskets::RimDunk, 0);
  updates(8);
  Baskets::ReplayState rec;
  g_baskets.GetReplayState(rec);
  EXPECT_EQ(rec.rimBasket, 0);
  EXPECT_EQ(rec.rimType, Baskets::RimDunk);
  EXPECT_EQ(rec.boardBasket, -1);
  EXPECT_EQ(rec.netBasket, -1);
  // The eighth update's angle: phase 7 x 6 degrees, damped over 7 frames.
  const float t = 7.0f / 30.0f;
  EXPECT_NEAR(rec.rimAngle, std::sin(7 * 0.10471976f) * 18 * kDeg * std::exp(-2 * std::log(2.0f) * t), 1e-5f);
  // A record set back in is what the next replay step reads.
  Baskets::ReplayState other = rec;
  other.rimAngle = 0.25f;
  g_baskets.SetReplayState(other);
  g_baskets.GetReplayState(rec);
  EXPECT_EQ(rec.rimAngle, 0.25f);
  g_baskets.ReplayUpdate();
  EXPECT_EQ(g_baskets.m_restorePending, 1);
}

TEST_F(BasketsTest, TheNetTurnsToTheNearestOfThirteenDirections) {
  const struct {
    float angle, kept;
  } cases[] = {{0.25f, 0.48332f}, {-0.25f, 0.0f}, {-0.75f, -0.48332f}, {0.0f, 0.0f}, {3.0f, 6 * 0.48332193f}};
  for (const auto &c : cases) {
    g_baskets = Baskets();
    g_baskets.SetNetAnimation(Baskets::NetSideways, 0, c.angle);
    EXPECT_NEAR(g_baskets.m_basket[0].m_netAngle, c.kept, 1e-5f) << c.angle;
    EXPECT_FLOAT_EQ(g_baskets.m_basket[0].m_netRate, 1.7f);
  }
}

// A shader reached from two places, and names that only look like the decal names.
TEST_F(BasketsTest, EachShaderIsDarkenedOnceAndOnlyTheDecalNamesBecomeDecals) {
  IeTransform root;
  auto *joint1 = new IeJoint;
  root.attachChild(joint1);
  struct Case {
    const char *name;
    bool decal;
  } cases[] = {{"PADLOG", true}, {"NEWPADLOG", true}, {"BASEZRL", true}, {"PADLOGO", false},
               {"padlog", false}, {"BASEZRL2", false}, {"GLASS", false}};
  std::vector<std::unique_ptr<IeShader>> shaders;
  for (const Case &c : cases) {
    shaders.push_back(std::make_unique<IeShader>(IeShader::ShaderType(4)));
    IeShader *s = shaders.back().get();
    s->setName(c.name);
    s->setAmbientColor(ColorRGB(0.8f, 0.6f, 0.4f));
    s->setDiffuseColor(ColorRGB(1.0f, 1.0f, 1.0f));
    // One mesh under the root and one under the board joint, on the same shader.
    for (IeTransform *parent : {static_cast<IeTransform *>(&root), static_cast<IeTransform *>(joint1)}) {
      auto *mesh = new IeMesh(0, 1, 0, 1);
      mesh->addPolyGroup(new IePolyGroup(s, 0, 0));
      parent->attachChild(mesh);
    }
  }
  g_baskets.editShaders(&root);
  g_baskets.editShaders(joint1);
  for (size_t i = 0; i < shaders.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_FLOAT_EQ(shaders[i]->color(0).r, 0.4f);
    EXPECT_FLOAT_EQ(shaders[i]->color(0).b, 0.2f);
    EXPECT_FLOAT_EQ(shaders[i]->color(1).g, 0.5f);
    EXPECT_EQ((shaders[i]->flags() & IeShader::kDecal) != 0, cases[i].decal);
  }
  for (IeTransform *parent : {static_cast<IeTransform *>(joint1), &root})
    for (int i = parent->slotCount() - 1; i >= 0; --i) {
      IeNode *n = parent->detachChildAt(i);
      if (n != joint1) delete n;
    }
  delete joint1;
}

// ---- With the disc's basket package ----

class DiscBasketsTest : public BasketsTest {
 protected:
  void SetUp() override {
    BasketsTest::SetUp();
    FileBuf::SetupGameFileSectors();  // the data-file table's rows on this disc
    ASSERT_TRUE(g_baskets.LoadModels(dataFilePath(11), dataFilePath(47), 2));
    // Placed as the arena places them: its root turns the model's long axis onto the court's x.
    m_arena.rotate(-1.57079633f, Vec3(0, 1, 0));
    m_arena.update();
    for (Baskets::Basket &b : g_baskets.m_basket) {
      b.m_root->attachParent(&m_arena);
      b.m_root->update();
      b.m_root->updateBounds();
    }
    Rules->m_rule[LowmemRules::ShotClock] = 1;
    GameGlobals::g_bShotClockOn = 1;
    GameGlobals::g_bInManFreeThrow = 0;
  }
  void TearDown() override {
    for (Baskets::Basket &b : g_baskets.m_basket)
      if (b.m_root) b.m_root->detachParent(&m_arena);
    Rules->m_rule[LowmemRules::ShotClock] = m_rule;
    BasketsTest::TearDown();
  }
  // The slot a switch shows.
  static int shown(const IeTextureSwitch *sw) {
    for (int i = 0; i < sw->slotCount(); ++i)
      if (sw->slot(i) && sw->slot(i) == sw->bitmap()) return i;
    return -1;
  }
  static void clocks(int minutes, int seconds, int tenths, int shotSeconds, int shotTenths) {
    GameGlobals::g_iTimeRemainingMinutes = int16_t(minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(seconds);
    GameGlobals::g_iTimeRemainingTenths = int16_t(tenths);
    GameGlobals::g_nShotClockSeconds = int16_t(shotSeconds);
    GameGlobals::g_nShotClockTenths = int16_t(shotTenths);
    g_baskets.UpdateClocks();
  }

  testdisc::DiscInUse use{HOOP_TEST_DISC};
  IeTransform m_arena;
  uint8_t m_rule = Rules->m_rule[LowmemRules::ShotClock];
};

TEST_F(DiscBasketsTest, BothTreesHoldEveryNamedPart) {
  for (const Baskets::Basket &b : g_baskets.m_basket) {
    EXPECT_NE(b.m_root, nullptr);
    EXPECT_NE(b.m_rimJoint, nullptr);
    EXPECT_NE(b.m_netJoint, nullptr);
    EXPECT_NE(b.m_boardJoint, nullptr);
    EXPECT_NE(b.m_clockSupport, nullptr);
    EXPECT_NE(b.m_boardAnim, nullptr);
    EXPECT_NE(b.m_glass, nullptr);
  }
  // One net mesh and animation shared; each basket its own joints and shake player.
  EXPECT_EQ(g_baskets.m_basket[0].m_netMesh, g_baskets.m_basket[1].m_netMesh);
  EXPECT_NE(g_baskets.m_basket[0].m_rimJoint, g_baskets.m_basket[1].m_rimJoint);
  EXPECT_NE(g_baskets.m_basket[0].m_boardAnim->skeleton(), g_baskets.m_basket[1].m_boardAnim->skeleton());
  // The net's channels: four on target 0, two on target 2.
  const IeBlendAnim *net = g_baskets.m_basket[0].m_netAnim;
  for (int n = 0; n < 4; ++n) EXPECT_GE(net->findBlendTarget(0, n), 0) << n;
  for (int n = 0; n < 2; ++n) EXPECT_GE(net->findBlendTarget(2, n), 0) << n;
  EXPECT_EQ(net->playMode(), IeBlendAnim::PlayOnce);
  const IeBlendMesh *mesh = g_baskets.m_basket[0].m_netMesh;
  ASSERT_EQ(mesh->activeCount(), 4);
  const int16_t active[4] = {0, 4, 5, 7};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh->activeEntry(i), active[i]);
}

TEST_F(DiscBasketsTest, EachNetTypePicksItsShapesAndAMissingChannelKeepsTheEntry) {
  const IeBlendAnim *net = g_baskets.m_basket[0].m_netAnim;
  const struct {
    Baskets::NetAnimationType type;
    int firstTarget0Channel;  // -1: either of channels 0 and 1
    int thirdTarget2Channel;
    float rate;
  } cases[] = {{Baskets::NetSideways, -1, 1, 1.7f}, {Baskets::NetDunk, 2, 0, 2.2f}, {Baskets::NetSlow, 3, 0, 1.5f}};
  for (const auto &c : cases) {
    g_baskets.m_netType = Baskets::NetNone;
    g_baskets.SetNetAnimation(c.type, 1, 0.0f);
    const IeBlendMesh *mesh = g_baskets.m_basket[1].m_netMesh;
    if (c.firstTarget0Channel < 0)
      EXPECT_TRUE(mesh->activeEntry(0) == net->findBlendTarget(0, 0) || mesh->activeEntry(0) == net->findBlendTarget(0, 1));
    else
      EXPECT_EQ(mesh->activeEntry(0), net->findBlendTarget(0, c.firstTarget0Channel)) << c.type;
    EXPECT_EQ(mesh->activeEntry(2), net->findBlendTarget(2, c.thirdTarget2Channel)) << c.type;
    EXPECT_EQ(mesh->activeEntry(1), 4);
    EXPECT_EQ(mesh->activeEntry(3), 7);
    EXPECT_FLOAT_EQ(g_baskets.m_basket[1].m_netRate, c.rate);
  }
  // An animation without a fourth channel on target 0: the slow net keeps the shape it had.
  IeBlendAnim *anim = g_baskets.m_basket[0].m_netAnim;
  const int fourth = anim->findBlendTarget(0, 3);
  anim->setChannelTarget(fourth, 6);
  g_baskets.m_netType = Baskets::NetNone;
  g_baskets.SetNetAnimation(Baskets::NetDunk, 0, 0.0f);
  const int16_t before = g_baskets.m_basket[0].m_netMesh->activeEntry(0);
  g_baskets.m_netType = Baskets::NetNone;
  g_baskets.SetNetAnimation(Baskets::NetSlow, 0, 0.0f);
  EXPECT_EQ(g_baskets.m_basket[0].m_netMesh->activeEntry(0), before);
  anim->setChannelTarget(fourth, 0);
}

TEST_F(DiscBasketsTest, TheNetPlaysOnceAndStraightensItsJoint) {
  g_baskets.SetNetAnimation(Baskets::NetSideways, 0, 1.0f);
  const float angle = g_baskets.m_basket[0].m_netAngle;
  updates(1);  // set up: the joint turns and the shapes start
  EXPECT_TRUE(g_baskets.m_basket[0].m_netAnim->running());
  const Mat3 &turned = g_baskets.m_basket[0].m_netJoint->rotation();
  EXPECT_NEAR(turned(0, 0), std::cos(angle), 1e-5f);
  EXPECT_EQ(g_baskets.m_replay.netAngle, angle);
  int frames = 1;
  while (g_baskets.m_netType != Baskets::NetNone && frames < 100) {
    updates(1);
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_EQ(g_baskets.m_basket[0].m_netAngle, 0.0f);
  EXPECT_NEAR(g_baskets.m_basket[0].m_netJoint->rotation()(0, 0), 1.0f, 1e-6f);
  // A dunked net stays straight: angle 0 is within the dead band.
  g_baskets.SetNetAnimation(Baskets::NetDunk, 1, 0.0f);
  updates(1);
  EXPECT_NEAR(g_baskets.m_basket[1].m_netJoint->rotation()(0, 0), 1.0f, 1e-6f);
}

TEST_F(DiscBasketsTest, GetRimVectorFollowsTheRimAndMirrorsThroughTheCentre) {
  // At rest a rim's pivot is where the game keeps it, the two mirrored through mid-court.
  for (int b = 0; b < 2; ++b) {
    const Vec3 p = g_baskets.GetRimVector(b, Vec3(0, 0, 0));
    EXPECT_NEAR(p.x, Baskets::s_rimPivot[b].x, 1e-2f) << b;
    EXPECT_NEAR(p.y, 120.0f, 1e-2f) << b;
    EXPECT_NEAR(p.z, 0.0f, 1e-2f) << b;
  }
  const Vec3 up(0, 6, 0);
  const Vec3 a = g_baskets.GetRimVector(0, up), b = g_baskets.GetRimVector(1, up);
  EXPECT_NEAR(a.x, -b.x, 1e-2f);
  EXPECT_NEAR(a.y, b.y, 1e-2f);
  EXPECT_NEAR(a.z, -b.z, 1e-2f);
  // An offset is carried unchanged while the rim is straight (a ball riding the rim stays put).
  const Vec3 toCentre(12.165f, -2, 3);
  const Vec3 c = g_baskets.GetRimVector(0, toCentre);
  EXPECT_NEAR(c.x, -513.165f + 12.165f, 1e-2f);
  EXPECT_NEAR(c.y, 118.0f, 1e-2f);
  EXPECT_NEAR(c.z, 3.0f, 1e-2f);
  // Bent under a hanging dunker, the hoop's centre goes down and toward the board.
  g_baskets.SetRimAnimation(Baskets::RimDunkHang, 1);
  GameGlobals::g_bPlayerHangingOnRim = 1;
  updates(20);
  const Vec3 hoop = g_baskets.GetRimVector(1, Vec3(-12.165f, 0, 0));
  EXPECT_NEAR(hoop.y, 120.0f - 12.165f * std::sin(15 * kDeg), 1e-2f);
  EXPECT_NEAR(hoop.x, 513.165f - 12.165f * std::cos(15 * kDeg), 1e-2f);
}

TEST_F(DiscBasketsTest, AReplayStepPosesTheRimAndAStraightRecordStraightensIt) {
  Baskets::Basket &b = g_baskets.m_basket[0];
  Baskets::ReplayState rec;
  rec.rimBasket = 0;
  rec.rimType = Baskets::RimDunk;
  rec.rimAngle = 0.2f;
  g_baskets.SetReplayState(rec);
  g_baskets.ReplayUpdate();
  EXPECT_NEAR(b.m_rimJoint->rotation()(1, 1), std::cos(0.2f), 1e-5f);
  rec.rimType = Baskets::RimNone;
  g_baskets.SetReplayState(rec);
  g_baskets.ReplayUpdate();
  EXPECT_NEAR(b.m_rimJoint->rotation()(1, 1), 1.0f, 1e-6f);
  // The first live update afterwards restores the live animations: nothing runs.
  updates(1);
  EXPECT_EQ(g_baskets.m_restorePending, 0);
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone);
}

TEST_F(DiscBasketsTest, TheShakeRunsOnceOnTheDunkedBasket) {
  g_baskets.AnimateBackboard(1);
  EXPECT_EQ(g_baskets.m_boardBasket, 1);
  int frames = 0;
  while (g_baskets.m_boardBasket >= 0 && frames < 100) {
    updates(1);
    ++frames;
  }
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 100);
  EXPECT_EQ(g_baskets.m_basket[1].m_boardAnim->state(), IeAction::Halted);
}

TEST_F(DiscBasketsTest, TheShotClockRoundsUpAndShowsALeadingZero) {
  IeTextureSwitch *tens = g_baskets.m_shotTx[0], *units = g_baskets.m_shotTx[1];
  const struct {
    int seconds, tenths, tensSlot, unitsSlot;
  } cases[] = {{4, 1, 0, 5}, {4, 0, 0, 4}, {0, 0, 0, 0}, {23, 5, 2, 4}, {7, 0, 0, 7}};
  for (const auto &c : cases) {
    clocks(5, 0, 0, c.seconds, c.tenths);
    EXPECT_EQ(shown(tens), c.tensSlot) << c.seconds << "." << c.tenths;
    EXPECT_EQ(shown(units), c.unitsSlot) << c.seconds << "." << c.tenths;
  }
  // The slot that holds the tens' 3 shows blank, as does the units' slot 10.
  EXPECT_EQ(tens->slot(3), g_baskets.m_redDigits[10]);
  // With the shot-clock rule off the faces go blank, unless a user's free throw is under way.
  Rules->m_rule[LowmemRules::ShotClock] = 0;
  clocks(5, 0, 0, 12, 0);
  EXPECT_EQ(shown(tens), 3);
  EXPECT_EQ(shown(units), 10);
  GameGlobals::g_bInManFreeThrow = 1;
  clocks(5, 0, 0, 10, 0);
  EXPECT_EQ(shown(tens), 1);
  EXPECT_EQ(shown(units), 0);
  // Switched off by the match flow, the faces light again once the shot clock is inside the game
  // clock's time.
  Rules->m_rule[LowmemRules::ShotClock] = 1;
  GameGlobals::g_bInManFreeThrow = 0;
  GameGlobals::g_bShotClockOn = 0;
  clocks(0, 15, 0, 20, 0);
  EXPECT_EQ(shown(tens), 3);
  GameGlobals::g_bShotClockOn = 1;
  clocks(0, 15, 0, 20, 0);
  EXPECT_EQ(shown(tens), 3);  // 20 s on a game clock of 15: still dark
  clocks(1, 15, 0, 20, 0);
  EXPECT_EQ(shown(tens), 2);  // the minute counts
}

TEST_F(DiscBasketsTest, TheGameClockShowsMinutesThenTheLastMinuteInTenths) {
  IeTextureSwitch **g = g_baskets.m_gameTx;
  const struct {
    int m, s, t;
    int slots[4];
    int point;
  } cases[] = {
      {10, 0, 0, {1, 0, 0, 0}, 0},
      {9, 59, 0, {7, 9, 5, 9}, 0},  // the first position blank
      {11, 59, 3, {1, 1, 5, 9}, 0},
      {1, 0, 0, {7, 1, 0, 0}, 0},
      {0, 59, 9, {5, 9, 9, 10}, 1},  // seconds and tenths, the last position blank
      {0, 45, 3, {4, 5, 3, 10}, 1},
      {12, 45, 0, {1, 2, 4, 5}, 0},  // a new period: the seconds drawn again though unchanged
  };
  for (const auto &c : cases) {
    clocks(c.m, c.s, c.t, 24, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(g[i]), c.slots[i]) << c.m << ":" << c.s << "." << c.t << " #" << i;
    EXPECT_EQ(shown(g_baskets.m_pointTx), c.point);
  }
  // During a replay every position is set again, even with unchanged values.
  g[2]->setActive(0);
  clocks(12, 45, 0, 24, 0);
  EXPECT_EQ(shown(g[2]), 0);
  g_baskets.Update(true, false);
  clocks(12, 45, 0, 24, 0);
  EXPECT_EQ(shown(g[2]), 4);
  // The jumbotron's view of the clocks.
  IeTexture *tx[5];
  g_baskets.GetClockTx(tx);
  EXPECT_EQ(tx[0], g[0]);
  EXPECT_EQ(tx[4], g_baskets.m_pointTx);
  IeBitmap *green[11];
  g_baskets.GetGreenBitmaps(green);
  EXPECT_EQ(green[10], g[0]->slot(7));
}

// The draws of one basket, upright or mirrored in the floor, seen by the viewers' camera.
struct BasketDraws {
  int upright = 0, mirrored = 0, reflected = 0;
};

BasketDraws drawBasket(int basket, const Vec3 &eye, const Vec3 &target) {
  IeCamera &cam = BaseViewer::s_camera;
  cam.setLocation(eye);
  cam.setUpVector(Vec3(0, 1, 0));
  cam.setDirection((target - eye) * (1.0f / (target - eye).length()));
  cam.setHorizontalFov(60);
  cam.setAspectRatio(640.0f / 448.0f);
  cam.setNearPlaneDistance(0.5f);
  cam.setFarPlaneDistance(1000);
  cam.update();
  IeRenderVU r;
  r.m_reflectionsAllowed = 1;
  g_baskets.m_basket[basket].Draw(&r);
  EXPECT_EQ(r.m_reflectionsAllowed, 1);
  BasketDraws n;
  for (const IeRenderVU::Draw &d : r.draws()) {
    (d.model(1, 1) < 0 ? n.mirrored : n.upright)++;
    n.reflected += d.reflection != 0;
  }
  return n;
}

TEST_F(DiscBasketsTest, TheMirrorImageIsDrawnAsTheCameraSeesIt) {
  // From mid-court the basket is drawn with the renderer's reflection of its reflective meshes.
  BasketDraws far = drawBasket(1, Vec3(0, 12, 0), Vec3(42, 8, 0));
  EXPECT_GT(far.upright, 0);
  EXPECT_EQ(far.mirrored, 0);
  // Under the board the whole tree is mirrored first, then drawn without reflections.
  BasketDraws near = drawBasket(1, Vec3(38, 8, 6), Vec3(44, 2, 0));
  EXPECT_GT(near.mirrored, 0);
  EXPECT_GT(near.upright, 0);
  EXPECT_EQ(near.reflected, 0);
  // Looking down at the floor in front of it, the basket itself off screen: only its reflection.
  BasketDraws below = drawBasket(1, Vec3(20, 2, 0), Vec3(43, -12, 0));
  EXPECT_EQ(below.upright, 0);
  EXPECT_GT(below.mirrored, 0);
  // With its supports hidden the basket draws its board, rim and net alone, and no mirror image.
  g_baskets.m_basket[1].ShowBackboardSupports(false);
  BasketDraws bare = drawBasket(1, Vec3(0, 12, 0), Vec3(42, 8, 0));
  EXPECT_GT(bare.upright, 0);
  EXPECT_LT(bare.upright, far.upright);
  EXPECT_EQ(bare.mirrored, 0);
  EXPECT_EQ(bare.reflected, 0);
  EXPECT_FALSE(g_baskets.m_basket[1].m_clockSupport->visible());
  g_baskets.m_basket[1].ShowBackboardSupports(true);
}

// ---- The glass ----

class GlassTest : public ::testing::Test {
 protected:
  void TearDown() override { BaseViewer::s_rendVU.clearCalls(); }
  static void aimAt(IeCamera &cam, const Vec3 &eye, const Vec3 &target) {
    cam.setLocation(eye);
    cam.setUpVector(Vec3(0, 1, 0));
    cam.setDirection((target - eye) * (1.0f / (target - eye).length()));
    cam.setHorizontalFov(60);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.setNearPlaneDistance(0.5f);
    cam.setFarPlaneDistance(1000);
    cam.update();
  }
  IeTexture m_reflection;
  IeTransform m_board;
};

TEST_F(GlassTest, OnlyThePaneTheCameraLooksTowardIsDrawn) {
  GlassRefl minus(&m_reflection, &m_board, false), plus(&m_reflection, &m_board, true);
  IeCamera cam;
  const struct {
    Vec3 eye, target;
    bool minusVisible, plusVisible;
  } cases[] = {
      {{0, 12, 0}, {42, 12, 0}, false, true},
      {{0, 12, 0}, {-42, 12, 0}, true, false},
      // Toward +x with the -x pane in view behind a wide angle: still only the +x pane.
      {{-30, 12, 0}, {42, 12, 0}, false, true},
      {{0, 12, 0}, {0.1f, 12, 42}, false, false},  // neither sphere in view
  };
  for (const auto &c : cases) {
    aimAt(cam, c.eye, c.target);
    minus.update(&cam);
    plus.update(&cam);
    EXPECT_EQ(minus.m_visible != 0, c.minusVisible) << c.target.x << " " << c.target.z;
    EXPECT_EQ(plus.m_visible != 0, c.plusVisible) << c.target.x << " " << c.target.z;
  }
}

TEST_F(GlassTest, TheReflectionFollowsTheEyeAndIsBlankFromBehind) {
  GlassRefl pane(&m_reflection, &m_board, true);
  ASSERT_NE(pane.m_mesh, nullptr);
  ASSERT_EQ(pane.m_mesh->vertexCount(), 12);
  IeCamera cam;
  // In front of the +x glass: a reflection about its normal.
  aimAt(cam, Vec3(30, 10, 0), Vec3(42, 10, 0));
  pane.m_shader->reflectUVs(pane.m_mesh, &cam);
  const Vec3 eye(0, 0, 30 - 41.75f);  // the camera in the pane's frame
  for (int i = 0; i < 12; ++i) {
    const Vec3 d = (pane.m_mesh->positions()[size_t(i)] - eye).normalizedOrZero(0.000001f);
    const Vec3 r = Vec3(0, 0, 2 * d.z) - d;
    EXPECT_NEAR(pane.m_mesh->uvs()[size_t(i)].x, (r.x + 1) * 0.5f, 1e-5f) << i;
    EXPECT_NEAR(pane.m_mesh->uvs()[size_t(i)].y, (1 - r.y) * 0.5f, 1e-5f) << i;
  }
  // From behind the glass every vertex gets (0, 0).
  aimAt(cam, Vec3(50, 10, 0), Vec3(60, 10, 0));
  pane.m_shader->reflectUVs(pane.m_mesh, &cam);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pane.m_mesh->uvs()[size_t(i)], Vec2(0, 0)) << i;
}

TEST_F(GlassTest, ThePaneNeverWritesDepth) {
  GlassRefl pane(&m_reflection, &m_board, true);
  IeRenderVU r;
  pane.m_visible = 1;
  r.enableDepthWrites(true);
  const uint64_t writing = r.zbufRegister();
  pane.draw(&r);
  ASSERT_FALSE(r.draws().empty());
  for (const IeRenderVU::Draw &d : r.draws()) EXPECT_NE(d.zbuf, writing);
  EXPECT_EQ(r.zbufRegister(), writing);
  // The shader adds the reflection: source x constant alpha + destination.
  EXPECT_TRUE(pane.m_shader->alphaBlendingEnabled());
  EXPECT_FLOAT_EQ(pane.m_shader->constantAlpha(), 0.5f);
}

}  // namespace
