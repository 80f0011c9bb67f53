// The stand-in disc's own court, baskets, ball and player body drawn by the vector-unit renderer
// through the vector-unit-1 programs, the GIF and the GS: three fixed cameras, each compared with
// its golden picture, and the same bytes on 1 and 16 rasteriser threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/golden_png.h"

namespace {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kJog = 289;               // a gait of the big players' set
constexpr float kRimDistance = 41.75f;  // feet from mid-court to the point under each rim
constexpr float kBallRadius = 0.39f;    // feet

// A sphere of radius r in rings and segments, its texture wrapped once around it: position,
// normal and UV, one strip a ring.
IeMesh *sphere(float r, int rings, int segments, IeShader *shader) {
  const int vertices = (rings + 1) * (segments + 1);
  const int indices = rings * 2 * (segments + 1);
  auto *mesh = new IeMesh(vertices, VertexPosition | VertexNormal | VertexUV, indices, 1);
  mesh->setName("ballShape");
  mesh->setReflective(true);
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j <= segments; ++j) {
      const float polar = kPi * float(i) / float(rings), around = 2 * kPi * float(j) / float(segments);
      const Vec3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
      const size_t v = size_t(i * (segments + 1) + j);
      mesh->positions()[v] = n * r;
      mesh->normals()[v] = n;
      mesh->uvs()[v] = Vec2(2.0f * float(j) / float(segments), float(i) / float(rings));
    }
  auto *group = new IePolyGroup(shader, rings * 2 * segments, 2);
  int k = 0;
  for (int i = 0; i < rings; ++i) {
    const int first = k;
    for (int j = 0; j <= segments; ++j) {
      mesh->indices()[size_t(k++)] = i * (segments + 1) + j;
      mesh->indices()[size_t(k++)] = (i + 1) * (segments + 1) + j;
    }
    group->addPrimitive(TriangleStrip, first, k - first, 2);
  }
  mesh->addPolyGroup(group);
  mesh->computeModelBounds();
  mesh->buildVertexBuffer();
  return mesh;
}

struct View {
  const char *name;
  Vec3 eye, target;
  float hfov;
};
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

    // The court.
    IeGstFile::setGstPack(pack("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    ASSERT_TRUE(load(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"), &m_court));
    // Both baskets from one model file, the far one turned to face the other way.
    Package *baskets = pack("BASKETS\\MODEL\\CLUBALFA.BBM");
    IeGstFile::setGstPack(pack("BASKETS\\TEXTURE\\CLUBALFA.BBT"));
    for (int b = 0; b < 2; ++b) {
      IeTransform *at = m_basket[b] = new IeTransform;
      at->setTranslation(Vec3(0, 0, b == 0 ? -kRimDistance : kRimDistance));
      if (b == 1) at->rotate(Euler(0, kPi, 0, 0));
      at->update();
      ASSERT_TRUE(load(FilePath(baskets, "BBOARD.IES"), at));
      IeNode *board = m_models.back()->findNode("joint1");
      ASSERT_NE(board, nullptr);
      ASSERT_TRUE(load(FilePath(baskets, "RIM.IES"), static_cast<IeTransform *>(board)));
    }
    // The ball: the side panel on a sphere, held up beside the player.
    IeGstFile::setGstPack(pack("PLAYERS\\BALL.TEX"));
    auto *panel = new IeBitmap;  // the texture's
    m_ballTexture = new IeTexture(panel);
    m_ballTexture->incRefCount();
    ASSERT_TRUE(IeGstFile("BallSide.gst").load(panel));
    m_ballShader.setShadeSource(IeShader::ShadeDynamicLit);
    m_ballShader.setTexture(m_ballTexture);
    m_ballAt.setTranslation(Vec3(1.1f, 3.3f, -28.2f));
    m_ballAt.attachChild(sphere(kBallRadius, 8, 16, &m_ballShader));
    // The player body, posed by a few frames of the jog.
    IeGstFile::setGstPack(pack("PLAYERS\\PLAYER.TEX"));
    ASSERT_TRUE(load(FilePath(pack("PLAYERS\\PFPLAYER.MDL"), "PFhiNorm.ies"), &m_player));
    // The clips carry the root's height above the floor, and the body file's root joint stands at
    // its own height above the model's origin: the body is lowered by that height so that its feet
    // meet the floor.
    m_stand.attachChild(&m_player);
    m_stand.setTranslation(Vec3(0, -m_models.back()->skeleton()->jointAt(0)->translation().y, 0));
    m_body = std::make_unique<HumanModel>(&PlayerModel::s_boneInfo);
    ASSERT_EQ(m_body->SetModelType(PlayerModel::ModelTypeBigPlayers), 1);
    ASSERT_TRUE(m_body->DriveCharacter(&m_player, m_models.back()->skeleton()));
    m_body->GetKinematics()->m_location = Vec3(0, 0, -34 * 12.0f);
    m_body->GetKinematics()->m_modelLocation = m_body->GetKinematics()->m_location;
    m_body->PlayAnimation(short(kJog), 0, false);
    for (int i = 0; i < 9; ++i) {
      m_body->Update(kTick);
      m_body->UpdateCharacter(kTick);
    }
    IeGstFile::setGstPack(nullptr);
    for (IeTransform *t : {&m_court, m_basket[0], m_basket[1], &m_ballAt, &m_stand}) {
      t->update();
      t->updateBounds();
    }

    static const struct {
      float level;
      Vec3 dir;
    } kLights[4] = {{1.2f, {0, -1, 0}}, {0.8f, {-0.7f, -0.2f, -1}}, {0.6f, {0.7f, 0.2f, 1}}, {0.3f, {0, -1, 0}}};
    for (int i = 0; i < 4; ++i) {
      m_lights[i].setColor(kLights[i].level, kLights[i].level, kLights[i].level);
      m_lights[i].setDirection(kLights[i].dir);
      m_lights[i].setSwitch(1);
      m_lights[i].update();
    }
  }
  void TearDown() override {
    m_body.reset();
    m_vu.reset();
    m_ballShader.setTexture(nullptr);
    if (m_ballTexture) m_ballTexture->decRefCount();
    for (IeTransform *t : {&m_court, &m_ballAt, &m_player})
      for (int i = 0; i < t->slotCount(); ++i)
        if (IeNode *c = t->childAt(i)) scene_test::destroyTree(c);
    for (IeTransform *b : m_basket)
      if (b) scene_test::destroyTree(b);
    m_models.clear();
    m_files.clear();
    tearDownRig();
    modeltest::DiscModelTest::TearDown();
  }
  Package *pack(const char *path) {
    m_files.emplace_back(std::make_unique<FileBuf>(std::string(path)));
    EXPECT_TRUE(m_files.back()->Opened()) << path;
    return reinterpret_cast<Package *>(m_files.back()->m_data);
  }
  bool load(const FilePath &path, IeTransform *under) {
    m_models.push_back(std::make_unique<IeModel>(path));
    return m_models.back()->load(under, false);
  }

  static void aim(IeCamera &cam, const View &v) {
    cam.setLocation(v.eye);
    cam.setUpVector(Vec3::UNIT_Y);
    Vec3 d = v.target - v.eye;
    cam.setDirection(d * (1.0f / d.length()));
    cam.setHorizontalFov(v.hfov);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.setNearPlaneDistance(0.5f);
    cam.setFarPlaneDistance(1000.0f);
    cam.update();
  }
  void begin(IeCamera &cam) {
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    cam.setRenderView(&r);
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(&r, i);
    r.m_cullMode = IeRenderVU::FaceCullNone;
  }
  gs::Picture end() {
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  // One frame seen from the view.
  gs::Picture draw(const View &v) {
    IeCamera cam;
    aim(cam, v);
    begin(cam);
    IeRenderVU &r = *m_vu;
    // What the floor reflects first: the floor is drawn over its mirror images.
    for (IeTransform *b : m_basket) b->draw(&r);
    m_ballAt.draw(&r);
    m_stand.draw(&r);
    m_court.draw(&r);
    return end();
  }

  std::unique_ptr<IeRenderVU> m_vu;
  std::vector<std::unique_ptr<FileBuf>> m_files;
  std::vector<std::unique_ptr<IeModel>> m_models;
  IeTransform m_court, m_ballAt, m_stand, m_player;
  IeTransform *m_basket[2] = {};
  IeTexture *m_ballTexture = nullptr;
  IeShader m_ballShader{IeShader::ShaderType(2)};
  std::unique_ptr<HumanModel> m_body;
  IeLight m_lights[4];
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

}  // namespace

namespace {

// Ten copies of the disc's body down the court, each wearing its own solid colour: one texture
// switch of ten slots on the jersey material, streamed through a double-buffered cache unit
// body by body (select the slot, wait for the last uploads, cache, flip, draw).
struct Team {
  static constexpr int kBodies = 10;
  static constexpr uint8_t kColours[kBodies][3] = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255},
      {255, 0, 255}, {255, 128, 0}, {128, 0, 255}, {0, 255, 128}, {255, 0, 128},
  };
  IeTextureSwitch *sw = new IeTextureSwitch(kBodies);
  IeCacheUnit unit;
  IeTransform at[kBodies];
  IeSkinnedSkeleton *body[kBodies] = {};
  Vec3 chest[kBodies];  // where each jersey's centre is, feet

  Team(IeSkinnedSkeleton *source, float firstZ, float stepZ) {
    sw->incRefCount();
    for (int i = 0; i < kBodies; ++i) {
      // 16 x 16 with two smaller levels, every level the body's colour.
      auto *b = new IeBitmap(16, 16, gs::PSMCT32, 0, 2);
      auto fill = [&](uint8_t *p, int texels) {
        for (int t = 0; t < texels; ++t, p += 4) p[0] = kColours[i][0], p[1] = kColours[i][1], p[2] = kColours[i][2], p[3] = 128;
      };
      fill(b->pixels(), 256);
      fill(b->mip(0), 64);
      fill(b->mip(1), 16);
      sw->attachBitmapAt(b, i);
      // A diagonal line, so that no body hides another's chest.
      const float x = -11.25f + 2.5f * float(i), z = firstZ + stepZ * float(i);
      at[i].setTranslation(Vec3(x, 0, z));
      body[i] = static_cast<IeSkinnedSkeleton *>(source->clone());
      at[i].attachChild(body[i]);
      at[i].update();
      chest[i] = Vec3(x, 4.6f, z);
    }
  }
  ~Team() {
    for (IeSkinnedSkeleton *b : body) scene_test::destroyTree(b);
    sw->decRefCount();
  }
  void draw(IeRenderVU &r, const IeCamera &cam) {
    for (int i = 0; i < kBodies; ++i) {
      sw->setActive(i);
      unit.waitCached();
      unit.cache((chest[i] - cam.location()).length(), 0);
      unit.flip();
      r.setShader(nullptr);  // the shared jersey material sends the switch's registers again
      at[i].draw(&r);
      r.flushQueue(true);
    }
  }
};

// The picture's pixel under a world point, through the camera the renderer draws with.
std::pair<int, int> project(const IeRenderVU &r, const Vec3 &p) {
  const Vec4 v = Vec4(p.x, p.y, p.z, 1.0f) * r.viewTransform();
  return {int(320.0f + v.x / v.z * r.projection()(0, 0)), int(224.0f + v.y / v.z * r.projection()(1, 1))};
}

// The nearest of the ten colours to a pixel, by hue: lighting scales a colour, it does not turn it.
int nearestColour(uint32_t rgba) {
  float c[3] = {float(rgba & 0xFF), float(rgba >> 8 & 0xFF), float(rgba >> 16 & 0xFF)};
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
  IeShader *jersey = m_models.back()->findShader("JerseyLambert");
  ASSERT_NE(jersey, nullptr);
  IeTexture *own = jersey->texture();
  {
    Team team(m_models.back()->skinnedSkeleton(), -40.0f, 6.0f);
    jersey->setTexture(team.sw);
    team.unit.addTexture(team.sw);
    ASSERT_TRUE(team.unit.reserve(2, 2, true));
    ASSERT_TRUE(team.unit.alloc());
    IeCamera cam;
    aim(cam, {"", {0, 8, -62}, {0, 3, -10}, 60});
    begin(cam);
    team.draw(*m_vu, cam);
    m_court.draw(m_vu.get());
    const gs::Picture p = end();
    team.unit.flush();
    jersey->setTexture(own);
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
    if (::testing::Test::HasFailure()) host::writePng(golden::outputPath("disc_team.png"), p.rgba.data(), p.width, p.height);
  }
}

}  // namespace
