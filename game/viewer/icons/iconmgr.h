// The player icons' manager: styles, colours, off-screen arrows and name tags. So far it forwards
// the name-tag labels; the icons come with the court presentation.
#pragma once

class IconMgr {
 public:
  static void Init() {}
  static void Update() {}
  // Relabels name tag i.
  static void SetNameTag(int i, const char *name, int number);

  // The pads choosing on each side this frame: the attacking side's pass target, the defending
  // side's player (-1 none), and whether only computer players may be chosen.
  static inline int g_offPassCtrl = -1;
  static inline int g_defSelCtrl = -1;
  static inline bool g_selOffCpuOnly = false;
  static inline bool g_selDefCpuOnly = false;
};
