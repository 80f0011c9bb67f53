// The stand-in disc's court, both baskets, a ball and the player body posed by a clip, loaded from
// the disc's own files and drawn by the vector-unit renderer; and a team of ten copies of the body,
// each wearing its own colour streamed through a cache unit. Shared by the scene tests and the
// frame benchmark: the caller has the disc in use, the player animations loaded, a display and an
// initialised renderer.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Bitmap.h"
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
#include "platform/gs/regs.h"
#include "tests/support/scene_lights.h"

namespace discscene {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kJog = 289;               // a gait of the big players' set
constexpr float kRimDistance = 41.75f;  // feet from mid-court to the point under each rim
constexpr float kBallRadius = 0.39f;    // feet
constexpr float kPelvis = 3.3f;         // feet: where a standing body's root joint is above the floor

// Deletes a node and its children (parents do not delete children).
inline void destroyTree(IeNode *node) {
  if (auto *set = dynamic_cast<IeNodeSet *>(node))
    for (int i = set->slotCount() - 1; i >= 0; --i) destroyTree(set->detachChildAt(i));
  delete node;
}

// A sphere of radius r in rings and segments, its texture wrapped twice around it: position,
// normal and UV, one strip a ring, reflective.
inline IeMesh *sphere(float r, int rings, int segments, IeShader *shader) {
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

inline void aim(IeCamera &cam, const View &v) {
  cam.setLocation(v.eye);
  cam.setUpVector(Vec3::UNIT_Y);
  const Vec3 d = v.target - v.eye;
  cam.setDirection(d * (1.0f / d.length()));
  cam.setHorizontalFov(v.hfov);
  cam.setAspectRatio(640.0f / 448.0f);
  cam.setNearPlaneDistance(0.5f);
  cam.setFarPlaneDistance(1000.0f);
  cam.update();
}

class Scene {
 public:
  ~Scene() { unload(); }

  // Everything from the disc; false (with what failed) when a file is missing or refused.
  bool load(std::string &why) {
    IeGstFile::setGstPack(pack("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    if (!model(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"), &m_court)) return fail(why, "the court");
    // The crowd's cards are drawn by the crowd, with its pictures, never as part of the building.
    if (IeNode *crowd = m_court.findNode("CROWDS")) crowd->setVisible(false);
    // Both baskets from one model file, the far one turned to face the other way.
    Package *baskets = pack("BASKETS\\MODEL\\CLUBALFA.BBM");
    IeGstFile::setGstPack(pack("BASKETS\\TEXTURE\\CLUBALFA.BBT"));
    for (int b = 0; b < 2; ++b) {
      IeTransform *at = m_basket[b] = new IeTransform;
      at->setTranslation(Vec3(0, 0, b == 0 ? -kRimDistance : kRimDistance));
      if (b == 1) at->rotate(Euler(0, kPi, 0, 0));
      at->update();
      if (!model(FilePath(baskets, "BBOARD.IES"), at)) return fail(why, "a backboard");
      auto *board = dynamic_cast<IeTransform *>(m_models.back()->findNode("joint1"));
      if (!board || !model(FilePath(baskets, "RIM.IES"), board)) return fail(why, "a rim");
    }
    // The ball: the side panel on a sphere, held up beside the player.
    IeGstFile::setGstPack(pack("PLAYERS\\BALL.TEX"));
    auto *panel = new IeBitmap;  // the texture's
    m_ballTexture = new IeTexture(panel);
    m_ballTexture->incRefCount();
    if (!IeGstFile("BallSide.gst").load(panel)) return fail(why, "the ball's panel");
    m_ballShader.setShadeSource(IeShader::ShadeDynamicLit);
    m_ballShader.setTexture(m_ballTexture);
    m_ballAt.setTranslation(Vec3(1.1f, 3.3f, -28.2f));
    m_ballAt.attachChild(sphere(kBallRadius, 8, 16, &m_ballShader));
    // The player body, posed by a few frames of the jog.
    IeGstFile::setGstPack(pack("PLAYERS\\PLAYER.TEX"));
    if (!model(FilePath(pack("PLAYERS\\PFPLAYER.MDL"), "PFhiNorm.ies"), &m_player)) return fail(why, "the body");
    m_body = m_models.back().get();
    // The clips carry the pelvis's height above the floor; the body file's root joint is its origin.
    m_stand.attachChild(&m_player);
    m_human = std::make_unique<HumanModel>(&PlayerModel::s_boneInfo);
    if (m_human->SetModelType(PlayerModel::ModelTypeBigPlayers) != 1 ||
        !m_human->DriveCharacter(&m_player, m_body->skeleton()))
      return fail(why, "the body's joints");
    m_human->GetKinematics()->m_location = Vec3(0, 0, -34 * 12.0f);
    m_human->GetKinematics()->m_modelLocation = m_human->GetKinematics()->m_location;
    m_human->PlayAnimation(short(kJog), 0, false);
    for (int i = 0; i < 9; ++i) {
      m_human->Update(kTick);
      m_human->UpdateCharacter(kTick);
    }
    IeGstFile::setGstPack(nullptr);
    for (IeTransform *t : {&m_court, m_basket[0], m_basket[1], &m_ballAt, &m_stand}) {
      t->update();
      t->updateBounds();
    }
    testsupport::setSceneLights(m_lights);
    return true;
  }

  void unload() {
    m_human.reset();
    m_ballShader.setTexture(nullptr);
    if (m_ballTexture) m_ballTexture->decRefCount();
    m_ballTexture = nullptr;
    for (IeTransform *t : {&m_court, &m_ballAt, &m_player})
      for (int i = t->slotCount() - 1; i >= 0; --i) destroyTree(t->detachChildAt(i));
    for (IeTransform *&b : m_basket) {
      destroyTree(b);
      b = nullptr;
    }
    m_body = nullptr;
    m_models.clear();
    m_files.clear();
  }

  // The frame's start in the renderer: the camera's view and the scene lights.
  void begin(IeRenderVU &r, IeCamera &cam) {
    r.start();
    cam.setRenderView(&r);
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(&r, i);
    r.m_cullMode = IeRenderVU::FaceCullNone;
  }
  // What the floor reflects first: the floor is drawn over its mirror images.
  void drawStanding(IeRenderVU &r) {
    for (IeTransform *b : m_basket) b->draw(&r);
    m_ballAt.draw(&r);
  }
  void drawBody(IeRenderVU &r) { m_stand.draw(&r); }
  void drawFloor(IeRenderVU &r) { m_court.draw(&r); }

  IeModel *body() const { return m_body; }
  HumanModel *human() const { return m_human.get(); }

 private:
  bool fail(std::string &why, const char *what) {
    why = std::string("cannot load ") + what;
    IeGstFile::setGstPack(nullptr);
    return false;
  }
  Package *pack(const char *path) {
    m_files.emplace_back(std::make_unique<FileBuf>(std::string(path)));
    return m_files.back()->Opened() ? reinterpret_cast<Package *>(m_files.back()->m_data) : nullptr;
  }
  bool model(const FilePath &path, IeTransform *under) {
    m_models.push_back(std::make_unique<IeModel>(path));
    return m_models.back()->load(under, false);
  }

  std::vector<std::unique_ptr<FileBuf>> m_files;
  std::vector<std::unique_ptr<IeModel>> m_models;
  IeTransform m_court, m_ballAt, m_stand, m_player;
  IeTransform *m_basket[2] = {};
  IeTexture *m_ballTexture = nullptr;
  IeShader m_ballShader{IeShader::ShaderType(2)};
  IeModel *m_body = nullptr;
  std::unique_ptr<HumanModel> m_human;
  IeLight m_lights[4];
};

// Ten copies of the disc's body down the court, each wearing its own solid colour: one texture
// switch of ten slots on the jersey material, streamed through a double-buffered cache unit body
// by body (select the slot, wait for the last uploads, cache, flip, draw).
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
  IeShader *jersey = nullptr;
  IeTexture *own = nullptr;  // the jersey's own texture, put back at the end

  // The bodies on a diagonal line from z = firstZ, so that none hides another's chest.
  Team(IeModel &model, float firstZ, float stepZ) {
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
      const float x = -11.25f + 2.5f * float(i), z = firstZ + stepZ * float(i);
      at[i].setTranslation(Vec3(x, kPelvis, z));
      body[i] = static_cast<IeSkinnedSkeleton *>(model.skinnedSkeleton()->clone());
      at[i].attachChild(body[i]);
      at[i].update();
      chest[i] = Vec3(x, 4.6f, z);
    }
    jersey = model.findShader("JerseyLambert");
    if (jersey) {
      own = jersey->texture();
      jersey->setTexture(sw);
    }
    unit.addTexture(sw);
  }
  ~Team() {
    unit.flush();
    if (jersey) jersey->setTexture(own);
    for (IeTransform &t : at) destroyTree(t.detachChildAt(0));
    sw->decRefCount();
  }
  // Reserved and claimed in graphics memory: two pages a half.
  bool ready() { return jersey && unit.reserve(2, 2, true) && unit.alloc(); }
  void draw(IeRenderVU &r, const IeCamera &cam) {
    for (int i = 0; i < kBodies; ++i) {
      sw->setActive(i);
      unit.waitCached();
      unit.cache((chest[i] - cam.location()).length(), 0);
      unit.flip();
      at[i].draw(&r);
      r.flushQueue(true);
    }
  }
};

}  // namespace discscene
