// The on-screen display's pop-ups: broadcast-style panels over the match, each a class of its own
// with one static instance, placed by its Set operations into a region of the OSD manager and shown
// for its lifetime. The inputs a pop-up shows are kept in static fields of its class (texts as the
// caller's pointers, not copies). Each draws itself inside the display's draw bracket; the panels
// whose looks come later keep what they were asked to show and draw nothing yet.
#pragma once
#include <cstdint>

#include "game/ai/fouls.h"
#include "game/ai/rules.h"
#include "game/viewer/StatMgr.h"
#include "game/viewer/DefensivePlays.h"
#include "game/viewer/overlay/OSD.h"

class OSD_PopUp : public OSD {
 public:
  OSD_PopUp() = default;
  // Placed: frames left = lifetime x frame rate (truncated, 16 bits).
  void Start();

  int32_t m_bOn = 1;
  float m_fLifetime = 3.0f;  // seconds; -1 until replaced, -2 one frame
  uint16_t m_nFramesLeft = 0xFFFF;
  uint16_t m_nFramesShown = 0;
  uint16_t m_nFramesTotal = 0;

  // Position abbreviations by line-up slot.
  static const char *const g_apszLineupShort[5];

 protected:
  // A sprite of texture entry `image` at (x, y) from texel (ua, va) at its top-left to (ub, vb) at
  // its bottom-right; nothing when the image is missing.
  static void Sprite(int image, int x, int y, int ua, int va, int ub, int vb);
  // A textured quad (xa, ya)-(xb, yb) with texture corners a, b, c, d in strip order.
  static void Quad(int image, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]);
};

// The panels whose looks come with their own issue draw nothing yet; they keep what they show.
class OSD_QuietPopUp : public OSD_PopUp {
 public:
  void VirtualDraw() override {}
};

// A player's statistic, violation or foul.
class OSD_PlayerStat : public OSD_QuietPopUp {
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
class OSD_TeamStat : public OSD_QuietPopUp {
 public:
  // Only into a free region 0.
  static int SetOffense(OffenseType type, PeriodType period);
  static int SetDefense(DefenseType type, PeriodType period);

  static OSD_TeamStat g_osdteamstat;
  static int32_t g_bDefense, g_iType, g_iPeriod;
};

// A title and a line of text for one team (team violations, time-outs); always takes region 0.
class OSD_TeamInfo : public OSD_QuietPopUp {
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
  void VirtualDraw() override;
  static OSD_MediumScoreboard g_osdmediumscoreboard;
};

// The computer's substitution; takes region 0.
class OSD_CPUSubstitution : public OSD_QuietPopUp {
 public:
  static int Set(int side, int out, int in);
  static OSD_CPUSubstitution g_osdcpusubstitution;
  static int32_t g_iHomeAway, g_iOut, g_iIn;
};

// Quarter, both sides' abbreviations and points and the game clock in the top-left corner, placed
// into region 2 every frame while it is wanted.
class OSD_MiniScoreboard : public OSD_PopUp {
 public:
  void VirtualDraw() override;
  static OSD_MiniScoreboard g_osdminiscoreboard;
};

// The last ten seconds of the shot clock, drawn only while m_bOn.
class OSD_ShotClock : public OSD_PopUp {
 public:
  static void Enable(int on) { g_osdshotclock.m_bOn = on; }
  void VirtualDraw() override;
  static OSD_ShotClock g_osdshotclock;
};

// The attract mode's prompt, fading in and out over 180 drawn frames.
class OSD_Demo : public OSD_PopUp {
 public:
  void VirtualDraw() override;
  static OSD_Demo g_osddemo;
};

// The offensive play-calling wheel.
class OSD_OPlaybook : public OSD_QuietPopUp {
 public:
  using OSD::VirtualOperate;
  // The right stick's buttons and whether the chosen play is kept.
  void VirtualOperate(short buttons, int keep);
  static OSD_OPlaybook g_osdoplaybook;
  static int16_t g_buttons;
  static int32_t g_keep;
};

// The defensive play-calling wheel; it also keeps the defensive playbook.
class OSD_DPlaybook : public OSD_QuietPopUp {
 public:
  // The defensive playbook's bytes (null: no plays).
  static void Set(unsigned char *data);
  using OSD::VirtualOperate;
  // The right stick's buttons; reset clears the choice first.
  void VirtualOperate(short buttons, bool reset);
  static OSD_DPlaybook g_osddplaybook;
  static DefensivePlays g_defensiveplays;
  static int16_t g_buttons;
};

// The automatic replay's indicator.
class OSD_AutoReplay : public OSD_QuietPopUp {
 public:
  static OSD_AutoReplay g_osdautoreplay;
};
