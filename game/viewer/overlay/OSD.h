// The on-screen display's shared helpers.
#pragma once

class OSD {
 public:
  // The roster index of the player at a line-up slot (0..11) of the side; -1 for a slot outside
  // the line-up.
  static int GetPlayerIndex(int slot, int side);
};
