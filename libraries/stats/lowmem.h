// The game-setup block: one block in low memory (console address 0x100000) that configures a match:
// the options, the rules switches, the game type, the two teams with their rosters, every rostered
// player's record, and this game's and the season's statistics. A front end fills it before the match
// starts; everything else reads it, by field name. The record types (team, player, statistics) are
// also the records of the statistics file, byte for byte; the block itself is not a file, so its
// areas follow one another in their natural alignment.
#pragma once
#include <cstdint>

#include "libraries/math/FixVec.h"
#include "libraries/stats/stats.h"

enum GameType : uint32_t {
  GameTypeMatch = 1,    // a league match (the playable demonstration)
  GameTypeMatch2 = 2,   // a league match
  GameTypePlayoff = 3,  // a league play-off match
  GameTypeAttract = 8,  // computer against computer
  GameTypeSpecial = 9,  // qualified by the sub-type
};

constexpr int kTeams = 2;
constexpr int kRosterSize = 12;
constexpr int kStarters = 5;
constexpr int kControllerPorts = 8;
constexpr int kLeagueTeamRecords = 31;  // team records 0..30 of the statistics file
constexpr int kTeamRecordModulus = 29;  // a team id picks record id mod 29 (29 and 30 are all-star teams)
constexpr int kRatings = 20;
constexpr int kPersonalities = 24;

// Per team: the defence's set-up.
struct TeamDefenseSettings {
  uint8_t m_matchup[kStarters];     // the opponent court position the defender of position k guards
  uint8_t m_doubleTeam[kStarters];  // per matchup: 0 never, 1 on the ball holder, 2 always
  int8_t m_pressure[kStarters];     // per court position, 0..3
  uint8_t m_defaultStrategy;        // a defensive strategy, also a defensive-playbook play index
  uint8_t m_autoSubstitution;       // the computer makes this team's half-time substitutions
  uint8_t m_doubleBallHandler;
  uint8_t m_unused[2];
};
static_assert(sizeof(TeamDefenseSettings) == 20);

// Per team: three lists of eight play choices. Entry c (0..3) of the first list is the offensive set
// play of play call c; the first two lists show on the offensive play-book panel; entries 0..3 of the
// third are the defensive plays on the four face buttons and the strategies of defensive choices 0..3.
struct TeamPlaySettings {
  enum { OffenseSets = 0, OffensePlays = 1, DefensePlays = 2 };
  int8_t m_list[3][8];
};
static_assert(sizeof(TeamPlaySettings) == 24);

// The user options, one byte each (option n is m_option[n]).
struct LowmemGameOptions {
  enum {
    RatingMode = 0,     // 1 players' own ratings, 0 the arcade tables; also gates the rank table
    Difficulty = 1,     // 0..3
    PeriodMinutes = 2,
    ShotMeter = 3,
    IconsAndTags = 5,
    Replays = 6,
    VolumeGroup2 = 7,
    Fatigue = 8,
    VolumeGroup1 = 9,
    VolumeGroup0 = 10,
    VolumeGroup4 = 11,
    Vibration = 12,
    CameraPreset = 13,
    VolumeGroup3 = 14,
    MatchesStarted = 15,  // the shell adds one at start-up
    CameraZoom = 16,      // + preset, stored as 32 + value
    CameraTilt = 28,      // + preset, stored as 32 + value
    CameraCloseUp = 40,   // + preset
  };
  uint8_t m_option[52];
};

// The rules switches (rule n is m_rule[n]).
struct LowmemRules {
  enum {
    FoulLevel = 0,        // 0 no fouls called, 1..3 increasingly strict
    FoulOutLimit = 1,     // personal fouls that foul a player out; 0 off
    FirstCheck = 2,       // 2..9: the eight rule checks, one switch each
    ShotClock = 9,        // also the shot clock and its displays
    JumpShotTravel = 10,  // travelling called on jump shots
  };
  uint8_t m_rule[20];
};

// A team record (110 bytes), as the statistics file stores it. The texts are NUL-padded.
struct TeamRecord {
  char m_city[14];        // "teamcity"
  char m_name[14];        // "teamname"
  char m_nickname[14];    // follows the city in the full team name
  char m_abbreviation[6];
  uint8_t m_colour[4];    // R, G, B, 0
  uint8_t m_other[20];
  uint8_t m_setPlayPercent;
  uint8_t m_pad[3];
  int16_t m_rosterCount;
  // Player ids in the file and in the block as built; while a match runs, roster slots 0..11
  // (entries 0..4 the starters by court position, then the bench).
  int16_t m_lineup[kRosterSize];
  uint8_t m_subData[8];
};
static_assert(sizeof(TeamRecord) == 110);
static_assert(__builtin_offsetof(TeamRecord, m_colour) == 48);
static_assert(__builtin_offsetof(TeamRecord, m_setPlayPercent) == 72);
static_assert(__builtin_offsetof(TeamRecord, m_rosterCount) == 76);
static_assert(__builtin_offsetof(TeamRecord, m_lineup) == 78);

// The part of a team record kept for every league team: roster count, roster and the bytes after.
struct TeamRosterCopy {
  uint8_t m_bytes[34];
};

// A player record (152 bytes), as the statistics file stores it. The texts are NUL-padded.
struct GamePlayerData {
  int8_t m_rating[kRatings];            // 0..99; 9 free throws, 13 stamina, 18 overall, 19 streak
  uint8_t m_personality[kPersonalities];  // the first two bytes: a 16-bit word of dunk-kind bits
  uint8_t m_other0[4];
  uint8_t m_ownFreeThrow;  // non-zero: his own free-throw routine, else one of the two common ones
  uint8_t m_other1[3];
  uint16_t m_weight;    // pounds
  uint16_t m_playerId;
  char m_firstName[12];
  char m_nameText[20];  // the name as shown and on the shirt
  char m_lastName[16];
  int8_t m_shirtNumber;  // 100 is shown as "00"
  uint8_t m_other2[2];
  int8_t m_height;       // inches
  uint8_t m_position;    // 0 PG, 1 SF, 2 C, 3 SG, 4 PF
  uint8_t m_other3;
  uint8_t m_hand;        // shooting hand: 0 right, 1 left
  uint8_t m_appearance[32];  // read by the player viewers
  uint8_t m_speechFlags;     // 1 or 2: the colour commentator has his name; 4: he has a profile
  uint16_t m_namePhrase;     // his name's phrase number (below 419) in the commentators' tables
  uint8_t m_nameKind;        // 0 no recorded name (his position is said), 1 a recorded name
  uint8_t m_profile[3];      // the colour commentator's three profile lines of him (below 200)
  uint8_t m_other4[2];

  int GetDunkKinds() const { return m_personality[0] | m_personality[1] << 8; }
};
static_assert(sizeof(GamePlayerData) == 152);
static_assert(__builtin_offsetof(GamePlayerData, m_personality) == 20);
static_assert(__builtin_offsetof(GamePlayerData, m_ownFreeThrow) == 48);
static_assert(__builtin_offsetof(GamePlayerData, m_weight) == 52);
static_assert(__builtin_offsetof(GamePlayerData, m_playerId) == 54);
static_assert(__builtin_offsetof(GamePlayerData, m_nameText) == 68);
static_assert(__builtin_offsetof(GamePlayerData, m_height) == 107);
static_assert(__builtin_offsetof(GamePlayerData, m_position) == 108);
static_assert(__builtin_offsetof(GamePlayerData, m_hand) == 110);
static_assert(__builtin_offsetof(GamePlayerData, m_speechFlags) == 143);
static_assert(__builtin_offsetof(GamePlayerData, m_namePhrase) == 144);
static_assert(__builtin_offsetof(GamePlayerData, m_profile) == 147);

// A player's physical record (build, accessories and body scales), read by the player viewers.
struct CreatedPlayerPhysical {
  uint8_t m_data[92];
};
// Where the player viewers find his looks in it: the arm-band, elbow-pad and knee-pad colours, his
// left and right tattoo parts (three bytes each), his facial-hair style, hair colour and nose strip,
// seven f32 bone scales and, in the last 48 bytes, twelve f32 face sliders.
enum CreatedPhysicalBytes : int {
  kCpArmBandColour = 0, kCpElbowPadColour = 1, kCpKneePadColour = 2, kCpLeftTattoo = 3, kCpRightTattoo = 6,
  kCpFacialHairStyle = 9, kCpHairColour = 10, kCpNoseStrip = 11, kCpBoneScales = 12, kCpFaceSliders = 44,
};

// A user-made player: his physical record, then the rest of his created data.
struct CreatedPlayerRecord {
  CreatedPlayerPhysical m_physical;
  uint8_t m_other[156];
};
static_assert(sizeof(CreatedPlayerRecord) == 248);

constexpr int kCreatedPlayers = 24;          // ids 435..458
constexpr int kFirstCreatedPlayerId = 435;
constexpr int kSpecialPhysicalPlayerId = 459;

struct CreatedPlayerArea {
  int16_t m_count;
  int16_t m_id[kCreatedPlayers];
  CreatedPlayerRecord m_record[kCreatedPlayers];
};

// A user-made dunk (196 bytes): the apex pose between a chosen take-off and a chosen landing.
constexpr int kCreateDunkSlots = 10;
constexpr int kCreateDunkBones = 22;

struct CreateDunkPose {
  Fix12Vec4 m_rotation[kCreateDunkBones];  // player bone order
};

struct CreateDunkData {
  uint8_t m_inUse;  // non-zero: the slot is defined
  uint8_t m_pad[15];
  CreateDunkPose m_apex;
  int16_t m_takeoff;  // row of the take-off table
  int16_t m_landing;  // row of the landing table
};
static_assert(sizeof(CreateDunkData) == 196);
static_assert(__builtin_offsetof(CreateDunkData, m_apex) == 16);
static_assert(__builtin_offsetof(CreateDunkData, m_takeoff) == 192);
static_assert(__builtin_offsetof(CreateDunkData, m_landing) == 194);

// Per team and roster slot: an injury kind, then games out (games out of 1 or more: he cannot start).
struct InjuryValues {
  int8_t m_kind[kRosterSize];
  int8_t m_gamesOut[kRosterSize];
};

constexpr int kPlayerIdListSize = 100;
constexpr int kFrontEndBytes = 64;
constexpr int kTrailerBytes = 3480;

// The block, in its fields' order.
struct LowmemBlock {
  TeamDefenseSettings m_teamSettings[kTeams];
  TeamPlaySettings m_teamPlaySettings[kTeams];
  LowmemGameOptions m_options;
  LowmemRules m_rules;
  TeamRosterCopy m_rosterCopy[kLeagueTeamRecords];
  int16_t m_playerIdList[kPlayerIdListSize];
  CreatedPlayerArea m_createdPlayers;
  uint8_t m_frontEnd[kFrontEndBytes];  // front-end state the match never reads
  CreatedPlayerRecord m_specialPhysical;  // player id 459
  uint32_t m_subType;  // game type 9: 2 and 3 no courtside people, 3 development league, 4 chants
  CreatedPlayerPhysical m_devLeaguePhysical[kTeams][kRosterSize];
  uint32_t m_gameType;  // GameType
  uint16_t m_gameOver;
  uint32_t m_reserved;
  int8_t m_controllerTeam[kControllerPorts];    // the team of the controller on each port, else no team
  int8_t m_controllerPlayer[kControllerPorts];  // index 0..9 of the player it drives; negative none
  int8_t m_controllerLogin[kControllerPorts];   // the assignment screen's login entry
  uint32_t m_uniformChoice;
  int16_t m_teamId[kTeams];  // team 0 is the home team
  TeamRecord m_teamInfo[kTeams];
  TeamStats m_teamGameStat[kTeams];
  TeamStats m_team98Stat[kTeams];
  InjuryValues m_injury[kTeams];
  uint8_t m_dunkAttempts[kTeams][kRosterSize];
  uint8_t m_dunksMade[kTeams][kRosterSize];
  uint8_t m_rosterOrder[kTeams][kRosterSize];
  GamePlayerData m_playerInfo[kTeams][kRosterSize];  // in roster order
  PlayerStats m_playerGameStat[kTeams][kRosterSize];
  PlayerStats m_player98Stat[kTeams][kRosterSize];
  CreateDunkData m_createDunk[kCreateDunkSlots];
  uint8_t m_trailer[kTrailerBytes];
};

// The block and its parts.
extern LowmemBlock *overlay;
extern LowmemGameOptions *Options;
extern LowmemRules *Rules;
extern CreatedPlayerArea *CreatedPlayers;
extern TeamRecord *TeamInfo;                          // [side]
extern TeamStats *TeamGameStat;                       // [side]
extern TeamStats *Team98Stat;                         // [side]
extern GamePlayerData (*PlayerInfo)[kRosterSize];     // [side][roster slot]
extern PlayerStats (*PlayerGameStat)[kRosterSize];    // [side][roster slot]
extern PlayerStats (*Player98Stat)[kRosterSize];      // [side][roster slot]

// True when the match's game type has table announcers (photographers, bystanders): types 1, 2, 3
// and 8, and type 9 unless its sub-type is 2 or 3.
bool isZRLGame();
bool gameHasAnnouncers();
bool gameHasPhotogs();
bool gameHasBystanders();
// A development-league match: game type 9, sub-type 3.
bool IsQVTM();
// In a development-league match every player; else ids above 434.
bool IsCreatedPlayer(int playerId);
// The side's club is an all-star team (id 29 or 30).
bool IsAllStarTeam(int side);
// The physical record of the player in that roster slot of the side, or null.
CreatedPlayerPhysical *GetCreatedPhysical(int slot, int side);
