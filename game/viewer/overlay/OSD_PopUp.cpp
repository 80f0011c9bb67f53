/*
 * Fills and draws the display's pop-up panels: scoreboards, shot clock, statistics, fouls,
 * substitutions and play-calling wheels. A typical Set method asks OSD_Manager for the general
 * region, then leaves side, slot and text pointers in static fields; VirtualDraw reads them on
 * later frames and builds the panel from sprites, stretched quads and text through the shared
 * PolyBank and Text. Texts that outlive a frame sit in the last parts of OSD::g_aszBuf, so they
 * are written after the region is won. The wheels also keep their selection in static fields,
 * changed by VirtualOperate and shown by VirtualDraw.
 */
#include "game/viewer/overlay/OSD_PopUp.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/ai/gameglobals.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/BaseViewer.h"
#include "game/ai/playcoach.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/player/Uniform.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/fonts.h"
#include "libraries/utilities/utillib.h"
#include "platform/host/trace.h"

// Each pop-up is one static object, and what it shows is static too. The text fields are borrowed
// pointers, so the characters they point to must last as long as the pop-up is up.
OSD_PlayerStat OSD_PlayerStat::g_osdplayerstat;
int32_t OSD_PlayerStat::g_iHomeAway = 0, OSD_PlayerStat::g_iPosition = 0;
const char *OSD_PlayerStat::g_pszStat = nullptr;
const char *OSD_PlayerStat::g_pszInfo = nullptr;
OSD_TeamStat OSD_TeamStat::g_osdteamstat;
char OSD_TeamStat::g_aszStat[80];
const char *OSD_TeamStat::g_pszStat = nullptr;
const char *OSD_TeamStat::g_pszInfoHome = nullptr;
const char *OSD_TeamStat::g_pszInfoAway = nullptr;
OSD_TeamInfo OSD_TeamInfo::g_osdteaminfo;
int32_t OSD_TeamInfo::g_iHomeAway = 0;
const char *OSD_TeamInfo::g_pszTitle = nullptr;
const char *OSD_TeamInfo::g_pszInfo = nullptr;
OSD_MediumScoreboard OSD_MediumScoreboard::g_osdmediumscoreboard;
OSD_CPUSubstitution OSD_CPUSubstitution::g_osdcpusubstitution;
int32_t OSD_CPUSubstitution::g_iHomeAway = 0, OSD_CPUSubstitution::g_iPosition = 0, OSD_CPUSubstitution::g_iRoster = 0;
OSD_MiniScoreboard OSD_MiniScoreboard::g_osdminiscoreboard;
OSD_ShotClock OSD_ShotClock::g_osdshotclock;
OSD_Demo OSD_Demo::g_osddemo;
OSD_OPlaybook OSD_OPlaybook::g_osdoplaybook;
// -1 means nothing chosen yet; otherwise a wheel position from 0 to 3.
int32_t OSD_OPlaybook::g_iSetSelected = -1, OSD_OPlaybook::g_iPlaySelected = -1;
// Holds in frames: while one is above 0 the wheel shows the choice just made and takes no further
// direction.
int32_t OSD_OPlaybook::m_holdSetSelection = 0, OSD_OPlaybook::m_holdPlaySelection = 0;
OSD_DPlaybook OSD_DPlaybook::g_osddplaybook;
DefensivePlays OSD_DPlaybook::g_defensiveplays;
int32_t OSD_DPlaybook::g_iRowSelected = -1;

// Indexed by line-up slot, so the order is that of the first five slots: slot 2 is the centre.
const char *const OSD_PopUp::g_apszLineupShort[5] = {"PG", "SF", "C", "SG", "PF"};

// The ViolationType value is the index, so the entries must stay in the enum's order.
// ViolationText checks against a literal 14, which has to change with the length.
const char *const OSD_PlayerStat::g_apszViolation[14] = {
    "24 second violation",      "8 second violation",       "5 second violation", "Back to basket violation",
    "Offense in key violation", "Defense in key violation", "Shot clock violation", "Out of bounds",
    "Out of bounds",            "Backcourt violation",      "Delay of game",        "Traveling",
    "Goaltending",              "Freethrow violation"};

namespace {
// A kind outside the table has no text.
const char *ViolationText(int type) { return type >= 0 && type < 14 ? OSD_PlayerStat::g_apszViolation[type] : ""; }
}  // namespace

void OSD_PopUp::Start() {
  // Seconds times frame rate: at 60 frames a second a lifetime of 0.5 gives 30. The markers -1 and
  // -2 give negative numbers that wrap in the 16-bit count, which does no harm because
  // OSD_Manager::Draw tests the lifetime before it touches the count.
  const int frames = int(m_fLifetime * float(BaseViewer::s_frameRate));
  m_nFramesLeft = m_nFramesTotal = uint16_t(frames);
}

namespace {
// An entry outside the table and an image that was not loaded both come out null, and Sprite and
// Quad then draw nothing, so a missing picture leaves a gap in the panel.
IeBitmap *image(int entry) { return entry >= 0 && entry < OSD::kBitmaps ? OSD::g_pBitmap[entry] : nullptr; }
}  // namespace

void OSD_PopUp::Sprite(int entry, int x, int y, int ua, int va, int ub, int vb) { Sprite(image(entry), x, y, ua, va, ub, vb); }

// Draws part of an image unstretched, with its corner at x, y. The callers pass the larger v first
// because texture rows are counted upwards here: the high v lands on the panel's top edge, as in
// the corner tables for Quad.
void OSD_PopUp::Sprite(IeBitmap *bitmap, int x, int y, int ua, int va, int ub, int vb) {
  if (!bitmap) return;
  g_ppolybank->SetTexture(bitmap);
  g_ppolybank->SetSpriteRect(ua, va, ub, vb);
  g_ppolybank->DrawSPRT(Point{int16_t(x), int16_t(y)});
}

void OSD_PopUp::Quad(int entry, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]) {
  Quad(image(entry), xa, ya, xb, yb, corners);
}

// Stretches part of an image over a rectangle. The corners table and the points share one order:
// (xa,ya), (xb,ya), (xa,yb), (xb,yb). Passing xa greater than xb mirrors the image, which the
// two-team panels use to build their left half from the pieces of the right half.
void OSD_PopUp::Quad(IeBitmap *bitmap, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]) {
  if (!bitmap) return;
  g_ppolybank->SetTexture(bitmap);
  for (int i = 0; i < 4; ++i) g_ppolybank->m_uv[i][0] = corners[i][0], g_ppolybank->m_uv[i][1] = corners[i][1];
  QuadCoords q;
  q.p[0] = {int16_t(xa), int16_t(ya)};
  q.p[1] = {int16_t(xb), int16_t(ya)};
  q.p[2] = {int16_t(xa), int16_t(yb)};
  q.p[3] = {int16_t(xb), int16_t(yb)};
  g_ppolybank->DrawFT4(q);
}

// Same corner order as Quad, but untextured and in the bank's current colour, which the caller
// sets first.
void OSD_PopUp::FlatQuad(int xa, int ya, int xb, int yb) {
  QuadCoords q;
  q.p[0] = {int16_t(xa), int16_t(ya)};
  q.p[1] = {int16_t(xb), int16_t(ya)};
  q.p[2] = {int16_t(xa), int16_t(yb)};
  q.p[3] = {int16_t(xb), int16_t(yb)};
  g_ppolybank->DrawF4(q);
}

// A side other than 1 gets the home logo. The logo is tinted by the bank's colour, so panels that
// draw in team colours go back to white before calling this.
void OSD_PopUp::Logo(int side, int x, int y) { Sprite(side == 1 ? kAwayLogo : kHomeLogo, x, y, 0, 127, 127, 0); }

namespace {

// On the GS 128 is the neutral level: a texture modulated by it keeps its own colours, and an
// alpha of 128 is opaque.
constexpr UniColor kWhite{128, 128, 128, 128}, kBlack{0, 0, 0, 128};
// Indexes into OSD::g_pBitmap, as are the other image constants further down.
constexpr int kMiniScoreImage = 2, kMediumScoreImage = 4, kDemoImage = 9;

// Leaves the horizontal alignment as the caller set it, unlike print, so set m_hAlign before
// calling. The spacing and colour it changes are among the fields that the draw bracket saves.
void printFixed(const char *text, int x, int y, int spacing, UniColor colour) {
  Text &t = *OSD::g_ptext;
  t.m_fixedSpacing = spacing;
  t.m_color = colour;
  t.PrintFixed(x, y, text);
}

void print(const char *text, int x, int y, int hAlign, UniColor colour) {
  Text &t = *OSD::g_ptext;
  t.m_hAlign = hAlign;
  t.m_color = colour;
  t.Print(float(x), float(y), text);
}

// Null before the team table exists; the callers then print an empty name.
const TeamRecord *teamRecord(int side) { return TeamInfo ? &TeamInfo[side] : nullptr; }

// A side's name on the medium scoreboard: the nickname of a league club, the city of the others.
void sideName(int side, char *out, size_t size) {
  const TeamRecord *t = teamRecord(side);
  // Ids 0 to 28 give the nickname, and 29 and up the city; without an overlay the city is used as
  // well.
  const bool league = overlay && overlay->m_teamId[side] < 29;
  // The precision stops both the read and the copy after 14 characters, so a name that fills its
  // field without a terminator is still handled.
  std::snprintf(out, size, "%.*s", 14, t ? (league ? t->m_nickname : t->m_city) : "");
  upper(out);
}

}  // namespace

// The strip is made of three unstretched sprites with two stretched quads between them. The left
// sprite starts at 32 and spans u 0 to 22, so the next piece begins at 55; that quad spreads u 22
// to 24 over 28 pixels. Moving one piece means moving its neighbours. Side 1 is on the upper row
// and side 0 on the lower.
void OSD_MiniScoreboard::VirtualDraw() {
  static const uint16_t kMiddle[4][2] = {{22, 128}, {24, 128}, {22, 0}, {24, 0}};
  static const uint16_t kPoints[4][2] = {{56, 128}, {83, 128}, {56, 0}, {83, 0}};
  g_ppolybank->m_color = kWhite;
  Sprite(kMiniScoreImage, 32, 15, 0, 128, 22, 0);
  Quad(kMiniScoreImage, 55, 15, 83, 143, kMiddle);
  Sprite(kMiniScoreImage, 83, 15, 43, 128, 57, 0);
  Quad(kMiniScoreImage, 98, 15, 135, 143, kPoints);
  Sprite(kMiniScoreImage, 135, 15, 83, 128, 128, 0);

  Text &t = *g_ptext;
  // The draw bracket does not save the alignments, so the panels that change the vertical one put
  // it back themselves.
  const int vAlign = t.m_vAlign;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_dropShadow = 0;
  t.m_hAlign = 0;
  t.m_vAlign = 0;
  char points[2][16];
  for (int side = 0; side < 2; ++side) std::snprintf(points[side], sizeof points[side], "%d", GameGlobals::GetPoints(side));
  char abbreviation[2][8];
  for (int side = 0; side < 2; ++side) {
    const TeamRecord *r = teamRecord(side);
    // Six characters and the terminator fit the 8-byte buffer.
    std::snprintf(abbreviation[side], sizeof abbreviation[side], "%.*s", 6, r ? r->m_abbreviation : "");
  }
  printFixed(OSD::GetQuarterString(OSD::QuarterShort), 62, 87, 7, kWhite);
  printFixed(points[1], 112, 42, 7, kBlack);
  printFixed(points[0], 112, 64, 7, kBlack);
  printFixed(abbreviation[1], 62, 42, 10, kWhite);
  printFixed(abbreviation[0], 62, 64, 10, kWhite);
  printFixed(OSD::GetTimeString(), 112, 87, 10, kWhite);
  t.m_vAlign = vAlign;
}

void OSD_MediumScoreboard::VirtualDraw() {
  // Both columns have u 13, so a single texel column is smeared across the 90 pixels from 106 to
  // 196.
  static const uint16_t kFill[4][2] = {{13, 121}, {13, 121}, {13, 0}, {13, 0}};
  static const uint16_t kNames[4][2] = {{26, 121}, {47, 121}, {26, 0}, {47, 0}};
  static const uint16_t kClock[4][2] = {{100, 121}, {109, 121}, {100, 0}, {109, 0}};
  g_ppolybank->m_color = kWhite;
  Sprite(kMediumScoreImage, 92, 323, 0, 121, 13, 0);
  Quad(kMediumScoreImage, 106, 323, 196, 445, kFill);
  Sprite(kMediumScoreImage, 196, 323, 13, 121, 26, 0);
  Quad(kMediumScoreImage, 210, 323, 257, 445, kNames);
  Sprite(kMediumScoreImage, 257, 323, 46, 121, 100, 0);
  Quad(kMediumScoreImage, 311, 323, 410, 445, kClock);
  Sprite(kMediumScoreImage, 410, 323, 109, 121, 247, 0);

  Text &t = *g_ptext;
  const int vAlign = t.m_vAlign;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_dropShadow = 0;
  t.m_vAlign = 0;
  // These are the parts of the shared buffer that hold text for one frame's drawing; other panels
  // write over them.
  char *away = g_aszBuf, *home = g_aszBuf + 48, *points = g_aszBuf + 96;
  sideName(1, away, 48);
  sideName(0, home, 48);
  print(OSD::GetQuarterString(OSD::QuarterLong), 112, 333, 1, kWhite);
  print(away, 112, 359, 1, kWhite);
  print(home, 112, 389, 1, kWhite);
  // The print calls above left the alignment at 1, and printFixed does not set its own.
  t.m_hAlign = 0;
  printFixed(OSD::GetTimeString(), 367, 373, 9, kWhite);
  // One buffer serves both scores, so the first has to be printed before the second is formatted.
  std::snprintf(points, 48, "%d", GameGlobals::GetPoints(1));
  print(points, 285, 359, 0, kBlack);
  std::snprintf(points, 48, "%d", GameGlobals::GetPoints(0));
  print(points, 285, 389, 0, kBlack);
  t.m_vAlign = vAlign;
}

// Rounds the time up to whole seconds, so the panel reaches 0 when the clock really is at 0. For
// 9.1 seconds (90 + 1 + 9) / 10 gives 10, for 9.0 it gives 9, and for 0.1 it gives 1. Results of
// 11 or more become 0, so the caller has at most 10 to draw.
int OSD_ShotClock::Shown(int seconds, int tenths) {
  const int n = (seconds * 10 + tenths + 9) / 10;
  return n >= 11 ? 0 : n;
}

void OSD_ShotClock::VirtualDraw() {
  // The last whole second that was sounded, kept between frames so that a second sounds once
  // although several frames are drawn during the same tenth. 0 means that no countdown has been
  // sounded since the last zero.
  static int s_iSaveSeconds24 = 0;
  const int seconds = GameGlobals::g_nShotClockSeconds, tenths = GameGlobals::g_nShotClockTenths;
  int n = Shown(seconds, tenths);
  PolyBank &bank = *g_ppolybank;
  Text &t = *g_ptext;
  // This panel saves both alignments along with the colours, font and shadow, and puts them back
  // at the end.
  const UniColor bankColour = bank.m_color, textColour = t.m_color;
  const int hAlign = t.m_hAlign, vAlign = t.m_vAlign, shadow = t.m_dropShadow, font = t.m_fontIndex;

  bank.m_color = {0, 0, 0, 60};
  FlatQuad(533, 23, 608, 78);
  bank.m_color = kWhite;
  OSD::DrawFlatFrame(RECT{540, 30, 61, 41}, 2);
  bank.DrawF2(LineCoords{{{533, 23}, {533, 78}}});
  bank.DrawF2(LineCoords{{{533, 23}, {608, 23}}});

  t.m_color = {160, 20, 20, 128};
  t.m_fontIndex = Fonts::FontClock;
  t.m_hAlign = 2;
  t.m_vAlign = 0;
  t.m_dropShadow = 0;
  // The two digits are printed separately to stay at fixed places, tens at 568 and units at 594.
  // For 10 the tens digit is "1" and n drops to 0 for the units; for 7 the panel reads "07".
  if (n < 10) {
    t.Print(568, 50, "0");
  } else if (n == 10) {
    t.Print(568, 50, "1");
    n = 0;
  }
  char digit[8];
  std::snprintf(digit, sizeof digit, "%d", n);
  t.Print(594, 50, digit);

  // The sounds hang on the drawing, so a frame on which this pop-up is not drawn makes none. The
  // zero sound needs a countdown second sounded before it, and resetting the saved second keeps it
  // from repeating while the clock stands at 0.0.
  if (seconds == 0 && tenths == 0 && s_iSaveSeconds24 != 0) {
    s_iSaveSeconds24 = 0;
    soundFX.TriggerSoundFX(SfxShotClockZero);
  } else if (seconds >= 1 && seconds <= 5 && tenths == 0 && s_iSaveSeconds24 != seconds) {
    s_iSaveSeconds24 = seconds;
    soundFX.TriggerSoundFX(SfxFreeThrowRelease);
  }
  t.m_hAlign = hAlign, t.m_vAlign = vAlign, t.m_dropShadow = shadow ? 1 : 0, t.m_fontIndex = font;
  t.m_color = textColour;
  bank.m_color = bankColour;
}

// A triangle over 180 frames: up from 0 to 128 during the first 90, then back down. Frame 45 gives
// 64, frame 90 gives 128, frame 135 gives 64 again and frame 180 gives 0. Later frames give a
// steady 128, so a pulse needs the counter wound back.
int OSD_Demo::FadeAlpha(int s) {
  if (s < 0) return 0;
  if (s <= 90) return int(float(s) / 90.0f * 128.0f);
  if (s <= 180) return int(128.0f - float(s - 90) / 90.0f * 128.0f);
  return 128;
}

void OSD_Demo::VirtualDraw() {
  g_ppolybank->m_color = kWhite;
  Sprite(kDemoImage, 307, 24, 0, 31, 127, 0);
  const int alpha = FadeAlpha(int16_t(m_nFramesShown));
  // Wound back after the alpha is taken, so frame 180 is still drawn with alpha 0.
  // OSD_Manager::Draw adds 1 after this method, and the next frame therefore starts at 1.
  if (int16_t(m_nFramesShown) == 180) m_nFramesShown = 0;
  Text &t = *g_ptext;
  const int hAlign = t.m_hAlign, vAlign = t.m_vAlign;
  t.m_hAlign = 0;
  t.m_vAlign = 1;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_dropShadow = 0;
  // The text alone fades; the image above was drawn in plain white.
  t.m_color = {128, 128, 128, uint8_t(alpha)};
  t.Print(370, 60, "press any button to continue...");
  t.m_hAlign = hAlign, t.m_vAlign = vAlign;
}

// The statistic pop-ups.

const char *const OSD_PlayerStat::g_apszFoul[6] = {"Reaching in", "Charging", "Blocking", "Personal", "Offensive", "Defensive"};

const char *const OSD_PlayerStat::g_apszInjury[32] = {
    "No injury",         "Torn achilles",    "Broken neck",    "Twisted knee",     "Ruptured disc",      "Torn ligaments",
    "Broken back",       "Broken leg",       "Pulled hamstring", "Broken wrist",   "Pulled quadriceps",  "Twisted ankle",
    "Pulled abdomen",    "Pulled groin",     "Fractured wrist", "Broken thumb",    "Broken jaw",         "Sprained back",
    "Concussion",        "Broken nose",      "Head injuries",  "Stomach virus",    "Flu",                "Fractured nose",
    "Jammed finger",     "Jammed toe",       "Shoulder contusion", "Knee contusion", "Sprained thumb",   "Sore back",
    "Eye injury",        "Bruised knee"};

namespace {

// Texts that last as long as their pop-up, and the ones drawn within a frame.
char *const kInfoText = OSD::g_aszBuf + 240;
// While the team statistic is up this part holds the home figure and kInfoText the away figure.
char *const kHomeText = OSD::g_aszBuf + 192;
// Size of one part of OSD::g_aszBuf. The last part starts at 240 and ends exactly at the buffer's
// 288 characters, so a longer limit would write past it.
constexpr size_t kPart = 48;

// The panel's title and the words that follow the number, for counts other than one and for one.
struct StatWords {
  const char *title, *plural, *single;
};
// Indexed by OffenseType, so the rows must keep the enum's order.
constexpr StatWords kOffenseWords[7] = {{"FIELD GOALS", "FGs", "FG"},        {"THREE POINTERS", "3PTs", "3PT"},
                                        {"FREE THROWS", "FTs", "FT"},        {"TURNOVERS", "turnovers", "turnover"},
                                        {"REBOUNDS", "rebounds", "rebound"}, {"ASSISTS", "assists", "assist"},
                                        {"POINTS", "points", "point"}};
constexpr StatWords kDefenseWords[3] = {
    {"BLOCKED SHOTS", "blocks", "block"}, {"STEALS", "steals", "steal"}, {"REBOUNDS", "rebounds", "rebound"}};
constexpr const char *kTeamOffenseTitles[7] = {"Field Goals", "Three Pointers", "Free Throws", "Turnovers",
                                               "Rebounds",    "Assists",        "Points"};
constexpr const char *kTeamDefenseTitles[2] = {"Blocked Shots", "Steals"};
constexpr const char *kOrdinals[8] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"};

// A kind outside its table shows the first entry's words; the hub passes only kinds in range.
const StatWords &offenseWords(int type) { return kOffenseWords[type >= 0 && type < 7 ? type : 0]; }
const StatWords &defenseWords(int type) { return kDefenseWords[type >= 0 && type < 3 ? type : 0]; }

// A side's player record and game statistics by line-up slot; null outside the roster.
const GamePlayerData *playerAt(int side, int slot) {
  // The line-up slot is turned into a roster index at each call, so the answer follows the line-up
  // as it stands now, not as it was when the pop-up was placed.
  const int roster = OSD::GetPlayerIndex(slot, side);
  return roster >= 0 && roster < kRosterSize ? &PlayerInfo[side][roster] : nullptr;
}

// The record is not const because the callers read a count by adding 0 to it with add.
PlayerStats *statsAt(int side, int slot) {
  const int roster = OSD::GetPlayerIndex(slot, side);
  return roster >= 0 && roster < kRosterSize ? &PlayerGameStat[side][roster] : nullptr;
}

// Shared by the offensive statistics and by defensive rebounds. It fetches the figures, tries for
// the region and writes the text last. kInfoText may belong to the pop-up already on show, so when
// Set refuses, the buffer must be left untouched.
int placeOffense(int side, int slot, OffenseType type, PeriodType period) {
  int made = -1, attempts = -1;
  g_statMgr.GetOffensiveStat(type, SubjectPlayer, period, side, slot, &made, &attempts);
  const StatWords &w = offenseWords(type);
  if (!OSD_PlayerStat::Set(side, slot, w.title, kInfoText)) return 0;
  const char *when = OSD_PlayerStat::GetPeriodText(period);
  switch (type) {
    case OffenseFieldGoals:
    case OffenseThrees:
    case OffenseFreeThrows:
      // For example 6 made of 12 gives "6 of 12 (50%) FGs this half". The figures start at -1,
      // which would become a huge number as unsigned, so they are raised to 0 for the percentage.
      std::snprintf(kInfoText, kPart, "%d of %d (%d%%) %s %s", made, attempts,
                    GetPercent(unsigned(std::max(made, 0)), unsigned(std::max(attempts, 0))), w.plural, when);
      break;
    case OffenseRebounds: {
      int defensive = -1;
      // The first query gave the offensive rebounds in made; the defensive ones need a query of
      // their own.
      g_statMgr.GetDefensiveStat(DefenseRebounds, SubjectPlayer, period, side, slot, &defensive);
      std::snprintf(kInfoText, kPart, "Off: %d Def: %d %s %s", made, defensive, w.plural, when);
      break;
    }
    default:
      // The singular is used for exactly 1, so 0 takes the plural.
      std::snprintf(kInfoText, kPart, "%d %s %s", made, made == 1 ? w.single : w.plural, when);
  }
  return 1;
}

}  // namespace

const char *OSD_PlayerStat::GetPeriodText(int period) {
  // Quarters count from 0, so 4 is the first overtime period.
  const bool overtime = GameGlobals::g_iQuarter >= 4;
  if (period == PeriodQuarter) return overtime ? "this OT period" : "this quarter";
  if (period == PeriodHalf) return overtime ? "in overtime" : "this half";
  // The whole game needs no words.
  return "";
}

int OSD_PlayerStat::Set(int side, int slot, const char *title, const char *text) {
  // SetKeep refuses while another pop-up holds the region. Returning before the fields are touched
  // keeps the data of a player statistic that is already on show.
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdplayerstat, OSD_Manager::SetKeep)) return 0;
  g_iHomeAway = side;
  g_iPosition = slot;
  g_pszStat = title;
  g_pszInfo = text;
  if (host::traceEnabled()) host::trace("popup player side %d slot %d \"%s\"", side, slot, title ? title : "");
  return 1;
}

int OSD_PlayerStat::SetOffense(int side, int slot, OffenseType type, PeriodType period) {
  return placeOffense(side, slot, type, period);
}

int OSD_PlayerStat::SetDefense(int side, int slot, DefenseType type) {
  // Rebounds are shown as an offensive and a defensive figure together, so both kinds of request
  // end in the same text.
  if (type == DefenseRebounds) return placeOffense(side, slot, OffenseRebounds, PeriodGame);
  PlayerStats *stats = statsAt(side, slot);
  // Blocks and steals come straight from the player's game record, so they cover the whole game. A
  // player who is not found counts 0.
  const int n = stats ? stats->add(type == DefenseBlocks ? StatBlocks : StatSteals, 0) : 0;
  const StatWords &w = defenseWords(type);
  if (!Set(side, slot, w.title, kInfoText)) return 0;
  std::snprintf(kInfoText, kPart, "%d %s", n, n == 1 ? w.single : w.plural);
  return 1;
}

int OSD_PlayerStat::SetViolation(int side, int slot, ViolationType type) {
  // Both texts are constants, so no buffer is needed and none has to wait for the region.
  return Set(side, slot, "VIOLATION", ViolationText(type));
}

// The counts are read as already including this foul, so it must be recorded before the call. With
// a limit of 6, a third charging foul gives "Charging - Third foul" and a sixth gives "Charging -
// Fouled out".
int OSD_PlayerStat::SetFoul(FoulType type, int side, int slot, int) {
  PlayerStats *stats = statsAt(side, slot);
  const int personal = stats ? stats->add(StatPersonalFouls, 0) : 0, technical = stats ? stats->add(StatTechnicalFouls, 0) : 0;
  const int limit = Rules ? Rules->m_rule[LowmemRules::FoulOutLimit] : 0;
  // A technical foul (6) has no entry of its own in the foul texts.
  const char *foul = type >= 0 && type < 6 ? g_apszFoul[type] : type == 6 ? "Technical" : "Personal";
  if (!Set(side, slot, type == 6 ? "TECHNICAL FOUL" : "PERSONAL FOUL", kInfoText)) return 0;
  // A limit of 0, which is also the answer when there are no rules, means nobody fouls out, and
  // the text then carries no count. Testing it first keeps a player with 0 fouls from matching the
  // limit below.
  if (limit == 0)
    std::snprintf(kInfoText, kPart, "%s foul", foul);
  else if (personal == limit || technical == 2)
    std::snprintf(kInfoText, kPart, "%s - Fouled out", foul);
  else if (personal >= 1 && personal <= 8)
    std::snprintf(kInfoText, kPart, "%s - %s foul", foul, kOrdinals[personal - 1]);
  else  // no ordinal for the count: the plain form
    std::snprintf(kInfoText, kPart, "%s foul", foul);
  return 1;
}

// Replaces whatever the region shows, unlike the statistics. Both out and in are line-up slots,
// although the second is kept in g_iRoster: the drawing passes it through GetPlayerIndex, so a
// roster index here would show the wrong player.
int OSD_CPUSubstitution::Set(int side, int out, int in) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdcpusubstitution, OSD_Manager::SetReplace)) return 0;
  g_iHomeAway = side;
  g_iPosition = out;
  g_iRoster = in;
  if (host::traceEnabled()) host::trace("popup substitution side %d out %d in %d", side, out, in);
  return 1;
}

// The strings are kept by pointer. The callers here pass buffers first and fill them once this has
// returned 1.
int OSD_TeamStat::Set(const char *title, const char *home, const char *away) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdteamstat, OSD_Manager::SetKeep)) return 0;
  g_pszStat = title;
  g_pszInfoHome = home;
  g_pszInfoAway = away;
  if (host::traceEnabled()) host::trace("popup team stat");
  return 1;
}

int OSD_TeamStat::SetOffense(OffenseType type, PeriodType period) {
  // Index 0 is the home side and 1 the away side, in these arrays and in figure below.
  int made[2] = {-1, -1}, attempts[2] = {-1, -1};
  for (int side = 0; side < 2; ++side)
    g_statMgr.GetOffensiveStat(type, SubjectTeam, period, side, -1, &made[side], &attempts[side]);
  if (!Set(g_aszStat, kHomeText, kInfoText)) return 0;
  char *figure[2] = {kHomeText, kInfoText};
  for (int side = 0; side < 2; ++side) {
    // Relies on field goals, three pointers and free throws being the first kinds in the enum. 30
    // of 60 prints as " 30/60  (50%)"; the padding keeps the slash in place for shorter numbers.
    if (type <= OffenseFreeThrows) {
      std::snprintf(figure[side], kPart, "%3d/%-3d (%d%%)", made[side], attempts[side],
                    GetPercent(unsigned(std::max(made[side], 0)), unsigned(std::max(attempts[side], 0))));
    } else if (type == OffenseRebounds) {
      int defensive = -1;
      g_statMgr.GetDefensiveStat(DefenseRebounds, SubjectTeam, period, side, -1, &defensive);
      std::snprintf(figure[side], kPart, "Off %3d Def %3d", made[side], defensive);
    } else {
      std::snprintf(figure[side], kPart, "%3d", made[side]);
    }
  }
  // Gives titles such as "Field Goals this half". The title has a buffer of its own because the
  // home and away figures take both lasting parts of the shared one.
  std::snprintf(g_aszStat, sizeof g_aszStat, "%s %s", kTeamOffenseTitles[type >= 0 && type < 7 ? type : 0],
                OSD_PlayerStat::GetPeriodText(period));
  return 1;
}

int OSD_TeamStat::SetDefense(DefenseType type, PeriodType period) {
  // SetOffense already prints offensive and defensive rebounds side by side.
  if (type == DefenseRebounds) return SetOffense(OffenseRebounds, period);
  int value[2] = {-1, -1};
  for (int side = 0; side < 2; ++side) g_statMgr.GetDefensiveStat(type, SubjectTeam, period, side, -1, &value[side]);
  if (!Set(g_aszStat, kHomeText, kInfoText)) return 0;
  std::snprintf(kHomeText, kPart, "%3d", value[0]);
  std::snprintf(kInfoText, kPart, "%3d", value[1]);
  std::snprintf(g_aszStat, sizeof g_aszStat, "%s %s", kTeamDefenseTitles[type == DefenseSteals ? 1 : 0],
                OSD_PlayerStat::GetPeriodText(period));
  return 1;
}

void OSD_TeamInfo::Set(int side, const char *title, const char *text, float seconds) {
  // The lifetime has to be in place before OSD_Manager::Set, which starts the pop-up and works out
  // its frame count from it.
  g_osdteaminfo.m_fLifetime = seconds;
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdteaminfo, OSD_Manager::SetReplace);
  g_iHomeAway = side;
  g_pszTitle = title;
  g_pszInfo = text;
  if (host::traceEnabled()) host::trace("popup team info side %d \"%s\" \"%s\" %d frames", side, title ? title : "",
                                        text ? text : "", int(g_osdteaminfo.m_nFramesTotal));
}

void OSD_TeamInfo::SetViolation(int side, ViolationType type) { Set(side, "Violation", ViolationText(type), 4.0f); }

int OSD_MediumScoreboard::Set() {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdmediumscoreboard, OSD_Manager::SetKeep)) return 0;
  if (host::traceEnabled()) host::trace("popup medium scoreboard");
  return 1;
}

// The panels' drawing.

namespace {

// A side other than 1 takes the home colour.
UniColor teamColour(int side) {
  const std::array<uint8_t, 4> c = TeamViewer::GetTeamColor(side == 1 ? 1 : 0);
  return {c[0], c[1], c[2], c[3]};
}

// Sets the font, alignments, shadow and colour on each call, so it does not depend on what was
// printed before; null text prints as empty. As the panels place their texts, hAlign 0 centres on
// x, 1 starts at x and 2 ends at x, while vAlign 0 centres on y, 1 puts the text below it and 2
// above it.
void printIn(const char *text, int x, int y, int hAlign, int vAlign, UniColor colour, int shadow) {
  Text &t = *OSD::g_ptext;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_hAlign = hAlign;
  t.m_vAlign = vAlign;
  t.m_dropShadow = shadow;
  t.m_color = colour;
  t.Print(float(x), float(y), text ? text : "");
}

// The player panel of the statistic (photo before logo) and of the substitution (logo first): the
// player shown is at line-up slot `shown`, the position text is slot `position`'s.
void drawPlayerPanel(int side, int shown, int position, const char *title, const char *info, bool substitution) {
  static const uint16_t kBody[4][2] = {{168, 63}, {173, 63}, {168, 0}, {173, 0}};
  static const uint16_t kBar[4][2] = {{162, 95}, {185, 95}, {162, 73}, {185, 73}};
  static const uint16_t kTitleBar[4][2] = {{202, 122}, {204, 122}, {202, 103}, {204, 103}};
  static const uint16_t kRule[4][2] = {{226, 108}, {226, 108}, {229, 103}, {229, 103}};
  static const uint16_t kPhoto[4][2] = {{0, 127}, {127, 127}, {0, 0}, {127, 0}};
  constexpr int kPanel = 1;
  // Reduced to 0 or 1 because it indexes the player table below.
  side = side == 1 ? 1 : 0;
  PolyBank &bank = *OSD::g_ppolybank;
  Text &t = *OSD::g_ptext;
  const int vAlign = t.m_vAlign;
  bank.m_color = kWhite;
  OSD_PopUp::Sprite(kPanel, 32, 365, 0, 63, 182, 0);
  OSD_PopUp::Quad(kPanel, 215, 365, 470, 429, kBody);
  OSD_PopUp::Sprite(kPanel, 470, 365, 182, 63, 256, 0);
  OSD_PopUp::Sprite(kPanel, substitution ? 223 : 226, 378, 226, 83, 235, 75);
  // The pieces from here to the rule are laid over the white body in the team's colour.
  bank.m_color = teamColour(side);
  OSD_PopUp::Sprite(kPanel, 32, 365, 0, 123, 185, 68);
  OSD_PopUp::Quad(kPanel, 217, 393, 469, 416, kBar);
  OSD_PopUp::Sprite(kPanel, 469, 393, 185, 95, 212, 73);
  OSD_PopUp::Sprite(kPanel, 164, 347, 192, 122, 204, 103);
  OSD_PopUp::Quad(kPanel, 176, 347, 313, 367, kTitleBar);
  OSD_PopUp::Sprite(kPanel, 313, 347, 208, 122, 229, 103);
  OSD_PopUp::Quad(kPanel, 334, 361, 544, 367, kRule);
  // Back to white, or the photo and the logo would be tinted with the team's colour.
  bank.m_color = kWhite;
  const int roster = OSD::GetPlayerIndex(shown, side);
  // GetPlayerIndex gives -1 for an empty slot; the panel is then drawn without photo, number and
  // name.
  const bool known = roster >= 0 && roster < kRosterSize;
  const auto photo = [&] {
    // Photos are numbered through both rosters, the home side's first: roster index 3 of side 1 is
    // kRosterSize + 3.
    if (known) OSD_PopUp::Quad(g_photoMgr.load(side * kRosterSize + roster, 0), 75, 287, 157, 369, kPhoto);
  };
  if (!substitution) photo();
  OSD_PopUp::Logo(side, 513, 313);
  if (substitution) photo();

  printIn(title, 176, 360, 1, 0, kWhite, 0);
  char *number = OSD::g_aszBuf, *name = OSD::g_aszBuf + 48;
  if (known) {
    const GamePlayerData &p = PlayerInfo[side][roster];
    std::snprintf(number, kPart, "%s", Uniform::GetShirtNumberString(p.m_shirtNumber));
    // An empty first name gives a space for the initial: a zero character would end the string
    // there and the last name would be lost. The precision bounds the last name by its field.
    std::snprintf(name, kPart, "%c. %.*s", p.m_firstName[0] ? p.m_firstName[0] : ' ', int(sizeof p.m_lastName),
                  p.m_lastName);
    printIn(number, 135, 413, 0, 0, kBlack, 0);
  }
  // Slots from 5 up are off the court and have no position text.
  printIn(position >= 0 && position < 5 ? OSD_PopUp::g_apszLineupShort[position] : "", 99, 413, 0, 0, kWhite, 0);
  if (known) printIn(name, 116, 385, 0, 0, kWhite, 0);
  printIn(info, substitution ? 236 : 243, 383, 1, 0, kWhite, 1);
  t.m_vAlign = vAlign;
}

}  // namespace

void OSD_PlayerStat::VirtualDraw() {
  // Only the drawing is skipped. OSD_Manager::Draw still counts the lifetime, so the pop-up can
  // run out during the free throw without being seen again.
  if (GameGlobals::g_bInManFreeThrow) return;
  drawPlayerPanel(g_iHomeAway, g_iPosition, g_iPosition, g_pszStat, g_pszInfo, false);
}

void OSD_CPUSubstitution::VirtualDraw() {
  const int side = g_iHomeAway == 1 ? 1 : 0;
  const GamePlayerData *out = playerAt(side, g_iPosition);
  // The third part of the buffer, because drawPlayerPanel writes the shirt number and the name
  // into the first two before it prints this text.
  char *text = g_aszBuf + 96;
  if (out)
    std::snprintf(text, kPart, "replaces #%d %.*s %.*s", int(out->m_shirtNumber), int(sizeof out->m_firstName),
                  out->m_firstName, int(sizeof out->m_lastName), out->m_lastName);
  else
    text[0] = 0;
  drawPlayerPanel(side, g_iRoster, g_iPosition, "SUBSTITUTION", text, true);
}

// The panel is symmetrical about x 320. Each piece of the right half is drawn again with its x
// values mirrored and in falling order, which flips the image: 385 to 473 on the right is 255 to
// 167 on the left. The away side is on the left and the home side on the right.
void OSD_TeamStat::VirtualDraw() {
  static const uint16_t kMiddle[4][2] = {{0, 63}, {3, 63}, {0, 0}, {3, 0}};
  static const uint16_t kInner[4][2] = {{3, 63}, {17, 63}, {3, 0}, {17, 0}};
  static const uint16_t kOuter[4][2] = {{17, 63}, {48, 63}, {17, 0}, {48, 0}};
  static const uint16_t kEnd[4][2] = {{48, 63}, {127, 63}, {48, 0}, {127, 0}};
  constexpr int kBar = 3;
  g_ppolybank->m_color = kWhite;
  Quad(kBar, 265, 347, 375, 421, kMiddle);
  Quad(kBar, 375, 347, 385, 421, kInner);
  Quad(kBar, 265, 347, 255, 421, kInner);
  Quad(kBar, 385, 347, 473, 421, kOuter);
  Quad(kBar, 255, 347, 167, 421, kOuter);
  Quad(kBar, 473, 347, 552, 421, kEnd);
  Quad(kBar, 167, 347, 88, 421, kEnd);
  Logo(1, 8, 310);
  Logo(0, 504, 310);
  g_ppolybank->m_color = kWhite;
  // Two strips of 4 pixels, white and black, meet at x 320 and divide the two figures.
  FlatQuad(316, 367, 320, 396);
  g_ppolybank->m_color = kBlack;
  FlatQuad(320, 367, 324, 396);
  g_ppolybank->m_color = kWhite;
  const int vAlign = g_ptext->m_vAlign;
  printIn(g_pszStat, 320, 357, 0, 0, kWhite, 0);
  printIn(g_pszInfoAway, 240, 383, 0, 0, kWhite, 0);
  printIn(g_pszInfoHome, 400, 383, 0, 0, kWhite, 0);
  g_ptext->m_vAlign = vAlign;
}

void OSD_TeamInfo::VirtualDraw() {
  static const uint16_t kBase[4][2] = {{0, 128}, {8, 128}, {0, 68}, {8, 68}};
  static const uint16_t kLeft[4][2] = {{9, 67}, {40, 67}, {9, 0}, {40, 0}};
  static const uint16_t kRight[4][2] = {{55, 67}, {90, 67}, {55, 0}, {90, 0}};
  static const uint16_t kRule[4][2] = {{85, 55}, {95, 55}, {85, 49}, {95, 49}};
  constexpr int kBar = 5;
  const int side = g_iHomeAway == 1 ? 1 : 0;
  // The base is drawn in white and the title pieces over it in the team's colour; the colour goes
  // back to white before the logo so that it keeps its own.
  g_ppolybank->m_color = kWhite;
  Quad(kBar, 57, 371, 434, 432, kBase);
  Sprite(kBar, 434, 371, 8, 127, 103, 68);
  g_ppolybank->m_color = teamColour(side);
  Sprite(kBar, 57, 353, 0, 67, 9, 0);
  Quad(kBar, 67, 353, 179, 421, kLeft);
  Sprite(kBar, 179, 353, 40, 67, 55, 0);
  Quad(kBar, 195, 353, 430, 421, kRight);
  Sprite(kBar, 430, 353, 90, 67, 119, 0);
  Quad(kBar, 460, 365, 530, 372, kRule);
  g_ppolybank->m_color = kWhite;
  Logo(side, 485, 319);
  const int vAlign = g_ptext->m_vAlign;
  printIn(g_pszTitle, 69, 363, 1, 0, kWhite, 0);
  printIn(g_pszInfo, 107, 388, 1, 0, kWhite, 0);
  g_ptext->m_vAlign = vAlign;
}

// The play-calling wheels.

namespace {

constexpr int kWheelImage = 6, kArrowImage = 7;
constexpr int kPlayCallResult = 12;  // what the wheels' input answers; nobody reads it
constexpr const char *kSetKinds[4] = {"Base", "1-Guard (PG)", "Box", "2-Guard (SG)"};

// One position on the wheel: where its label is anchored, how the label lies against that point,
// where its arrow goes and which texture corner each arrow corner takes.
struct WheelPlace {
  int x, y, hAlign, vAlign, arrowX, arrowY;
  uint16_t arrow[4][2];
};
// Positions run clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. The labels are aligned
// away from the wheel, so a longer name grows outwards. The arrow is one image, turned by
// reordering its texture corners.
constexpr WheelPlace kWheel[4] = {
    {212, 350, 0, 2, 204, 351, {{0, 15}, {15, 15}, {0, 0}, {15, 0}}},
    {244, 382, 1, 0, 225, 373, {{0, 0}, {0, 15}, {15, 0}, {15, 15}}},
    {212, 414, 0, 1, 204, 394, {{15, 0}, {0, 0}, {15, 15}, {0, 15}}},
    {180, 382, 2, 0, 181, 373, {{15, 15}, {15, 0}, {0, 15}, {0, 0}}},
};

// The stick's direction as a wheel position, down first; -1 for none.
int stickPosition(short buttons) {
  // When several bits are set the first test that matches wins: 0x50 holds both 0x40 and 0x10 and
  // gives 2.
  if (buttons & 0x40) return 2;
  if (buttons & 0x10) return 0;
  if (buttons & 0x80) return 3;
  if (buttons & 0x20) return 1;
  return -1;
}

void drawWheel() {
  OSD::g_ppolybank->m_color = kWhite;
  // The wheel covers about 64 pixels from 180, 350, which is where the anchors in kWheel come
  // from: its middle is at 212, 382. Move them together.
  OSD_PopUp::Sprite(kWheelImage, 180, 350, 0, 63, 63, 0);
}

void drawArrow(int p) {
  const WheelPlace &w = kWheel[p];
  // The arrow is red, and the colour is put back so that later pieces are not tinted.
  const UniColor saved = OSD::g_ppolybank->m_color;
  OSD::g_ppolybank->m_color = {255, 0, 0, 128};
  OSD_PopUp::Quad(kArrowImage, w.arrowX, w.arrowY, w.arrowX + 15, w.arrowY + 15, w.arrow);
  OSD::g_ppolybank->m_color = saved;
}

void label(int p, const char *text) {
  const WheelPlace &w = kWheel[p];
  printIn(text, w.x, w.y, w.hAlign, w.vAlign, kWhite, 1);
}

const TeamPlaySettings *playSettings(int side) {
  return overlay && side >= 0 && side < kTeams ? &overlay->m_teamPlaySettings[side] : nullptr;
}

}  // namespace

int OSD_OPlaybook::PlaybookRow(int side) {
  const int id = overlay && side >= 0 && side < kTeams ? overlay->m_teamId[side] : 0;
  // Ids from 32 up have their own numbering into the playbook: 32 gives row 1 and 33 row 2, held
  // at the last row. Lower ids are the row themselves, and an id that fits neither case gives row
  // 0.
  if (id >= 32) return std::min(id - 31, kPlayBookTeams - 1);
  return id >= 0 && id < kPlayBookTeams ? id : 0;
}

// Copies the name into out, which must hold kPlayNameBytes + 1 characters. A set or number out of
// range, such as the -1 of an unchosen set, leaves an empty string.
const char *OSD_OPlaybook::PlayName(int side, int set, int number, char *out) {
  out[0] = 0;
  if (set < 0 || set >= kPlaysPerTeam || number < 0 || number >= kVariantsPerPlay) return out;
  // The offset goes from the outside in: the team's entry, 4 bytes into it, the play's block, the
  // names within that block, and then the name of this number.
  const size_t at = kTeamEntryBytes * size_t(PlaybookRow(side)) + 4 + kPlayBytes * size_t(set) + kVariantNameOffset +
                    kPlayNameBytes * size_t(number);
  // The precision bounds the read, since a name that fills its bytes has no terminator.
  std::snprintf(out, kPlayNameBytes + 1, "%.*s", int(kPlayNameBytes), reinterpret_cast<const char *>(PlayBook + at));
  return out;
}

int OSD_OPlaybook::VirtualOperate(short buttons, int keep) {
  // A call without keep starts over with neither set nor play chosen, and clears the holds so that
  // this call's direction counts at once.
  if (!keep) m_holdSetSelection = m_holdPlaySelection = 0, g_iPlaySelected = g_iSetSelected = -1;
  // Without this wait, a stick held for several frames would choose the set and then a play with
  // the same push.
  if (m_holdSetSelection > 0 || m_holdPlaySelection > 0) return kPlayCallResult;
  const int p = stickPosition(buttons);
  if (p < 0) return kPlayCallResult;
  // The first direction picks the set and the next one the play. VirtualDraw counts the set's hold
  // down but not the play's, so a chosen play stays until a call without keep.
  if (g_iSetSelected < 0)
    g_iSetSelected = p, m_holdSetSelection = 15;
  else
    g_iPlaySelected = p, m_holdPlaySelection = 15;
  return kPlayCallResult;
}

void OSD_OPlaybook::VirtualDraw() {
  // The count falls before it is tested, so a hold of 15 shows the chosen set on 14 drawn frames,
  // and the fifteenth already offers the plays.
  if (m_holdSetSelection > 0) --m_holdSetSelection;
  Text &t = *g_ptext;
  const int vAlign = t.m_vAlign;
  t.m_vAlign = 1;
  drawWheel();
  const TeamPlaySettings *settings = playSettings(m_iTeam);
  const auto setLabel = [&](int p) {
    // The side's settings say which kind of set lies at each position. Without settings the four
    // positions read "Base", and a kind outside the table gives an empty label.
    const int kind = settings ? settings->m_list[TeamPlaySettings::OffenseSets][p] : 0;
    label(p, kind >= 0 && kind < 4 ? kSetKinds[kind] : "");
  };
  const auto playLabel = [&](int p) {
    char name[kPlayNameBytes + 1];
    // The remainder by 5 is the play's number within the chosen set: an entry of 13 gives 3.
    const int number = settings ? settings->m_list[TeamPlaySettings::OffensePlays][p] % 5 : 0;
    label(p, PlayName(m_iTeam, g_iSetSelected, number, name));
  };
  // Four stages: the sets on offer, the chosen set with its arrow, the plays of that set, and the
  // chosen play with its arrow.
  if (g_iSetSelected < 0) {
    for (int p = 0; p < 4; ++p) setLabel(p);
  } else if (m_holdSetSelection > 0) {
    drawArrow(g_iSetSelected);
    setLabel(g_iSetSelected);
  } else if (m_holdPlaySelection == 0) {
    for (int p = 0; p < 4; ++p) playLabel(p);
  } else if (g_iPlaySelected >= 0) {
    drawArrow(g_iPlaySelected);
    playLabel(g_iPlaySelected);
  }
  t.m_vAlign = vAlign;
}

void OSD_DPlaybook::Set(unsigned char *data) { g_defensiveplays.Init(data); }

int OSD_DPlaybook::VirtualOperate(short buttons, bool reset) {
  // EnableDPlaybook asks for the reset on untimed calls, so there the choice lasts while the
  // direction is held. A timed call keeps the earlier choice when no direction comes in.
  if (reset) g_iRowSelected = -1;
  const int p = stickPosition(buttons);
  // Unlike the offensive wheel there is no hold, and a new direction replaces the choice at once.
  if (p >= 0) g_iRowSelected = p;
  return kPlayCallResult;
}

void OSD_DPlaybook::VirtualDraw() {
  Text &t = *g_ptext;
  const int vAlign = t.m_vAlign;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_vAlign = 1;
  drawWheel();
  const TeamPlaySettings *settings = playSettings(m_iTeam);
  for (int p = 0; p < 4; ++p) {
    if (p == g_iRowSelected) drawArrow(p);
    // With nothing chosen the four names are shown; after a choice, that one alone beside its
    // arrow.
    if (g_iRowSelected < 0 || p == g_iRowSelected) {
      // The play is kept in a local because its name is read from it in the next line. Without
      // settings play 0 is named.
      const DefensivePlay play = g_defensiveplays.GetPlay(settings ? settings->m_list[TeamPlaySettings::DefensePlays][p] : 0);
      label(p, play.m_name);
    }
  }
  t.m_vAlign = vAlign;
}

// The status, foul-trouble, free-throw and practice panels.

OSD_PlayerStatus OSD_PlayerStatus::g_osdplayerstatus;
OSD_FoulStats OSD_FoulStats::g_osdfoulstats;
// Roster indexes by side and by foul count less one; a list ends at -1 or at its full length.
// Zeros are not end marks, since 0 is a roster index, so the lists have to be filled before the
// panel is drawn.
int16_t OSD_FoulStats::m_players[2][OSD_FoulStats::kFoulCounts][OSD_FoulStats::kListLength] = {};
int16_t OSD_FoulStats::m_teamFouls[2] = {};
OSD_FreeThrowStats OSD_FreeThrowStats::g_osdfreethrow;
int16_t OSD_FreeThrowStats::g_iPosition = 0, OSD_FreeThrowStats::g_iHomeAway = 0;
OSD_PracticePopUp OSD_PracticePopUp::g_osdpractice;
char OSD_PracticePopUp::g_messageBuf[OSD_PracticePopUp::kMessageChars] = {};

namespace {

constexpr int kStatusImage = 10, kTwoTeamImage = 3, kPracticeImage = 13, kFreeThrowImage = 14;

// A roster player's last name, bounded by its field.
const char *lastName(int side, int roster, char *out, size_t size) {
  // Returns a constant for an unknown player and leaves out unwritten, so print the result and not
  // the buffer.
  if (side < 0 || side >= kTeams || roster < 0 || roster >= kRosterSize) return "";
  const GamePlayerData &p = PlayerInfo[side][roster];
  std::snprintf(out, size, "%.*s", int(sizeof p.m_lastName), p.m_lastName);
  return out;
}

}  // namespace

// Turns fatigue into the length of the energy bar: 0 percent gives 84 pixels, the full bar from
// 432 to 516, 50 gives 42, and 100 or more gives 0.
int OSD_PlayerStatus::EnergyWidth(int fatiguePercent) { return std::max(0, int(float(100 - fatiguePercent) * 0.84f)); }

const char *OSD_PlayerStatus::Streak(int side, int roster) {
  if (side < 0 || side >= kTeams || roster < 0 || roster >= kRosterSize) return "-";
  // Hot is tested first, so it wins if both marks are set.
  if (GameGlobals::g_aabyPlayerHot[side][roster]) return "Hot";
  if (GameGlobals::g_aabyPlayerCold[side][roster]) return "Cold";
  return "-";
}

void OSD_PlayerStatus::VirtualDraw() {
  if (GameGlobals::g_bInManFreeThrow) return;
  static const uint16_t kTop[4][2] = {{39, 128}, {49, 128}, {39, 80}, {49, 80}};
  static const uint16_t kLeft[4][2] = {{0, 80}, {39, 80}, {0, 79}, {39, 79}};
  static const uint16_t kMiddle[4][2] = {{45, 93}, {46, 93}, {45, 37}, {46, 37}};
  static const uint16_t kRight[4][2] = {{50, 80}, {104, 80}, {50, 79}, {104, 79}};
  static const uint16_t kBottom[4][2] = {{39, 80}, {49, 80}, {39, 16}, {49, 16}};
  g_ppolybank->m_color = kWhite;
  // Three rows of three pieces: the corners keep their size and the pieces between them are
  // stretched, so the panel's size is set by the inner edges at 148, 494, 317 and 374.
  Sprite(kStatusImage, 108, 268, 0, 128, 39, 80);
  Quad(kStatusImage, 148, 268, 494, 317, kTop);
  Sprite(kStatusImage, 494, 268, 50, 128, 104, 80);
  Quad(kStatusImage, 108, 317, 148, 374, kLeft);
  Quad(kStatusImage, 148, 317, 494, 374, kMiddle);
  Quad(kStatusImage, 494, 317, 549, 374, kRight);
  Sprite(kStatusImage, 108, 374, 0, 80, 39, 16);
  Quad(kStatusImage, 148, 374, 494, 439, kBottom);
  Sprite(kStatusImage, 494, 374, 50, 80, 104, 16);

  // The side comes from the layer's own m_iTeam here, not from a static field as in the statistic
  // panels.
  const int side = m_iTeam == 1 ? 1 : 0;
  const int vAlign = g_ptext->m_vAlign;
  char *name = g_aszBuf;
  std::snprintf(name, 48, "%.*s", int(sizeof TeamInfo[side].m_nickname), TeamInfo[side].m_nickname);
  printIn(name, 215, 285, 0, 0, kWhite, 1);
  printIn("Streak", 321, 285, 0, 0, kWhite, 1);
  printIn("Fouls", 391, 285, 0, 0, kWhite, 1);
  printIn("Energy", 474, 285, 0, 0, kWhite, 1);
  static const int kRowY[5] = {313, 336, 359, 382, 405};
  for (int slot = 0; slot < 5; ++slot) {
    const int y = kRowY[slot];
    // Looked up on each draw, so a substitution shows in the next frame.
    const int roster = GetPlayerIndex(slot, side);
    printIn(g_apszLineupShort[slot], 135, y, 0, 0, kWhite, 1);
    printIn(lastName(side, roster, g_aszBuf + 48, 48), 215, y, 0, 0, kWhite, 1);
    printIn(Streak(side, roster), 321, y, 0, 0, kWhite, 1);
    // An empty slot still gets its row, with no name, 0 fouls and a full energy bar.
    PlayerStats *stats = roster >= 0 && roster < kRosterSize ? &PlayerGameStat[side][roster] : nullptr;
    std::snprintf(g_aszBuf + 96, 48, "%d", stats ? stats->add(StatPersonalFouls, 0) : 0);
    printIn(g_aszBuf + 96, 391, y, 0, 0, kWhite, 1);
    const int fatigue = roster >= 0 && roster < kRosterSize ? GameGlobals::g_aabyFatiguePercent[side][roster] : 0;
    g_ppolybank->m_color = {85, 25, 27, 128};
    // The full bar goes down first and the energy over it from the left, so the part left
    // uncovered shows the fatigue.
    FlatQuad(432, y - 5, 516, y + 5);
    g_ppolybank->m_color = {10, 120, 10, 128};
    FlatQuad(432, y - 5, 432 + EnergyWidth(fatigue), y + 5);
    g_ppolybank->m_color = kWhite;
  }
  g_ptext->m_vAlign = vAlign;
}

// Gathers a side's players from the highest foul count down, so those nearest to fouling out come
// first, and stops when the rows are full. It returns how many rows it filled; the rest of out is
// not written, so read no further than that. A side other than 0 and 1 gives 0.
int OSD_FoulStats::Rows(int side, Row out[kRows]) {
  int rows = 0;
  if (side < 0 || side > 1) return 0;
  for (int fouls = kFoulCounts; fouls >= 1 && rows < kRows; --fouls) {
    const int16_t *list = m_players[side][fouls - 1];
    for (int k = 0; k < kListLength && list[k] != -1 && rows < kRows; ++k) out[rows++] = {fouls, list[k]};
  }
  return rows;
}

void OSD_FoulStats::VirtualDraw() {
  struct Flat {
    int xa, ya, xb, yb;
    UniColor c;
  };
  // Painted in this order: the dark and translucent columns first, then the thin dividers and the
  // two boxes over them. The pairs are mirrored about x 320.
  static const Flat kBackground[] = {
      {290, 277, 350, 414, {0, 0, 0, 128}},      {142, 277, 290, 414, {0, 0, 0, 80}},
      {350, 277, 498, 414, {0, 0, 0, 80}},       {53, 277, 142, 414, {64, 64, 64, 128}},
      {498, 277, 587, 414, {64, 64, 64, 128}},   {319, 277, 321, 414, {128, 128, 128, 128}},
      {289, 277, 291, 414, {128, 128, 128, 128}}, {349, 277, 351, 414, {128, 128, 128, 128}},
      {522, 347, 562, 387, {0, 0, 0, 128}},      {78, 347, 118, 387, {0, 0, 0, 128}},
  };
  for (const Flat &f : kBackground) {
    g_ppolybank->m_color = f.c;
    FlatQuad(f.xa, f.ya, f.xb, f.yb);
  }
  g_ppolybank->m_color = kWhite;
  DrawFlatFrame(RECT{522, 347, 40, 40}, 2);
  DrawFlatFrame(RECT{78, 347, 40, 40}, 2);
  g_ppolybank->m_color = kBlack;
  FlatQuad(53, 414, 587, 421);
  FlatQuad(53, 277, 587, 280);
  g_ppolybank->m_color = {133, 133, 133, 128};
  g_ppolybank->DrawF2(LineCoords{{{53, 414}, {587, 414}}});
  g_ppolybank->m_color = {64, 64, 64, 128};
  g_ppolybank->DrawF2(LineCoords{{{53, 415}, {587, 415}}});

  // The same image as the team statistic's bar, but with v starting at 23 instead of 0, which
  // crops it to a lower strip. The left half is mirrored in the same way.
  static const uint16_t kMiddle[4][2] = {{0, 63}, {3, 63}, {0, 23}, {3, 23}};
  static const uint16_t kInner[4][2] = {{3, 63}, {17, 63}, {3, 23}, {17, 23}};
  static const uint16_t kOuter[4][2] = {{17, 63}, {48, 63}, {17, 23}, {48, 23}};
  static const uint16_t kEnd[4][2] = {{48, 63}, {127, 63}, {48, 23}, {127, 23}};
  g_ppolybank->m_color = kWhite;
  Quad(kTwoTeamImage, 270, 236, 370, 277, kMiddle);
  Quad(kTwoTeamImage, 370, 236, 385, 277, kInner);
  Quad(kTwoTeamImage, 270, 236, 255, 277, kInner);
  Quad(kTwoTeamImage, 385, 236, 468, 277, kOuter);
  Quad(kTwoTeamImage, 255, 236, 172, 277, kOuter);
  Quad(kTwoTeamImage, 468, 236, 547, 277, kEnd);
  Quad(kTwoTeamImage, 172, 236, 93, 277, kEnd);
  Logo(0, 497, 199);
  Logo(1, 18, 199);

  const int hAlign = g_ptext->m_hAlign, vAlign = g_ptext->m_vAlign;
  static const int kRowY[kRows] = {300, 323, 346, 369, 392};
  // The home side fills the right half and the away side the left. Names start at the outer edge
  // of each half, so the home names end at 488 and the away names begin at 152.
  for (int side = 0; side < 2; ++side) {
    Row rows[kRows];
    const int n = Rows(side, rows);
    for (int r = 0; r < n; ++r) {
      std::snprintf(g_aszBuf, 48, "%d", rows[r].fouls);
      printIn(g_aszBuf, side == 0 ? 336 : 304, kRowY[r], 0, 0, kWhite, 1);
      printIn(lastName(side, rows[r].roster, g_aszBuf + 48, 48), side == 0 ? 488 : 152, kRowY[r], side == 0 ? 2 : 1, 0,
              kWhite, 1);
    }
    std::snprintf(g_aszBuf, 48, "%d", m_teamFouls[side]);
    printIn(g_aszBuf, side == 0 ? 542 : 98, 367, 0, 0, kWhite, 1);
  }
  printIn("Foul Trouble", 320, 245, 0, 0, kWhite, 1);
  printIn("TEAM", 542, 335, 0, 0, kWhite, 1);
  printIn("TEAM", 98, 335, 0, 0, kWhite, 1);
  printIn("PERSONAL", 320, 266, 0, 0, kWhite, 1);
  g_ptext->m_hAlign = hAlign;
  g_ptext->m_vAlign = vAlign;
}

void OSD_FreeThrowStats::VirtualDraw() {
  g_ppolybank->m_color = kWhite;
  Sprite(kFreeThrowImage, 25, 25, 0, 127, 127, 0);
  const int hAlign = g_ptext->m_hAlign, vAlign = g_ptext->m_vAlign;
  const int side = g_iHomeAway == 1 ? 1 : 0;
  // Read again on each draw, so the figures follow the game while the panel is up.
  PlayerStats *stats = statsAt(side, g_iPosition);
  const int made = stats ? stats->add(StatFreeThrowsMade, 0) : 0;
  const int attempts = stats ? stats->add(StatFreeThrowAttempts, 0) : 0;
  // No attempts give 0 percent without a division being asked for; 3 of 4 shows 3, 4 and 75.
  const int values[3] = {made, attempts, attempts > 0 ? int(GetPercent(unsigned(made), unsigned(attempts))) : 0};
  const int x[3] = {46, 87, 127};
  for (int k = 0; k < 3; ++k) {
    // One part of the buffer for each figure, at 0, 48 and 96.
    std::snprintf(g_aszBuf + 48 * k, 48, "%d", values[k]);
    printIn(g_aszBuf + 48 * k, x[k], 112, 0, 0, UniColor{235, 164, 87, 100}, 0);
  }
  g_ptext->m_hAlign = hAlign;
  g_ptext->m_vAlign = vAlign;
}

void OSD_PracticePopUp::VirtualDraw() {
  static const uint16_t kMiddle[4][2] = {{19, 126}, {50, 126}, {19, 41}, {50, 41}};
  g_ppolybank->m_color = kWhite;
  Sprite(kPracticeImage, 92, 30, 0, 126, 18, 41);
  Quad(kPracticeImage, 111, 30, 533, 116, kMiddle);
  Sprite(kPracticeImage, 533, 30, 51, 126, 81, 41);
  const int hAlign = g_ptext->m_hAlign, vAlign = g_ptext->m_vAlign;
  // The message buffer may be full to its last character with no terminator, so it is copied into
  // one a character longer before printing.
  char message[kMessageChars + 1];
  std::snprintf(message, sizeof message, "%.*s", kMessageChars, g_messageBuf);
  printIn(message, 305, 66, 0, 0, kWhite, 0);
  g_ptext->m_hAlign = hAlign;
  g_ptext->m_vAlign = vAlign;
}
