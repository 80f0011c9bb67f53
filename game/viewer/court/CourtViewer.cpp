#include "game/viewer/court/CourtViewer.h"

#include <algorithm>
#include <cmath>

#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallShadow.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/BenchSeats.h"
#include "game/viewer/court/CourtLines.h"
#include "game/viewer/court/FloorModel.h"
#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/FrameViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/MeshGroup.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Vec4.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

namespace {

// The share of the frame buffer (the reflections) added under the floor.
float s_reflStrength = 0.15f;
constexpr float kStampUvNudge = 1.0f / 1024.0f;
constexpr float kSteeplyDown = -0.707f;  // looking down more steeply than 45 degrees
constexpr float kHorizon = 500.0f;       // where a ray that misses the floor is put (feet)
constexpr float kPi = 3.1415927f;

// Takes a group out of the arena root; null when the model lacks it.
IeTransform *takeGroup(IeTransform *root, const char *name) {
  auto *group = dynamic_cast<IeTransform *>(root->findNode(name));
  if (group && group->parent()) group->parent()->detachChild(group);
  return group;
}

}  // namespace

CourtViewer::CourtViewer() {
  s_shadowCasters.clear();
  s_cv = this;
}

CourtViewer::~CourtViewer() {
  delete m_replayIcon;
  for (Icon *icon : m_icons) delete icon;
  delete m_courtLines;
  delete m_floorShadow;
  delete m_ballShadow;
  delete m_seatShadow;
  delete m_peopleShadow;
  delete m_stampMesh;
  delete m_stampShader;
  delete m_stampTx;
  s_shadowCasters.clear();
  if (s_cv == this) s_cv = nullptr;
}

void CourtViewer::ColorsFromPalette(const IePalette *palette, ColorRGB colors[kCourtColors]) {
  if (!palette || !palette->entries() || palette->layout() == IePalette::Layout16 || palette->entryCount() < 13) return;
  // Slot -> stored word; slots 12, 15 and 16 are filled elsewhere.
  static constexpr int kWordOfSlot[kCourtColors] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 3, 2, -1, -1};
  const uint8_t *words = palette->entries();
  for (int slot = 0; slot < kCourtColors; ++slot) {
    if (kWordOfSlot[slot] < 0) continue;
    const uint8_t *w = words + 4 * kWordOfSlot[slot];
    colors[slot] = ColorRGB(float(w[0]) / 255.0f, float(w[1]) / 255.0f, float(w[2]) / 255.0f);
  }
}

bool CourtViewer::Init() {
  BaseViewer::Init();
  ArenaViewer *arena = ArenaViewer::s_av;
  if (!arena) return false;
  m_court = arena->m_court;
  m_arenaType = arena->m_arenaType;
  SetupFloor();
  SetupIcons();
  SetupShadows();
  return true;
}

void CourtViewer::SetLightDir(const Vec3 &dir) {
  s_lightDir = dir;
  Vec3 d = dir;
  BallShadow::SetLightDir(d);
}

void CourtViewer::SetupIcons() {
  FileBuf pack(pathIconTex);
  if (!pack.Opened()) {
    scePrintf("court: cannot read the icon pack\n");
    return;
  }
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  m_replayIcon = new Icon(ColorRGBA::WHITE, Icon::IconReplay, 1.0f, Icon::BlendAlpha);
  m_replayIcon->setDirection(180.0f);
  m_replayIcon->m_enabled = 0;
  for (int i = 0; i < 10; ++i) {
    m_icons[i] = new Icon(ColorRGBA::WHITE, Icon::IconType(i % 5), 1.0f, Icon::BlendAlpha);
    m_icons[i]->m_enabled = 0;
  }
  IeGstFile::setGstPack(nullptr);
}

Icon *CourtViewer::PlayerIcon(int i) { return s_cv && i >= 0 && i < 10 ? s_cv->m_icons[i] : nullptr; }

void CourtViewer::UpdateIcon(int i, const Vec3 &p, const ColorRGBA &c, Icon::IconType t, float a, float b) {
  Icon *icon = PlayerIcon(i);
  if (!icon) return;
  icon->m_enabled = 1;
  icon->setSpinRates(a * 70.0f, b * 100.0f);
  icon->setColor(c);
  icon->setType(t);
  icon->setTranslation(p);
  icon->update();
}

void CourtViewer::EnableIcon(int i, bool on) {
  Icon *icon = i < 0 ? (s_cv ? s_cv->m_replayIcon : nullptr) : PlayerIcon(i);
  if (icon) icon->m_enabled = on ? 1 : 0;
}

void CourtViewer::SetReplayIconPos(float x, float z) {
  Icon *icon = s_cv ? s_cv->m_replayIcon : nullptr;
  if (!icon) return;
  icon->setTranslation(Vec3(x, 0.15f, z));
  icon->update();
}

void CourtViewer::LockReplayIcon(bool locked) {
  Icon *icon = s_cv ? s_cv->m_replayIcon : nullptr;
  if (!icon) return;
  icon->setScales(locked ? 0.82f : 0.6f, locked ? 1.0f : 1.1f);
  icon->setSpinRates(0.0f, locked ? 0.0f : 30.0f);
}

void CourtViewer::DrawIcons() {
  IeRenderVU &r = s_rendVU;
  if ((s_stateFlags & StateUserReplay) && m_replayIcon) m_replayIcon->draw(&r);
  if (s_stateFlags & (StatePaused | StateReplay | StateEndPeriod)) return;
  for (Icon *icon : m_icons)
    if (icon) icon->draw(&r);
}

void CourtViewer::SetupShadows() {
  FileBuf pack(pathShadowTex);
  if (!pack.Opened()) {
    scePrintf("court: cannot read the shadow pack\n");
    return;
  }
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  const ArenaViewer *arena = ArenaViewer::s_av;
  const bool ownShadows = arena && arena->m_shadows;
  if (!ownShadows) m_floorShadow = new FloorShadow(arena ? arena->m_basketType : 0);
  m_ballShadow = new BallShadow(1.0f, 0.75f);
  if (!ownShadows || (arena && arena->m_bFloorFirst)) m_seatShadow = new BallShadow(2.0f, 0.75f);
  if (gameHasPhotogs() || gameHasBystanders()) m_peopleShadow = new BallShadow(1.3f, 0.75f);
  IeGstFile::setGstPack(nullptr);
}

void CourtViewer::DrawShadows() {
  // Without pictures no shadow image is rendered and none is laid on the floor.
  if (!m_shadowsOn || !host::settings().pictures) return;
  IeRenderVU &r = s_rendVU;
  r.enableDepthWrites(false);
  if (m_floorShadow) m_floorShadow->draw(&r);
  if (ArenaViewer::s_av) ArenaViewer::s_av->DrawShadows();
  if (m_seatShadow)
    for (int s = 0; s < BenchSeats::s_numSeats; ++s) {
      Vec3 p = BenchSeats::GetSeatLocation(s);
      p.z += BenchSeats::s_seatOccupied[s] ? 1.8f : 0.5f;
      m_seatShadow->setPos(p);
      m_seatShadow->draw(&r);
    }
  if (m_peopleShadow) DrawPeopleShadows(*m_peopleShadow, r, gameHasPhotogs(), gameHasBystanders());
  if (s_stateFlags & StateShotChart) {
    r.enableDepthWrites(true);
    return;
  }
  if (m_ballShadow)
    for (BallModel &ball : BallModel::s_ballmodel) {
      if (!ball.m_enabled) continue;
      m_ballShadow->setPos(ball.GetLocationInFeet());
      m_ballShadow->draw(&r);
    }
  for (KinematicsViewer *caster : s_shadowCasters) caster->RenderShadowTexture();
  r.enableDepthWrites(!(ArenaViewer::s_av && ArenaViewer::s_av->m_bFloorFirst));
  for (KinematicsViewer *caster : s_shadowCasters) caster->DrawShadow();
  r.enableDepthWrites(true);
}

void CourtViewer::DrawPeopleShadows(BallShadow &shadow, IeRenderVU &r, bool photogs, bool bystanders) {
  for (int i = 0; photogs && i < PhotogModel::s_numPhotogs && i < 8; ++i) {
    Vec3 p;
    PhotogModel::s_photogModel[i].GetLocation(p);
    shadow.setPos(p);
    shadow.draw(&r);
  }
  for (int m = 0; bystanders && m < BystanderViewer::s_numModels && m < BystanderViewer::kGroups; ++m) {
    const IeMeshGroup *group = BystanderViewer::s_bystanderModel[m];
    for (int j = 0; group && j < group->instanceCount(); ++j) {
      Vec3 p;
      group->getLocation(p, j);
      shadow.setPos(p);
      shadow.draw(&r);
    }
  }
}

void CourtViewer::SetupFloor() {
  ArenaViewer *arena = ArenaViewer::s_av;
  if (arena->m_courtLinesTx && arena->m_courtLinesTx->bitmap())
    ColorsFromPalette(arena->m_courtLinesTx->bitmap()->palette(), m_courtColors);
  IeTransform *root = arena->m_root;
  if (!root) return;
  if (IeTransform *floor = takeGroup(root, "FLOOR")) {
    if (arena->m_bFloorFirst) s_reflStrength = 0.0f;
    m_floorModel = new FloorModel(floor);
    m_courtColors[16] = m_floorModel->m_floorColor;
  }
  if (IeTransform *logos = takeGroup(root, "Logos")) m_logos = new Logo(logos);
  if (IeTransform *under = takeGroup(root, "LogosUnd")) m_logosUnder = new Logo(under);
  takeGroup(root, "FLOORMAR");  // never drawn
  CourtLines::CourtColorData colors;
  for (int i = 0; i < kCourtColors; ++i) colors.color[i] = m_courtColors[i];
  ConstrSurf::Init(0);
  m_stampBitmap = ConstrSurf::s_bitmap[0];
  if (m_stampBitmap) {
    m_stampWidth = float(m_stampBitmap->width());
    m_stampHeight = float(m_stampBitmap->height());
  }
  buildStampMesh();
  m_courtLines = new CourtLines(m_court, m_arenaType, &colors);
}

void CourtViewer::buildStampMesh() {
  if (!m_stampBitmap) return;
  m_stampTx = new IeTexture(m_stampBitmap);
  m_stampTx->setMinFilter(IeTexture::Linear);
  m_stampTx->setMagFilter(IeTexture::Linear);
  m_stampTx->setTextureFunction(IeTexture::Decal);
  m_stampTx->setWrapU(IeTexture::Clamp);
  m_stampTx->setWrapV(IeTexture::Clamp);
  m_stampTx->enablePerspectiveCorrection(false);
  // Destination x the reflection strength + the stamped floor.
  m_stampShader = new IeShader(IeShader::ShaderType(2));
  m_stampShader->setShadeMode(IeShader::Flat);
  m_stampShader->setShadeSource(IeShader::ShadeFlat);
  m_stampShader->enableAlphaBlending(true);
  m_stampShader->setAlphaBlendFunction(IeShader::BlendDest, IeShader::BlendZero, IeShader::AlphaFixed,
                                       IeShader::BlendSource);
  m_stampShader->setAlphaSource(IeShader::AlphaConstant);
  m_stampShader->setConstantAlpha(s_reflStrength);
  m_stampShader->setTexture(m_stampTx);
  // The first update places every vertex.
  const Vec3 corners[4] = {{1, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
  m_stampMesh = new QuadMesh(corners, kStampColumns, 2, 1.0f, 1.0f, m_stampShader, ColorRGBA::WHITE, true, false);
  for (Vec2 &uv : m_stampMesh->uvs()) uv = uv + Vec2(kStampUvNudge, kStampUvNudge);
  m_stampMesh->buildVertexBuffer();
}

void CourtViewer::SetupConstruction() {
  const IeDisplay &d = s_display;
  const float w = d.width() > 0 ? float(d.width()) : 640.0f, h = d.height() > 0 ? float(d.height()) : 448.0f;
  const Mat4 s = s_rendVU.screenTransform();
  Vec3 points[4];
  for (int i = 0; i < 4; ++i) {
    const Vec4 p = Vec4(m_floorModel->m_bounds.corner(2 * i + 1)) * s;
    // A corner behind the camera counts as the middle of the bottom edge.
    points[i] = p.w > 0.0f ? Vec3(p.x / p.w + w / 2, p.y / p.w + h / 2, 0.0f) : Vec3(w / 2, h, 0.0f);
  }
  m_floorRect.compute(4, points);
  m_floorRect.min.x = std::max(m_floorRect.min.x, 0.0f);
  m_floorRect.min.y = std::max(m_floorRect.min.y, 0.0f);
  m_floorRect.max.x = std::min(m_floorRect.max.x, w);
  m_floorRect.max.y = std::min(m_floorRect.max.y, h);
}

void CourtViewer::StampScreen(IeCamera *camera) {
  IeRenderVU &r = s_rendVU;
  const float displayH = s_display.height() > 0 ? float(s_display.height()) : 448.0f;
  m_minX = 0.0f;
  m_minY = std::max(m_floorRect.min.y, 0.0f);
  if (camera->worldDirection().normalizedOrZero().y < kSteeplyDown)
    m_minY = 0.0f;
  else
    m_minY = m_minY * m_stampHeight / displayH;
  const Mat4 prim = r.primTransform(), clip = r.clipTransform();
  m_shadowsOn = m_minY < m_stampHeight ? 1 : 0;
  for (float b = 0.0f; b < 512.0f; b += m_stampHeight) {
    if (!(m_minY < b + m_stampHeight)) continue;
    DrawIntoStamp(camera);
    r.setClipTransform(clip);
    r.setPrimTransform(prim);
    r.updateView();
    DrawStamp(camera);
    camera->setRenderView(&r);
  }
}

void CourtViewer::DrawIntoStamp(IeCamera *camera) {
  IeRenderVU &r = s_rendVU;
  r.setRenderSurface(m_stampBitmap, 0);
  r.clearColor(0xFF000000u);
  camera->setRenderView(&r);
  DrawComposite(false);
  r.restoreRenderSurface();
}

void CourtViewer::DrawStamp(IeCamera *camera) {
  IeRenderVU &r = s_rendVU;
  updateStampMesh(camera);
  camera->setRenderView(&r);
  r.setDepthTest(IeRenderVU::DepthGEqual);
  r.enableDepthWrites(false);
  if (m_stampMesh) m_stampMesh->draw(&r);
  r.enableAlphaTest(false);
  r.enableDepthWrites(true);
}

void CourtViewer::updateStampMesh(IeCamera *camera) {
  if (!m_stampMesh) return;
  const Vec3 e = camera->worldLocation();
  const Vec3 f = camera->worldDirection().normalizedOrZero();
  const Vec3 right = f.cross(camera->worldUp()).normalizedOrZero();
  const Vec3 up = right.cross(f);
  const float tanH = std::tan(camera->horizontalFov() * kPi / 180.0f / 2.0f);
  const float tanV = std::tan(camera->verticalFov() * kPi / 180.0f / 2.0f);
  std::vector<Vec3> &positions = m_stampMesh->positions();
  std::vector<Vec2> &uvs = m_stampMesh->uvs();
  const float rows[2] = {m_minY, m_stampHeight};
  for (int j = 0; j < 2; ++j) {
    const Vec3 dRow = f + up * ((2.0f * rows[j] / m_stampHeight - 1.0f) * -tanV);
    for (int c = 0; c < kStampColumns; ++c) {
      const size_t v = size_t(j * kStampColumns + c);
      if (j == 0) uvs[v].y = m_minY / m_stampHeight + kStampUvNudge;
      if (!(e.y > 0.0f)) continue;  // under the floor the mesh stays where it was
      const float x = m_minX + float(c) / float(kStampColumns - 1) * m_stampWidth;
      const Vec3 d = (dRow + right * ((2.0f * x / m_stampWidth - 1.0f) * tanH)).normalizedOrZero();
      positions[v] = d.y < 0.0f ? Vec3(e.x - d.x * e.y / d.y, 0.0f, e.z - d.z * e.y / d.y)
                                : Vec3(e.x + kHorizon * d.x, 0.0f, e.z + kHorizon * d.z);
    }
  }
  m_stampMesh->buildVertexBuffer();
}

void CourtViewer::Draw() {
  DrawFloor();
  // The stamp's surface leaves graphics memory until the next floor.
  ConstrSurf::Flush(0);
  DrawShadows();
}

void CourtViewer::DrawFloor() {
  if (!m_floorModel) return;
  IeRenderVU &r = s_rendVU;
  if (ArenaViewer::s_av && ArenaViewer::s_av->m_bFloorFirst) {
    m_shadowsOn = 1;
    DrawComposite(true);
    return;
  }
  SetupConstruction();
  StampScreen(&s_camera);
  r.flushQueue(false);
}

void CourtViewer::DrawComposite(bool keepDepthWrites) {
  IeRenderVU &r = s_rendVU;
  if (!keepDepthWrites) r.enableDepthWrites(false);
  r.setDepthTest(IeRenderVU::DepthAlways);
  m_floorModel->draw(&r, &s_camera);
  if (m_logosUnder) m_logosUnder->draw(&r);
  if (m_courtLines) m_courtLines->draw(&r, &s_camera);
  if (m_logos) m_logos->draw(&r);
  DrawIcons();
  r.enableAlphaTest(false);
  r.enableDepthWrites(true);
  r.setDepthTest(IeRenderVU::DepthGEqual);
}
