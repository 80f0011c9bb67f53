#include "game/viewer/camera/CameraSpace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"

namespace {

void ExpectNear(const Vec3 &a, const Vec3 &b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

const IeCamera &Scene() { return BaseViewer::s_camera; }

// The scene camera stands at the eye in feet, looks along the unit direction, and takes the
// field of view.
TEST(CameraSpaceTest, HandsEyeDirectionUpAndFovToTheSceneCamera) {
  CameraSpace space;
  space.Set({0, 48, 0}, {0, 256, 640}, 128, 45, 0);
  space.Update();
  const Vec3 n = Vec3(0, -208, -640).normalized();
  ExpectNear(space.m_eye, Vec3(0, 256, 640) + n * 128.0f, 1e-3f);
  ExpectNear(Scene().location(), space.m_eye * (1.0f / 12.0f), 1e-4f);
  ExpectNear(Scene().direction(), n, 1e-5f);
  // Up is perpendicular to the view and leans towards +y.
  EXPECT_NEAR(Scene().upVector().dot(n), 0.0f, 1e-5f);
  EXPECT_GT(Scene().upVector().y, 0.9f);
  EXPECT_NEAR(Scene().upVector().length(), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Scene().horizontalFov(), 45.0f);
  EXPECT_FLOAT_EQ(space.m_heading, 180.0f);
}

TEST(CameraSpaceTest, PositionOnTheTargetLooksAlongZ) {
  CameraSpace space;
  space.Set({10, 20, 30}, {10, 20, 30}, 100, 60, 0);
  space.Update();
  EXPECT_EQ(space.m_eye, Vec3(10, 20, 30));
  ExpectNear(Scene().direction(), {0, 0, 1}, 0);
  EXPECT_EQ(space.m_heading, 0.0f);
}

// A zoom past the target puts the eye beyond it, looking back; the heading still runs from the
// position to the target.
TEST(CameraSpaceTest, ZoomPastTheTargetLooksBack) {
  CameraSpace space;
  space.Set({0, 0, 0}, {0, 0, 100}, 150, 45, -1000);
  space.Update();
  ExpectNear(space.m_eye, {0, 0, -50}, 1e-4f);
  ExpectNear(Scene().direction(), {0, 0, 1}, 1e-6f);
  EXPECT_FLOAT_EQ(std::fabs(space.m_heading), 180.0f);
}

TEST(CameraSpaceTest, StraightDownKeepsTheFrameDefined) {
  CameraSpace space;
  space.Set({0, 0, 0}, {0, 800, 0}, 0, 40, 0);
  space.Update();
  const Vec3 dir = Vec3(0.01f, -1, 0) * (1.0f / std::sqrt(1.0001f));
  ExpectNear(Scene().direction(), dir, 1e-6f);
  EXPECT_NEAR(Scene().upVector().length(), 1.0f, 1e-5f);
  EXPECT_NEAR(Scene().upVector().dot(dir), 0.0f, 1e-5f);
}

// The eye is raised to the lowest height; the direction stays the one from the unraised eye.
TEST(CameraSpaceTest, LowEyeIsRaisedWithoutTurning) {
  CameraSpace space;
  space.Set({0, 0, 0}, {0, -20, 100}, 0, 45, 12);
  space.Update();
  EXPECT_EQ(space.m_eye, Vec3(0, 12, 100));
  ExpectNear(Scene().direction(), Vec3(0, 20, -100).normalized(), 1e-6f);
  EXPECT_NEAR(Scene().location().y, 1.0f, 1e-6f);
}

}  // namespace
