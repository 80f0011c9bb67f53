#include "game/viewer/FrameViewer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/main/gameinit.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/ReflShader.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "platform/ee/hwreg.h"
#include "platform/host/clock.h"

namespace {

// The line counter is the test's: it is set to where the frame's work ended before each start.
TEST(FramePacing, AFrameEndingInTheFirstFieldWaitsTwoBlanksAndOneEndingLaterOne) {
  g_gameViewer.InitDisplay(true);
  struct Case {
    uint32_t lines;
    uint64_t blanks;
  } cases[] = {{0, 2}, {100, 2}, {261, 2}, {262, 1}, {400, 1}, {600, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lines);
    ee::hwWrite32(FrameViewer::s_hBlankTimer.counterRegister(), c.lines);
    const uint64_t field = host::vblankClock().field(), frame = FrameViewer::s_frame;
    g_gameViewer.StartFrame();
    EXPECT_EQ(host::vblankClock().field() - field, c.blanks);
    EXPECT_EQ(FrameViewer::s_frame, frame + 1);
    // The counter starts again from 0, counting.
    EXPECT_EQ(ee::hwRead32(FrameViewer::s_hBlankTimer.counterRegister()) & 0xFFFF, 0u);
    EXPECT_TRUE(ee::hwRead32(FrameViewer::s_hBlankTimer.modeRegister()) & 0x80);
  }
}

TEST(FrameCamera, TheDirectorsCameraInInchesBecomesTheSceneCameraInFeet) {
  g_gameViewer.InitDisplay(true);
  g_gameViewer.FrameViewer::Init();
  FrameViewer::UpdateCamera(Vec3(120, 60, 0), Vec3(0, 0, 1), Vec3(0, 1, 0), 50.0f);
  const IeCamera &cam = BaseViewer::s_camera;
  EXPECT_FLOAT_EQ(cam.location().x, 10.0f);
  EXPECT_FLOAT_EQ(cam.location().y, 5.0f);
  EXPECT_FLOAT_EQ(cam.location().z, 0.0f);
  EXPECT_FLOAT_EQ(cam.horizontalFov(), 50.0f);
  // The camera's world position follows at once (the update ran).
  EXPECT_FLOAT_EQ(cam.worldLocation().x, 10.0f);
  EXPECT_FLOAT_EQ(cam.nearPlaneDistance(), 2.0f);
  EXPECT_FLOAT_EQ(cam.farPlaneDistance(), 415.0f);
}

TEST(FrameLights, TheFourSceneLightsReachTheRenderersSlots) {
  g_gameViewer.InitDisplay(true);
  g_gameViewer.FrameViewer::Init();
  const float level[4] = {1.2f, 0.8f, 0.6f, 1.2f};
  const Vec3 dir[4] = {Vec3(0, -1, 0), Vec3(-0.7f, -0.2f, -1).normalizedOrZero(), Vec3(0.7f, 0.2f, 1).normalizedOrZero(),
                       Vec3(0, -1, 0)};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const IeRenderVU::Light &l = BaseViewer::s_rendVU.light(i);
    EXPECT_EQ(l.kind, IeRenderVU::Light::Directional);
    EXPECT_FLOAT_EQ(l.color.r, level[i]);
    EXPECT_NEAR(l.direction.x, dir[i].x, 1e-6f);
    EXPECT_NEAR(l.direction.y, dir[i].y, 1e-6f);
    EXPECT_NEAR(l.direction.z, dir[i].z, 1e-6f);
  }
  EXPECT_EQ(g_gameViewer.visible, 1);
}

// A mesh that counts its vertex-buffer builds.
class CountingMesh : public IeMesh {
 public:
  CountingMesh(int vertices, int format) : IeMesh(vertices, format, 0, 0) {}
  void buildVertexBuffer() override { ++builds; }
  int builds = 0;
};

TEST(SphereMap, CoordinatesFollowTheReflectedEyeRay) {
  CountingMesh mesh(4, VertexPosition | VertexNormal | VertexUV);
  Vec3 eye(0, 0, -10);
  mesh.positions() = {Vec3(0, 0, -10), Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(3, 4, -10)};
  mesh.normals() = {Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(0, 0, 1), Vec3(0, 0, 1)};
  ReflShader::reflectUVs(&mesh, eye);
  const std::vector<Vec2> &uv = mesh.uvs();
  // At the eye: r = 0, the centre of the map.
  EXPECT_FLOAT_EQ(uv[0].x, 0.5f);
  EXPECT_FLOAT_EQ(uv[0].y, 0.5f);
  // Straight ahead: d = (0, 0, 1), r = 2|d.n|n - d; with n towards the eye r = (0, 0, -2) - (0, 0, 1)
  // lies on the map's centre in x and y, whichever way the normal faces along z... (0.5, 0.5).
  EXPECT_FLOAT_EQ(uv[1].x, 0.5f);
  EXPECT_FLOAT_EQ(uv[2].x, 0.5f);
  // Sideways: d = (0.6, 0.8, 0), d.n = 0: r = -d, u = 0.2, v = 0.1.
  EXPECT_NEAR(uv[3].x, 0.2f, 1e-6f);
  EXPECT_NEAR(uv[3].y, 0.1f, 1e-6f);
  EXPECT_EQ(mesh.builds, 1);
}

TEST(SphereMap, TheFormulaTakesTheNormalsSideAsItIs) {
  // A tilted normal and its opposite give different coordinates: the absolute dot product scales
  // the normal, whose sign stays.
  CountingMesh mesh(2, VertexPosition | VertexNormal | VertexUV);
  Vec3 eye(0, 0, -10);
  const Vec3 n = Vec3(1, 0, -1).normalizedOrZero();
  mesh.positions() = {Vec3(0, 0, 0), Vec3(0, 0, 0)};
  mesh.normals() = {n, -n};
  ReflShader::reflectUVs(&mesh, eye);
  // d = (0, 0, 1), |d.n| = 0.7071: r = (1, 0, -1) - (0, 0, 1) and (-1, 0, 1) - (0, 0, 1).
  EXPECT_NEAR(mesh.uvs()[0].x, 1.0f, 1e-6f);
  EXPECT_NEAR(mesh.uvs()[1].x, 0.0f, 1e-6f);
}

TEST(SphereMap, AMeshWithoutCoordinatesIsLeftAndAnEmptyOneStillRebuilt) {
  CountingMesh bare(3, VertexPosition | VertexNormal);
  Vec3 eye;
  ReflShader::reflectUVs(&bare, eye);
  EXPECT_EQ(bare.builds, 0);
  CountingMesh empty(0, VertexPosition | VertexNormal | VertexUV);
  empty.uvs() = {Vec2(0.25f, 0.75f)};  // coordinates with no vertex under them stay
  ReflShader::reflectUVs(&empty, eye);
  EXPECT_EQ(empty.builds, 1);
  EXPECT_FLOAT_EQ(empty.uvs()[0].x, 0.25f);
}

// A viewer that does not override ReplayUpdate runs its own Update during a replay.
TEST(ViewerBase, TheDefaultReplayUpdateIsTheViewersUpdate) {
  struct Counting : BaseViewer {
    void Update() override { ++updates; }
    void Draw() override {}
    int updates = 0;
  } v;
  EXPECT_EQ(v.visible, 0);
  EXPECT_TRUE(v.Init());
  EXPECT_EQ(v.visible, 1);
  BaseViewer &base = v;
  base.ReplayUpdate();
  EXPECT_EQ(v.updates, 1);
}

}  // namespace
