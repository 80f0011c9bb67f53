/*
 * Decides each frame which floor icons, off-screen arrows and name tags the players get, and
 * passes the result to the court and overlay viewers. In live play ChooseStyle fills the per-slot
 * arrays and GetPositions projects the floor point before MoveIcon uses both. In a replay the
 * icons are left as they are and only the tags are handled. Update ends by clearing the
 * controllers that are choosing a pass or a defender, so they must be set again before the next
 * call.
 */
#include "game/viewer/icons/iconmgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/court/CourtViewer.h"
#include "game/viewer/icons/Icon.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/graphics/Camera.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"

IconMgr g_iconMgr;

namespace {

// Red is in the lowest byte: rgba(0, 153, 0, 160) is 0xA0009900, and colorOf turns its green back
// into 153 / 255 = 0.6.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

constexpr uint32_t kControllerColors[IconMgr::kControllers] = {
    rgba(0, 153, 0, 160),   rgba(0, 0, 230, 160),    rgba(179, 0, 0, 160),   rgba(128, 128, 0, 160),
    rgba(0, 204, 204, 160), rgba(179, 179, 179, 160), rgba(179, 64, 0, 160), rgba(204, 0, 204, 160),
};
// The colour index by court position when exactly one person plays.
constexpr int soloColor[5] = {1, 2, 4, 7, 0};

// Below this depth (feet) a point is at or behind the camera.
constexpr float kMinDepth = 0.0001f;

ColorRGBA colorOf(uint32_t word) {
  return ColorRGBA(float(word & 0xFF) / 255.0f, float(word >> 8 & 0xFF) / 255.0f, float(word >> 16 & 0xFF) / 255.0f,
                   float(word >> 24 & 0xFF) / 255.0f);
}

// Roster slot of the player at court position p of a side (the line-up's entry), p itself without
// a block.
int rosterSlot(int side, int p) {
  if (!overlay) return p;
  const int slot = overlay->m_teamInfo[side].m_lineup[p];
  return slot >= 0 && slot < kRosterSize ? slot : p;
}

}  // namespace

IconMgr::IconMgr() { std::copy(std::begin(kControllerColors), std::end(kControllerColors), m_colors); }

void IconMgr::Init() { InitNameTags(); }

void IconMgr::InitNameTags() {
  if (!overlay) return;
  for (int i = 0; i < PlayerModel::s_numPlayers && i < kSlots; ++i) {
    const int side = i / 5;
    const GamePlayerData &player = overlay->m_playerInfo[side][rosterSlot(side, i % 5)];
    // The stored name may fill its field without a terminator, so the precision limits the read
    // and the buffer has one byte more.
    char name[sizeof player.m_nameText + 1] = {};
    std::snprintf(name, sizeof name, "%.*s", int(sizeof player.m_nameText), player.m_nameText);
    OverlayViewer::SubNametag(i, name, player.m_shirtNumber);
  }
}

void IconMgr::SetNameTag(int i, const char *name, int number) { OverlayViewer::SubNametag(i, name, number); }

void IconMgr::InitPassIcons() {
  g_offPassCtrl = -1;
  g_defSelCtrl = -1;
}

void IconMgr::Update() {
  if (PlayerModel::s_numPlayers <= 0) {
    InitPassIcons();
    return;
  }
  const bool replaying = (BaseViewer::s_stateFlags & (BaseViewer::StateReplay | BaseViewer::StateUserReplay)) != 0;
  const bool tags = Options && Options->m_option[LowmemGameOptions::IconsAndTags] != 0;
  for (int i = 0; i < PlayerModel::s_numPlayers && i < kSlots; ++i) {
    const PlayerModel *model = &PlayerModel::s_aplayermodel[i];
    Vec2 screen;
    Vec3 floor;
    if (!replaying) {
      g_iconMgr.ChooseStyle(i, model);
      const bool off = GetPositions(i, model, screen, floor);
      g_iconMgr.MoveIcon(i, model, screen, floor, off);
      if (tags) g_iconMgr.MoveNameTag(i, model, screen, off);
    } else {
      const bool off = GetPositions(i, model, screen, floor);
      if (tags) g_iconMgr.MoveNameTag(i, model, screen, off);
    }
    if (!tags) OverlayViewer::DisableNametag(i);
  }
  InitPassIcons();
}

// A computer player gets an icon only while a controller is choosing on his side. With controller
// 0 choosing a pass, a computer attacker in slot 3 gets type 3 and colour 0; if just one person
// plays, his colour is soloColor[3] = 7 instead. A person's icon keeps his own controller's colour
// throughout.
void IconMgr::ChooseStyle(int i, const PlayerModel *model) {
  m_shown[i] = 0;
  m_selecting[i] = 0;
  const int controller = model->m_iconController;
  const bool human = controller >= 0;
  const bool offense = model->m_iconOffense != 0;
  bool selDef = g_defSelCtrl >= 0 && !offense;
  bool selOff = g_offPassCtrl >= 0 && offense;
  if (human) {
    if (g_selOffCpuOnly) selOff = false;
    if (g_selDefCpuOnly) selDef = false;
  }
  const int chooser = selOff ? g_offPassCtrl : selDef ? g_defSelCtrl : -1;
  m_colorIndex[i] = human ? controller : chooser;
  if (!human && !selOff && !selDef) return;
  m_shown[i] = 1;
  m_selecting[i] = selOff || selDef;
  m_type[i] = i % 5;
  if (!human && PlayerModel::s_numHumans == 1) m_colorIndex[i] = soloColor[i % 5];
  if (!human) return;
  // A person has the button picture only while another controller is choosing and, on offence, he
  // is without the ball. Otherwise he gets his own marker, 5, 6 or 7.
  if (offense) {
    if (model->m_iconHasBall)
      m_type[i] = 6;
    else if (!(selOff && chooser != controller))
      m_type[i] = 5;
  } else if (!(selDef && chooser != controller)) {
    m_type[i] = 7;
  }
}

// The screen runs from 0 to 1 with y downward, and true means off screen. With a horizontal field
// of 90 degrees and a depth of 10, x = 5 gives 0.75; x = 15 is clamped to 10, which gives 1.0 and
// true.
bool IconMgr::GetPositions(int, const PlayerModel *model, Vec2 &screen, Vec3 &floor) {
  floor = model->GetModelLocation();
  floor.y = 0.0f;
  const IeCamera &cam = BaseViewer::s_camera;
  const Vec4 h = Vec4(floor.x, floor.y, floor.z, 1.0f) * cam.viewMatrix();
  const float right = std::tan(cam.horizontalFov() * 0.5f * kPi / 180.0f), left = -right;
  const float bottom = std::tan(cam.verticalFov() * 0.5f * kPi / 180.0f), top = -bottom;
  if (h.z <= kMinDepth) {
    // At or behind the camera: off screen, toward the side he lies on (straight behind: below).
    Vec2 d(h.x, h.y);
    const float l = std::sqrt(d.x * d.x + d.y * d.y);
    d = l > 0.000001f ? d * (1.0f / l) : Vec2(0.0f, 1.0f);
    // Stretches the longer component to 0.5, which puts the point on the screen's border:
    // direction (0.6, 0.8) gives k = 0.625 and the point (0.875, 1.0).
    const float k = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    screen = Vec2(0.5f + d.x * k, 0.5f + d.y * k);
    return true;
  }
  const float x = std::clamp(h.x, left * h.z, right * h.z);
  const float y = std::clamp(h.y, top * h.z, bottom * h.z);
  screen = Vec2((x - left * h.z) / ((right - left) * h.z), (y - top * h.z) / ((bottom - top) * h.z));
  return x != h.x || y != h.y;
}

// Follows the line from the screen's centre through the point to a frame 0.05 inside the edges.
// For (1.0, 0.75) the direction is mostly sideways, so x becomes 0.95 and y 0.5 + 0.45 * 0.5 =
// 0.725. dir comes back as a unit vector, or as zero at the centre.
Vec2 IconMgr::EdgePoint(const Vec2 &screen, Vec2 &dir) {
  Vec2 d = screen - Vec2(0.5f, 0.5f);
  const float l = std::sqrt(d.x * d.x + d.y * d.y);
  d = l < 0.000001f ? Vec2(0.0f, 0.0f) : d * (1.0f / l);
  dir = d;
  if (d.x == 0.0f && d.y == 0.0f) return Vec2(0.5f, 0.95f);  // no direction: the bottom edge
  if (std::fabs(d.x) <= std::fabs(d.y))
    return Vec2(0.5f + 0.45f * d.x / std::fabs(d.y), d.y > 0.0f ? 0.95f : 0.05f);
  return Vec2(d.x > 0.0f ? 0.95f : 0.05f, 0.5f + 0.45f * d.y / std::fabs(d.x));
}

// Each path turns off the marker it does not use, so a player's icon and arrow are not left on
// together. A computer player holding the ball gets neither.
void IconMgr::MoveIcon(int i, const PlayerModel *model, const Vec2 &screen, const Vec3 &floor, bool offScreen) {
  if (!m_shown[i]) {
    OverlayViewer::DisablePassArrow(i);
    CourtViewer::EnableIcon(i, false);
    return;
  }
  Vec2 dir;
  const Vec2 edge = EdgePoint(screen, dir);
  const bool human = model->m_iconController >= 0;
  const bool byOther = m_selecting[i] && !model->m_iconHasBall;
  if (!(human || byOther)) {
    CourtViewer::EnableIcon(i, false);
    OverlayViewer::DisablePassArrow(i);
    return;
  }
  const int index = m_colorIndex[i];
  // An index outside the colour table gives word 0, black with zero alpha.
  const uint32_t word = index >= 0 && index < kControllers ? m_colors[index] : 0;
  if (!offScreen) {
    ColorRGBA c = colorOf(word);
    CourtViewer::UpdateIcon(i, floor, c, Icon::IconType(m_type[i]), model->m_energy, model->m_turboInUse ? 3.0f : 1.0f);
    OverlayViewer::DisablePassArrow(i);
  } else {
    CourtViewer::EnableIcon(i, false);
    OverlayViewer::UpdatePassArrow(i, edge, dir, word, byOther);
  }
}

void IconMgr::MoveNameTag(int i, const PlayerModel *model, const Vec2 &screen, bool) {
  const bool replaying = (BaseViewer::s_stateFlags & (BaseViewer::StateReplay | BaseViewer::StateUserReplay)) != 0;
  const bool human = !replaying && model->m_iconController >= 0;
  const bool shown = replaying ? i == m_replayFocus : human || model->m_iconHasBall;
  if (!shown) {
    OverlayViewer::DisableNametag(i);
    return;
  }
  const int side = i / 5, slot = rosterSlot(side, i % 5);
  // The hot and cold tables go by roster slot, not court position. Cold is tested first and wins
  // over hot; a player who is neither gets 0.5.
  const float heat = GameGlobals::g_aabyPlayerCold[side][slot] ? 0.0f : GameGlobals::g_aabyPlayerHot[side][slot] ? 1.0f : 0.5f;
  OverlayViewer::UpdateNametag(human, i, screen, heat, model->m_energy, model->m_turbo);
}
