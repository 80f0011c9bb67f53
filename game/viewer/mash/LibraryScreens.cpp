/*
 * Gives the library, statistics, substitution, practice pause and shot chart menus their texts,
 * pictures and key handling. Several screens build on TeamViewScreen: its m_team picks the side, a
 * "team" event flips it, and their getText asks it first before trying their own names. Texts go
 * through format into one static buffer, so a returned text lasts until the next is built. Options
 * and team settings are edited in place, while substitutions are made in g_iSubstituteRoster and
 * leave tells the caller whether to apply them. Photos are loaded into numbered slots, and
 * getBitmap must ask for the same slot.
 */
#include "game/viewer/mash/LibraryScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/head.h"
#include "game/ai/playcoach.h"
#include "game/ai/roster.h"
#include "game/ai/shothistory.h"
#include "game/main/gameinit.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "libraries/stats/lowmem.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderGS.h"
#include "platform/gs/libgraph.h"
#include "libraries/stats/stats.h"

SubstitutionMenu g_substitutionMenu;

namespace {

// A null name compares as unequal here, while startsWith reads its name at once; callers rule out
// null before using that one.
bool is(const char *name, const char *want) { return name && std::strcmp(name, want) == 0; }
bool startsWith(const char *name, const char *head) { return std::strncmp(name, head, std::strlen(head)) == 0; }

char *format(const char *fmt, auto... args) {
  std::snprintf(MenuScreen::m_buffer, sizeof MenuScreen::m_buffer, fmt, args...);
  return MenuScreen::m_buffer;
}

// A fixed-size record text, which may fill its field without a terminator.
template <size_t N>
char *recordText(const char (&text)[N]) {
  return format("%.*s", int(N), text);
}

const char *const kShortPosition[] = {"PG", "SF", "C", "SG", "PF"};
const char *const kLongPosition[] = {"Point Guard", "Small Forward", "Center", "Shooting Guard", "Power Forward"};
const char *const kTwoLinePosition[] = {"Point\nGuard", "Small\nForward", "Center", "Shooting\nGuard", "Power\nForward"};

const char *positionText(const char *const (&names)[5], int position) {
  return position >= 0 && position < 5 ? names[position] : "";
}

// The stored count is held within 0 and kRosterSize, so loops up to it stay inside the roster
// arrays.
int rosterCount(int team) {
  const int n = TeamInfo[team].m_rosterCount;
  return n < 0 ? 0 : n > kRosterSize ? kRosterSize : n;
}

// The record of a roster entry; null outside the roster.
GamePlayerData *record(int team, int entry) {
  // The limit is kRosterSize and not the team's count, so an entry past the count still gives a
  // record. Callers pass -1 for "nobody" and test for null.
  return team >= 0 && team < kTeams && entry >= 0 && entry < kRosterSize ? &PlayerInfo[team][entry] : nullptr;
}

char *shirtText(const GamePlayerData &p) {
  // The number 100 stands for the shirt "00", which as a plain number could not be told from 0.
  return p.m_shirtNumber == 100 ? format("#00") : format("#%d", int(p.m_shirtNumber));
}

// Like show below, does nothing when the group or the named object is missing, so the screens can
// run without their files.
void setFrame(MashGroup *group, const char *path, int frame) {
  if (group)
    if (MashAnimation *a = group->getAnimation(path, true)) a->m_frame = frame;
}

void show(MashGroup *group, const char *path, bool on) {
  if (group)
    if (MashObject *o = group->getObject(path, true)) o->setVisibility(on);
}

// The name's trailing number, or fallback when it ends in no digit.
int trailingNumber(const char *name, int fallback) {
  const size_t n = std::strlen(name);
  size_t at = n;
  while (at > 0 && name[at - 1] >= '0' && name[at - 1] <= '9') --at;
  // "photo3" gives 3, and "photo" gives the fallback.
  return at == n ? fallback : std::atoi(name + at);
}

// The entry is checked here because callers pass values straight from the substitution order.
bool injured(int team, int entry) { return entry >= 0 && entry < kRosterSize && PlayerGameStat[team][entry].GetInjuryKind() != 0; }
// A foul limit of 0 switches fouling out off, so nobody counts as fouled out then.
bool fouledOut(int team, int entry) { return Rules->m_rule[LowmemRules::FoulOutLimit] != 0 && Fouls.IsPlayerFouledOut(team, entry); }

}  // namespace

// No owner, a port out of range and a port on no team all give 0, so the result can index the
// two-team arrays directly.
int menuOwnerTeam() {
  const int owner = g_menuSystem.m_ownerPad;
  const int team = owner >= 0 && owner < kControllerPorts ? overlay->m_controllerTeam[owner] : 0;
  return team == 1 ? 1 : 0;
}

// Names are matched by their beginning, so a number at the end does no harm: with 4 of 9 field
// goals made, "fgtotal3" gives "4/9", and "points3" gives the points. An unknown name gives null.
char *playerStatText(const char *name, const PlayerStats &record) {
  PlayerStats &s = const_cast<PlayerStats &>(record);  // reading adds nothing
  auto get = [&s](int id) { return s.add(id, 0); };
  const struct {
    const char *name;
    int made, tried;
  } ratios[] = {{"fg", StatFieldGoalsMade, StatFieldGoalAttempts},
                {"ft", StatFreeThrowsMade, StatFreeThrowAttempts},
                {"3pt", StatThreeMade, StatThreeAttempts}};
  for (const auto &r : ratios) {
    const size_t n = std::strlen(r.name);
    if (std::strncmp(name, r.name, n) != 0) continue;
    if (startsWith(name + n, "total")) return format("%d/%d", get(r.made), get(r.tried));
    if (startsWith(name + n, "percent")) return format("%d", MenuScreen::getPercent(get(r.made), get(r.tried)));
  }
  const struct {
    const char *name;
    int id;
  } counts[] = {{"points", StatPoints}, {"rebounds", StatRebounds}, {"assists", StatAssists}, {"steals", StatSteals},
                {"blocks", StatBlocks}, {"turnovers", StatTurnovers}, {"fouls", StatPersonalFouls}};
  for (const auto &c : counts)
    if (startsWith(name, c.name)) return format("%d", get(c.id));
  return nullptr;
}

// ---- Team view ----

void TeamViewScreen::init() {
  m_team = menuOwnerTeam();
  applyTeamView();
}

// Both logos are set each time, one on and the other off, so the result does not depend on the
// side shown before.
void TeamViewScreen::applyTeamView() {
  setFrame(m_group, "colorswitch", m_team == 1 ? 10 : 0);
  setFrame(m_group, "logoswitch", m_team == 1 ? 10 : 0);
  show(m_group, "awaylogo", m_team == 1);
  show(m_group, "homelogo", m_team != 1);
}

void TeamViewScreen::getEvent(char *name) {
  if (!is(name, "team")) return;
  m_team = 1 - m_team;
  applyTeamView();
  // Called last, when m_team and the view already stand for the new side.
  teamChanged();
}

char *TeamViewScreen::getText(char *name, unsigned int &) {
  const TeamRecord &t = TeamInfo[m_team];
  if (is(name, "teamname"))
    return format("%.*s %.*s", int(sizeof t.m_city), t.m_city, int(sizeof t.m_name), t.m_name);
  if (is(name, "teamcity")) return recordText(t.m_city);
  if (is(name, "teamside")) return format("%s", m_team == 1 ? "Away Team" : "Home Team");
  return nullptr;
}

IeBitmap *TeamViewScreen::getBitmap(char *name) {
  if (is(name, "homelogo")) return teamLogo(0);
  if (is(name, "awaylogo")) return teamLogo(1);
  return nullptr;
}

// ---- Camera settings ----

namespace {

constexpr int kPresets = 9;
const char *const kCameraNames[] = {"Press", "Tv", "Sideline", "Up Court", "Behind", "Classic", "Broadcast", "Overhead", "Shooter", "Manual"};

// The stored preset is cut to the last one, 8, so it can index the names and the settings kept for
// each preset.
int cameraPreset() {
  const int p = Options->m_option[LowmemGameOptions::CameraPreset];
  return p < kPresets ? p : kPresets - 1;
}

// Returns a reference into the option block, so writing to it changes the setting at once. Tilt,
// zoom and close-up hold one byte for each preset and are read for the current one; row 0, like a
// row not listed, is the preset itself.
uint8_t &cameraSetting(int row) {
  uint8_t *o = Options->m_option;
  const int preset = cameraPreset();
  switch (row) {
    case 1: return o[LowmemGameOptions::CameraTilt + preset];
    case 2: return o[LowmemGameOptions::CameraZoom + preset];
    case 3: return o[LowmemGameOptions::CameraCloseUp + preset];
    default: return o[LowmemGameOptions::CameraPreset];
  }
}

}  // namespace

void CameraViewMenu::reset() { setFrame(m_group, "menubaranim", 0); }

char *CameraViewMenu::getText(char *name, unsigned int &) {
  if (is(name, "camera")) return format("%s", kCameraNames[cameraPreset()]);
  if (is(name, "closeup")) return format("%s", cameraSetting(3) ? "On" : "Off");
  return nullptr;
}

int CameraViewMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonUp && m_row > 0) --m_row;
  if (button == ButtonDown && m_row < 3) ++m_row;
  if (button == ButtonLeft || button == ButtonRight) {
    soundFX.TriggerSoundFX(SfxMenuValue);
    const int by = button == ButtonRight ? 1 : -1;
    uint8_t &v = cameraSetting(m_row);
    if (m_row == 0 || m_row == 3) {
      const int count = m_row == 0 ? kPresets : 2;
      // These two rows wrap round. Adding count keeps the sum from going negative: left from
      // preset 0 gives (0 - 1 + 9) % 9 = 8. The close-up counts as 0 or 1, whatever other value
      // was stored.
      v = uint8_t(((m_row == 0 ? cameraPreset() : v != 0) + by + count) % count);
    } else {
      // The step is taken in int, since 0 - 1 in the byte itself would become 255. Tilt and zoom
      // stop at 0 and 99.
      const int to = int(v) + by;
      v = uint8_t(to < 0 ? 0 : to > 99 ? 99 : to);
    }
    // v is the preset byte, so cameraSetting now reads the new preset's values; the two sliders
    // must be put to them because each preset has its own zoom and tilt.
    if (m_row == 0) {
      setFrame(m_group, "camerainfo/zoomslider/slideanim", cameraSetting(2));
      setFrame(m_group, "camerainfo/tiltslider/slideanim", cameraSetting(1));
    }
  }
  return MenuScreen::handleKeyPress(button, pad);
}

// ---- Team strategy ----

StrategyMenu::StrategyMenu() { addLink("auto sub"); }

void StrategyMenu::reset() {
  LinkMenu::reset();
  show(m_group, "menubar/menux", true);
  show(m_group, "menubar/select", false);
}

char *StrategyMenu::getText(char *name, unsigned int &) {
  if (!is(name, "autosub")) return nullptr;
  return format("%s", overlay->m_teamSettings[menuOwnerTeam()].m_autoSubstitution ? "On" : "Off");
}

int StrategyMenu::handleKeyPress(int button, int pad) {
  const char *link = currentLink();
  if ((button == ButtonLeft || button == ButtonRight) && link && is(link, "auto sub")) {
    soundFX.TriggerSoundFX(SfxMenuValue);
    // The setting belongs to the team of the pad that pressed, and a pad on no team changes
    // nothing.
    const int team = pad >= 0 && pad < kControllerPorts ? overlay->m_controllerTeam[pad] : -1;
    if (team == 0 || team == 1) {
      uint8_t &on = overlay->m_teamSettings[team].m_autoSubstitution;
      on = !on;
    }
    return MenuNoAction;
  }
  return LinkMenu::handleKeyPress(button, pad);
}

// ---- Playbooks ----

void OffensivePlaybook::reset() {
  setFrame(m_group, "menubaranim", 0);
  m_row = 0;
}

char *OffensivePlaybook::getText(char *name, unsigned int &color) {
  if (char *t = TeamViewScreen::getText(name, color)) return t;
  if (!name) return nullptr;
  char out[kPlayNameBytes + 1];
  if (const char *set = std::strstr(name, "set")) {
    const int play = std::atoi(set + 3);
    if (play < 0 || play >= kPlaysPerTeam) return nullptr;
    // The offset goes to the team's entry, past its first 4 bytes, to the play's record and to the
    // name within it. PlaybookRow turns the team into its row of the book. The precision bounds
    // the name, so it needs no terminator.
    const size_t at = kTeamEntryBytes * size_t(OSD_OPlaybook::PlaybookRow(m_team)) + 4 + kPlayBytes * size_t(play) + kPlayNameOffset;
    return format("%.*s", int(kPlayNameBytes), reinterpret_cast<const char *>(PlayBook + at));
  }
  if (const char *play = std::strstr(name, "play")) {
    const int k = std::atoi(play + 4);
    if (k < 0 || k >= kVariantsPerPlay) return nullptr;
    // "play0" and on are the variants of the play under the cursor, so these texts change when
    // m_row moves, while the "set" names do not.
    return format("%s", OSD_OPlaybook::PlayName(m_team, m_row, k, out));
  }
  return nullptr;
}

int OffensivePlaybook::handleKeyPress(int button, int pad) {
  if (button == ButtonUp || button == ButtonDown) {
    const int to = m_row + (button == ButtonDown ? 1 : -1);
    // The cursor stops at both ends, and a press that would leave the list makes no sound.
    if (to >= 0 && to < kPlaysPerTeam) {
      m_row = to;
      soundFX.TriggerSoundFX(SfxMenuCursor);
    }
    passKey(button, pad);
    return MenuNoAction;
  }
  return MenuScreen::handleKeyPress(button, pad);
}

// Row 4 is the team's default strategy and the rows before it its list of defence plays; the bytes
// are indices into g_defensiveplays. The returned pointer leads into the live settings, and a bad
// team or row gives null.
uint8_t *DefensiveStrategy::setting(int team, int row) {
  if (team < 0 || team >= kTeams || row < 0 || row >= kRows) return nullptr;
  if (row == 4) return &overlay->m_teamSettings[team].m_defaultStrategy;
  return reinterpret_cast<uint8_t *>(&overlay->m_teamPlaySettings[team].m_list[TeamPlaySettings::DefensePlays][row]);
}

void DefensiveStrategy::reset() {
  setFrame(m_group, "menubaranim", 0);
  m_row = 0;
}

char *DefensiveStrategy::getText(char *name, unsigned int &color) {
  if (char *t = TeamViewScreen::getText(name, color)) return t;
  const char *play = name ? std::strstr(name, "play") : nullptr;
  if (!play) return nullptr;
  const uint8_t *value = setting(m_team, std::atoi(play + 4));
  if (!value) return nullptr;
  return format("%.*s", int(sizeof m_buffer - 1), OSD_DPlaybook::g_defensiveplays.GetPlay(*value).m_name);
}

int DefensiveStrategy::handleKeyPress(int button, int pad) {
  if (button == ButtonLeft || button == ButtonRight) {
    soundFX.TriggerSoundFX(SfxMenuValue);
    const int n = OSD_DPlaybook::g_defensiveplays.GetNumPlays();
    uint8_t *value = setting(m_team, m_row);
    if (n > 0 && value) {
      // A stored index past the end of the list counts as 0 before the step. Adding n lets left
      // wrap: with 6 plays, 0 goes to (0 - 1 + 6) % 6 = 5.
      const int at = *value < n ? int(*value) : 0;
      *value = uint8_t((at + (button == ButtonRight ? 1 : -1) + n) % n);
    }
  } else if (button == ButtonUp || button == ButtonDown) {
    const int to = m_row + (button == ButtonDown ? 1 : -1);
    if (to >= 0 && to < kRows) {
      m_row = to;
      soundFX.TriggerSoundFX(SfxMenuCursor);
    }
  }
  return MenuScreen::handleKeyPress(button, pad);
}

// ---- Defensive matchups ----

namespace {

// The last name of the player at court position `slot` of the team.
char *courtLastName(int team, int slot) {
  // The court slot leads to a roster entry through the line-up, and the entry to the record. A
  // slot of -1, as guarded gives for a bad row, ends in null.
  const GamePlayerData *p = slot >= 0 && slot < kStarters ? record(team, TeamInfo[team].m_lineup[slot]) : nullptr;
  return p ? recordText(p->m_lastName) : nullptr;
}

}  // namespace

void DefensiveMatchups::showMark(int row, bool on) {
  char path[24];
  std::snprintf(path, sizeof path, "change%d", row);
  show(m_group, path, on);
}

void DefensiveMatchups::moveBar() { setFrame(m_group, "menubaranim", m_cursor); }

void DefensiveMatchups::reset() {
  setFrame(m_group, "menubaranim", 0);
  m_mark = -1;
  if (m_group)
    if (MashAnimation *a = m_group->getAnimation("lranim", true)) {
      a->m_frame = 0;
      a->event(MashEvent::Frame, -1);
    }
  m_cursor = 0;
}

char *DefensiveMatchups::getText(char *name, unsigned int &color) {
  if (char *t = TeamViewScreen::getText(name, color)) return t;
  if (!name) return nullptr;
  // matchup[row] is the opponent's court slot that the player in that row guards. If row 2 holds
  // 4, "player2" is our man, "opponent2" the other team's slot 4 and "opppos2" that slot's
  // position, "PF".
  const uint8_t *matchup = overlay->m_teamSettings[m_team].m_matchup;
  auto guarded = [&](int row) { return row >= 0 && row < kStarters ? int(matchup[row]) : -1; };
  if (startsWith(name, "player")) return courtLastName(m_team, std::atoi(name + 6));
  if (startsWith(name, "opppos")) {
    const int opp = guarded(std::atoi(name + 6));
    return opp >= 0 && opp < kStarters ? format("%s", kShortPosition[opp]) : nullptr;
  }
  if (startsWith(name, "opponent")) return courtLastName(1 - m_team, guarded(std::atoi(name + 8)));
  return nullptr;
}

int DefensiveMatchups::handleKeyPress(int button, int pad) {
  uint8_t *matchup = overlay->m_teamSettings[m_team].m_matchup;
  switch (button) {
    case ButtonCross:
      soundFX.TriggerSoundFX(SfxMenuValue);
      if (m_mark < 0) {
        // The first cross marks a row and moves the cursor off it, to the next row or, from the
        // last, to the one before: marking 4 puts it on 3. So the second cross finds two different
        // rows.
        m_mark = m_cursor;
        showMark(m_mark, true);
        m_cursor += m_cursor == kStarters - 1 ? -1 : 1;
        moveBar();
      } else {
        // The two rows exchange their opponents, so no opponent is lost or guarded twice through
        // this step.
        const uint8_t keep = matchup[m_mark];
        matchup[m_mark] = matchup[m_cursor];
        matchup[m_cursor] = keep;
        showMark(m_mark, false);
        m_mark = -1;
      }
      passKey(button, pad);
      return MenuNoAction;
    case ButtonTriangle:
      // With a row marked, triangle takes back the mark and stays on the screen; without one it
      // goes to the base class.
      if (m_mark < 0) return MenuScreen::handleKeyPress(button, pad);
      soundFX.TriggerSoundFX(SfxMenuConfirm);
      showMark(m_mark, false);
      m_mark = -1;
      return MenuNoAction;
    case ButtonUp:
    case ButtonDown: {
      const int by = button == ButtonDown ? 1 : -1;
      int to = m_cursor + by;
      // The cursor jumps over the marked row: with 2 marked, down from 1 goes to 3. With 4 marked,
      // down from 3 gives 5, which is out of range, so the cursor stays.
      if (to == m_mark) to += by;
      if (to >= 0 && to < kStarters) {
        m_cursor = to;
        soundFX.TriggerSoundFX(SfxMenuCursor);
        moveBar();
      }
      passKey(button, pad);
      return MenuNoAction;
    }
    default:
      return MenuScreen::handleKeyPress(button, pad);
  }
}

// ---- Standouts and player statistics ----

namespace {

// Assists, steals and blocks count double: 20 points, 5 rebounds, 3 assists and 1 steal make 20 +
// 5 + 2 * 4 = 33.
int standoutScore(PlayerStats &s) {
  return s.add(StatPoints, 0) + s.add(StatRebounds, 0) + 2 * (s.add(StatAssists, 0) + s.add(StatSteals, 0) + s.add(StatBlocks, 0));
}

// A photo's player index: 12 a team.
int photoIndex(int team, int entry) { return team * kRosterSize + entry; }

}  // namespace

int StandoutsMenu::getStandout(int team, int &value) {
  value = 0;
  if (team < 0 || team >= kTeams) return -1;
  int best = -1;
  for (int i = 0; i < rosterCount(team); ++i) {
    const int score = standoutScore(PlayerGameStat[team][i]);
    // The first entry is taken whatever its score, and later ones must beat it, so on a tie the
    // lower entry stays. An empty roster gives -1 with value 0.
    if (best < 0 || score > value) best = i, value = score;
  }
  return best;
}

void StandoutsMenu::init() {
  if (m_group) {
    for (int team = 0; team < kTeams; ++team) {
      const unsigned int c = teamColor(team) & 0x00FFFFFFu, opaque = c | 0x7F000000u;
      char path[16];
      std::snprintf(path, sizeof path, "tmstripes%d", team);
      if (auto *r = dynamic_cast<MashRectangle *>(m_group->getObject(path, true)))
        for (int corner = 0; corner < 4; ++corner) {
          // Team 0's stripes are opaque at corners 0 and 3 and have zero alpha at 1 and 2; for
          // team 1 it is the other way round, so the two fade in opposite directions.
          const bool outer = corner == 0 || corner == 3;
          r->setColor(outer == (team == 0) ? opaque : c, corner);
        }
      std::snprintf(path, sizeof path, "clrback%d", team);
      if (auto *r = dynamic_cast<MashRectangle *>(m_group->getObject(path, true))) r->setColor(opaque);
    }
  }
  for (int team = 0; team < kTeams; ++team) {
    int value = 0;
    m_standout[team] = getStandout(team, value);
    // The photo goes into the slot numbered like the team, where getBitmap fetches it. A team
    // without a standout loads none.
    if (m_standout[team] >= 0) g_photoMgr.load(photoIndex(team, m_standout[team]), team);
  }
}

char *StandoutsMenu::getText(char *name, unsigned int &) {
  if (!name || !*name) return nullptr;
  // The last character picks the team: "points0" is team 0's, and other endings are team 1's.
  const int team = name[std::strlen(name) - 1] == '0' ? 0 : 1;
  const GamePlayerData *p = record(team, m_standout[team]);
  // A team without a standout holds -1, for which record gives null; returning here also keeps -1
  // from indexing the statistics below.
  if (!p) return nullptr;
  if (startsWith(name, "lastname")) return recordText(p->m_lastName);
  return playerStatText(name, PlayerGameStat[team][m_standout[team]]);
}

IeBitmap *StandoutsMenu::getBitmap(char *name) {
  if (!name || !std::strstr(name, "player")) return nullptr;
  const int team = name[std::strlen(name) - 1] == '0' ? 0 : 1;
  return m_standout[team] >= 0 ? g_photoMgr.getBitmap(team) : nullptr;
}

void PlayerStatsMenu::init() {
  if (m_group) m_group->setCallback(this);
  TeamViewScreen::init();
  // Turned on explicitly because PlayerOfGameMenu::init hides objects of the same names.
  for (const char *nav : {"triangle", "div1", "square", "pognav", "div2", "div3", "leftright"}) show(m_group, nav, true);
  loadPhoto();
}

// One player is shown at a time, so slot 0 serves both teams, and the photo must be loaded again
// when the player changes.
void PlayerStatsMenu::loadPhoto() { g_photoMgr.load(photoIndex(m_team, m_selected[m_team]), 0); }

void PlayerStatsMenu::getEvent(char *name) {
  if (is(name, "prev_player") || is(name, "next_player")) {
    int &at = m_selected[m_team];
    // Adding kRosterSize - 1 steps back by one without going negative: from entry 0, (0 + 11) % 12
    // is 11. Each team keeps its own selection.
    at = (at + (is(name, "next_player") ? 1 : kRosterSize - 1)) % kRosterSize;
    loadPhoto();
    return;
  }
  TeamViewScreen::getEvent(name);
}

char *PlayerStatsMenu::getText(char *name, unsigned int &color) {
  if (is(name, "titleText")) return format("%s", m_titleText);
  if (is(name, "fadeText")) return format("%s", m_fadeText);
  if (char *t = TeamViewScreen::getText(name, color)) return t;
  const int entry = m_selected[m_team];
  const GamePlayerData *p = record(m_team, entry);
  if (!name || !p) return nullptr;
  if (is(name, "firstname")) return recordText(p->m_firstName);
  if (is(name, "lastname")) return recordText(p->m_lastName);
  if (is(name, "position")) return format("%s", positionText(kLongPosition, p->m_position));
  if (is(name, "jerseynum")) return shirtText(*p);
  return playerStatText(name, PlayerGameStat[m_team][entry]);
}

IeBitmap *PlayerStatsMenu::getBitmap(char *name) {
  if (name && (std::strstr(name, "photo") || std::strstr(name, "player"))) return g_photoMgr.getBitmap(0);
  return TeamViewScreen::getBitmap(name);
}

const char *PlayerStatsMenu::getTitle() const { return m_group ? m_group->getName() : nullptr; }

PlayerOfGameMenu::PlayerOfGameMenu() {
  m_titleText = "Player Of The Game";
  m_fadeText = "player of the game";
}

void PlayerOfGameMenu::init() {
  int value[2] = {};
  const int best[2] = {StandoutsMenu::getStandout(0, value[0]), StandoutsMenu::getStandout(1, value[1])};
  if (m_group) m_group->setCallback(this);
  // On equal scores team 1 is chosen. If the chosen team has no standout, its entry 0 is shown.
  m_team = value[1] >= value[0] ? 1 : 0;
  m_selected[m_team] = best[m_team] < 0 ? 0 : best[m_team];
  applyTeamView();
  for (const char *nav : {"triangle", "div1", "square", "pognav", "div2", "div3", "leftright"}) show(m_group, nav, false);
  loadPhoto();
}

int PlayerOfGameMenu::handleKeyPress(int button, int pad) {
  // The screen stays on the chosen player: every button but triangle is swallowed, so neither the
  // team nor the player can be changed by a key.
  return button == ButtonTriangle ? MenuScreen::handleKeyPress(button, pad) : int(MenuNoAction);
}

// ---- Substitution ----

bool SubstitutionMenu::courtPlayersAvailable() {
  // Looks at the order being edited, not at the line-up in force, and at both teams, so one unfit
  // player in either side's first five holds the screen open.
  for (int team = 0; team < kTeams; ++team)
    for (int slot = 0; slot < kStarters && slot < rosterCount(team); ++slot) {
      const int entry = GameGlobals::g_iSubstituteRoster[team][slot];
      if (injured(team, entry) || fouledOut(team, entry)) return false;
    }
  return true;
}

bool SubstitutionMenu::orderChanged() {
  // The bench is compared as well, so a changed bench order alone counts as a change.
  for (int team = 0; team < kTeams; ++team)
    for (int i = 0; i < rosterCount(team); ++i)
      if (GameGlobals::g_iSubstituteRoster[team][i] != TeamInfo[team].m_lineup[i]) return true;
  return false;
}

void SubstitutionMenu::init() {
  TeamViewScreen::init();
  m_slot = 0;
  setFrame(m_group, "menubaranim", 0);
  for (auto &team : m_bench)
    for (int &k : team) k = kRosterSize;  // none yet: the next one is the first bench entry
  loadPhotos();
}

void SubstitutionMenu::loadPhotos() {
  // The photo slot is the court slot, and exchange reloads the one slot it changes.
  for (int slot = 0; slot < kStarters; ++slot) g_photoMgr.load(photoIndex(m_team, GameGlobals::g_iSubstituteRoster[m_team][slot]), slot);
}

int SubstitutionMenu::slotOf(const char *name) const {
  // A name without a number at its end means the slot under the cursor.
  const int slot = trailingNumber(name, m_slot);
  return slot >= 0 && slot < kStarters ? slot : -1;
}

void SubstitutionMenu::exchange(int slot, int by) {
  const int count = rosterCount(m_team);
  // A team with no more than its starters has nobody to exchange with.
  if (count <= kStarters || slot < 0 || slot >= kStarters) return;
  int16_t *roster = GameGlobals::g_iSubstituteRoster[m_team];
  int &k = m_bench[m_team][slot];
  // Next: on to the following bench entry, then exchange; previous undoes that exchange and steps
  // back, so that the two walk the bench in opposite directions.
  if (by > 0) k = k + 1 >= count || k < kStarters ? kStarters : k + 1;
  // Reached with k out of range on a first step back. With eight entries the bench is 5 to 7:
  // after init k is 12, so next takes 5 and then 6, while previous would start at 7. Previous
  // after those two exchanges 6 back and leaves k at 5.
  if (k < kStarters || k >= count) k = count - 1;
  const int16_t keep = roster[slot];
  roster[slot] = roster[k];
  roster[k] = keep;
  if (by < 0) k = k - 1 < kStarters ? count - 1 : k - 1;
  // roster[slot] already holds the new player here, so his photo replaces the old one.
  g_photoMgr.load(photoIndex(m_team, roster[slot]), slot);
  soundFX.TriggerSoundFX(SfxMenuValue);
}

void SubstitutionMenu::getEvent(char *name) {
  if (is(name, "move_left")) m_slot = (m_slot + kStarters - 1) % kStarters;
  else if (is(name, "move_right")) m_slot = (m_slot + 1) % kStarters;
  else if (is(name, "next_player")) exchange(m_slot, 1);
  else if (is(name, "prev_player")) exchange(m_slot, -1);
  else TeamViewScreen::getEvent(name);
}

char *SubstitutionMenu::getText(char *name, unsigned int &color) {
  if (char *t = TeamViewScreen::getText(name, color)) return t;
  if (!name) return nullptr;
  const int slot = slotOf(name);
  if (slot < 0) return nullptr;
  const int entry = GameGlobals::g_iSubstituteRoster[m_team][slot];
  const GamePlayerData *p = record(m_team, entry);
  if (!p) return nullptr;
  const bool shooter = GameGlobals::g_aaesubstitutionstatustype[m_team][entry] == 1;
  if (startsWith(name, "playername")) return recordText(p->m_nameText);
  // "position" must be tested before "pos", which is also its beginning. A player with status 1 is
  // labelled as shooting a free throw in place of his position.
  if (startsWith(name, "position")) return format("%s", shooter ? "Shooting\nFree Throw" : positionText(kTwoLinePosition, p->m_position));
  if (startsWith(name, "pos")) return format("%s", positionText(kShortPosition, p->m_position));
  if (startsWith(name, "jerseynum")) return shirtText(*p);
  if (startsWith(name, "status")) {
    // A player who is both fouled out and injured is shown as fouled out.
    if (fouledOut(m_team, entry)) return format("Fouled Out");
    if (injured(m_team, entry)) return format("Injured");
    return nullptr;
  }
  return playerStatText(name, PlayerGameStat[m_team][entry]);
}

IeBitmap *SubstitutionMenu::getBitmap(char *name) {
  if (name && std::strstr(name, "photo")) {
    const int slot = slotOf(name);
    return slot >= 0 ? g_photoMgr.getBitmap(slot) : nullptr;
  }
  return TeamViewScreen::getBitmap(name);
}

int SubstitutionMenu::leave() {
  // An unchanged order keeps the replay recording and applies nothing. A changed one empties the
  // recording and returns MenuApplySubs; the line-up itself is not written here.
  const bool changed = orderChanged();
  if (changed) Replay::g_replay.Reset();
  soundFX.TriggerSoundFX(SfxMenuPushPop);
  g_menuSystem.PopScreen();
  passKey(ButtonTriangle, -1);
  if (!changed) {
    // Leaving the line-ups as they are answers a substitution the match waits for: it is not asked
    // again at once.
    Substitute.m_manualPending[0] = Substitute.m_manualPending[1] = 0;
    return MenuNoAction;
  }
  return MenuApplySubs;
}

int SubstitutionMenu::handleKeyPress(int button, int pad) {
  switch (button) {
    case ButtonUp:
    case ButtonDown: {
      const int entry = GameGlobals::g_iSubstituteRoster[m_team][m_slot];
      // The player shooting a free throw cannot be exchanged, so up and down are dropped while the
      // cursor is on him. The range test comes first because the entry then indexes the status
      // table.
      if (entry >= 0 && entry < kRosterSize && GameGlobals::g_aaesubstitutionstatustype[m_team][entry] == 1) return MenuNoAction;
      return MenuScreen::handleKeyPress(button, pad);
    }
    case ButtonSquare:
      return MenuNoAction;
    case ButtonTriangle:
      // The screen cannot be left while an injured or fouled out player stands among either team's
      // first five.
      if (!courtPlayersAvailable()) return MenuNoAction;
      return leave();
    default:
      return MenuScreen::handleKeyPress(button, pad);
  }
}

// Works on team 0's first slot alone; m_entry is the place, 1 to 4, that the next exchange takes
// its player from.
void FTSubstitutionMenu::init() {
  m_team = 0;
  applyTeamView();
  m_slot = 0;
  m_entry = 1;
  g_photoMgr.load(photoIndex(0, GameGlobals::g_iSubstituteRoster[0][0]), 0);
}

void FTSubstitutionMenu::getEvent(char *name) {
  const bool next = is(name, "next_player");
  if (!next && !is(name, "prev_player")) return;
  int16_t *roster = GameGlobals::g_iSubstituteRoster[0];
  // Previous steps back before the exchange and next steps on after it, so they undo each other:
  // next from 1 exchanges place 1 and leaves 2, and previous then returns to 1 and exchanges it
  // back. Both wrap between 1 and 4.
  if (!next) m_entry = m_entry == 1 ? 4 : m_entry - 1;
  const int16_t keep = roster[0];
  roster[0] = roster[m_entry];
  roster[m_entry] = keep;
  if (next) m_entry = m_entry == 4 ? 1 : m_entry + 1;
  g_photoMgr.load(photoIndex(0, roster[0]), 0);
}

char *FTSubstitutionMenu::getText(char *name, unsigned int &color) {
  if (is(name, "titleText")) return format("Substitution");
  if (is(name, "fadeText")) return format("substitution");
  return SubstitutionMenu::getText(name, color);
}

int FTSubstitutionMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonSquare) return MenuNoAction;
  if (button == ButtonTriangle) return leave();
  return MenuScreen::handleKeyPress(button, pad);
}

// ---- Team statistics ----

void TeamStatsMenu::init() {
  if (m_group) m_group->setCallback(this);
  show(m_group, "helpdiv", false);
}

char *TeamStatsMenu::getText(char *name, unsigned int &color) {
  if (is(name, "midhelptext")) return format("back");
  if (is(name, "titletext")) return format("Team Stats");
  if (is(name, "fadetext")) return format("team stats");
  // Only the labels and the help button differ from the game statistics; other names are answered
  // there.
  return GameStatsMenu::getText(name, color);
}

IeBitmap *TeamStatsMenu::getBitmap(char *name) {
  if (is(name, "midhelpbut")) return MashTexture::getBitmap("tribut.gst");
  return GameStatsMenu::getBitmap(name);
}

// ---- Practice pause menu ----

namespace {

constexpr uint32_t kPracticeGame = 6;

}  // namespace

// The order of the links goes with the numbers in getText: "replay" is the fifth link and
// "menutext5" its label.
PracticePauseMenu::PracticePauseMenu() {
  for (const char *link : {"practice substitution", "controllers", "player controls", "camera settings", "replay", "quit game"})
    addLink(link);
}

void PracticePauseMenu::init() {
  m_replay = Replay::g_replay.m_frameCount >= 20;
  // In this game type the controllers and the camera cannot be changed, and a substitution needs a
  // shooter who is not in the middle of his free throw. In the others it is the other way round:
  // no substitution, but both settings open.
  if (overlay->m_gameType == kPracticeGame) {
    m_controllers = m_camera = 0;
    m_substitution = FreeThrowManager.m_shooter != nullptr && !HeadAI::m_bShootingFreeThrow;
  } else {
    m_substitution = 0;
    m_controllers = m_camera = 1;
  }
}

void PracticePauseMenu::reset() {
  LinkMenu::reset();
  if (m_group)
    if (MashAnimation *a = m_group->getAnimation("menutextanim", true)) {
      a->m_frame = 0;
      a->event(MashEvent::Frame, -1);
    }
}

char *PracticePauseMenu::getText(char *name, unsigned int &color) {
  const struct {
    const char *name, *text;
    int32_t flag;
  } rows[] = {{"menutext1", "Substitutions", m_substitution},
              {"menutext2", "Controllers", m_controllers},
              {"menutext4", "Camera View", m_camera},
              {"menutext5", "Replay", m_replay}};
  for (const auto &r : rows)
    if (is(name, r.name)) {
      // The flags that dim an entry here also stop cross in handleKeyPress, so a dimmed entry
      // cannot be opened.
      dimUnless(r.flag != 0, color);
      return format("%s", r.text);
    }
  return nullptr;
}

IeBitmap *PracticePauseMenu::getBitmap(char *name) {
  return is(name, "homelogo") || is(name, "awaylogo") ? teamLogo(0) : nullptr;
}

int PracticePauseMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonTriangle) {
    g_menuSystem.PopScreen();
    return MenuResumePlay;
  }
  const char *link = currentLink();
  if (button != ButtonCross || !link) return LinkMenu::handleKeyPress(button, pad);
  // Quits at once; this menu has no box that asks first.
  if (is(link, "quit game")) {
    g_menuSystem.PopScreen();
    return MenuQuitGame;
  }
  const struct {
    const char *link;
    int32_t flag;
  } guarded[] = {{"practice substitution", m_substitution}, {"controllers", m_controllers}, {"camera settings", m_camera}};
  // A guarded link is followed when its flag is set and swallowed when it is not; a link not in
  // the table goes on to the tests below.
  for (const auto &g : guarded)
    if (is(link, g.link)) return g.flag ? LinkMenu::handleKeyPress(button, pad) : int(MenuNoAction);
  if (is(link, "replay")) {
    if (!m_replay) return MenuNoAction;
    // The replay control layer of the display takes over, for the pressing controller's side.
    const int team = pad >= 0 && pad < kControllerPorts ? overlay->m_controllerTeam[pad] : 0;
    OSD::Push(&OSD_Replay::g_osdreplay, team == 1 ? 1 : 0);
    g_menuSystem.PopScreen();
    return MenuManualReplay;
  }
  return LinkMenu::handleKeyPress(button, pad);
}

// ---- Shot chart ----

namespace {

constexpr int kRows = 4;

// A period selection's label and the periods it holds: 0..3 the quarters, then overtime.
const struct {
  const char *label;
  int first, last, needs;  // the periods it holds; the periods played it needs
} kSelections[ShotChartMenu::kAll + 1] = {
    {"1st Qtr", 0, 0, 0}, {"2nd Qtr", 1, 1, 1}, {"1st Half", 0, 1, 1}, {"3rd Qtr", 2, 2, 2},
    {"4th Qtr", 3, 3, 3}, {"2nd Half", 2, 3, 3}, {"OT", 4, 255, 4},   {"All", 0, 255, 0},
};

}  // namespace

bool ShotChartMenu::inSelection(int selection, int period) {
  // The selection is checked before the table is indexed. Overtime runs from period 4 to 255, so
  // further overtimes fall under "OT" as well.
  if (selection < 0 || selection > kAll) return false;
  return period >= kSelections[selection].first && period <= kSelections[selection].last;
}

// Steps round the table and skips selections whose periods have not been reached. In period 1, up
// from "1st Half" passes over the four that need period 2 or later and stops at "All". "All" needs
// period 0, so the search finds an entry within one round.
int ShotChartMenu::stepSelection(int selection, int by, int periodsPlayed) {
  int at = selection < 0 || selection > kAll ? kAll : selection;
  for (int tries = 0; tries <= kAll; ++tries) {
    at = (at + by + kAll + 1) % (kAll + 1);
    if (kSelections[at].needs <= periodsPlayed) return at;
  }
  return kAll;
}

// View 0 looks along the court toward positive x, the half markerAt turns the shots onto; the
// other view looks down from a height.
void ShotChartMenu::placeCamera() {
  IeCamera &c = BaseViewer::s_camera;
  if (m_view == 0) {
    c.setLocation({-73.0f, 37.0f, 0.0f});
    c.setDirection({1.0f, -0.4f, 0.0f});
    c.setUpVector({0.0f, 1.0f, 0.0f});
  } else {
    c.setLocation({0.0f, 106.0f, 124.0f});
    c.setDirection({0.0f, -1.36f, -1.485f});
    c.setUpVector({0.0f, 0.0f, -1.0f});
  }
}

void ShotChartMenu::init() {
  g_gameViewer.ShowPlayersAndBall(false);
  g_gameViewer.ShowReferees(false);
  const IeCamera &c = BaseViewer::s_camera;
  // The camera must be saved before placeCamera moves it, or close would bring back the chart's
  // own view.
  m_savedLocation = c.location();
  m_savedDirection = c.direction();
  m_savedUp = c.upVector();
  m_team = menuOwnerTeam();
  placeCamera();
}

// Undoes init and relies on the camera values saved there, so it must follow an init.
void ShotChartMenu::close() {
  g_gameViewer.ShowPlayersAndBall(true);
  g_gameViewer.ShowReferees(true);
  IeCamera &c = BaseViewer::s_camera;
  c.setLocation(m_savedLocation);
  c.setDirection(m_savedDirection);
  c.setUpVector(m_savedUp);
}

Point ShotChartMenu::markerAt(const ShotRecord &shot) {
  // Shots at the far basket turn round the court's centre, onto the basket the side view faces.
  const int x = shot.m_x, z = shot.m_z;
  // Both coordinates change sign, which is a half turn and keeps left and right as the shooter saw
  // them: (-300, 120) becomes (300, -120).
  return x < 0 ? Point{int16_t(-x), int16_t(-z)} : Point{int16_t(x), int16_t(z)};
}

void ShotChartMenu::draw(IeRenderGS *renderer) {
  // Counted afresh at each draw and before the screen itself is drawn, so "made" and "missed"
  // match the markers of this frame.
  m_made = m_missed = 0;
  // The renderer's work is ended and sceGsSyncPath waits for the transfers to finish before the
  // markers are drawn outside it; start then takes it up again for the menu.
  if (renderer) renderer->finished();
  sceGsSyncPath(0, 0);
  const ShotRecord *shots = GameGlobals::g_pshotlist;
  // m_player is a place in the substitution order, while a shot records the roster entry, so the
  // place is translated first. -1 stands for the whole team.
  const int entry = m_player >= 0 ? GameGlobals::g_iSubstituteRoster[m_team][m_player] : -1;
  for (int i = 0; shots && i < GameGlobals::g_nShots; ++i) {
    const ShotRecord &s = shots[i];
    if (s.Side() != m_team || (m_player >= 0 && s.RosterIndex() != entry)) continue;
    // Kind 1 keeps two-pointers, kind 2 three-pointers and 0 both.
    if ((m_kind == 1 && s.Three()) || (m_kind == 2 && !s.Three()) || !inSelection(m_period, s.Period())) continue;
    ++(s.Made() ? m_made : m_missed);
    OSD::DrawBall(markerAt(s), s.Made(), 0);
  }
  if (renderer) renderer->start();
  MenuScreen::draw(renderer);
}

char *ShotChartMenu::getText(char *name, unsigned int &) {
  if (is(name, "teamname")) return recordText(TeamInfo[m_team].m_name);
  if (is(name, "playername")) {
    if (m_player < 0) return format("All");
    const GamePlayerData *p = record(m_team, GameGlobals::g_iSubstituteRoster[m_team][m_player]);
    return p ? recordText(p->m_lastName) : nullptr;
  }
  if (is(name, "shot")) return format("%s", m_kind == 1 ? "2-Point" : m_kind == 2 ? "3-Point" : "All");
  if (is(name, "period")) return format("%s", kSelections[m_period >= 0 && m_period <= kAll ? m_period : kAll].label);
  if (is(name, "made")) return format("%d", m_made);
  if (is(name, "missed")) return format("%d", m_missed);
  return nullptr;
}

int ShotChartMenu::handleKeyPress(int button, int pad) {
  if (button == ButtonTriangle) {
    MenuScreen::handleKeyPress(button, pad);
    // Leaving answers MenuCameraOn; the other buttons answer MenuCameraOff, so the chart's camera
    // stays in place.
    return MenuCameraOn;
  }
  const int by = button == ButtonUp ? 1 : -1;
  switch (button) {
    case ButtonRight: m_row = m_row + 1 < kRows ? m_row + 1 : m_row; break;
    case ButtonLeft: m_row = m_row > 0 ? m_row - 1 : 0; break;
    case ButtonSquare: m_view = 1 - m_view; break;
    case ButtonUp:
    case ButtonDown:
      if (m_row == 0) {
        m_team = 1 - m_team;
        // The chosen place belongs to the old team's order, so the other team starts with all its
        // players.
        m_player = -1;
      } else if (m_row == 1) {
        const int n = rosterCount(m_team) + 1;  // -1 (all) and the roster
        // Shifted by one so that -1 takes part in the wrap: with 8 players n is 9, and down from
        // -1 gives (0 - 1 + 9) % 9 - 1 = 7, the last player.
        m_player = (m_player + 1 + by + n) % n - 1;
      } else if (m_row == 2) {
        m_kind = (m_kind + by + 3) % 3;
      } else {
        m_period = stepSelection(m_period, by, GameState.m_period);
      }
      break;
    default: break;
  }
  passKey(button, pad);
  // Set again after each key, which is how a change of m_view by square takes effect.
  placeCamera();
  return MenuCameraOff;
}
