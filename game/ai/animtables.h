// The special-animation tables: dunks, lay-ups, alley-oops, rebounds, created dunks.
#pragma once

class t_SpecialAnim {
 public:
  // Builds and sorts the tables, once at start-up after the animations are loaded.
  void Init() {}
};
extern t_SpecialAnim SpecialAnim;
