// The on-screen display's shared helpers.
#pragma once

class OSD {
 public:
  // The start-up loading of the display; so far the menus: the menu package is opened, made the
  // texture source and the menu system's screen package, and the menu system initialised; the
  // package is released at the end.
  static void Init();
  // The menu system's top screen.
  static void DrawMenu();

  // The roster index of the player at a line-up slot (0..11) of the side; -1 for a slot outside
  // the line-up.
  static int GetPlayerIndex(int slot, int side);
};
