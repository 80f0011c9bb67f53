// The player icons' manager: styles, colours, off-screen arrows and name tags. So far it forwards
// the name-tag labels; the icons come with the court presentation.
#pragma once

class IconMgr {
 public:
  static void Init() {}
  static void Update() {}
  // Relabels name tag i.
  static void SetNameTag(int i, const char *name, int number);
};
