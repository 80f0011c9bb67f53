// One tick of the players' skill and AI work in a crowded key: the collision pass (phase 0, the
// contact test with every touching pair's response, phases 1 and 2), the ten skill steps and the
// ten computer controllers' job choice and goal arbitration.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/live_play.h"
#include "game/ai/ball.h"
#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/skill.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

// Packs everyone into one small ellipse in the key. The overlay is zeroed first because the
// line-ups, match-ups and weights are then written into it, and g_PersonArray is filled before the
// loop that places people through it.
void SetUpCrowd(Vec3 (&spots)[kPersons]) {
  std::memset(overlay, 0, sizeof *overlay);
  overlay->m_gameType = GameTypeAttract;
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
      // Weights climb with the line-up slot: slot 0 gets 180, slot 3 gets 240.
      overlay->m_playerInfo[t][k].m_weight = uint16_t(180 + 20 * k);
    }
  StartLivePlay();
  RefereeMgr::InitReferees();
  for (int i = 0; i < kPlayers; ++i) g_PersonArray[i] = &Player[i];
  for (int i = 0; i < RefereeMgr::kReferees; ++i) g_PersonArray[kPlayers + i] = &RefereeMgr::Referee[i];
  for (int i = 0; i < kPersons; ++i) {
    // 0.483 radians is about a thirteenth of a full turn, so thirteen people go once round an
    // ellipse 52 long and 44 wide.
    const float a = float(i) * 0.483f;
    spots[i] = Vec3(-450.0f + 26.0f * std::cos(a), 0.0f, 22.0f * std::sin(a));
    PersonPhysic &ph = *g_PersonArray[i]->m_physic;
    ph.m_position = spots[i];
    ph.m_motionDelta = Vec3(std::cos(a * 3.0f) * 4.0f, 0.0f, std::sin(a * 3.0f) * 4.0f);
    ph.m_step = 4.0f;
    // The remainder keeps the angle between -180 and 179: person 10 gives 370, which wraps to 10
    // and becomes -170.
    ph.SetAllDirection(float(i * 37 % 360) - 180.0f);
    g_PersonArray[i]->m_skill->SetCollisionMode(PersonSkill::CollisionNormal);
    g_PersonArray[i]->m_model->GetKinematics()->m_location = ph.m_position;
  }
  // The home point guard holds the ball.
  Player[0].m_currentSkill->AttachBall(&t_Ball::g_gameBall);
  Player[0].ChangeAISelected(t_Player::AIComputer);
  // Built last, once everyone stands where the test begins.
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
}

void BM_SkillsCollisionsAndAITick(benchmark::State &state) {
  Vec3 spots[kPersons];
  SetUpCrowd(spots);
  CollisionDetection contacts(kPersons);
  for (Person *p : g_PersonArray) contacts.AddPerson(p, Person::CollisionCallBack);
  int touching = 0;
  for (auto _ : state) {
    // Positions go back to the start so that each contact test meets the same crowd; motion, skill
    // and AI state are not put back here.
    for (int i = 0; i < kPersons; ++i) g_PersonArray[i]->m_physic->m_position = spots[i];
    for (Person *p : g_PersonArray) p->m_skill->CollisionAccounting(0);
    for (Person *p : g_PersonArray) p->m_skill->CollisionAccounting(1);
    contacts.TestCollision();
    touching = 0;
    // Read between the contact test and phase 2. The sum starts again in each iteration, so the
    // counter reports the last iteration, not an average.
    for (Person *p : g_PersonArray) touching += p->m_skill->m_person->m_contact;
    for (Person *p : g_PersonArray) p->m_skill->CollisionAccounting(2);
    for (t_Player &p : Player) {
      p.m_currentSkill->Update();
      p.m_computerAI->Update();
    }
    benchmark::DoNotOptimize(touching);
  }
  state.counters["people_in_contact"] = float(touching);
}
BENCHMARK(BM_SkillsCollisionsAndAITick);

}  // namespace
