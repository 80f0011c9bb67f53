/*
 * Binds global pointers to the game-setup block and answers questions about the match from it. All
 * the pointers alias one block, so a write through one of them is seen by the queries at once. The
 * queries keep no state and read the game type, sub-type and ids afresh on each call.
 */
#include "libraries/stats/lowmem.h"

#include "platform/ee/arena.h"

// Must stay first: the pointers below are initialised from it in order of definition. Static
// initialisers in other sources cannot count on it being set yet.
LowmemBlock *overlay = static_cast<LowmemBlock *>(ee::hostPtr(ee::kSetupBlockAddr, sizeof(LowmemBlock)));
LowmemGameOptions *Options = &overlay->m_options;
LowmemRules *Rules = &overlay->m_rules;
CreatedPlayerArea *CreatedPlayers = &overlay->m_createdPlayers;
TeamRecord *TeamInfo = overlay->m_teamInfo;
TeamStats *TeamGameStat = overlay->m_teamGameStat;
TeamStats *Team98Stat = overlay->m_team98Stat;
// Points to a row of kRosterSize records, so [side][slot] indexes it like the array itself.
GamePlayerData (*PlayerInfo)[kRosterSize] = overlay->m_playerInfo;
PlayerStats (*PlayerGameStat)[kRosterSize] = overlay->m_playerGameStat;
PlayerStats (*Player98Stat)[kRosterSize] = overlay->m_player98Stat;

bool isZRLGame() {
  switch (overlay->m_gameType) {
    case GameTypeMatch:
    case GameTypeMatch2:
    case GameTypePlayoff:
    case GameTypeAttract:
      return true;
    case GameTypeSpecial:
      // Only this game type looks at the sub-type.
      return overlay->m_subType != 2 && overlay->m_subType != 3;
    default:
      return false;
  }
}

bool gameHasAnnouncers() { return isZRLGame(); }
bool gameHasPhotogs() { return isZRLGame(); }
bool gameHasBystanders() { return isZRLGame(); }

bool IsQVTM() { return overlay->m_gameType == GameTypeSpecial && overlay->m_subType == 3; }

bool IsCreatedPlayer(int playerId) { return IsQVTM() || playerId >= kFirstCreatedPlayerId; }

bool IsAllStarTeam(int side) {
  if (side < 0 || side >= kTeams) return false;
  return overlay->m_teamId[side] == 29 || overlay->m_teamId[side] == 30;
}

CreatedPlayerPhysical *GetCreatedPhysical(int slot, int side) {
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kRosterSize) return nullptr;
  const int id = PlayerInfo[side][slot].m_playerId;
  // Tested before the development league, so id 459 gets its own record in every game type.
  if (id == kSpecialPhysicalPlayerId) return &overlay->m_specialPhysical.m_physical;
  if (IsQVTM()) return &overlay->m_devLeaguePhysical[side][slot];
  // Ids map straight to records: 440 is record 5.
  if (id >= kFirstCreatedPlayerId && id < kFirstCreatedPlayerId + kCreatedPlayers)
    return &CreatedPlayers->m_record[id - kFirstCreatedPlayerId].m_physical;
  // A created player stored elsewhere in the list: the last entry that names him.
  CreatedPlayerPhysical *found = nullptr;
  int count = CreatedPlayers->m_count;
  // Keeps the search inside the arrays whatever count is stored; a count of 0 or less searches
  // nothing.
  if (count > kCreatedPlayers) count = kCreatedPlayers;
  for (int i = 0; i < count; ++i)
    if (CreatedPlayers->m_id[i] == id) found = &CreatedPlayers->m_record[i].m_physical;
  return found;
}
