// The on-screen display's five regions: which pop-up each shows, how long, and the switches the
// shell, the match and the camera director use to place the permanent ones.
#pragma once

#include <cstdint>

#include "game/viewer/overlay/OSD_PopUp.h"

class OSD_Manager {
 public:
  enum RegionType { RegionGeneral = 0, RegionRegion1 = 1, RegionMiniScoreboard = 2, RegionShotClock = 3,
                    RegionRegion4 = 4, kRegions = 5 };
  enum SetType { SetReplace = 0, SetKeep = 1 };

  // Start-up: the regions emptied, the mini scoreboard off; hands the defensive playbook's bytes to
  // the play-calling wheel.
  static void Init(unsigned char *defensivePlaybook);
  // Keep leaves an occupied region alone (0); otherwise the region takes the pop-up (null empties
  // it), a pop-up is started, and the result is 1.
  static int Set(RegionType region, OSD_PopUp *popUp, SetType type);
  static OSD_PopUp *Get(RegionType region);
  // Pop-up region 0 emptied.
  static void ClearPopUps() { Set(RegionGeneral, nullptr, SetReplace); }
  // Once a frame: the shot clock's switch and the placed pop-ups operated, except while a layer is
  // on the display's stack or a replay plays.
  static void Update();
  // The shot-clock pop-up on under 10 seconds.
  static void UpdateShotClock();
  // Once a frame, last in the overlay: the attract prompt, the replay indicator, the regions' pop-ups
  // with their lifetimes counted (not during a replay, a layer or the pre-game), then the top layer.
  static void Draw();
  static void EnableShotClock(int on);
  static void EnableMiniScoreboard(int on);
  static void EnableOPlaybook(int on, short buttons, int keep, int side, int timed);
  static void EnableDPlaybook(int on, short buttons, int side, int timed);
  static void EnableAutoReplay(int on) { s_autoReplay = on; }
  // Pre-game: no region pop-ups drawn; 1 also takes the mini scoreboard and the shot clock away.
  static void SetPreGame(int on);

  static OSD_PopUp *g_aposdpopup[kRegions];
  static int32_t s_autoReplay;
  static int32_t s_pregame;  // pre-game: region pop-ups are not drawn
};
