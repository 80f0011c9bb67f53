// The bump-shaded ball: each panel's tangents and texture coordinates as it is built, the panel
// texture rendered only while the panel faces the camera, and the ball drawn from the disc's ball
// textures.
#include <gtest/gtest.h>

#include <memory>

#include "game/viewer/ball/BallMesh.h"
#include "game/viewer/ball/BumpShader.h"
#include "game/viewer/cdloc.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tests/support/scene_lights.h"
#include "tests/support/temp_disc.h"

namespace {

// The tangents each panel of the ball ends with: set from its axis, negated when the flip differs
// from the axis pointing the negative way, then turned by the coordinate scale and the swap.
TEST(BumpShader, PanelTangentsFromTheAxisFlipScaleAndSwap) {
  struct Case {
    Vec3 axis;
    Vec2 scale;
    bool flip, swap;
    Vec3 u, v;
    bool negZ;
  } cases[] = {
      {{0, 1, 0}, {1, 1}, true, false, {-1, 0, 0}, {0, 0, -1}, false},
      {{1, 0, 0}, {1, -1}, false, false, {0, 0, 1}, {0, -1, 0}, false},
      {{0, 0, 1}, {1, 1}, false, true, {1, 0, 0}, {0, 1, 0}, false},
      {{-1, 0, 0}, {1, 1}, true, false, {0, 0, 1}, {0, 1, 0}, false},
      {{0, 0, -1}, {1, -1}, true, true, {-1, 0, 0}, {0, 1, 0}, true},
  };
  for (const Case &c : cases) {
    BumpShader s(nullptr, nullptr, c.axis, 0.35f, c.scale, c.flip, c.swap);
    EXPECT_EQ(s.tangentU(), c.u) << c.axis.x << c.axis.y << c.axis.z;
    EXPECT_EQ(s.tangentV(), c.v) << c.axis.x << c.axis.y << c.axis.z;
    EXPECT_EQ(s.negZ(), c.negZ);
    // The quads' corners face out along the axis and the tangents: the middle vertex along the axis.
    const std::vector<Vec3> &n = s.colorQuad()->normals();
    const Vec3 mid = n[n.size() / 2];
    EXPECT_NEAR(mid.dot(c.axis), 1.0f, 1e-5f);
  }
}

// Coordinates scaled and moved by one whole number so that all are positive: (1, -1) takes
// v from 0..1 to -1..0 and both then move up by 2.
TEST(BumpShader, ScaledCoordinatesAreMadePositive) {
  const Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (const auto &[scale, low, high] : {std::tuple{Vec2(1, 1), Vec2(1, 1), Vec2(2, 2)},
                                         std::tuple{Vec2(1, -1), Vec2(2, 1), Vec2(3, 2)}}) {
    QuadMesh q(corners, VertexPosition | VertexUV, 3, nullptr, nullptr, true);
    BumpShader::scaleUV(&q, scale);
    Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (const Vec2 &t : q.uvs()) lo = Vec2(std::min(lo.x, t.x), std::min(lo.y, t.y)), hi = Vec2(std::max(hi.x, t.x), std::max(hi.y, t.y));
    EXPECT_EQ(lo, low);
    EXPECT_EQ(hi, high);
  }
}

// The ball of the disc's textures, drawn through the real renderer under the scene lights.
class BumpBall : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    m_pack = std::make_unique<FileBuf>(pathBallTextures);
    ASSERT_TRUE(m_pack->Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_pack->m_data));
    m_ball = std::make_unique<BallMesh>(9, 1.0f, BallMesh::BumpBall, false);
    IeGstFile::setGstPack(nullptr);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    testsupport::setSceneLights(m_lights);
    m_camera.setLocation(Vec3(4.4f, 3.2f, -6.4f));
    m_camera.setUpVector(Vec3::UNIT_Y);
    m_camera.setDirection((Vec3() - m_camera.location()).normalizedOrZero());
    m_camera.setHorizontalFov(40);
    m_camera.setAspectRatio(640.0f / 448.0f);
    m_camera.setNearPlaneDistance(0.5f);
    m_camera.setFarPlaneDistance(100.0f);
    m_camera.update();
    m_ball->setBumpLighting(&m_lights[1], &m_camera);
    m_root.attachChild(m_ball.get());
    m_ball->setVisible(true);
    m_root.update();
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    m_root.detachChild(m_ball.get());
    m_ball.reset();
    m_vu.reset();
    m_pack.reset();
    m_disc.reset();
    tearDownRig();
  }
  gs::Picture draw() {
    m_display->vsync();
    m_display->flip();
    m_vu->start();
    m_camera.setRenderView(m_vu.get());
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(m_vu.get(), i);
    m_root.draw(m_vu.get());
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }

  std::unique_ptr<testdisc::DiscInUse> m_disc;
  std::unique_ptr<FileBuf> m_pack;
  std::unique_ptr<BallMesh> m_ball;
  std::unique_ptr<IeRenderVU> m_vu;
  IeLight m_lights[4];
  IeCamera m_camera;
  IeTransform m_root;
};

TEST_F(BumpBall, PanelsFacingAwayKeepTheirTexture) {
  draw();
  int rendered = 0;
  for (int p = 0; p < BallMesh::kPanels; ++p) {
    const BumpShader *s = m_ball->bumpShader(p);
    ASSERT_NE(s, nullptr);
    // A panel is rendered unless its axis points along the view direction (away from the eye).
    const Vec3 axis = m_ball->sphereNorm(p, 0, 0);
    EXPECT_EQ(s->rendered(), axis.dot(s->viewVector()) <= 0.57f) << p;
    rendered += s->rendered();
  }
  EXPECT_LT(rendered, BallMesh::kPanels) << "the panel turned away keeps its texture";
}

TEST_F(BumpBall, AnEmbossedBallGolden) {
  const gs::Picture p = draw();
  // The middle 320 x 320 of the picture, where the ball is.
  const uint32_t w = 320, h = 320, x0 = (p.width - w) / 2, y0 = (p.height - h) / 2;
  std::vector<uint32_t> crop(size_t(w) * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) crop[size_t(y) * w + x] = p.rgba[size_t(y0 + y) * p.width + x0 + x];
  EXPECT_TRUE(golden::matchesGolden("ball_bump", crop, w, h));
}

}  // namespace
