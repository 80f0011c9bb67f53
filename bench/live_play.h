// The benchmarks' match in live play: ten players from the overlay's line-ups (set up by the
// benchmark first), the home side attacking.
#pragma once

#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"

inline void StartLivePlay() {
  PlayerModel::s_numPlayers = kPlayers;
  PlayerModel::s_numPlayersPerTeam = 5;
  GameState.Init();
  GameState.m_state = t_GameState::InPlay;
  GameState.m_offenseTeam = 0;
  GameState.m_defenseTeam = 1;
  t_Player::InitPlayers(false);
}
