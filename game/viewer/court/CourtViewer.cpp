/*
 * Cuts the floor and logo groups out of the arena model, adds the painted lines, icons and
 * shadows, and draws them in layers: floor, lower logos, lines, upper logos, icons, then shadows.
 * Init takes the court, arena type and palette from ArenaViewer::s_av, so the arena viewer must
 * have loaded its model first. The static icon calls reach the viewer through s_cv, which the
 * constructor sets, and do nothing while it is null. DrawFloor sets m_shadowsOn and DrawShadows
 * tests it, so the floor pass has to come first.
 */
#include "game/viewer/court/CourtViewer.h"

#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallShadow.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/BenchSeats.h"
#include "game/viewer/court/CourtLines.h"
#include "game/viewer/court/FloorModel.h"
#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogModel.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/MeshGroup.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

namespace {

// The share of the frame buffer (the reflections) added under the floor.
float s_reflStrength = 0.15f;
// Until the floor is stamped, the lines drawn straight over it sit this far (feet) above it.
constexpr float kLineLift = 0.05f;

// Takes a group out of the arena root; null when the model lacks it.
IeTransform *takeGroup(IeTransform *root, const char *name) {
  // A dynamic_cast of null is null, so a missing name and a node of another class both return
  // null. Once detached, the group is no longer reached by a traversal from the arena root.
  auto *group = dynamic_cast<IeTransform *>(root->findNode(name));
  if (group && group->parent()) group->parent()->detachChild(group);
  return group;
}

}  // namespace

// The caster list is emptied here, so casters have to register after the viewer is constructed;
// earlier registrations are dropped.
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
  s_shadowCasters.clear();
  // Tested so that destroying an older viewer does not clear the pointer to a newer one.
  if (s_cv == this) s_cv = nullptr;
}

// Leaves colors untouched when the palette is missing, 16-bit or shorter than 13 entries; 13
// because the highest word read is 12.
void CourtViewer::ColorsFromPalette(const IePalette *palette, ColorRGB colors[kCourtColors]) {
  if (!palette || !palette->entries() || palette->layout() == IePalette::Layout16 || palette->entryCount() < 13) return;
  // Slot -> stored word; slots 12, 15 and 16 are filled elsewhere.
  static constexpr int kWordOfSlot[kCourtColors] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 3, 2, -1, -1};
  const uint8_t *words = palette->entries();
  for (int slot = 0; slot < kCourtColors; ++slot) {
    if (kWordOfSlot[slot] < 0) continue;
    // Four bytes per word: slot 2 takes word 3, so its red, green and blue are bytes 12, 13 and
    // 14, and byte 15 is ignored. A byte of 255 becomes 1.0.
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
  // Hands m_court and m_arenaType to CourtLines, so both must be set by now.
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

// The pack is a local buffer and serves as the GST source only between the two setGstPack calls,
// so the icons must be constructed there and the pointer cleared before returning. If the pack
// cannot be read, the icon pointers stay null, which the icon methods check for.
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
    // Types repeat after five, so icon 7 starts with type 2; UpdateIcon later replaces it with the
    // caller's type.
    m_icons[i] = new Icon(ColorRGBA::WHITE, Icon::IconType(i % 5), 1.0f, Icon::BlendAlpha);
    m_icons[i]->m_enabled = 0;
  }
  IeGstFile::setGstPack(nullptr);
}

// Can return null for a valid index too, when the icon pack failed to load.
Icon *CourtViewer::PlayerIcon(int i) { return s_cv && i >= 0 && i < 10 ? s_cv->m_icons[i] : nullptr; }

void CourtViewer::UpdateIcon(int i, const Vec3 &p, const ColorRGBA &c, Icon::IconType t, float a, float b) {
  Icon *icon = PlayerIcon(i);
  if (!icon) return;
  icon->m_enabled = 1;
  // Scales the caller's spin values: a = 0.5 and b = 0.5 give rates of 35 and 50.
  icon->setSpinRates(a * 70.0f, b * 100.0f);
  icon->setColor(c);
  icon->setType(t);
  icon->setTranslation(p);
  icon->update();
}

void CourtViewer::EnableIcon(int i, bool on) {
  // An index of 10 or more gets null from PlayerIcon and is ignored.
  Icon *icon = i < 0 ? (s_cv ? s_cv->m_replayIcon : nullptr) : PlayerIcon(i);
  if (icon) icon->m_enabled = on ? 1 : 0;
}

void CourtViewer::SetReplayIconPos(float x, float z) {
  Icon *icon = s_cv ? s_cv->m_replayIcon : nullptr;
  if (!icon) return;
  // The height of 0.15 feet keeps the cursor above the lines, which are raised by at most
  // kLineLift, 0.05.
  icon->setTranslation(Vec3(x, 0.15f, z));
  icon->update();
}

// The locked cursor stands still; the unlocked one turns at an outer rate of 30.
void CourtViewer::LockReplayIcon(bool locked) {
  Icon *icon = s_cv ? s_cv->m_replayIcon : nullptr;
  if (!icon) return;
  icon->setScales(locked ? 0.82f : 0.6f, locked ? 1.0f : 1.1f);
  icon->setSpinRates(0.0f, locked ? 0.0f : 30.0f);
}

void CourtViewer::DrawIcons() {
  IeRenderVU &r = s_rendVU;
  // The replay cursor is handled before the state test below, so that the early return hides the
  // player icons but not the cursor.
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
  // An arena with its own shadows still gets seat shadows if its floor is drawn first; with
  // m_bFloorFirst clear it gets none.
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
      // One shadow object serves all the seats, so each position must be set and drawn before the
      // next.
      m_seatShadow->setPos(p);
      m_seatShadow->draw(&r);
    }
  if (m_peopleShadow) DrawPeopleShadows(*m_peopleShadow, r, gameHasPhotogs(), gameHasBystanders());
  // The shot chart leaves out the ball and caster shadows, and this early exit has to turn depth
  // writes back on itself.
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
  // Every caster's texture is rendered before the first shadow is laid, so the depth-write setting
  // between the two loops covers all the laying draws.
  for (KinematicsViewer *caster : s_shadowCasters) caster->RenderShadowTexture();
  // Without an arena viewer the floor counts as not drawn first, and depth writes go on.
  r.enableDepthWrites(!(ArenaViewer::s_av && ArenaViewer::s_av->m_bFloorFirst));
  for (KinematicsViewer *caster : s_shadowCasters) caster->DrawShadow();
  r.enableDepthWrites(true);
}

// A false flag ends its loop before the first pass. The caps of 8 and kGroups hold even if the
// model counters run higher, and a null bystander group is skipped.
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

// Needs a non-null ArenaViewer::s_av, which Init has checked. Without an arena root it returns
// early, m_floorModel stays null and DrawFloor then draws nothing.
void CourtViewer::SetupFloor() {
  ArenaViewer *arena = ArenaViewer::s_av;
  if (arena->m_courtLinesTx && arena->m_courtLinesTx->bitmap())
    ColorsFromPalette(arena->m_courtLinesTx->bitmap()->palette(), m_courtColors);
  IeTransform *root = arena->m_root;
  if (!root) return;
  if (IeTransform *floor = takeGroup(root, "FLOOR")) {
    if (arena->m_bFloorFirst) s_reflStrength = 0.0f;
    m_floorModel = new FloorModel(floor);
    // The palette does not fill slot 16, so this must happen before the colours are copied for
    // CourtLines.
    m_courtColors[16] = m_floorModel->m_floorColor;
  }
  if (IeTransform *logos = takeGroup(root, "Logos")) m_logos = new Logo(logos);
  if (IeTransform *under = takeGroup(root, "LogosUnd")) m_logosUnder = new Logo(under);
  takeGroup(root, "FLOORMAR");  // never drawn
  CourtLines::CourtColorData colors;
  for (int i = 0; i < kCourtColors; ++i) colors.color[i] = m_courtColors[i];
  m_courtLines = new CourtLines(m_court, m_arenaType, &colors);
  // The composite path draws with DepthAlways, where draw order alone decides what lies on top, so
  // only the depth-tested path needs the lift.
  if (!arena->m_bFloorFirst) {
    m_courtLines->root()->setTranslation(Vec3(0.0f, kLineLift, 0.0f));
    m_courtLines->root()->update();
  }
}

void CourtViewer::Draw() {
  DrawFloor();
  DrawShadows();
}

// Without a floor model it returns before setting m_shadowsOn, which starts at 0, so the shadow
// pass is not switched on either.
void CourtViewer::DrawFloor() {
  if (!m_floorModel) return;
  IeRenderVU &r = s_rendVU;
  m_shadowsOn = 1;
  if (ArenaViewer::s_av && ArenaViewer::s_av->m_bFloorFirst) {
    DrawComposite(true);
    return;
  }
  // Until the screen stamp is built the floor is drawn straight onto the screen over its mirror
  // images, under the ordinary depth test so that the people drawn before stay in front.
  r.setDepthTest(IeRenderVU::DepthGEqual);
  m_floorModel->draw(&r, &s_camera);
  if (m_logosUnder) m_logosUnder->draw(&r);
  if (m_courtLines) {
    // Drawn over the floor under the same test, so that the people stay in front; lifted a hair so
    // that they do not fight the floor's depth.
    r.enableDepthWrites(false);
    m_courtLines->draw(&r, &s_camera);
    // CourtLines::draw leaves its colour-only write mask in force; cleared here so that later
    // draws can write alpha again.
    r.setFrameBufferMask(0);
    r.enableDepthWrites(true);
  }
  if (m_logos) m_logos->draw(&r);
  r.enableDepthWrites(false);
  DrawIcons();
  r.enableDepthWrites(true);
  // Logo::draw leaves the alpha test enabled, so it is switched off once the icons are done.
  r.enableAlphaTest(false);
  r.flushQueue(false);
}

// DepthAlways lets the floor cover whatever is already on the screen, so anything that should
// stand in front of it must be drawn afterwards. Depth writes and the DepthGEqual test are in
// force on return, whatever keepDepthWrites was.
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
