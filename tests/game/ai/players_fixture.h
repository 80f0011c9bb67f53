// A match of ten players set up from a small game-setup block built here: two rosters of twelve,
// line-ups naming roster slots, match-ups 0..4, guards and big players, one left-hander. The block,
// the state the players touch and the pads are restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/skill.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

// Heights by roster slot: the two starters at positions 0 and 3 are guards (below 78 in).
inline constexpr int8_t kFixtureHeights[kRosterSize] = {74, 80, 84, 77, 82, 75, 79, 85, 73, 81, 83, 76};

inline void FillFixtureBlock() {
  std::memset(overlay, 0, sizeof *overlay);
  overlay->m_options.m_option[LowmemGameOptions::RatingMode] = 1;
  overlay->m_gameType = GameTypeAttract;
  std::memset(overlay->m_controllerTeam, 0xFF, sizeof overlay->m_controllerTeam);
  std::memset(overlay->m_controllerPlayer, 0xFF, sizeof overlay->m_controllerPlayer);
  for (int t = 0; t < kTeams; ++t) {
    for (int k = 0; k < kStarters; ++k) overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
    TeamRecord &team = overlay->m_teamInfo[t];
    team.m_rosterCount = kRosterSize;
    // The starters are the last five slots in reverse, so slots and positions differ.
    for (int i = 0; i < kRosterSize; ++i) team.m_lineup[i] = int16_t(i < kStarters ? 11 - i : i - kStarters);
    for (int s = 0; s < kRosterSize; ++s) {
      GamePlayerData &p = overlay->m_playerInfo[t][s];
      p.m_position = uint8_t(s < 7 ? s % 5 : 11 - s);
      p.m_height = kFixtureHeights[s];
      p.m_hand = s == 9 ? 1 : 0;
      p.m_rating[3] = int8_t(40 + 5 * s);
      p.m_rating[8] = int8_t(25 + 6 * s);
      p.m_rating[14] = int8_t(60 + s);
      p.m_rating[19] = int8_t(50 + s);
      p.m_personality[7] = uint8_t(s == 0 ? 0 : 100);
      p.m_personality[23] = uint8_t(s == 1 ? 0 : 100);
      p.m_ownFreeThrow = s == 2;
      p.m_weight = uint16_t(150 + 16 * s);
    }
  }
  // Every starter of the fixture has his line-up position.
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) overlay->m_playerInfo[t][11 - k].m_position = uint8_t(k);
}

class PlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedBlock.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    m_savedNumPlayers = PlayerModel::s_numPlayers;
    m_savedPerTeam = PlayerModel::s_numPlayersPerTeam;
    FillFixtureBlock();
    PlayerModel::s_numPlayers = kPlayers;
    PlayerModel::s_numPlayersPerTeam = 5;
    GameState.Init();
    // Live play with the home side on offence.
    GameState.m_state = t_GameState::InPlay;
    GameState.m_offenseTeam = 0;
    GameState.m_defenseTeam = 1;
    FreeThrowManager.Init();
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_phase = ulPad::PHASE_NONE;
    Controller.InitTeamControllers();
    t_Player::InitPlayers(false);
    // The player set-up leaves the contact and dribble state alone: a fresh match starts with no
    // contact, no damping, normal collision and an unused dribble.
    for (t_Player &p : Player) {
      PersonSkillSharedData &r = p.m_personRecord;
      r.m_contact = r.m_locked = r.m_lockRequest = r.m_singleCircle = r.m_collisionTicks = 0;
      r.m_contactOffset = Vec3();
      r.m_collisionQuadrant = 0;
      r.m_dribbling = 0;
      r.m_mayDribble = 1;
      r.m_collisionMode = PersonSkill::CollisionNormal;
      r.m_dampingTimer.Clear();
    }
    RefereeMgr::InitReferees();
    for (int i = 0; i < kPlayers; ++i) g_PersonArray[i] = &Player[i];
    for (int i = 0; i < RefereeMgr::kReferees; ++i) {
      g_PersonArray[kPlayers + i] = &RefereeMgr::Referee[i];
      // Out of everybody's way on the far sideline.
      RefereeMgr::Referee[i].m_refPhysic.m_position = Vec3(-300.0f + 300.0f * float(i), 0.0f, 330.0f);
    }
    t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    t_Ball::g_gameBall.m_physic.m_position = Vec3();
  }

  void TearDown() override {
    for (t_Player &p : Player) {
      p.m_pad = -1;
      p.m_personRecord.m_ball = nullptr;
      p.m_tasks.ClearAllSequence();
      p.m_events.Init(&p);
    }
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_phase = ulPad::PHASE_NONE;
    for (PlayerModel &m : PlayerModel::s_aplayermodel) {
      m.m_iconController = -1;
      m.m_iconOffense = m.m_iconHasBall = 0;
    }
    PlayerModel::s_numHumans = 0;
    std::memcpy(overlay, m_savedBlock.data(), m_savedBlock.size());
    Controller.InitTeamControllers();
    PlayerModel::s_numPlayers = m_savedNumPlayers;
    PlayerModel::s_numPlayersPerTeam = m_savedPerTeam;
    GameState.Init();
    t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  }

  // Places every player (x, z) and rebuilds the tables as the second pass does.
  void Place(const std::vector<Vec3> &where) {
    for (size_t i = 0; i < where.size() && i < kPlayers; ++i) Player[i].m_playerPhysic.m_position = where[i];
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  // Gives controller `pad` to a team (connected); with a player, bound to him.
  void ConnectPad(int pad, int team, int player = -1) {
    ulpadMgr.m_pad[pad].m_phase = ulPad::PHASE_READ;
    overlay->m_controllerTeam[pad] = int8_t(team);
    overlay->m_controllerPlayer[pad] = int8_t(player);
    Controller.InitTeamControllers();
  }

  void GiveBall(t_Player &p) {
    for (t_Player &q : Player) q.m_personRecord.m_ball = nullptr;
    p.m_personRecord.m_ball = &t_Ball::g_gameBall;
    t_Ball::g_gameBall.m_ai.m_holder = &p;
  }

 private:
  std::vector<uint8_t> m_savedBlock;
  int m_savedNumPlayers = 0;
  int m_savedPerTeam = 0;
};
