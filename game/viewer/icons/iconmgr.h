// The player icons' manager: every frame it decides which court player shows which floor icon in
// which controller's colour, which an arrow at the screen edge (off screen) and which a name tag,
// and hands the results to the court viewer (icons) and the overlay (arrows, tags). Court slot i
// is side i / 5, court position i % 5.
#pragma once

#include <cstdint>

#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class PlayerModel;

class IconMgr {
 public:
  static constexpr int kSlots = 10;
  static constexpr int kControllers = 8;

  IconMgr();
  virtual ~IconMgr() = default;

  // After loading: the name tags' labels.
  static void Init();
  static void InitNameTags();
  // Relabels name tag i.
  static void SetNameTag(int i, const char *name, int number);
  // The last step of the game viewer's update and replay update.
  static void Update();
  // Empties the selection mailbox.
  static void InitPassIcons();

  void ChooseStyle(int i, const PlayerModel *model);
  // The screen position (fractions 0..1 of the view, y down) and floor point of slot i; true when
  // he is off screen (then the position is clamped to the view's edge). A player at or behind the
  // camera is off screen, on the side he lies.
  static bool GetPositions(int i, const PlayerModel *model, Vec2 &screen, Vec3 &floor);
  void MoveIcon(int i, const PlayerModel *model, const Vec2 &screen, const Vec3 &floor, bool offScreen);
  void MoveNameTag(int i, const PlayerModel *model, const Vec2 &screen, bool offScreen);
  // Where on the screen's edge band the arrow toward a screen position sits, and its direction.
  static Vec2 EdgePoint(const Vec2 &screen, Vec2 &dir);

  uint32_t m_colors[kControllers];  // RGBA bytes, red lowest
  int m_colorIndex[kSlots] = {};
  int m_shown[kSlots] = {};
  int m_selecting[kSlots] = {};
  int m_type[kSlots] = {};
  int m_replayFocus = -1;  // the slot whose tag shows in a replay; the manual replay camera sets it

  // The selection mailbox, posted by the controller code during the players' update of a frame
  // and read by the next viewer update, which empties it: the attacking side's pad choosing a pass
  // receiver, the defending side's pad choosing a player to switch to (-1 none), and whether only
  // computer players may be chosen.
  static inline int g_offPassCtrl = -1;
  static inline int g_defSelCtrl = -1;
  static inline bool g_selOffCpuOnly = false;
  static inline bool g_selDefCpuOnly = false;
};

extern IconMgr g_iconMgr;
