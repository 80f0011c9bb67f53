// The special-animation tables: dunks, lay-ups, alley-oops, rebounds, created dunks.
#pragma once

class t_SpecialAnim {
 public:
  // Builds and sorts the tables, once at start-up after the animations are loaded.
  void Init() {}
  // The clip of a row of the rebound group of a clip set (1 big players, 2 guards); 0 until the
  // tables are built (temporary).
  int GetReboundAnimation(int clipSet, int row) const { return 0; }
};
extern t_SpecialAnim SpecialAnim;
