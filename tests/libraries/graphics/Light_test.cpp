/*
 * Checks how IeLight keeps colour and direction and hands them to a renderer slot. Setting a
 * direction normalises it, update() turns it into world space, and useLight() sends the result of
 * the last update, so a direction set afterwards waits for the next one. The renderer records each
 * light and call, and the checks read those back.
 */
#include "libraries/graphics/Light.h"

#include <gtest/gtest.h>

#include "libraries/graphics/RenderVU.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

TEST(IeLight, Defaults) {
  IeLight l;
  EXPECT_EQ(l.type(), IeLight::Directional);
  EXPECT_EQ(l.color(), ColorRGB::WHITE);
  EXPECT_EQ(l.intensity(), 1.0f);
  EXPECT_EQ(l.direction(), Vec3(0, -1, 0));
  EXPECT_EQ(l.switchWord(), 1);
  EXPECT_EQ(IeLight(IeLight::Ambient).type(), IeLight::Ambient);
}

TEST(IeLight, DirectionIsNormalised) {
  struct Case {
    Vec3 in, stored;
  } cases[] = {{{0, -2, 0}, {0, -1, 0}},
               {{0, 0, 0}, {0, 0, 0}},
               {{3, 0, 4}, {0.6f, 0, 0.8f}},
               {{1e-7f, 0, 0}, {0, 0, 0}}};
  // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A vector as short as 1e-7 is stored as zero
  // rather than scaled up to unit length.
  for (const Case &c : cases) {
    IeLight l;
    l.setDirection(c.in);
    expectNear(l.direction(), c.stored);
  }
}

TEST(IeLight, WorldDirectionTurnsWithTheParentButIgnoresItsTranslation) {
  IeTransform parent;
  IeLight light;
  parent.attachChild(&light);
  light.setDirection(1, 0, 0);
  // A quarter turn about z carries the x axis onto the y axis; the large translation below would
  // show at once if the direction were treated as a point.
  parent.rotate(kHalfPi, Vec3::UNIT_Z);
  parent.setTranslation(Vec3(50, 60, 70));
  parent.update();
  expectNear(light.worldDirection(), Vec3(0, 1, 0));
  // Both objects are locals, so the link is undone before either is destroyed.
  parent.detachChild(&light);
}

TEST(IeLight, UseLightFeedsTheSlot) {
  IeRenderVU r;
  IeLight sun;
  sun.setColor(1.0f, 0.5f, 0.25f);
  sun.setDirection(0, -1, 1);
  sun.update();
  sun.useLight(&r, 2);
  ASSERT_EQ(r.light(2).kind, IeRenderVU::Light::Directional);
  EXPECT_EQ(r.light(2).color, ColorRGB(1.0f, 0.5f, 0.25f));
  expectNear(r.light(2).direction, Vec3(0, -0.70710677f, 0.70710677f));

  IeLight ambient(IeLight::Ambient);
  ambient.setColor(0.2f, 0.2f, 0.2f);
  ambient.update();
  ambient.useLight(&r, 0);
  EXPECT_EQ(r.light(0).kind, IeRenderVU::Light::Ambient);
  EXPECT_EQ(r.light(0).color, ColorRGB(0.2f, 0.2f, 0.2f));

  // Positional kinds never reach the renderer: the slot keeps its light.
  IeLight point(IeLight::Point);
  point.update();
  point.useLight(&r, 2);
  EXPECT_EQ(r.light(2).kind, IeRenderVU::Light::Directional);
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"setDirectionalLight", "setAmbientLight"}));

  // A zero direction goes through as zero.
  IeLight dark;
  dark.setDirection(Vec3::ZERO);
  dark.update();
  dark.useLight(&r, 1);
  EXPECT_EQ(r.light(1).direction, Vec3::ZERO);
}

// The direction sent is that of the last update.
TEST(IeLight, FeedingUsesTheLastUpdate) {
  IeRenderVU r;
  IeLight l;
  l.update();
  l.setDirection(1, 0, 0);
  l.useLight(&r, 3);
  EXPECT_EQ(r.light(3).direction, Vec3(0, -1, 0));
  l.update();
  l.useLight(&r, 3);
  EXPECT_EQ(r.light(3).direction, Vec3(1, 0, 0));
}

}  // namespace
