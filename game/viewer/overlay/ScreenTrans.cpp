#include "game/viewer/overlay/ScreenTrans.h"

#include <cmath>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/LensFlare.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/mathlib.h"
#include "libraries/utilities/filepath.h"
#include "platform/ee/kernel.h"

// Per row: the start (p0, p1) and vertex (p2, p3) of the flight parabola, the path parameter at
// half time (p4), the size at the start (p5) and at the vertex (p6), the angle at the start (p7)
// and at half time (p8).
const float ScreenTrans::paths[kPaths][9] = {
    {0.5f, 0.5f, 0.45f, 0.58f, 0.35f, 0.001f, 1.5f, 0.0f, 0.0f},
    {0.1f, 0.2f, 0.35f, 0.7f, 0.8f, 0.001f, 1.5f, 30.0f, -30.0f},
    {0.1f, 0.4f, 0.5f, 0.5f, 1.0f, 2.0f, 2.0f, 90.0f, -90.0f},
    {0.1f, 0.5f, 0.5f, 0.55f, 1.0f, 0.001f, 1.5f, 30.0f, -30.0f},
};

const Vec3 ScreenTrans::s_shapeColors[kShapes] = {
    {0.8f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f}, {0.7f, 0.7f, 0.7f}, {0.4f, 0.4f, 0.4f}};

namespace {
const char *const kShapeNames[ScreenTrans::kShapes] = {"invigShape4", "invigShape5", "invigShape6", "invigShape7"};

// The arena viewer's flare for the transition; none without an arena viewer.
LensFlare *arenaFlare() { return ArenaViewer::s_av ? ArenaViewer::s_av->m_transFlare : nullptr; }
}  // namespace

ScreenTrans::ScreenTrans(int /*shaderType*/) {
  g_st = this;
  setupCamera();
  m_root = new IeTransform;
  m_flare = arenaFlare();
  m_frame = 0;
  s_enabled = 0;
  s_mode = 0;
}

// The logo and its camera go with the transition, and the instance pointer with it.
ScreenTrans::~ScreenTrans() {
  if (g_st == this) {
    g_st = nullptr;
    s_enabled = 0;
  }
  delete m_root;
  delete m_camera;
}

void ScreenTrans::setupCamera() {
  m_camera = new IeCamera;
  m_camera->setLocation(Vec3(0.0f, 0.0f, 20.0f));
  m_camera->setDirection(Vec3(0.0f, 0.0f, -1.0f));
  m_camera->setUpVector(Vec3(0.0f, 1.0f, 0.0f));
  m_camera->update();
}

bool ScreenTrans::LoadModel(const FilePath &path, int /*objType*/) {
  IeModel loader(path);
  if (!loader.load(m_root, m_reflective != 0)) {
    scePrintf("ScreenTrans: the logo model did not load; the transition shows no logo\n");
    return false;
  }
  for (int k = 0; k < kShapes; ++k) {
    m_shapes[k] = dynamic_cast<IeMesh *>(loader.findNode(kShapeNames[k]));
    if (!m_shapes[k]) scePrintf("ScreenTrans: the logo model has no \"%s\"\n", kShapeNames[k]);
    modifyShader(k, m_shapes[k]);
  }
  loader.close();
  m_loaded = 1;
  return true;
}

void ScreenTrans::modifyShader(int k, IeMesh *mesh) {
  if (!mesh) return;
  IePolyGroup *group = mesh->polyGroup(0);
  IeShader *shader = group ? group->material() : nullptr;
  if (!shader) return;
  const Vec3 &c = s_shapeColors[k];
  shader->setAmbientColor(ColorRGB(c.x, c.y, c.z) * (0.5f * 0.12f));
  shader->setDiffuseColor(ColorRGB(c.x, c.y, c.z) * 0.12f);
}

void ScreenTrans::restart(int frames) {
  const float *p = paths[s_mode & 3];
  m_frame = 0;
  m_frames = BaseViewer::s_frameRate == 30 ? frames / 2 : frames;
  const float n = float(m_frames > 0 ? m_frames : 1);
  s_enabled = 1;
  const float d = p[0] - p[2];
  m_a = (p[1] - p[3]) / (d * d);
  m_b = -2.0f * m_a * p[2];
  m_c = p[3] + m_a * p[2] * p[2];
  m_t = p[0];
  m_tStep = 2.0f * (p[4] - p[0]) / n;
  m_size = p[5];
  m_sizeStep = -2.0f * (p[6] - p[5]) * (p[4] - p[0]) / d / n;
  m_angle = p[7];
  m_angleStep = 2.0f * (p[8] - p[7]) / n;
  m_flareAlpha = 0.0f;
  s_mode = (s_mode + 1) % kPaths;
}

Vec3 ScreenTrans::position() const {
  const float y = m_a * m_t * m_t + m_b * m_t + m_c;
  return Vec3(4.0f * m_t - 2.0f, 0.6f - 1.6f * y, 17.5f);
}

void ScreenTrans::update() {
  if (!m_root) return;
  const Vec3 pos = position();
  m_root->setTranslation(pos);
  m_root->rotate(m_angle * kPi / 90.0f, Vec3(0.0f, 1.0f, 0.0f));
  const float scale = m_size * 3.5f;
  m_root->setScale(Vec3(scale, scale, scale));
  m_root->update();
  if (m_flare) {
    m_flarePos = Vec3(pos.x - m_tStep, m_size * -0.3f, 17.5f);
    m_flare->reset(m_flarePos);
    m_flare->update(m_camera);
    m_flareAlpha += 0.06f;
  }
  m_size += m_sizeStep;
  m_angle += m_angleStep;
  m_t += m_tStep;
}

void ScreenTrans::draw(IeRenderVU *vu) {
  if (!m_root) {
    scePrintf("no screen trans obj\n");
    return;
  }
  if (s_enabled) {
    // The arena viewer makes its flare afresh whenever it loads its effects and takes it with it
    // when it goes: the one it holds now, never one kept from an earlier load.
    m_flare = arenaFlare();
    update();
    m_camera->setRenderView(vu);
    // In front of everything the frame holds: the scene's depths (from another camera's range, or
    // a dissolve's screen quad) would hide the logo's nearer pixels.
    vu->clearZ(0);
    m_root->draw(vu);
    if (m_flare) m_flare->draw(vu, m_flareAlpha);
    BaseViewer::s_camera.setRenderView(vu);
    ++m_frame;
  }
  if (m_frame >= m_frames) {
    s_enabled = 0;
    if (m_frame == m_frames) m_frame = 0;
  }
}

void ScreenTrans::draw() { draw(&BaseViewer::s_rendVU); }
