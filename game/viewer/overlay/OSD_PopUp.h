// The on-screen display's pop-ups: broadcast-style panels over the match, each a class of its own
// with one static instance, placed by its Set operations into a region of the OSD manager and shown
// for its lifetime. The inputs a pop-up shows are kept in static fields of its class (texts as the
// caller's pointers, not copies). Each draws itself inside the display's draw bracket.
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

  // The pieces pop-ups draw with, in the bank's colour.
  // A sprite of texture entry `image` at (x, y) from texel (ua, va) at its top-left to (ub, vb) at
  // its bottom-right; nothing when the image is missing.
  static void Sprite(int image, int x, int y, int ua, int va, int ub, int vb);
  static void Sprite(IeBitmap *bitmap, int x, int y, int ua, int va, int ub, int vb);
  // A textured quad (xa, ya)-(xb, yb) with texture corners a, b, c, d in strip order; xa above xb
  // draws it mirrored.
  static void Quad(int image, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]);
  static void Quad(IeBitmap *bitmap, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]);
  // A flat quad (xa, ya)-(xb, yb) in the bank's colour.
  static void FlatQuad(int xa, int ya, int xb, int yb);
  // A side's logo as a 128 x 128 sprite at (x, y).
  static void Logo(int side, int x, int y);
};

// A panel that keeps what it was asked to show and draws nothing.
class OSD_QuietPopUp : public OSD_PopUp {
 public:
  void VirtualDraw() override {}
};

// A player's statistic, violation or foul on the player panel: his photo, number, position and
// name, a title and a line of text on a bar in his team's colour, and his team's logo.
class OSD_PlayerStat : public OSD_PopUp {
 public:
  // Only into a free region 0: 0 and nothing stored when it is occupied; else the four inputs are
  // kept as given (pointers, not copies) and the result is 1.
  static int Set(int side, int slot, const char *title, const char *text);
  // The player's statistic over the period; the texts are formatted only when the panel is placed.
  static int SetOffense(int side, int slot, OffenseType type, PeriodType period);
  // Blocks or steals over the game; defensive rebounds show as the rebound statistic.
  static int SetDefense(int side, int slot, DefenseType type);
  static int SetViolation(int side, int slot, ViolationType type);
  // The fourth argument is not used: the count comes from the player's statistics.
  static int SetFoul(FoulType type, int side, int slot, int count);
  // The words after a statistic for the period: "this quarter", "this half" and their overtime
  // forms, empty for the game.
  static const char *GetPeriodText(int period);
  void VirtualDraw() override;

  static OSD_PlayerStat g_osdplayerstat;
  // Violation texts by kind 0..13, foul texts by kind 0..5.
  static const char *const g_apszViolation[14];
  static const char *const g_apszFoul[6];
  static const char *const g_apszInjury[32];
  static int32_t g_iHomeAway, g_iPosition;
  static const char *g_pszStat;
  static const char *g_pszInfo;
};

// One statistic of both teams on a bar symmetric about the screen's middle: the away team's logo
// and figure on the left, the home team's on the right.
class OSD_TeamStat : public OSD_PopUp {
 public:
  // Only into a free region 0; the three texts are kept as given.
  static int Set(const char *title, const char *home, const char *away);
  static int SetOffense(OffenseType type, PeriodType period);
  static int SetDefense(DefenseType type, PeriodType period);
  void VirtualDraw() override;

  static OSD_TeamStat g_osdteamstat;
  static char g_aszStat[80];
  static const char *g_pszStat;
  static const char *g_pszInfoHome;
  static const char *g_pszInfoAway;
};

// A title and a line of text for one team (team violations, time-outs) on a bar in its colour with
// its logo; always takes region 0, for the seconds of the call. The texts are the caller's.
class OSD_TeamInfo : public OSD_PopUp {
 public:
  static void Set(int side, const char *title, const char *text, float seconds);
  static void SetViolation(int side, ViolationType type);
  void VirtualDraw() override;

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

// The computer's substitution on the player panel: the incoming player, naming the one he
// replaces; takes region 0.
class OSD_CPUSubstitution : public OSD_PopUp {
 public:
  // Side, the line-up slot of the player who leaves (0..4) and of the one who comes in (5..11).
  static int Set(int side, int out, int in);
  void VirtualDraw() override;
  static OSD_CPUSubstitution g_osdcpusubstitution;
  static int32_t g_iHomeAway, g_iPosition, g_iRoster;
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
  // The value shown for the clock: any tenths count as a further second; 11 and more show 0.
  static int Shown(int seconds, int tenths);
  void VirtualDraw() override;
  static OSD_ShotClock g_osdshotclock;
};

// The attract mode's prompt, fading in and out over 180 drawn frames.
class OSD_Demo : public OSD_PopUp {
 public:
  // The prompt's alpha after `shown` drawn frames: 0 to 128 over 90 frames, back to 0 at 180.
  static int FadeAlpha(int shown);
  void VirtualDraw() override;
  static OSD_Demo g_osddemo;
};

// The offensive play-calling wheel near the bottom left: four play sets, then the four plays of
// the chosen set, with an arrow at the choice. Wheel positions: 0 up, 1 right, 2 down, 3 left.
class OSD_OPlaybook : public OSD_PopUp {
 public:
  using OSD::VirtualOperate;
  // The right stick's buttons (0x10 up, 0x20 right, 0x40 down, 0x80 left); keep 0 resets the
  // choice first. A choice locks further input out for 15 drawn frames (a play: until the reset).
  int VirtualOperate(short buttons, int keep);
  void VirtualDraw() override;
  // The playbook row of a side's team: ids from 32 on use id - 31 (as the logos do from 31); 31,
  // which no row holds, takes row 0.
  static int PlaybookRow(int side);
  // Play name `number` (0..3; another prints nothing) of set `set` in the side's row, into out
  // (17 characters).
  static const char *PlayName(int side, int set, int number, char *out);
  static OSD_OPlaybook g_osdoplaybook;
  static int32_t g_iSetSelected, g_iPlaySelected;
  static int32_t m_holdSetSelection, m_holdPlaySelection;
};

// The defensive play-calling wheel: the side's four defensive plays by name. It also keeps the
// defensive playbook.
class OSD_DPlaybook : public OSD_PopUp {
 public:
  // The defensive playbook's bytes (null: no plays).
  static void Set(unsigned char *data);
  using OSD::VirtualOperate;
  // The right stick's buttons; reset clears the choice first. No lock-out: a later push changes it.
  int VirtualOperate(short buttons, bool reset);
  void VirtualDraw() override;
  static OSD_DPlaybook g_osddplaybook;
  static DefensivePlays g_defensiveplays;
  static int32_t g_iRowSelected;
};


// One side's five players on court: position, name, hot or cold streak, fouls and an energy bar.
// Hidden during a human free throw. The side is the pop-up's m_iTeam.
class OSD_PlayerStatus : public OSD_PopUp {
 public:
  void VirtualDraw() override;
  // The green energy bar's width for a fatigue percentage: 84 pixels rested, none exhausted.
  static int EnergyWidth(int fatiguePercent);
  // "Hot", "Cold" or "-"; hot wins.
  static const char *Streak(int side, int roster);
  static OSD_PlayerStatus g_osdplayerstatus;
};

// Both sides' players in foul trouble, most fouls first, at most five a side, with the team fouls.
class OSD_FoulStats : public OSD_PopUp {
 public:
  static constexpr int kFoulCounts = 8, kListLength = 15, kRows = 5;
  void VirtualDraw() override;
  // The rows a side shows: (foul count, roster index), most fouls first, within a count in list
  // order, at most five.
  struct Row {
    int fouls, roster;
  };
  static int Rows(int side, Row out[kRows]);
  static OSD_FoulStats g_osdfoulstats;
  // [side][fouls - 1]: roster indexes of the side's players with that many fouls, ended by -1.
  static int16_t m_players[2][kFoulCounts][kListLength];
  static int16_t m_teamFouls[2];
};

// One player's free throws made, attempted and the percentage.
class OSD_FreeThrowStats : public OSD_PopUp {
 public:
  void VirtualDraw() override;
  static OSD_FreeThrowStats g_osdfreethrow;
  static int16_t g_iPosition, g_iHomeAway;
};

// A one-line practice message.
class OSD_PracticePopUp : public OSD_PopUp {
 public:
  static constexpr int kMessageChars = 40;
  void VirtualDraw() override;
  static OSD_PracticePopUp g_osdpractice;
  static char g_messageBuf[kMessageChars];
};
