// The stand-in disc's own court, baskets, ball and player body drawn by the vector-unit renderer
// through the vector-unit-1 programs, the GIF and the GS: three fixed cameras, each compared with
// its golden picture, the same bytes on 1 and 16 rasteriser threads, and ten bodies each wearing
// the colour a cache unit streamed for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/host/png.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using discscene::Team;
using discscene::View;

// High over the side-line, behind a basket, close on the player.
const View kViews[] = {
    {"disc_court_sideline", {-62, 34, 4}, {0, 0, 0}, 70},
    {"disc_court_basket", {7, 14, -60}, {0, 5, -30}, 60},
    {"disc_court_player", {-12, 4, -20}, {0, 2.8f, -28.75f}, 45},
};

class DiscScene : public modeltest::DiscModelTest, public rendgs_test::RenderRig {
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
  }
  void TearDown() override {
    m_scene.unload();
    m_vu.reset();
    tearDownRig();
    modeltest::DiscModelTest::TearDown();
  }
  void begin(IeCamera &cam) {
    m_display->vsync();
    m_display->flip();
    m_scene.begin(*m_vu, cam);
  }
  gs::Picture end() {
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  // One frame seen from the view.
  gs::Picture draw(const View &v) {
    IeCamera cam;
    discscene::aim(cam, v);
    begin(cam);
    m_scene.drawStanding(*m_vu);
    m_scene.drawBody(*m_vu);
    m_scene.drawFloor(*m_vu);
    return end();
  }

  std::unique_ptr<IeRenderVU> m_vu;
  discscene::Scene m_scene;
};

TEST_F(DiscScene, EachCameraMatchesItsGolden) {
  for (const View &v : kViews) {
    SCOPED_TRACE(v.name);
    const gs::Picture p = draw(v);
    EXPECT_TRUE(golden::matchesGolden(v.name, p.rgba, p.width, p.height));
  }
}

TEST_F(DiscScene, SameBytesOnOneAndSixteenThreads) {
  const gs::Picture one = draw(kViews[0]);
  gs::setRasterThreads(16);
  const gs::Picture sixteen = draw(kViews[0]);
  gs::setRasterThreads(1);
  EXPECT_EQ(one.rgba, sixteen.rgba);
}

// The picture's pixel under a world point, through the camera the renderer draws with.
std::pair<int, int> project(const IeRenderVU &r, const Vec3 &p) {
  const Vec4 v = Vec4(p.x, p.y, p.z, 1.0f) * r.viewTransform();
  return {int(320.0f + v.x / v.z * r.projection()(0, 0)), int(224.0f + v.y / v.z * r.projection()(1, 1))};
}

// The nearest of the ten colours to a pixel, by hue: lighting scales a colour, it does not turn it.
int nearestColour(uint32_t rgba) {
  const float c[3] = {float(rgba & 0xFF), float(rgba >> 8 & 0xFF), float(rgba >> 16 & 0xFF)};
  const float top = std::max({c[0], c[1], c[2], 1.0f});
  int best = -1;
  float bestDistance = 1e9f;
  for (int k = 0; k < Team::kBodies; ++k) {
    float d = 0;
    for (int ch = 0; ch < 3; ++ch) {
      const float e = c[ch] / top - float(Team::kColours[k][ch]) / 255.0f;
      d += e * e;
    }
    if (d < bestDistance) bestDistance = d, best = k;
  }
  return best;
}

TEST_F(DiscScene, TenBodiesEachShowTheirOwnStreamedColour) {
  Team team(*m_scene.body(), -40.0f, 6.0f);
  ASSERT_TRUE(team.ready());
  IeCamera cam;
  discscene::aim(cam, {"", {0, 8, -62}, {0, 3, -10}, 60});
  begin(cam);
  team.draw(*m_vu, cam);
  m_scene.drawFloor(*m_vu);
  const gs::Picture p = end();
  int nearBodies = 0;
  for (int i = 0; i < Team::kBodies; ++i) {
    const auto [x, y] = project(*m_vu, team.chest[i]);
    ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 448) << i << " at " << x << ", " << y;
    EXPECT_EQ(nearestColour(p.rgba[size_t(y) * 640 + size_t(x)]), i) << "body " << i << " at " << x << ", " << y;
    nearBodies += team.unit.needsMipZeroCached(team.sw, (team.chest[i] - cam.location()).length());
  }
  // Far bodies were sent without their largest level.
  EXPECT_GT(nearBodies, 0);
  EXPECT_LT(nearBodies, Team::kBodies);
  EXPECT_EQ(team.unit.uploads(), Team::kBodies);
  EXPECT_EQ(team.unit.levelZeroUploads(), nearBodies);
  if (HasFailure()) host::writePng(golden::outputPath("disc_team.png"), p.rgba.data(), p.width, p.height);
}

}  // namespace
