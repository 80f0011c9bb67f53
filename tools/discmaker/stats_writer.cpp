/*
 * Turns a readable text table of clubs and players into the statistics file and adds a small
 * playbook beside it, both built as byte vectors. Parsing fills the club and player rows; the
 * writers append fixed-size records to one buffer, so the place of the team data follows from the
 * player count alone. A player's id doubles as his index in the vector and his record number,
 * which the parser enforces. The checker and the deliberately damaged samples use the same byte
 * offsets as plain numbers, so a change of layout must be made in all three places.
 */
#include "tools/discmaker/stats_writer.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/discmaker/disc_content.h"

#ifndef DISCMAKER_TABLES
// Without a definition from the build, the path is relative, so the table is found only when the
// tool runs from the folder that holds tools/.
#define DISCMAKER_TABLES "tools/discmaker/tables"
#endif

namespace dm {
namespace {

// Record sizes in bytes. The writers pad with zeros up to these sizes, and teamsOffset and the
// checker multiply by them to find a record.
constexpr int kPlayerRecord = 152;
constexpr int kPlayerSeason = 24;
constexpr int kTeamRecord = 110;
constexpr int kTeamSeason = 64;
// A club's record number is its id modulo 29, so clubs land in records 0 to 28: id 30 goes to
// record 1. Records 29 and 30 of the usual 31 get no club and are written as zeros.
constexpr int kTeamModulus = 29;
constexpr int kRosterMax = 12;
// The commentators' tables hold 419 player names and 200 profile lines.
constexpr int kNamePhrases = 419;
constexpr int kProfileLines = 200;

// A string of nothing but blanks gives an empty one; both searches fail together, so testing the
// first is enough.
std::string trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// An empty cell between two bars is kept, so column numbers stay right, but a bar at the very end
// adds no empty cell after it.
std::vector<std::string> splitBars(const std::string &s) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(s);
  while (std::getline(in, cell, '|')) cells.push_back(trim(cell));
  return cells;
}

// The whole string must be the number: "12x" parses as 12 but uses two of three characters and is
// refused. Text without digits and values too large for an int make stoi throw, which also ends as
// false. The output may already be changed when false is returned.
bool toInt(const std::string &s, int &v) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    v = std::stoi(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size();
}

// Exactly N whole numbers must stand in the cell. The n == N test comes before toInt, so a surplus
// word is refused before it could be written past the array's end.
template <size_t N>
bool numbers(const std::string &cell, std::array<int, N> &out) {
  std::istringstream in(cell);
  std::string word;
  size_t n = 0;
  while (in >> word) {
    if (n == N || !toInt(word, out[n])) return false;
    ++n;
  }
  return n == N;
}

// Where each season statistic goes in the 24-byte player record: word, first bit, width.
struct Field {
  // The fields of one word must not overlap, since they are joined with OR. In words 0, 1 and 2
  // they fill all 32 bits, for example 12 + 11 + 9 in word 0; word 3 leaves its top bit free, and
  // word 5 has no field and stays zero.
  int word, shift, width;
};
// In the table's order: minutes, 2m, 2a, 3m, 3a, ftm, fta, oreb, dreb, ast, stl, blk, to, pf, tf.
constexpr Field kSeasonFields[15] = {{0, 0, 12},  {0, 12, 11}, {2, 0, 12},  {0, 23, 9},  {1, 22, 10},
                                     {1, 11, 11}, {1, 0, 11},  {2, 12, 11}, {3, 0, 11}, {3, 11, 11},
                                     {4, 0, 9},   {2, 23, 9},  {4, 9, 9},   {4, 18, 9}, {3, 22, 9}};
// The team record's 16-bit entry of the same statistics (technical fouls: none).
constexpr int kTeamEntry[15] = {-1, 0, 4, 1, 5, 2, 6, 8, 9, 10, 12, 11, 13, 14, -1};

// Builds one 152-byte record in a zeroed buffer, so bytes not assigned here are written as 0.
// Two-byte values go low byte first, and negative ratings, shirts and heights are stored as two's
// complement bytes, which the checker reads back through int8_t for ratings and height.
void putPlayerRecord(Bytes &b, const PlayerRow &p) {
  Bytes r(kPlayerRecord, 0);
  for (int k = 0; k < 20; ++k) r[k] = uint8_t(p.rating[k]);
  for (int k = 0; k < 24; ++k) r[20 + k] = uint8_t(p.personality[k]);
  r[48] = uint8_t(p.ownFreeThrow);
  r[52] = uint8_t(p.weight), r[53] = uint8_t(p.weight >> 8);
  r[54] = uint8_t(p.id), r[55] = uint8_t(p.id >> 8);
  // Copies at most width - 1 characters, so the field's last byte stays 0 and ends the string. A
  // first name of 14 letters in the 12-byte field keeps its first 11.
  auto text = [&r](size_t at, size_t width, const std::string &s) {
    for (size_t i = 0; i + 1 < width && i < s.size(); ++i) r[at + i] = uint8_t(s[i]);
  };
  text(56, 12, p.first);
  text(68, 20, p.first + " " + p.last);
  text(88, 16, p.last);
  r[104] = uint8_t(int8_t(p.shirt));
  r[107] = uint8_t(int8_t(p.height));
  r[108] = uint8_t(p.position);
  r[110] = p.leftHanded ? 1 : 0;
  for (int k = 0; k < 24; ++k) r[111 + k] = uint8_t(p.look[k]);
  for (int k = 0; k < 2; ++k) r[135 + k] = uint8_t(p.head[k]);  // the hair style byte is for created players
  r[143] = uint8_t(p.speechFlags);
  r[144] = uint8_t(p.namePhrase), r[145] = uint8_t(p.namePhrase >> 8);
  r[146] = uint8_t(p.nameKind);
  for (int k = 0; k < 3; ++k) r[147 + k] = uint8_t(p.profile[k]);
  b.insert(b.end(), r.begin(), r.end());
}

// Packs the 15 statistics into six 32-bit words. A value too large for its field is written as the
// field's maximum, because extra bits would spill into the neighbouring statistic: 5000 minutes in
// 12 bits become 4095.
void putPlayerSeason(Bytes &b, const PlayerRow &p) {
  uint32_t w[6] = {};
  for (int s = 0; s < 15; ++s) {
    const Field &f = kSeasonFields[s];
    const uint32_t top = (1u << f.width) - 1;
    const uint32_t v = uint32_t(p.season[s]) > top ? top : uint32_t(p.season[s]);
    w[f.word] |= v << f.shift;
  }
  for (uint32_t x : w) put32(b, x);
}

// The search runs to the end, so of two clubs with the same remainder, such as ids 1 and 30, the
// later row wins. Null means that no club uses the record.
const ClubRow *clubForRecord(const ClubTable &t, int record) {
  const ClubRow *found = nullptr;
  for (const ClubRow &c : t.clubs)
    if (c.id % kTeamModulus == record) found = &c;
  return found;
}

// A null club gives 110 zero bytes, which keeps the records after it at their places.
void putTeamRecord(Bytes &b, const ClubRow *c) {
  Bytes r(kTeamRecord, 0);
  if (c) {
    auto text = [&r](size_t at, size_t width, const std::string &s) {
      for (size_t i = 0; i + 1 < width && i < s.size(); ++i) r[at + i] = uint8_t(s[i]);
    };
    text(0, 14, c->city);
    text(14, 14, c->name);
    text(28, 14, c->nickname);
    text(42, 6, c->abbreviation);
    for (int i = 0; i < 3; ++i) r[48 + i] = uint8_t(c->colour[i]);
    r[72] = uint8_t(c->setPlayPercent);
    // A count set by hand overrides the roster's length, so the number written can differ from the
    // ids that follow it.
    const int count = c->rosterCount >= 0 ? c->rosterCount : int(c->roster.size());
    r[76] = uint8_t(count), r[77] = uint8_t(count >> 8);
    for (int i = 0; i < kRosterMax; ++i) {
      // Unused slots hold 0, which is also the id of the first player, so the count alone tells
      // how many slots are filled.
      const int id = i < int(c->roster.size()) ? c->roster[i] : 0;
      r[78 + 2 * i] = uint8_t(id), r[79 + 2 * i] = uint8_t(id >> 8);
    }
  }
  b.insert(b.end(), r.begin(), r.end());
}

// Sums the season numbers of the club's players as they stand in the table, not the clipped values
// of the player records. Ids without a player are passed over. Entries 3 and 7 have no statistic
// in kTeamEntry and stay zero.
void putTeamSeason(Bytes &b, const ClubTable &t, const ClubRow *c) {
  uint16_t e[15] = {};
  if (c)
    for (int id : c->roster)
      if (id >= 0 && id < int(t.players.size()))
        for (int s = 0; s < 15; ++s)
          if (kTeamEntry[s] >= 0) e[kTeamEntry[s]] = uint16_t(e[kTeamEntry[s]] + t.players[id].season[s]);
  for (uint16_t v : e) put16(b, v);
  // The 15 entries take 30 bytes; 34 zero bytes complete the 64-byte record.
  for (int i = 0; i < kTeamSeason - 30; ++i) b.push_back(0);
}

// Where the team record count stands: after the player count and, per player, 152 + 24 bytes. With
// two players that is 4 + 352 = 356; the first team record begins four bytes later.
size_t teamsOffset(size_t players) { return 4 + (kPlayerRecord + kPlayerSeason) * players; }

}  // namespace

// Works in two passes: lines are first joined into rows, then each row is checked and stored. Rows
// refer upwards, so a club must come before its players, and a player before his voice, look and
// head rows. On failure the output keeps the rows read so far and should not be used.
bool parseClubTable(const std::string &text, ClubTable &out, std::string &why) {
  out = {};
  std::istringstream in(text);
  std::string line, pending;
  int lineNo = 0, startLine = 0;
  // Reads startLine by reference, so the message names the line where the row begins, even when
  // the bad cell stands on one of its later lines.
  auto fail = [&](const std::string &reason) {
    why = "line " + std::to_string(startLine) + ": " + reason;
    return false;
  };
  // A player's row runs over several lines: it ends with the line that does not end in '|'.
  std::vector<std::pair<int, std::string>> rows;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = trim(line);
    // Blank lines and # lines are skipped before the joining, so they may also stand inside a row
    // that runs over several lines without ending it.
    if (t.empty() || t[0] == '#') continue;
    if (pending.empty()) startLine = lineNo;
    pending += (pending.empty() ? "" : " ") + t;
    if (t.back() == '|') continue;
    rows.emplace_back(startLine, pending);
    pending.clear();
  }
  if (!pending.empty()) return fail("the row does not end");
  for (auto &[at, row] : rows) {
    // The first pass left startLine at the table's last row; it is set again so that fail reports
    // the row being checked.
    startLine = at;
    std::vector<std::string> c = splitBars(row);
    if (c[0] == "club") {
      ClubRow club;
      if (c.size() != 8 || !toInt(c[1], club.id) || !toInt(c[6], club.setPlayPercent) ||
          !numbers(c[7], club.colour))
        return fail("a club row is: club | id | city | name | nickname | abbreviation | set-play % | R G B");
      club.city = c[2], club.name = c[3], club.nickname = c[4], club.abbreviation = c[5];
      out.clubs.push_back(club);
    } else if (c[0] == "player") {
      PlayerRow p;
      if (c.size() != 15 || !toInt(c[1], p.id) || !toInt(c[2], p.club) || !toInt(c[3], p.shirt) ||
          !toInt(c[6], p.position) || !toInt(c[7], p.height) || !toInt(c[8], p.weight) ||
          (c[9] != "R" && c[9] != "L") || !toInt(c[10], p.ownFreeThrow) || !numbers(c[11], p.rating) ||
          !numbers(c[12], p.personality) || !toInt(c[13], p.speechFlags) || !numbers(c[14], p.season))
        return fail("a player row does not match the columns of the table's header");
      p.first = c[4], p.last = c[5];
      p.leftHanded = c[9] == "L";
      // Later code uses the id as an index into players and as the record number, so a gap or a
      // changed order would attach data to the wrong player.
      if (p.id != int(out.players.size())) return fail("player ids must run 0, 1, 2, ... in order");
      ClubRow *club = nullptr;
      for (ClubRow &k : out.clubs)
        if (k.id == p.club) club = &k;
      if (!club) return fail("the player's club has no row above him");
      // The team record has room for 12 ids, and a longer roster would be cut when written.
      if (int(club->roster.size()) == kRosterMax) return fail("a club holds at most 12 players");
      club->roster.push_back(p.id);
      out.players.push_back(p);
    } else if (c[0] == "voice") {
      int id, phrase, kind;
      std::array<int, 3> profile{};
      if (c.size() != 5 || !toInt(c[1], id) || !toInt(c[2], phrase) || !toInt(c[3], kind) || !numbers(c[4], profile))
        return fail("a voice row is: voice | player id | name phrase | name kind | profile lines (three)");
      if (id < 0 || id >= int(out.players.size())) return fail("the voice row's player has no row above it");
      PlayerRow &p = out.players[size_t(id)];
      // The voiced flag is needed because a player without a voice row has name phrase 0, which is
      // also a valid phrase. Without the flag, phrase 0 would seem taken.
      if (p.voiced) return fail("a second voice row for player " + std::to_string(id));
      if (phrase < 0 || phrase >= kNamePhrases) return fail("name phrases lie below 419");
      if (kind != 0 && kind != 1) return fail("the name kind is 0 or 1");
      for (int v : profile)
        if (v < 0 || v >= kProfileLines) return fail("profile lines lie below 200");
      for (const PlayerRow &q : out.players)
        if (q.voiced && q.namePhrase == phrase) return fail("name phrase " + std::to_string(phrase) + " is taken");
      p.namePhrase = phrase, p.nameKind = kind, p.profile = profile, p.voiced = true;
    } else if (c[0] == "look") {
      int id;
      std::array<int, 24> look{};
      if (c.size() != 3 || !toInt(c[1], id) || !numbers(c[2], look))
        return fail("a look row is: look | player id | 24 appearance bytes");
      if (id < 0 || id >= int(out.players.size())) return fail("the look row's player has no row above it");
      // Each number becomes one byte of the player record, so anything outside 0..255 would lose
      // its upper bits.
      for (int v : look)
        if (v < 0 || v > 255) return fail("appearance bytes lie in 0..255");
      out.players[size_t(id)].look = look;
    } else if (c[0] == "head") {
      int id;
      std::array<int, 3> head{};
      if (c.size() != 3 || !toInt(c[1], id) || !numbers(c[2], head))
        return fail("a head row is: head | player id | headband goggles hair");
      if (id < 0 || id >= int(out.players.size())) return fail("the head row's player has no row above it");
      if (head[0] < 0 || head[0] > 1 || head[1] < 0 || head[1] > 5 || head[2] < 0 || head[2] > 3)
        return fail("a head row's headband is 0 or 1, goggles 0 to 5, hair 0 to 3");
      out.players[size_t(id)].head = head;
    } else {
      return fail("a row starts with club, player, voice, look or head");
    }
  }
  return true;
}

bool loadClubTable(ClubTable &out, std::string &why) {
  const std::string path = std::string(DISCMAKER_TABLES) + "/clubs.txt";
  Bytes text;
  if (!readFile(path, text)) {
    why = path + ": cannot be read";
    return false;
  }
  if (!parseClubTable(std::string(text.begin(), text.end()), out, why)) {
    why = path + ": " + why;
    return false;
  }
  return true;
}

// Order of the file: player count, player records, player seasons, team count, team records, team
// seasons. The season team records have no count of their own, so their number shows only in the
// file's length.
Bytes statsFile(const ClubTable &t, const StatsShape &shape) {
  Bytes b;
  put32(b, uint32_t(t.players.size()));
  for (const PlayerRow &p : t.players) putPlayerRecord(b, p);
  for (const PlayerRow &p : t.players) putPlayerSeason(b, p);
  put32(b, uint32_t(shape.teamRecords));
  for (int r = 0; r < shape.teamRecords; ++r) putTeamRecord(b, clubForRecord(t, r));
  for (int r = 0; r < shape.seasonTeamRecords; ++r) putTeamSeason(b, t, clubForRecord(t, r));
  return b;
}

// Each sample starts from a correct file and breaks one thing, so that a refusal can be traced to
// one cause. The table needs at least one club, as clubs.at(0) throws on an empty list.
std::vector<DamagedFile> damagedStatsFiles(const ClubTable &t) {
  std::vector<DamagedFile> out;
  const Bytes good = statsFile(t);
  const size_t n = t.players.size();
  // The first club's record and its roster.
  const size_t team0 = teamsOffset(n) + 4 + kTeamRecord * size_t(t.clubs.at(0).id % kTeamModulus);
  // Works on a fresh copy each time, so the damages do not add up. The value is written low byte
  // first; -1 becomes FF FF.
  auto patched = [&good](size_t at, int16_t v) {
    Bytes b = good;
    b[at] = uint8_t(v), b[at + 1] = uint8_t(uint16_t(v) >> 8);
    return b;
  };
  out.push_back({StatsDamage::Empty, "empty", {}});
  // Half of the player area is kept: 4 + 76 bytes per player, so ten players give 764 bytes. With
  // an odd number of players the cut falls inside a record.
  out.push_back({StatsDamage::CutInPlayers, "cut in the player records", Bytes(good.begin(), good.begin() + 4 + kPlayerRecord * n / 2)});
  out.push_back({StatsDamage::FewTeamRecords, "30 team records", statsFile(t, {30, 31})});
  out.push_back({StatsDamage::FewSeasonRecords, "28 season team records", statsFile(t, {31, 28})});
  // Ids run from 0 to N - 1, so N is the first one without a player. It goes into the fourth
  // roster slot, leaving the three before it correct.
  out.push_back({StatsDamage::RosterIdPastPlayers, "roster id N", patched(team0 + 78 + 2 * 3, int16_t(n))});
  out.push_back({StatsDamage::NegativeRosterId, "roster id -1", patched(team0 + 78, -1)});
  out.push_back({StatsDamage::NegativeRosterCount, "roster count -1", patched(team0 + 76, -1)});
  out.push_back({StatsDamage::ShortRoster, "roster count 4", patched(team0 + 76, 4)});
  Bytes huge = good;
  huge[0] = 0xFF, huge[1] = 0xFF, huge[2] = 0xFF, huge[3] = 0x7F;
  out.push_back({StatsDamage::HugePlayerCount, "player count 0x7fffffff", huge});
  return out;
}

const char *const kDefensivePlayNames[4] = {"Full Court Press", "Sag Inside", "Half Court Trap", "Tight Man"};

// The sum wraps at 256: play 3, byte 20 gives 111 + 220 + 1 = 332, stored as 76. As 11 is odd, no
// value repeats within a 252-byte body, so a body read from a shifted position shows up.
uint8_t playBodyByte(int play, int j) { return uint8_t(play * 37 + j * 11 + 1); }

// Plays have no fixed size, as each takes 1 + name length + 252 bytes. "Full Court Press" has 16
// letters, so its play fills 269 bytes and the next starts at 273. The length is one byte, hence
// names are cut at 255, and no zero ends them.
Bytes defensePlaybook(const std::vector<std::string> &names, bool patternedBodies) {
  Bytes b;
  put32(b, uint32_t(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t len = names[i].size() < 255 ? names[i].size() : 255;
    b.push_back(uint8_t(len));
    b.insert(b.end(), names[i].begin(), names[i].begin() + std::ptrdiff_t(len));
    for (int j = 0; j < 252; ++j) b.push_back(patternedBodies ? playBodyByte(int(i), j) : 0);
  }
  return b;
}

std::vector<DamagedPlaybook> damagedPlaybooks() {
  std::vector<std::string> names(kDefensivePlayNames, kDefensivePlayNames + 4);
  std::vector<DamagedPlaybook> out;
  out.push_back({"no plays", defensePlaybook({})});
  Bytes more = defensePlaybook(names);
  // Changes the low byte of the count from 4 to 5 while the file still holds four plays.
  more[0] = 5;
  out.push_back({"a count past the records", more});
  Bytes cut = defensePlaybook(names);
  // The last play keeps its name and 152 of its 252 body bytes.
  cut.resize(cut.size() - 100);
  out.push_back({"a last record cut short", cut});
  out.push_back({"cut inside its count", Bytes{4, 0}});
  return out;
}

// Returns one text per problem; an empty list means that nothing was found. Damage that makes
// further offsets meaningless ends the check at once, while wrong values are collected so that one
// run shows them together.
std::vector<std::string> checkStatsFile(const std::string &rel, const Bytes &b) {
  std::vector<std::string> problems;
  auto ends = [&rel](const std::string &tail) {
    return rel.size() >= tail.size() && rel.compare(rel.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (ends("DATAGAME/DEFENSE.DPB")) {
    if (b.size() < 4) return {rel + ": no play count"};
    const uint32_t n = get32(b, 0);
    size_t at = 4;
    for (uint32_t i = 0; i < n; ++i) {
      // The first test must come first, because the second reads the length byte at that position.
      // It also ends the loop early when the count is far larger than the file.
      if (at >= b.size() || at + 1 + b[at] + 252 > b.size()) return {rel + ": play " + std::to_string(i) + " runs past the end"};
      const std::string name(b.begin() + std::ptrdiff_t(at + 1), b.begin() + std::ptrdiff_t(at + 1 + b[at]));
      if (name.empty()) problems.push_back(rel + ": play " + std::to_string(i) + " has no name for the play-calling wheel");
      else if (i < 4 && name != kDefensivePlayNames[i]) problems.push_back(rel + ": play " + std::to_string(i) + " is named " + name);
      // The name's length byte leads to the next play, so plays can be reached only by walking
      // from the first.
      at += 1 + b[at] + 252;
    }
    if (n < 4) problems.push_back(rel + ": fewer than the four button plays");
    if (at != b.size()) problems.push_back(rel + ": bytes after the last play");
    return problems;
  }
  if (!ends("DATAGAME/STATS.DAT")) return problems;
  ClubTable t;
  std::string why;
  if (!loadClubTable(t, why)) return {rel + ": " + why};
  if (b.size() < 4) return {rel + ": no player count"};
  const size_t n = get32(b, 0);
  // The count is compared with the table before it is used in an offset, so the size test works
  // with the table's own number of players.
  if (n != t.players.size() || b.size() < teamsOffset(n) + 4) return {rel + ": player count or size differs from the table"};
  const size_t m = get32(b, teamsOffset(n));
  const size_t seasonTeams = teamsOffset(n) + 4 + kTeamRecord * m;
  // Clubs use records 0 to 28, so 29 season records cover them, and with 31 team records the
  // roster reads below stay within the file.
  if (m < 31 || b.size() < seasonTeams + kTeamSeason * 29) return {rel + ": fewer team or season team records than 31 and 29"};
  for (const PlayerRow &p : t.players) {
    const size_t r = 4 + kPlayerRecord * size_t(p.id);
    const size_t s = 4 + kPlayerRecord * n + kPlayerSeason * size_t(p.id);
    // Compares the stored bytes with the table's full numbers, so a table value that did not fit
    // its field, such as a height of 130, is reported as a difference.
    bool ok = int8_t(b[r + 107]) == p.height && b[r + 108] == p.position && b[r + 110] == (p.leftHanded ? 1 : 0) &&
              (b[r + 52] | b[r + 53] << 8) == p.weight && (b[r + 54] | b[r + 55] << 8) == p.id;
    for (int k = 0; k < 20; ++k) ok = ok && int8_t(b[r + k]) == p.rating[k];
    ok = ok && b[r + 143] == p.speechFlags && (b[r + 144] | b[r + 145] << 8) == p.namePhrase && b[r + 146] == p.nameKind;
    for (int k = 0; k < 3; ++k) ok = ok && b[r + 147 + k] == p.profile[k];
    // A season statistic read back from its bit field: minutes.
    ok = ok && int(get32(b, s) & 0xFFF) == (p.season[0] > 4095 ? 4095 : p.season[0]);
    if (!ok) problems.push_back(rel + ": player " + std::to_string(p.id) + " differs from the table");
    // What the commentators read of him.
    const int phrase = b[r + 144] | b[r + 145] << 8;
    // Tests the file's own bytes. They are read as unsigned numbers, so the upper limits are
    // enough.
    if (phrase >= kNamePhrases || b[r + 146] > 1 || b[r + 147] >= kProfileLines || b[r + 148] >= kProfileLines ||
        b[r + 149] >= kProfileLines)
      problems.push_back(rel + ": player " + std::to_string(p.id) + " has a name phrase, name kind or profile line out of range");
    for (const PlayerRow &q : t.players) {
      const size_t rq = 4 + kPlayerRecord * size_t(q.id);
      // The smaller id comes first, so each pair is reported once and no player is compared with
      // himself. The voiced flag is not in the file: two players without voice rows both have
      // phrase 0 and are reported here.
      if (q.id < p.id && (b[rq + 144] | b[rq + 145] << 8) == phrase)
        problems.push_back(rel + ": players " + std::to_string(q.id) + " and " + std::to_string(p.id) + " share name phrase " +
                           std::to_string(phrase));
    }
  }
  for (const ClubRow &c : t.clubs) {
    const size_t r = teamsOffset(n) + 4 + kTeamRecord * size_t(c.id % kTeamModulus);
    const int count = int16_t(b[r + 76] | b[r + 77] << 8);
    bool ok = count == int(c.roster.size()) && count >= 5;
    // The loop runs only while ok holds, so a wrong count, even a large one, reads no ids. By then
    // the count equals the table's roster length, at most 12.
    for (int i = 0; ok && i < count; ++i) ok = int16_t(b[r + 78 + 2 * i] | b[r + 79 + 2 * i] << 8) == c.roster[size_t(i)];
    if (!ok) problems.push_back(rel + ": club " + std::to_string(c.id) + " roster differs from the table");
  }
  return problems;
}

// The data folder is put straight before the file names, so it must end with its separator. The
// same name endings are what checkStatsFile looks for.
void addStatsFiles(std::vector<DiscItem> &items, const std::string &data) {
  ClubTable t;
  std::string why;
  if (!loadClubTable(t, why)) {
    // The disc cannot be made without its clubs.
    std::fprintf(stderr, "discmaker: %s\n", why.c_str());
    // Ends the whole program with status 1, so callers get no error to handle and no item is
    // added.
    std::exit(1);
  }
  items.push_back({data + "DATAGAME/STATS.DAT", statsFile(t)});
  items.push_back({data + "DATAGAME/DEFENSE.DPB",
                   defensePlaybook(std::vector<std::string>(kDefensivePlayNames, kDefensivePlayNames + 4))});
}

}  // namespace dm
