// The on-screen display's pop-ups: broadcast-style panels over the match, each a class of its own
// with one static instance, placed by its Set operations into a region of the OSD manager and shown
// for its lifetime. The inputs a pop-up shows are kept in static fields of its class (texts as the
// caller's pointers, not copies). What a panel looks like comes with the panels themselves; here
// each keeps what it was asked to show.
#pragma once
#include <cstdint>

#include "game/ai/fouls.h"
#include "game/ai/rules.h"
#include "game/viewer/StatMgr.h"

class OSD_PopUp {
 public:
  OSD_PopUp() = default;
  virtual ~OSD_PopUp() {}
  // Placed: frames left = lifetime x frame rate (truncated, 16 bits).
  void Start();
  // One drawn frame; nothing drawn yet.
  virtual void Draw() {}

  int32_t m_iTeam = 0;
  int32_t m_bDone = 0;
  int32_t m_bOn = 1;
  float m_fLifetime = 3.0f;  // seconds; -1 until replaced, -2 one frame
  uint16_t m_nFramesLeft = 0xFFFF;
  uint16_t m_nFramesShown = 0;
  uint16_t m_nFramesTotal = 0;
};

// A player's statistic, violation or foul.
class OSD_PlayerStat : public OSD_PopUp {
 public:
  enum Kind { KindText = 0, KindOffense = 1, KindDefense = 2, KindViolation = 3, KindFoul = 4 };
  // Only into a free region 0: 0 and nothing stored when it is occupied.
  static int Set(int side, int slot, const char *title, const char *text);
  static int SetOffense(int side, int slot, OffenseType type, PeriodType period);
  static int SetDefense(int side, int slot, DefenseType type);
  static int SetViolation(int side, int slot, ViolationType type);
  static int SetFoul(FoulType type, int side, int slot, int count);

  static OSD_PlayerStat g_osdplayerstat;
  // Violation texts by kind 0..13.
  static const char *const g_apszViolation[14];
  static int32_t g_iHomeAway, g_iSlot, g_iKind, g_iType, g_iPeriod;
  static const char *g_pszTitle;
  static const char *g_pszInfo;
};

// One statistic of both teams.
class OSD_TeamStat : public OSD_PopUp {
 public:
  // Only into a free region 0.
  static int SetOffense(OffenseType type, PeriodType period);
  static int SetDefense(DefenseType type, PeriodType period);

  static OSD_TeamStat g_osdteamstat;
  static int32_t g_bDefense, g_iType, g_iPeriod;
};

// A title and a line of text for one team (team violations, time-outs); always takes region 0.
class OSD_TeamInfo : public OSD_PopUp {
 public:
  static void Set(int side, const char *title, const char *text, float seconds);
  static void SetViolation(int side, ViolationType type);

  static OSD_TeamInfo g_osdteaminfo;
  static int32_t g_iHomeAway;
  static const char *g_pszTitle;
  static const char *g_pszInfo;
};

// The score along the bottom of the screen; only into a free region 0.
class OSD_MediumScoreboard : public OSD_PopUp {
 public:
  static int Set();
  static OSD_MediumScoreboard g_osdmediumscoreboard;
};

// The computer's substitution; takes region 0.
class OSD_CPUSubstitution : public OSD_PopUp {
 public:
  static int Set(int side, int out, int in);
  static OSD_CPUSubstitution g_osdcpusubstitution;
  static int32_t g_iHomeAway, g_iOut, g_iIn;
};
