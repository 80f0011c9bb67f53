// The game-setup block: one block in low memory (console address 0x100000) that configures a match:
// the options, the rules switches, the game type, the two teams with their rosters and every rostered
// player's record. A front end fills it before the match starts; everything else reads it.
#pragma once
#include <cstdint>

#include "libraries/math/FixVec.h"

enum GameType : uint32_t {
  GameTypeMatch = 1,    // a league match (the playable demonstration)
  GameTypeAttract = 8,  // computer against computer
  GameTypeSpecial = 9,  // qualified by the sub-type
};

constexpr int kTeams = 2;
constexpr int kRosterSize = 12;
constexpr int kStarters = 5;
constexpr int kControllerPorts = 8;

// The user options, one byte each.
struct LowmemGameOptions {
  enum {
    RatingMode = 0,   // 1 players' own ratings, 0 the arcade tables
    Difficulty = 1,
    PeriodMinutes = 2,
    Fatigue = 8,
    Vibration = 12,
  };
  uint8_t m_option[52];
};

// A team record as the statistics file stores it (110 bytes).
struct TeamRecord {
  uint8_t m_data[48];
  uint8_t m_colour[4];
  uint8_t m_other[20];
  uint8_t m_setPlayPercent;
  uint8_t m_pad[3];
  int16_t m_rosterCount;
  int16_t m_lineup[kRosterSize];  // entries 0..4 the starters by court position, then the bench
  uint8_t m_subData[8];
};
static_assert(sizeof(TeamRecord) == 110);

// A player record as the statistics file stores it (152 bytes).
struct PlayerRecord {
  int8_t m_rating[20];
  uint8_t m_personality[24];
  uint8_t m_other0[4];
  uint8_t m_ownFreeThrow;
  uint8_t m_other1[3];
  uint16_t m_weight;
  uint16_t m_playerId;
  uint8_t m_other2[51];
  int8_t m_height;     // inches
  uint8_t m_position;  // 0..4
  uint8_t m_other3;
  uint8_t m_hand;      // 0 right, 1 left
  uint8_t m_other4[41];
};
static_assert(sizeof(PlayerRecord) == 152);
static_assert(__builtin_offsetof(PlayerRecord, m_height) == 107);
static_assert(__builtin_offsetof(PlayerRecord, m_position) == 108);
static_assert(__builtin_offsetof(PlayerRecord, m_hand) == 110);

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

// The block. Areas that nothing reads yet are left out.
struct LowmemBlock {
  LowmemGameOptions m_options;
  uint8_t m_rules[20];
  uint32_t m_subType;
  uint32_t m_gameType;  // GameType
  uint16_t m_gameOver;
  uint32_t m_reserved;
  int8_t m_controllerTeam[kControllerPorts];    // the team of the controller on each port, negative none
  int8_t m_controllerPlayer[kControllerPorts];
  int8_t m_controllerLogin[kControllerPorts];
  uint32_t m_uniformChoice;
  int16_t m_teamId[kTeams];                     // team 0 is the home team
  TeamRecord m_teamInfo[kTeams];
  // Per team and roster slot: an injury kind, then games out (a player with games out of 1 or more
  // cannot start).
  int8_t m_injuryKind[kTeams][kRosterSize];
  int8_t m_injury[kTeams][kRosterSize];
  uint8_t m_dunkAttempts[kTeams][kRosterSize];
  uint8_t m_dunksMade[kTeams][kRosterSize];
  uint8_t m_rosterOrder[kTeams][kRosterSize];
  PlayerRecord m_playerInfo[kTeams][kRosterSize];
  CreateDunkData m_createDunk[kCreateDunkSlots];
};

// The block and its parts.
extern LowmemBlock *overlay;
extern LowmemGameOptions *Options;

// True when the match's game type has table announcers (and photographers): types 1, 2, 3 and 8,
// and type 9 unless its sub-type is 2 or 3.
bool gameHasAnnouncers();
bool gameHasPhotogs();
