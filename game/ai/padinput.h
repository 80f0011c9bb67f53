// What the control handlers read of one pad in a tick.
#pragma once

#include "game/ai/cammgr.h"
#include "libraries/utilities/ul_pad.h"

class t_Player;

struct PadRead {
  static constexpr int kRightStick = 0, kLeftStick = 1;

  explicit PadRead(int pad) : pad(ulpadMgr.m_pad[pad]) {}
  bool Pressed(unsigned mask) const { return pad.m_newPress & mask; }
  bool Held(unsigned mask) const { return pad.m_held & mask; }
  bool Released(unsigned mask) const { return pad.m_released & mask; }
  // Held in this sample and the n - 1 before (15 at most).
  bool HeldFor(unsigned short mask, int n) { return pad.GetButtonHold(mask, n) != 0; }
  // Released this tick after 1 to n ticks; the history is then cleared.
  bool TappedWithin(unsigned short mask, int n) { return pad.GetButtonTap(mask, n) != 0; }
  // The court heading the left stick points to from the camera, and its magnitudes.
  float Heading() const { return CameraMgr.GetRelDir(pad.m_leftDir); }
  float Mag() const { return pad.m_leftMag; }
  float LastMag() { return pad.GetMagHistory(kLeftStick, 1); }
  // The rest of the tick sees no new presses.
  void Consume() { pad.m_newPress = 0; }

  ulPad &pad;
};

// The icon a button newly pressed with L2 held chooses, tested triangle 4, square 3, circle 1,
// cross 0, R2 2; -1 none.
int IconPressed(const PadRead &in);

// L2 held by a person's player: the switch icons show (unless the pad's pop-up is up), and a button
// newly pressed moves the pad to that icon's team-mate; the press is then used up.
void IconSwitch(t_Player *p, int pad, PadRead &in);
