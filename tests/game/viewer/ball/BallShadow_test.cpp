// Where the ball's shadow falls: straight down when the ball is low, projected from the light
// otherwise.
#include "game/viewer/ball/BallShadow.h"

#include <gtest/gtest.h>

namespace {

class BallShadowTest : public ::testing::Test {
 protected:
  void SetUp() override { s_saved = BallShadow::s_lpos; }
  void TearDown() override { BallShadow::s_lpos = s_saved; }
  static inline Vec3 s_saved;
};

void ExpectNear(const Vec3 &a, const Vec3 &b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(BallShadowTest, TheLightStandsAboveTheCourtOnTheSideItComesFrom) {
  struct Case {
    Vec3 dir, lpos, normalised;
  } const cases[] = {
      {{0.0f, -1.0f, 0.0f}, {0.0f, 138.4f, 0.0f}, {0.0f, -1.0f, 0.0f}},
      // A slanting light stands five times further off.
      {{0.6f, -0.8f, 0.0f}, {-415.2f, 553.6f, 0.0f}, {0.6f, -0.8f, 0.0f}},
      // Normalised in the caller's vector.
      {{0.0f, -2.0f, 0.0f}, {0.0f, 138.4f, 0.0f}, {0.0f, -1.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case &c : cases) {
    Vec3 d = c.dir;
    BallShadow::SetLightDir(d);
    ExpectNear(BallShadow::s_lpos, c.lpos, 1e-3f);
    ExpectNear(d, c.normalised, 1e-6f);
  }
}

TEST_F(BallShadowTest, HighBallsAreProjectedLowOnesDroppedAsTheyAre) {
  BallShadow::s_lpos = Vec3(0.0f, 100.0f, 0.0f);
  BallShadow shadow(1.0f, 0.75f);
  EXPECT_FLOAT_EQ(shadow.m_alpha, 0.15f);
  shadow.setPos(Vec3(10.0f, 5.0f, 0.0f));
  ExpectNear(shadow.translation(), Vec3(10.526f, 0.0f, 0.0f), 1e-3f);
  shadow.setPos(Vec3(3.0f, 0.25f, -2.0f));
  EXPECT_EQ(shadow.translation(), Vec3(3.0f, 0.25f, -2.0f));
  // A second shadow shares the first one's texture.
  BallShadow other(2.0f, 1.0f);
  EXPECT_EQ(other.m_texture, shadow.m_texture);
}

}  // namespace
