// The statistics file and the defensive playbook of the stand-in disc. The clubs and their players
// come from the readable table tables/clubs.txt; the files are written with the tool's own layouts,
// and read back with its own readers for --verify.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"

namespace dm {

struct ClubRow {
  int id = 0;
  std::string city, name, nickname, abbreviation;
  int setPlayPercent = 0;
  std::array<int, 3> colour{};
  std::vector<int> roster;  // player ids in roster order (the table's order)
  int rosterCount = -1;     // as written; -1: the roster's length
};

struct PlayerRow {
  int id = 0, club = 0, shirt = 0;
  std::string first, last;
  int position = 0, height = 0, weight = 0;
  bool leftHanded = false;
  int ownFreeThrow = 0;
  std::array<int, 20> rating{};
  std::array<int, 24> personality{};
  int speechFlags = 0;
  // The commentators' view of him (a voice row): his name's phrase number (below 419, distinct), the
  // name kind (0 no recorded name, 1 recorded) and three profile lines (below 200).
  int namePhrase = 0, nameKind = 0;
  std::array<int, 3> profile{};
  bool voiced = false;
  // His look: the 24 appearance bytes of the record (a look row), zero without one.
  std::array<int, 24> look{};
  // His head's extras (a head row): headband (0 none), goggles kind (0 none, 1-3 goggles, 4-5 face
  // masks) and hair (0 bald, 1-3 the disc's hair styles), the three bytes after the look.
  std::array<int, 3> head{};
  // minutes, 2-pt made, attempts, 3-pt made, attempts, FT made, attempts, off. rebounds,
  // def. rebounds, assists, steals, blocks, turnovers, personal fouls, technical fouls
  std::array<int, 15> season{};
};

struct ClubTable {
  std::vector<ClubRow> clubs;
  std::vector<PlayerRow> players;  // player id i is players[i]
};

// Parses the table's text; false with the line and the reason.
bool parseClubTable(const std::string &text, ClubTable &out, std::string &why);
// The repository's table.
bool loadClubTable(ClubTable &out, std::string &why);

// The counts and sizes a statistics file is written with.
struct StatsShape {
  int teamRecords = 31;        // M
  int seasonTeamRecords = 31;  // K
};

// DATAGAME/STATS.DAT: the table's players as records 0..N-1, their season statistics, M team
// records (a club at record id mod 29) and K season team records (a club's: its players' sums).
Bytes statsFile(const ClubTable &table, const StatsShape &shape = {});

// Deliberately broken statistics files, each refused by the system's reader for one reason.
enum class StatsDamage {
  Empty,               // no bytes at all
  CutInPlayers,        // ends inside the player records
  FewTeamRecords,      // M = 30
  FewSeasonRecords,    // 28 season team records
  RosterIdPastPlayers, // a roster id equal to N
  NegativeRosterId,    // a roster id of -1
  NegativeRosterCount, // a roster count of -1
  ShortRoster,         // a roster count of 4: a club needs five to start
  HugePlayerCount,     // N = 0x7fffffff
};
struct DamagedFile {
  StatsDamage damage;
  const char *name;
  Bytes bytes;
};
std::vector<DamagedFile> damagedStatsFiles(const ClubTable &table);

// The four defensive plays on the buttons, named after the defensive strategies 0..3.
extern const char *const kDefensivePlayNames[4];
// DATAGAME/DEFENSE.DPB: a count, then per play its name's length, the name and a 252-byte body
// (zero bodies, or with patternedBodies body byte j of play i is playBodyByte(i, j)).
Bytes defensePlaybook(const std::vector<std::string> &names, bool patternedBodies = false);
uint8_t playBodyByte(int play, int j);

// Broken playbooks: no plays; a count naming one play more than the file holds; a last record
// cut short.
struct DamagedPlaybook {
  const char *name;
  Bytes bytes;
};
std::vector<DamagedPlaybook> damagedPlaybooks();

// The tool's check of STATS.DAT and DEFENSE.DPB against the table (other files: none).
std::vector<std::string> checkStatsFile(const std::string &rel, const Bytes &bytes);

// Adds both files below the data folder.
void addStatsFiles(std::vector<DiscItem> &items, const std::string &data);

}  // namespace dm
