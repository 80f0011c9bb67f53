// The second player pass's tables and ranks for ten players: one iteration is one tick's
// BuildDistTable and BuildDirTable.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/collision.h"
#include "game/ai/referee.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

void SetUpMatch() {
  std::memset(overlay, 0, sizeof *overlay);
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
    }
  PlayerModel::s_numPlayers = kPlayers;
  PlayerModel::s_numPlayersPerTeam = 5;
  GameState.Init();
  GameState.m_state = t_GameState::InPlay;
  t_Player::InitPlayers(false);
  for (int i = 0; i < kPlayers; ++i)
    Player[i].m_playerPhysic.m_position = Vec3(-450.0f + 97.0f * float(i), 0.0f, float((i * 73) % 500 - 250));
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-100.0f, 40.0f, 30.0f);
}

void BM_SecondPassTables(benchmark::State &state) {
  SetUpMatch();
  float jitter = 0.0f;
  for (auto _ : state) {
    // A small move each tick, as the bodies do.
    jitter = jitter > 10.0f ? 0.0f : jitter + 0.5f;
    Player[3].m_playerPhysic.m_position.x = jitter;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    benchmark::DoNotOptimize(PlayerDirectionTable);
    benchmark::DoNotOptimize(Player[4].m_basketRank);
  }
}
BENCHMARK(BM_SecondPassTables);

// Ten players and three referees crowding the key: every goto with avoidance (the AI pass), every
// body's physics tick (the first pass), then the contact test between all thirteen.
void BM_CrowdedKeyPhysicsAndContacts(benchmark::State &state) {
  SetUpMatch();
  RefereeMgr::InitReferees();
  for (int i = 0; i < kPlayers; ++i) g_PersonArray[i] = &Player[i];
  for (int i = 0; i < RefereeMgr::kReferees; ++i) g_PersonArray[kPlayers + i] = &RefereeMgr::Referee[i];
  CollisionDetection contacts(13);
  for (Person *p : g_PersonArray) contacts.AddPerson(p, nullptr);
  for (int i = 0; i < kPersons; ++i) {
    PersonPhysic &ph = *g_PersonArray[i]->m_physic;
    const float a = float(i) * 0.483f;
    ph.m_position = Vec3(-450.0f + 60.0f * std::cos(a), 0.0f, 50.0f * std::sin(a));
    ph.m_target = Vec3(-420.0f - 60.0f * std::cos(a), 0.0f, -50.0f * std::sin(a));
    ph.SetCPUGotoAction(PersonPhysic::PhysJog);
    g_PersonArray[i]->m_model->GetKinematics()->m_location = ph.m_position;
  }
  constexpr unsigned kAvoid = PersonPhysic::AvoidOpponents | PersonPhysic::AvoidTeammates |
                              PersonPhysic::AvoidOthers | PersonPhysic::AvoidCourtEdges;
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  for (auto _ : state) {
    for (Person *p : g_PersonArray) p->m_physic->GotoStop(kAvoid, false);
    for (t_Player &p : Player) p.m_playerPhysic.Update();
    for (t_Referee &r : RefereeMgr::Referee) r.m_refPhysic.Update();
    contacts.TestCollision();
    benchmark::DoNotOptimize(Player[0].m_radius);
  }
}
BENCHMARK(BM_CrowdedKeyPhysicsAndContacts);

// One tick of the players' own goto behaviours in a half-court set: the ball holder carries the ball,
// his four team-mates stop on their spots and the five defenders guard their men (stance, speed
// matching, avoidance), then the tables of the second pass.
void BM_HalfCourtGotoBehaviours(benchmark::State &state) {
  SetUpMatch();
  GameState.m_offenseTeam = 0;
  GameState.m_defenseTeam = 1;
  t_Player &holder = Player[0];
  holder.m_personRecord.m_ball = &t_Ball::g_gameBall;
  holder.m_personRecord.m_mayDribble = 1;
  holder.m_ballSkill->m_nonCriticalTicks = 30;
  t_Ball::g_gameBall.m_ai.m_holder = &holder;
  for (int i = 0; i < kPlayers; ++i) {
    t_PlayerPhysic &ph = Player[i].m_playerPhysic;
    ph.m_active = 1;
    ph.m_target = ph.m_position + Vec3(40.0f, 0.0f, 25.0f);
    ph.SetCPUGotoAction(PersonPhysic::PhysJog);
  }
  for (int i = 5; i < kPlayers; ++i) Player[i].m_defenseSkill->m_forceStance = 1;
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  constexpr unsigned kAvoid = PersonPhysic::AvoidOpponents | PersonPhysic::AvoidTeammates | PersonPhysic::AvoidOthers;
  for (auto _ : state) {
    holder.m_playerPhysic.GotoPlayerWithBall(kAvoid, false);
    for (int i = 1; i < 5; ++i) Player[i].m_playerPhysic.GotoStop(kAvoid, false);
    for (int i = 5; i < kPlayers; ++i) Player[i].m_playerPhysic.GotoDefense(kAvoid);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    benchmark::DoNotOptimize(Player[7].m_playerPhysic.m_targetSpeed);
  }
  holder.m_personRecord.m_ball = nullptr;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  for (int i = 5; i < kPlayers; ++i) Player[i].m_defenseSkill->m_forceStance = 0;
}
BENCHMARK(BM_HalfCourtGotoBehaviours);

}  // namespace
