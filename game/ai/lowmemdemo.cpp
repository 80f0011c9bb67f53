/*
 * Builds the shared low-memory block that a demonstration match is set up from, using a statistics
 * file and fixed settings. BuildLowMemKXDemo reads the file and passes its bytes to
 * BuildLowMemFromStats, which clears the block behind overlay, has checkStats verify the file and
 * work out its layout, and then fills the block area by area. The copying code does no bounds
 * checks of its own, so checkStats must succeed first. A file that cannot be read or fails a check
 * ends the process with a message.
 */
#include "game/ai/lowmemdemo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/main/demo.h"
#include "game/viewer/cdloc.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"

namespace {

// File records are copied straight into these structs, so a change to a struct's size or field
// order also changes how the file is read.
constexpr size_t kPlayerRecordBytes = sizeof(GamePlayerData);
constexpr size_t kPlayerSeasonBytes = sizeof(PlayerStats);
constexpr size_t kTeamRecordBytes = sizeof(TeamRecord);
constexpr size_t kTeamSeasonBytes = sizeof(TeamStats);
// The roster copy is the tail of a team record, from m_rosterCount to its end. The assertion below
// breaks the build if a field is added after that tail or the two types drift apart.
constexpr size_t kRosterCopyOffset = __builtin_offsetof(TeamRecord, m_rosterCount);
static_assert(kRosterCopyOffset + sizeof(TeamRosterCopy) == kTeamRecordBytes);

// Where the areas of a statistics file start. The counts come from the file, so every sum is made in
// 64 bits: no count can wrap an offset.
struct StatsLayout {
  // The first four members are byte offsets from the start of the file; the counts are in records.
  uint64_t players = 0;        // N
  uint64_t playerSeason = 0;   // N season records
  uint64_t teams = 0;          // M team records
  uint64_t teamSeason = 0;     // season team records, as many as the rest of the file holds
  uint64_t playerCount = 0, teamCount = 0, teamSeasonCount = 0;
};

// The int16_t cast keeps the sign: a stored 0xFFFF reads as -1 and fails the minimum roster test
// instead of passing as 65535.
int rosterCount(const uint8_t *team) { return int16_t(ulGetU16(team + kRosterCopyOffset)); }
int rosterId(const uint8_t *team, int i) { return int16_t(ulGetU16(team + __builtin_offsetof(TeamRecord, m_lineup) + 2 * i)); }

// The checks a statistics file must pass before the block is built from it: every area the builder
// copies lies inside the file, and every record the two teams name exists.
bool checkStats(const uint8_t *f, size_t size, const int16_t teamIds[2], StatsLayout &l, std::string &failed) {
  // Always returns false, so a check can store its message and leave checkStats in one statement.
  auto fail = [&failed](std::string why) {
    failed = std::move(why);
    return false;
  };
  // The areas are walked in file order, and each count is read only once its four bytes are known
  // to be inside the file.
  if (size < 4) return fail("no player count (the file has " + std::to_string(size) + " bytes)");
  l.playerCount = ulGetU32(f);
  l.players = 4;
  l.playerSeason = l.players + kPlayerRecordBytes * l.playerCount;
  // The second count follows both player areas. With 2 players it lies at 4 + 2 *
  // (kPlayerRecordBytes + kPlayerSeasonBytes).
  const uint64_t teamCountAt = l.playerSeason + kPlayerSeasonBytes * l.playerCount;
  if (teamCountAt + 4 > size)
    return fail("the file ends inside its " + std::to_string(l.playerCount) + " player records");
  l.teamCount = ulGetU32(f + teamCountAt);
  if (l.teamCount < uint64_t(kLeagueTeamRecords))
    return fail(std::to_string(l.teamCount) + " team records, fewer than " + std::to_string(kLeagueTeamRecords));
  l.teams = teamCountAt + 4;
  l.teamSeason = l.teams + kTeamRecordBytes * l.teamCount;
  if (l.teamSeason > size) return fail("the file ends inside its " + std::to_string(l.teamCount) + " team records");
  // The test above keeps this subtraction from wrapping. The division rounds down, so a partial
  // record at the end is not counted.
  l.teamSeasonCount = (size - l.teamSeason) / kTeamSeasonBytes;
  // Season records are indexed by team id modulo kTeamRecordModulus, so with at least that many
  // present every such index exists.
  if (l.teamSeasonCount < uint64_t(kTeamRecordModulus))
    return fail(std::to_string(l.teamSeasonCount) + " season team records, fewer than " +
                std::to_string(kTeamRecordModulus));
  for (int side = 0; side < kTeams; ++side) {
    const int id = teamIds[side];
    const std::string team = "team " + std::to_string(id);
    // Must come before the modulo: the remainder of a negative id can be negative and would turn
    // into a huge offset as uint64_t.
    if (id < 0) return fail(team + ": a negative team id");
    const uint8_t *rec = f + l.teams + kTeamRecordBytes * uint64_t(id % kTeamRecordModulus);
    const int count = rosterCount(rec);
    if (count < kStarters)
      return fail(team + ": roster count " + std::to_string(count) + ", fewer than " + std::to_string(kStarters) +
                  " players");
    // Entries past kRosterSize are not checked, because the builder cuts the count to the same
    // limit and never follows them.
    const int used = count < kRosterSize ? count : kRosterSize;
    for (int i = 0; i < used; ++i) {
      const int pid = rosterId(rec, i);
      // The signed cast in the message makes an empty player area print as 0..-1 rather than as a
      // wrapped unsigned number.
      if (pid < 0 || uint64_t(pid) >= l.playerCount)
        return fail(team + ": roster entry " + std::to_string(i) + " names player " + std::to_string(pid) +
                    ", the file holds players 0.." + std::to_string(int64_t(l.playerCount) - 1));
    }
  }
  return true;
}

void setOptions(LowmemGameOptions &options, int gameType, int volume) {
  uint8_t *o = options.m_option;
  o[LowmemGameOptions::RatingMode] = 1;
  o[LowmemGameOptions::Difficulty] = gameType == GameTypeAttract ? 0 : 1;
  o[LowmemGameOptions::PeriodMinutes] = 5;
  o[LowmemGameOptions::ShotMeter] = 1;
  o[4] = 0;
  o[LowmemGameOptions::IconsAndTags] = 1;
  o[LowmemGameOptions::Replays] = 1;
  o[LowmemGameOptions::VolumeGroup2] = 0;
  o[LowmemGameOptions::Fatigue] = 1;
  o[LowmemGameOptions::VolumeGroup1] = 0;
  // The volume is cut to one byte, so 256 would become 0. Only groups 0 and 4 receive it; the
  // other three are set to 0.
  o[LowmemGameOptions::VolumeGroup0] = o[LowmemGameOptions::VolumeGroup4] = uint8_t(volume);
  o[LowmemGameOptions::Vibration] = 1;
  o[LowmemGameOptions::CameraPreset] = 8;
  o[LowmemGameOptions::VolumeGroup3] = 0;
  std::memset(o + LowmemGameOptions::CameraZoom, 32, 9);
  std::memset(o + LowmemGameOptions::CameraTilt, 32, 9);
  std::memset(o + LowmemGameOptions::CameraCloseUp, 1, 9);
}

void setRules(LowmemRules &rules) {
  uint8_t *r = rules.m_rule;
  r[LowmemRules::FoulLevel] = 2;
  r[LowmemRules::FoulOutLimit] = 6;
  std::memset(r + LowmemRules::FirstCheck, 1, 8);
  r[LowmemRules::JumpShotTravel] = 1;
  std::memset(r + 12, 0, 8);
}

void setTeamSettings(LowmemBlock &b) {
  for (int t = 0; t < kTeams; ++t) {
    TeamDefenseSettings &d = b.m_teamSettings[t];
    for (int k = 0; k < kStarters; ++k) {
      // Matchups pair equal indices: entry 0 gets 0, entry 1 gets 1, and so on.
      d.m_matchup[k] = uint8_t(k);
      d.m_doubleTeam[k] = 0;
      d.m_pressure[k] = 1;
    }
    d.m_defaultStrategy = 1;
    d.m_autoSubstitution = 1;
    d.m_doubleBallHandler = 0;
    for (auto &list : b.m_teamPlaySettings[t].m_list)
      for (int i = 0; i < 8; ++i) list[i] = int8_t(i);
  }
}

// No user-made dunks in the demonstration: every slot unused, upright, choices by slot number.
void setCreatedDunks(LowmemBlock &b) {
  for (int i = 0; i < kCreateDunkSlots; ++i) {
    CreateDunkData &d = b.m_createDunk[i];
    d.m_inUse = 0;
    // The identity rotation has to be written out, since the all-zero value left by clearing the
    // block is not a valid rotation.
    for (Fix12Vec4 &q : d.m_apex.m_rotation) q = Quat(0.0f, 0.0f, 0.0f, 1.0f);
    d.m_takeoff = int16_t(i);
    d.m_landing = int16_t(i);
  }
}

// The team colours the demonstration dresses its two sides in.
constexpr uint8_t kTeamColour[kTeams][4] = {{0x66, 0x00, 0x99, 0x00}, {0x66, 0x99, 0xFF, 0x00}};

// Bytes the front end leaves as markers in its area.
constexpr int kFrontEndMarkers[2] = {0, 1};

}  // namespace

bool BuildLowMemFromStats(const uint8_t *f, size_t size, int gameType, int volume, const int16_t teamIds[2],
                          std::string &failed) {
  LowmemBlock &b = *overlay;
  // Nothing the builder does not write is left over from before: the front-end bytes included.
  std::memset(&b, 0, sizeof b);
  // The block is already cleared here, so a failed check leaves it all zero, with the reason in
  // failed.
  StatsLayout l;
  if (!checkStats(f, size, teamIds, l, failed)) return false;

  setOptions(b.m_options, gameType, volume);
  setRules(b.m_rules);
  for (int t = 0; t < kLeagueTeamRecords; ++t)
    std::memcpy(&b.m_rosterCopy[t], f + l.teams + kTeamRecordBytes * t + kRosterCopyOffset, sizeof(TeamRosterCopy));
  b.m_frontEnd[kFrontEndMarkers[0]] = b.m_frontEnd[kFrontEndMarkers[1]] = 255;
  b.m_gameType = uint32_t(gameType);
  setTeamSettings(b);
  // Filling with 0xFF bytes makes a signed element of any width read as -1.
  std::memset(b.m_controllerTeam, 0xFF, sizeof b.m_controllerTeam);
  std::memset(b.m_controllerPlayer, 0xFF, sizeof b.m_controllerPlayer);
  std::memset(b.m_controllerLogin, 0xFF, sizeof b.m_controllerLogin);

  for (int side = 0; side < kTeams; ++side) {
    b.m_teamId[side] = teamIds[side];
    // The block keeps the full id, while the reduced one picks the record: an id equal to
    // kTeamRecordModulus uses record 0.
    const uint64_t record = uint64_t(teamIds[side] % kTeamRecordModulus);
    TeamRecord &team = b.m_teamInfo[side];
    std::memcpy(&team, f + l.teams + kTeamRecordBytes * record, kTeamRecordBytes);
    // Must follow the record copy, which would otherwise put the file's colours back.
    std::memcpy(team.m_colour, kTeamColour[side], sizeof team.m_colour);
    // Keeps the player loop below within the entries checkStats has verified.
    if (team.m_rosterCount > kRosterSize) team.m_rosterCount = kRosterSize;
    std::memcpy(&b.m_team98Stat[side], f + l.teamSeason + kTeamSeasonBytes * record, kTeamSeasonBytes);
    for (int i = 0; i < kRosterSize; ++i) b.m_rosterOrder[side][i] = uint8_t(i);
    // Only the entries the roster count covers name players; the rest stay cleared.
    for (int i = 0; i < team.m_rosterCount; ++i) {
      // The id serves as an index into both player areas; checkStats has already refused negative
      // ids and those at or above the player count.
      const uint64_t id = uint64_t(team.m_lineup[i]);
      std::memcpy(&b.m_playerInfo[side][i], f + l.players + kPlayerRecordBytes * id, kPlayerRecordBytes);
      std::memcpy(&b.m_player98Stat[side][i], f + l.playerSeason + kPlayerSeasonBytes * id, kPlayerSeasonBytes);
    }
  }
  setCreatedDunks(b);
  return true;
}

// Returns only when the block has been built; otherwise the process exits with
// kBadStatsFileStatus.
void BuildLowMemKXDemo() {
  DemoKX *demo = DemoKX::GetInstance();
  const int16_t teams[kTeams] = {kDemoHomeTeamId, kDemoAwayTeamId};
  std::string failed;
  // Stays false when the file cannot be opened, so that case and a failed check share the error
  // path below.
  bool built = false;
  {
    // The file is read whole into the pool and released once the block is built.
    FileBuf file(pathStatsDat);
    if (!file.Opened())
      failed = "the file cannot be read";
    else
      built = BuildLowMemFromStats(reinterpret_cast<const uint8_t *>(file.m_data), file.m_size, demo->GetGameType(),
                                   demo->GetVolume(), teams, failed);
  }
  if (built) {
    if (host::traceEnabled())
      for (int side = 0; side < kTeams; ++side)
        host::trace("setup team %d: id %d %.14s, roster %d, season points %d", side, overlay->m_teamId[side],
                    TeamInfo[side].m_name, TeamInfo[side].m_rosterCount, Team98Stat[side].m_totals.Points());
    return;
  }
  std::fprintf(stderr, "hoopdemo: DATAGAME\\STATS.DAT: %s; the match cannot be set up\n", failed.c_str());
  std::fflush(stderr);
  // std::exit does not destroy local objects, but the file buffer's scope has already closed by
  // this point.
  std::exit(kBadStatsFileStatus);
}
