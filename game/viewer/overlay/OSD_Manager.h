// The on-screen display's regions and the defensive play-book panel's playbook.
#pragma once

#include "game/viewer/DefensivePlays.h"

class OSD_PopUp;

class OSD_DPlaybook {
 public:
  // The defensive playbook's bytes (null: no plays).
  static void Set(unsigned char *data);

  static DefensivePlays g_defensiveplays;
};

class OSD_Manager {
 public:
  enum RegionType { RegionGeneral = 0, RegionRegion1 = 1, RegionMiniScoreboard = 2, RegionShotClock = 3,
                    RegionRegion4 = 4, kRegions = 5 };
  enum SetType { SetReplace = 0, SetKeep = 1 };

  // Start-up: the regions emptied; hands the defensive playbook's bytes to the play-book panel.
  static void Init(unsigned char *defensivePlaybook);
  // Keep leaves an occupied region alone (0); otherwise the region takes the pop-up (null empties
  // it), a pop-up is started, and the result is 1.
  static int Set(RegionType region, OSD_PopUp *popUp, SetType type);
  static OSD_PopUp *Get(RegionType region);
  // Pop-up region 0 emptied.
  static void ClearPopUps() { Set(RegionGeneral, nullptr, SetReplace); }
  // Every placed pop-up drawn once, its lifetime counted; a region empties when it runs out.
  static void Draw();
  // The mini scoreboard shown or not.
  static void EnableMiniScoreboard(int on) { s_miniScoreboard = on; }

  static OSD_PopUp *g_aposdpopup[kRegions];
  static int32_t s_pregame;  // pre-game: region pop-ups are not drawn
  static inline int s_miniScoreboard = 0;
};
