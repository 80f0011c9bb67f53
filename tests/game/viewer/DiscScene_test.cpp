// The stand-in disc's own court, baskets, ball and player body drawn by the vector-unit renderer
// through the vector-unit-1 programs, the GIF and the GS: three fixed cameras, each compared with
// its golden picture, the same bytes on 1 and 16 rasteriser threads, and ten bodies each wearing
// the colour a cache unit streamed for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/heap.h"
#include "platform/ee/vu.h"
#include "platform/host/png.h"
#include "platform/host/settings.h"
#include "platform/host/window.h"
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
    m_vu->flushQueue(true);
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

// Under an X server (xvfb-run) the frame shows in the window as it is captured.
TEST_F(DiscScene, TheFrameShowsInTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const host::Settings saved = host::settings();
  host::mutableSettings().headless = false;
  host::mutableSettings().scale = 1;
  const gs::Picture p = draw(kViews[0]);
  m_display->vsync();  // the window shows what the display scans out at the blank
  ASSERT_TRUE(host::windowIsOpen());
  std::vector<uint32_t> shot;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(host::windowScreenshot(shot, w, h));
  // The window may show the buffer enlarged a whole number of times.
  ASSERT_GT(p.width, 0u);
  const uint32_t k = w / p.width;
  ASSERT_GE(k, 1u);
  ASSERT_EQ(w, p.width * k);
  ASSERT_EQ(h, p.height * k);
  size_t differ = 0;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x)
      differ += (shot[size_t(y * k) * w + x * k] & 0xFFFFFF) != (p.rgba[size_t(y) * p.width + x] & 0xFFFFFF);
  EXPECT_EQ(differ, 0u);
  if (HasFailure()) host::writePng(golden::outputPath("disc_window.png"), shot.data(), w, h);
  host::windowClose();
  host::mutableSettings() = saved;
}

// The picture's pixel under a world point, through the camera the renderer draws with.
std::pair<int, int> project(const IeRenderVU &r, const Vec3 &p) {
  const Vec4 v = Vec4(p.x, p.y, p.z, 1.0f) * r.viewTransform();
  return {int(320.0f + v.x / v.z * r.projection()(0, 0)), int(224.0f + v.y / v.z * r.projection()(1, 1))};
}

// The nearest of the ten colours to a pixel: lighting scales a colour (it does not turn it) and a
// channel brighter than full clips, so each colour is tried at the gain that fits it best.
int nearestColour(uint32_t rgba) {
  const float c[3] = {float(rgba & 0xFF), float(rgba >> 8 & 0xFF), float(rgba >> 16 & 0xFF)};
  int best = -1;
  float bestDistance = 1e9f;
  for (int k = 0; k < Team::kBodies; ++k)
    for (float gain = 0.05f; gain <= 4.0f; gain += 0.05f) {
      float d = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const float e = c[ch] - std::min(255.0f, gain * float(Team::kColours[k][ch]));
        d += e * e;
      }
      if (d < bestDistance) bestDistance = d, best = k;
    }
  return best;
}

TEST_F(DiscScene, TenBodiesEachShowTheirOwnStreamedColour) {
  Team team(*m_scene.body(), -40.0f, 9.0f);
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

// The body's skins as ordinary packets: each poly group's packet copied into main memory, its
// positions and normals deformed on vector unit 0 with the same program, joints and weights as the
// streamed draw deforms them in the scratchpad, and drawn under the same matrix.
class RigidCopy {
 public:
  explicit RigidCopy(IeSkinnedSkeleton &body) : m_body(body) {
    body.skeleton()->calcSkinMatrices();
    ee::Vu &vu = ee::vu0();
    for (IeNode *entry : body.skinSet(body.activeSkinSet())) {
      IeSkin *skin = skinOf(entry);
      if (!skin) continue;
      const qwordU *weights = skin->weightBlock();
      for (int g = 0; g < skin->polyGroupCount(); ++g) {
        IePolyGroup *group = skin->polyGroup(g);
        const IeVifVertexPacket &vp = *group->packet();
        const size_t qwc = (vp.words()[0] & 0xFFFF) + 1;  // the RET tag's count and the tag
        auto *copy = static_cast<qwordU *>(ee::eeMemalign(64, qwc * 16));
        std::memcpy(copy, vp.words(), qwc * 16);
        for (int k = 0; k < group->primitiveCount(); ++k) {
          const IePrimitive &p = *group->getPrimitive(k);
          const int n = p.vertexCount;
          qwordU *piece = copy + (p.packetAddress - vp.physicalAddress()) / 16;
          qwordU *pos = piece + 3, *nrm = piece + n + 4;
          const auto *bytes = reinterpret_cast<const uint8_t *>(weights + n);
          for (int v = 0; v < n; ++v) {
            for (int b = 0; b < 4; ++b) vu.vi[b + 1] = bytes[4 * v + b];
            std::memcpy(vu.vf[1], &pos[v], 16);
            std::memcpy(vu.vf[2], &nrm[v], 16);
            std::memcpy(vu.vf[3], &weights[v], 16);
            vu.start(kVu0SkinDeformAddr / 8);
            std::memcpy(&pos[v], vu.vf[4], 16);
            std::memcpy(&nrm[v], vu.vf[5], 16);
          }
          weights += n + (n + 3) / 4;  // four weights a vertex, then the joint bytes
        }
        m_groups.push_back({group, copy, skin->reflective()});
      }
    }
  }
  ~RigidCopy() {
    for (Group &g : m_groups) ee::eeFree(g.packet);
  }
  void draw(IeRenderVU &r) {
    r.pushModelTransform(m_body.worldMatrix());
    for (Group &g : m_groups) {
      r.m_reflection = g.reflective && r.m_reflectionsAllowed > 0;
      r.setShader(g.group->material());
      r.drawPolyGroup(g.packet);
    }
    r.popModelTransform();
  }
  size_t groups() const { return m_groups.size(); }

 private:
  struct Group {
    IePolyGroup *group;
    qwordU *packet;
    bool reflective;
  };
  IeSkinnedSkeleton &m_body;
  std::vector<Group> m_groups;
};

// The skinned body streamed through the memory FIFO and the same body from ordinary packets give
// the same picture, reflections and all.
TEST_F(DiscScene, AStreamedBodyDrawsAsItsOrdinaryPackets) {
  IeCamera cam;
  discscene::aim(cam, kViews[2]);
  // The skins alone: the meshes hanging on the joints (hands, head) are no skins.
  for (const char *rigid : {"LeftHandShape", "RightHandShape", "HeadShape"})
    if (IeNode *n = m_scene.body()->findNode(rigid)) n->setVisible(false);
  begin(cam);
  m_scene.drawBody(*m_vu);
  const gs::Picture streamed = end();
  for (const char *rigid : {"LeftHandShape", "RightHandShape", "HeadShape"})
    if (IeNode *n = m_scene.body()->findNode(rigid)) n->setVisible(true);
  RigidCopy copy(*m_scene.body()->skinnedSkeleton());
  ASSERT_GT(copy.groups(), 0u);
  begin(cam);
  copy.draw(*m_vu);
  const gs::Picture ordinary = end();
  size_t drawn = 0;
  for (uint32_t px : streamed.rgba) drawn += (px & 0xFFFFFF) != 0;
  EXPECT_GT(drawn, 10000u);
  EXPECT_EQ(streamed.rgba, ordinary.rgba);
  if (HasFailure()) {
    host::writePng(golden::outputPath("disc_body_streamed.png"), streamed.rgba.data(), streamed.width, streamed.height);
    host::writePng(golden::outputPath("disc_body_ordinary.png"), ordinary.rgba.data(), ordinary.width, ordinary.height);
  }
}

}  // namespace
