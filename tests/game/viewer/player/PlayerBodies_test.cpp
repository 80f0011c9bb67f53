// The player bodies from the stand-in disc's two body packages: member names, the masters' levels
// and skin sets, the pools, and the scale by height and weight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/viewer/player/PlayerViewer.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Switch.h"
#include "tests/game/viewer/player/model_fixture.h"

// Declared by hand because the draw order test calls it directly. It has to stay outside the
// unnamed namespace below: inside, it would name a different function with internal linkage and
// the test would not link.
bool SkinSort(IeSkin *a, IeSkin *b);

namespace {

class PlayerBodies : public modeltest::DiscModelTest {
 protected:
  // A fatal failure here keeps gtest from running the test body, so the tests can use the high
  // level of both families without checking it again.
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    PlayerViewer::LoadModels();
    ASSERT_NE(PlayerViewer::s_masterBodies[PlayerViewer::SkeletonForward].hi, nullptr);
    ASSERT_NE(PlayerViewer::s_masterBodies[PlayerViewer::SkeletonGuard].hi, nullptr);
  }
  // Matches the whole node name, so JerseyShape does not pass for JerseyShape2. Callers keep set
  // below the level's skinSetCount().
  static bool inSet(IeSkinnedSkeleton *level, int set, const std::string &name) {
    const std::vector<IeNode *> &skins = level->skinSet(set);
    return std::any_of(skins.begin(), skins.end(), [&](IeNode *n) { return n->name() == name; });
  }
};

TEST(PlayerBodyNames, MemberNamesByTypeLevelBodyAndSuffix) {
  // A name is family, level, body word, suffix and extension in that order: PG + game + Lean +
  // AltJerz + .ies. Bodies 0, 1 and 2 give Norm, Lean and Fat at the high and game levels, and a
  // null suffix adds nothing.
  struct Case {
    PlayerViewer::SkeletonType type;
    PlayerViewer::ModelRez rez;
    int body;
    const char *suffix, *expected;
  } cases[] = {
      {PlayerViewer::SkeletonForward, PlayerViewer::RezHi, 0, nullptr, "PFhiNorm.ies"},
      {PlayerViewer::SkeletonGuard, PlayerViewer::RezGame, 1, "AltJerz", "PGgameLeanAltJerz.ies"},
      {PlayerViewer::SkeletonForward, PlayerViewer::RezGame, 3, "Warm", "PFgameWarm.ies"},  // no body word
      {PlayerViewer::SkeletonGuard, PlayerViewer::RezBench, 1, nullptr, "PGbench.ies"},     // bench: none either
      {PlayerViewer::SkeletonGuard, PlayerViewer::RezBench, 0, "Shorts", "PGbenchShorts.ies"},
      {PlayerViewer::SkeletonForward, PlayerViewer::RezShadow, 0, nullptr, "PFshadow.ies"},
      {PlayerViewer::SkeletonNone, PlayerViewer::RezHi, 2, nullptr, "PGhiFat.ies"},  // any other type: guard
  };
  for (const Case &c : cases) {
    // The call passes no buffer size, so the array must be large enough for any name plus its
    // terminator; the longest one here takes 22 bytes.
    char name[64];
    PlayerViewer::GetModelFilename(name, c.type, c.rez, PlayerViewer::BodyType(c.body), c.suffix);
    EXPECT_STREQ(name, c.expected);
  }
}

TEST(PlayerBodyScale, HeightPicksTheFamilyAndWeightTheWidth) {
  // 77 and 78 are the two sides of the boundary: 78 is the first height that gets the forward
  // skeleton.
  EXPECT_EQ(PlayerViewer::WhichSkeletonType(77), PlayerViewer::SkeletonGuard);
  EXPECT_EQ(PlayerViewer::WhichSkeletonType(78), PlayerViewer::SkeletonForward);
  Vec3 s;
  PlayerViewer::CalcScale(82, 235, s);
  EXPECT_EQ(s, Vec3(1.0f, 1.0f, 1.0f));
  PlayerViewer::CalcScale(73, 170, s);
  EXPECT_FLOAT_EQ(s.y, 73.0f / 74.0f);
  // 1.0068 is the square root of 74 / 73, so x * y * z comes to 1: at this weight the width makes
  // up exactly for the height lost in y.
  EXPECT_NEAR(s.x, 1.0068f, 1e-4f);
  EXPECT_EQ(s.x, s.z);
  // The candidate closest to 1 wins: a heavy guard takes the fat build's reference.
  PlayerViewer::CalcScale(74, 215, s);
  EXPECT_FLOAT_EQ(s.x, 1.0f);
}

TEST_F(PlayerBodies, SharedSkinsSitInTheSetsOfEveryLevel) {
  // The index is the skeleton type: 0 is the guard body, 1 the forward.
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    const PlayerViewer::MasterBody &m = PlayerViewer::s_masterBodies[t];
    EXPECT_EQ(m.bench->name(), "LOREZBODY");
    EXPECT_EQ(m.hi->skinSetCount(), 3);
    EXPECT_EQ(m.game->skinSetCount(), 3);
    EXPECT_EQ(m.bench->skinSetCount(), 1);
    // The bench wears the game level's arm bands and pads.
    for (const char *s : {"LtLoArmBandGShape", "RtHiArmBandGShape", "LtElbowPadGShape", "RtKneeWrapGShape"})
      EXPECT_TRUE(inSet(m.bench, 0, s)) << s;
    // The warm-up skins are in every set of all three levels.
    for (IeSkinnedSkeleton *level : {m.hi, m.game, m.bench})
      for (int set = 0; set < level->skinSetCount(); ++set)
        for (const char *s : {"WarmTopGShape", "WarmPantGShape"}) EXPECT_TRUE(inSet(level, set, s)) << set << " " << s;
    // Set 1 is the lean body; set 2 only the fat second cut and the warm-ups.
    EXPECT_TRUE(inSet(m.hi, 1, "LeftArmShape"));
    // The three are JerseyShape2 and the two warm-up skins. The exact count catches any other skin
    // that slips into this set, which lacks a full body; the last test shows the fat build drawing
    // set 0 instead.
    EXPECT_EQ(m.hi->skinSet(2).size(), 3u);
    EXPECT_TRUE(inSet(m.hi, 2, "JerseyShape2"));
    EXPECT_NE(PlayerViewer::s_lowRezHead[t], nullptr);
  }
}

TEST_F(PlayerBodies, SkinsDrawJerseyFirstThenShortsAndTheSkinsLast) {
  // One level from each family: the forward's high level and the guard's game level.
  for (IeSkinnedSkeleton *level : {PlayerViewer::s_masterBodies[1].hi, PlayerViewer::s_masterBodies[0].game}) {
    std::vector<std::string> materials;
    // A skin is judged by the material of its first poly group alone.
    for (IeNode *n : level->skinSet(0)) materials.push_back(skinOf(n)->polyGroup(0)->material()->name());
    EXPECT_EQ(materials.front(), "JerseyLambert");
    EXPECT_EQ(materials.back(), "SkinLambert");
    const auto shorts = std::find(materials.begin(), materials.end(), "ShortsLambert");
    const auto right = std::find(materials.begin(), materials.end(), "SkinRlambert");
    ASSERT_NE(right, materials.end());
    // This also proves that the shorts are present: without them find gives end(), which is not
    // less than right.
    EXPECT_LT(shorts, right);
    // Each skin is compared with the one before it, later one first. False allows equal
    // neighbours, so ties may stand in either order.
    for (size_t i = 1; i < level->skinSet(0).size(); ++i)
      EXPECT_FALSE(SkinSort(skinOf(level->skinSet(0)[i]), skinOf(level->skinSet(0)[i - 1]))) << i;
  }
}

TEST_F(PlayerBodies, TheMaterialsAreTheForwardBodysAndTheSkinsReflect) {
  for (IeShader *s : {PlayerViewer::s_jerseyShader, PlayerViewer::s_shortsShader, PlayerViewer::s_skinLtShader,
                      PlayerViewer::s_skinRtShader, PlayerViewer::s_shoeShader, PlayerViewer::s_headShader,
                      PlayerViewer::s_armBandShader, PlayerViewer::s_elbowPadShader, PlayerViewer::s_kneePadShader})
    ASSERT_NE(s, nullptr);
  // The guard body's skins use the same materials.
  IeSkin *guardJersey = skinOf(PlayerViewer::s_masterBodies[0].hi->skinSet(0).front());
  // Compares pointers, not names: a guard material with the same name but its own object would
  // fail, and a change to the shared shader would miss the guard body.
  EXPECT_EQ(guardJersey->polyGroup(0)->material(), PlayerViewer::s_jerseyShader);
  for (IeNode *n : PlayerViewer::s_masterBodies[1].game->skinSet(1)) EXPECT_TRUE(skinOf(n)->reflective()) << n->name();
}

// A viewer without a model: the body alone.
class PlayerBodyPool : public PlayerBodies {};

// Follows one viewer from forward to guard and back, comparing addresses to tell a reused body
// from a new one.
TEST_F(PlayerBodyPool, AViewerSwitchedToTheOtherFamilyAndBackGetsPooledBodies) {
  for (auto &pool : PlayerViewer::s_availableBodies) pool.clear();  // bodies an earlier test gave back
  PlayerViewer v;
  v.m_position = 5;  // a bench seat: no shadow
  v.SetHeightAndWeight(82, 235);
  ASSERT_NE(v.m_bodyRoot, nullptr);
  ASSERT_EQ(v.m_skeletonType, PlayerViewer::SkeletonForward);
  // The skeleton belongs to the viewer and outlasts each switch, while the three levels are
  // exchanged and bound to it again.
  IeSkeleton *own = v.m_skeleton;
  IeSkinnedSkeleton *forward[3] = {v.m_hi, v.m_game, v.m_bench};
  EXPECT_EQ(v.m_bodyRoot->childAt(0), v.m_hi);
  for (IeSkinnedSkeleton *level : forward) EXPECT_EQ(level->skeleton(), own);
  ASSERT_NE(v.m_hi->findNode("LtHandLOD"), nullptr);
  // The cast is unchecked, so the node of this name must be a slave switch. Its master has to be
  // this viewer's root, or the hand would follow the level choice of another body.
  EXPECT_EQ(static_cast<IeSlaveSwitch *>(v.m_hi->findNode("LtHandLOD"))->master(), v.m_bodyRoot);

  v.SetHeightAndWeight(74, 185);
  EXPECT_EQ(v.m_skeletonType, PlayerViewer::SkeletonGuard);
  EXPECT_EQ(v.m_skeleton, own);
  EXPECT_EQ(v.m_bodyRoot->childAt(0), v.m_hi);
  IeSkinnedSkeleton *guard[3] = {v.m_hi, v.m_game, v.m_bench};
  for (int i = 0; i < 3; ++i) EXPECT_NE(guard[i], forward[i]);
  // The skeleton took the guard family's proportions.
  const IeSkeleton *model = PlayerViewer::s_masterBodies[0].hi->skeleton();
  // One joint's offset stands for the whole skeleton; the equality is exact, so the master's value
  // is taken over unscaled.
  EXPECT_EQ(own->jointAt(3)->translation(), model->jointAt(3)->translation());

  v.SetHeightAndWeight(82, 235);
  IeSkinnedSkeleton *back[3] = {v.m_hi, v.m_game, v.m_bench};
  // The same three addresses, each at its own level, show that the forward body came back out of
  // its pool as one unit.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], forward[i]) << i;
  for (IeSkinnedSkeleton *level : back) EXPECT_EQ(level->skeleton(), own);
  // The guard body waits in its pool for the next viewer.
  ASSERT_FALSE(PlayerViewer::s_availableBodies[0].empty());
  // The body given back last is at the end of the pool.
  EXPECT_EQ(PlayerViewer::s_availableBodies[0].back().hi, guard[0]);
}

TEST_F(PlayerBodyPool, FatSelectsTheNormalSetAndTheBenchAlwaysItsOwn) {
  PlayerViewer v;
  v.m_position = 5;
  // A height must be set first, since this creates the levels that the loop reads; 80 makes him a
  // forward.
  v.SetHeightAndWeight(80, 250);
  struct Case {
    PlayerViewer::BodyType body;
    int hi, bench;
  } cases[] = {{PlayerViewer::BodyNorm, 0, 0}, {PlayerViewer::BodyLean, 1, 0}, {PlayerViewer::BodyFat, 0, 0}};
  for (const Case &c : cases) {
    v.SetBodyType(c.body);
    EXPECT_EQ(v.m_hi->activeSkinSet(), c.hi) << c.body;
    EXPECT_EQ(v.m_game->activeSkinSet(), c.hi) << c.body;
    EXPECT_EQ(v.m_bench->activeSkinSet(), c.bench) << c.body;
  }
}

}  // namespace
