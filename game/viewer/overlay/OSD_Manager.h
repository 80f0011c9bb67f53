// The on-screen display's regions and the defensive play-book panel's playbook.
#pragma once

#include "game/viewer/DefensivePlays.h"

class OSD_DPlaybook {
 public:
  // The defensive playbook's bytes (null: no plays).
  static void Set(unsigned char *data);

  static DefensivePlays g_defensiveplays;
};

class OSD_Manager {
 public:
  // Start-up: hands the defensive playbook's bytes to the play-book panel.
  static void Init(unsigned char *defensivePlaybook);
  // Pop-up region 0 emptied.
  static void ClearPopUps() { s_popUp[0] = nullptr; }
  // The mini scoreboard shown or not.
  static void EnableMiniScoreboard(int on) { s_miniScoreboard = on; }

  static inline const void *s_popUp[2] = {};  // the pop-up shown in each region, null none
  static inline int s_miniScoreboard = 0;
};
