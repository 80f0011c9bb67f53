#include "game/viewer/overlay/OSD_PopUp.h"

#include <cstdio>

#include "game/ai/gameglobals.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/fonts.h"
#include "platform/host/trace.h"

OSD_PlayerStat OSD_PlayerStat::g_osdplayerstat;
int32_t OSD_PlayerStat::g_iHomeAway = 0, OSD_PlayerStat::g_iSlot = 0, OSD_PlayerStat::g_iKind = 0,
        OSD_PlayerStat::g_iType = 0, OSD_PlayerStat::g_iPeriod = 0;
const char *OSD_PlayerStat::g_pszTitle = nullptr;
const char *OSD_PlayerStat::g_pszInfo = nullptr;
OSD_TeamStat OSD_TeamStat::g_osdteamstat;
int32_t OSD_TeamStat::g_bDefense = 0, OSD_TeamStat::g_iType = 0, OSD_TeamStat::g_iPeriod = 0;
OSD_TeamInfo OSD_TeamInfo::g_osdteaminfo;
int32_t OSD_TeamInfo::g_iHomeAway = 0;
const char *OSD_TeamInfo::g_pszTitle = nullptr;
const char *OSD_TeamInfo::g_pszInfo = nullptr;
OSD_MediumScoreboard OSD_MediumScoreboard::g_osdmediumscoreboard;
OSD_CPUSubstitution OSD_CPUSubstitution::g_osdcpusubstitution;
OSD_MiniScoreboard OSD_MiniScoreboard::g_osdminiscoreboard;
OSD_ShotClock OSD_ShotClock::g_osdshotclock;
OSD_Demo OSD_Demo::g_osddemo;
OSD_OPlaybook OSD_OPlaybook::g_osdoplaybook;
int16_t OSD_OPlaybook::g_buttons = 0;
int32_t OSD_OPlaybook::g_keep = 0;
OSD_DPlaybook OSD_DPlaybook::g_osddplaybook;
DefensivePlays OSD_DPlaybook::g_defensiveplays;
int16_t OSD_DPlaybook::g_buttons = 0;
OSD_AutoReplay OSD_AutoReplay::g_osdautoreplay;

const char *const OSD_PopUp::g_apszLineupShort[5] = {"PG", "SF", "C", "SG", "PF"};
int32_t OSD_CPUSubstitution::g_iHomeAway = 0, OSD_CPUSubstitution::g_iOut = 0, OSD_CPUSubstitution::g_iIn = 0;

namespace {

// A player panel of the kind: placed only into a free region 0.
int PlacePlayerStat(OSD_PlayerStat::Kind kind, int side, int slot, int type, int period) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_PlayerStat::g_osdplayerstat, OSD_Manager::SetKeep)) return 0;
  OSD_PlayerStat::g_iKind = kind;
  OSD_PlayerStat::g_iHomeAway = side;
  OSD_PlayerStat::g_iSlot = slot;
  OSD_PlayerStat::g_iType = type;
  OSD_PlayerStat::g_iPeriod = period;
  if (host::traceEnabled()) host::trace("popup player %d side %d slot %d type %d period %d", kind, side, slot, type, period);
  return 1;
}

int PlaceTeamStat(bool defense, int type, int period) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_TeamStat::g_osdteamstat, OSD_Manager::SetKeep)) return 0;
  OSD_TeamStat::g_bDefense = defense;
  OSD_TeamStat::g_iType = type;
  OSD_TeamStat::g_iPeriod = period;
  if (host::traceEnabled()) host::trace("popup team %s %d period %d", defense ? "defense" : "offense", type, period);
  return 1;
}

}  // namespace

const char *const OSD_PlayerStat::g_apszViolation[14] = {
    "24 second violation",      "8 second violation",       "5 second violation", "Back to basket violation",
    "Offense in key violation", "Defense in key violation", "Shot clock violation", "Out of bounds",
    "Out of bounds",            "Backcourt violation",      "Delay of game",        "Traveling",
    "Goaltending",              "Freethrow violation"};

namespace {
const char *ViolationText(int type) { return OSD_PlayerStat::g_apszViolation[type >= 0 && type < 14 ? type : 13]; }
}  // namespace

void OSD_PopUp::Start() {
  const int frames = int(m_fLifetime * float(BaseViewer::s_frameRate));
  m_nFramesLeft = m_nFramesTotal = uint16_t(frames);
}

void OSD_PopUp::Sprite(int image, int x, int y, int ua, int va, int ub, int vb) {
  IeBitmap *bitmap = image >= 0 && image < kBitmaps ? g_pBitmap[image] : nullptr;
  if (!bitmap) return;
  g_ppolybank->SetTexture(bitmap);
  g_ppolybank->SetSpriteRect(ua, va, ub, vb);
  g_ppolybank->DrawSPRT(Point{int16_t(x), int16_t(y)});
}

void OSD_PopUp::Quad(int image, int xa, int ya, int xb, int yb, const uint16_t corners[4][2]) {
  IeBitmap *bitmap = image >= 0 && image < kBitmaps ? g_pBitmap[image] : nullptr;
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

namespace {

constexpr UniColor kWhite{128, 128, 128, 128}, kBlack{0, 0, 0, 128};
constexpr int kMiniScoreImage = 2, kMediumScoreImage = 4, kDemoImage = 9;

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

const TeamRecord *teamRecord(int side) { return TeamInfo ? &TeamInfo[side] : nullptr; }

// A side's name on the medium scoreboard: the nickname of a league club, the city of the others.
void sideName(int side, char *out, size_t size) {
  const TeamRecord *t = teamRecord(side);
  const bool league = overlay && overlay->m_teamId[side] < 29;
  std::snprintf(out, size, "%.*s", 14, t ? (league ? t->m_nickname : t->m_city) : "");
  upper(out);
}

}  // namespace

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
  char *away = g_aszBuf, *home = g_aszBuf + 48, *points = g_aszBuf + 96;
  sideName(1, away, 48);
  sideName(0, home, 48);
  print(OSD::GetQuarterString(OSD::QuarterLong), 112, 333, 1, kWhite);
  print(away, 112, 359, 1, kWhite);
  print(home, 112, 389, 1, kWhite);
  t.m_hAlign = 0;
  printFixed(OSD::GetTimeString(), 367, 373, 9, kWhite);
  std::snprintf(points, 48, "%d", GameGlobals::GetPoints(1));
  print(points, 285, 359, 0, kBlack);
  std::snprintf(points, 48, "%d", GameGlobals::GetPoints(0));
  print(points, 285, 389, 0, kBlack);
  t.m_vAlign = vAlign;
}

void OSD_ShotClock::VirtualDraw() {
  static int s_iSaveSeconds24 = 0;
  const int seconds = GameGlobals::g_nShotClockSeconds, tenths = GameGlobals::g_nShotClockTenths;
  int n = (seconds * 10 + tenths + 9) / 10;
  if (n >= 11) n = 0;
  PolyBank &bank = *g_ppolybank;
  Text &t = *g_ptext;
  const UniColor bankColour = bank.m_color, textColour = t.m_color;
  const int hAlign = t.m_hAlign, vAlign = t.m_vAlign, shadow = t.m_dropShadow, font = t.m_fontIndex;

  bank.m_color = {0, 0, 0, 60};
  QuadCoords box;
  box.p[0] = {533, 23}, box.p[1] = {608, 23}, box.p[2] = {533, 78}, box.p[3] = {608, 78};
  bank.DrawF4(box);
  bank.m_color = kWhite;
  OSD::DrawFlatFrame(RECT{540, 30, 61, 41}, 2);
  bank.DrawF2(LineCoords{{{533, 23}, {533, 78}}});
  bank.DrawF2(LineCoords{{{533, 23}, {608, 23}}});

  t.m_color = {160, 20, 20, 128};
  t.m_fontIndex = Fonts::FontClock;
  t.m_hAlign = 2;
  t.m_vAlign = 0;
  t.m_dropShadow = 0;
  if (n < 10) {
    t.Print(568, 50, "0");
  } else if (n == 10) {
    t.Print(568, 50, "1");
    n = 0;
  }
  char digit[8];
  std::snprintf(digit, sizeof digit, "%d", n);
  t.Print(594, 50, digit);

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

void OSD_Demo::VirtualDraw() {
  g_ppolybank->m_color = kWhite;
  Sprite(kDemoImage, 307, 24, 0, 31, 127, 0);
  const int s = int16_t(m_nFramesShown);
  int alpha = 128;
  if (s <= 90) {
    alpha = int(float(s) / 90.0f * 128.0f);
  } else if (s <= 180) {
    alpha = int(128.0f - float(s - 90) / 90.0f * 128.0f);
    if (s >= 180) m_nFramesShown = 0;
  }
  Text &t = *g_ptext;
  const int hAlign = t.m_hAlign, vAlign = t.m_vAlign;
  t.m_hAlign = 0;
  t.m_vAlign = 1;
  t.m_fontIndex = Fonts::FontSmall;
  t.m_dropShadow = 0;
  t.m_color = {128, 128, 128, uint8_t(alpha)};
  t.Print(370, 60, "press any button to continue...");
  t.m_hAlign = hAlign, t.m_vAlign = vAlign;
}

void OSD_OPlaybook::VirtualOperate(short buttons, int keep) {
  g_buttons = buttons;
  g_keep = keep;
}

void OSD_DPlaybook::Set(unsigned char *data) { g_defensiveplays.Init(data); }

void OSD_DPlaybook::VirtualOperate(short buttons, bool reset) {
  (void)reset;
  g_buttons = buttons;
}

int OSD_PlayerStat::Set(int side, int slot, const char *title, const char *text) {
  if (!PlacePlayerStat(KindText, side, slot, 0, 0)) return 0;
  g_pszTitle = title;
  g_pszInfo = text;
  return 1;
}

int OSD_PlayerStat::SetOffense(int side, int slot, OffenseType type, PeriodType period) {
  return PlacePlayerStat(KindOffense, side, slot, type, period);
}

int OSD_PlayerStat::SetDefense(int side, int slot, DefenseType type) {
  return PlacePlayerStat(KindDefense, side, slot, type, PeriodGame);
}

int OSD_PlayerStat::SetViolation(int side, int slot, ViolationType type) {
  if (!PlacePlayerStat(KindViolation, side, slot, type, 0)) return 0;
  g_pszTitle = "VIOLATION";
  g_pszInfo = ViolationText(type);
  return 1;
}

int OSD_PlayerStat::SetFoul(FoulType type, int side, int slot, int count) {
  (void)count;
  return PlacePlayerStat(KindFoul, side, slot, type, 0);
}

int OSD_TeamStat::SetOffense(OffenseType type, PeriodType period) { return PlaceTeamStat(false, type, period); }
int OSD_TeamStat::SetDefense(DefenseType type, PeriodType period) { return PlaceTeamStat(true, type, period); }

void OSD_TeamInfo::Set(int side, const char *title, const char *text, float seconds) {
  g_osdteaminfo.m_fLifetime = seconds;
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdteaminfo, OSD_Manager::SetReplace);
  g_iHomeAway = side;
  g_pszTitle = title;
  g_pszInfo = text;
  if (host::traceEnabled()) host::trace("popup team info side %d \"%s\" \"%s\" %d frames", side, title ? title : "",
                                        text ? text : "", int(g_osdteaminfo.m_nFramesTotal));
}

void OSD_TeamInfo::SetViolation(int side, ViolationType type) {
  Set(side, "Violation", ViolationText(type), 4.0f);
}

int OSD_MediumScoreboard::Set() {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdmediumscoreboard, OSD_Manager::SetKeep)) return 0;
  if (host::traceEnabled()) host::trace("popup medium scoreboard");
  return 1;
}

int OSD_CPUSubstitution::Set(int side, int out, int in) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdcpusubstitution, OSD_Manager::SetReplace)) return 0;
  g_iHomeAway = side;
  g_iOut = out;
  g_iIn = in;
  if (host::traceEnabled()) host::trace("popup substitution side %d out %d in %d", side, out, in);
  return 1;
}
