#include "game/viewer/court/CourtViewer.h"

#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/court/FloorModel.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"

namespace {

// The share of the frame buffer (the reflections) added under the floor.
float s_reflStrength = 0.15f;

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
  return true;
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
}

void CourtViewer::Draw() { DrawFloor(); }

void CourtViewer::DrawFloor() {
  if (!m_floorModel) return;
  IeRenderVU &r = s_rendVU;
  if (ArenaViewer::s_av && ArenaViewer::s_av->m_bFloorFirst) {
    DrawComposite(true);
    return;
  }
  // Until the screen stamp is built the floor is drawn straight onto the screen over its mirror
  // images, under the ordinary depth test so that the people drawn before stay in front.
  r.setDepthTest(IeRenderVU::DepthGEqual);
  m_floorModel->draw(&r, &s_camera);
  if (m_logosUnder) m_logosUnder->draw(&r);
  if (m_logos) m_logos->draw(&r);
  r.enableAlphaTest(false);
  r.flushQueue(false);
}

void CourtViewer::DrawComposite(bool keepDepthWrites) {
  IeRenderVU &r = s_rendVU;
  if (!keepDepthWrites) r.enableDepthWrites(false);
  r.setDepthTest(IeRenderVU::DepthAlways);
  m_floorModel->draw(&r, &s_camera);
  if (m_logosUnder) m_logosUnder->draw(&r);
  if (m_logos) m_logos->draw(&r);
  r.enableAlphaTest(false);
  r.enableDepthWrites(true);
  r.setDepthTest(IeRenderVU::DepthGEqual);
}
