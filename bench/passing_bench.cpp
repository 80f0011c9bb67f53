// One pass set-up of a computer ball handler in live play: the receiver search, the steal test,
// the pass clip by the receiver's projected spot, and the pass and catch set-up with its catch
// clip and timing. One iteration is one pass decided and scheduled.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/live_play.h"
#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/skill.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

// The home side spread round the rim it attacks, each attacker with his defender beside him.
void SetUpHalfCourt() {
  std::memset(overlay, 0, sizeof *overlay);
  overlay->m_gameType = GameTypeAttract;
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
      overlay->m_playerInfo[t][k].m_height = int8_t(74 + 3 * k);
    }
  StartLivePlay();
  RefereeMgr::InitReferees();
  const float rim = -499.0f;
  for (int k = 0; k < kStarters; ++k) {
    const float a = -1.2f + 0.6f * float(k);
    const float d = 200.0f + 40.0f * float(k);
    const Vec3 at(rim + d * std::cos(a), 0.0f, d * std::sin(a));
    Player[k].m_playerPhysic.m_position = at;
    Player[k + 5].m_playerPhysic.m_position = at + Vec3(30.0f, 0.0f, 12.0f);
    Player[k].m_playerPhysic.SetAllDirection(-90.0f);
    Player[k + 5].m_playerPhysic.SetAllDirection(90.0f);
  }
  Player[0].m_personRecord.m_ball = &t_Ball::g_gameBall;
  t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
  Player[0].m_myDefender = &Player[5];
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
}

void BM_PassSetUp(benchmark::State &state) {
  SetUpHalfCourt();
  t_PassingCoach &coach = PassingCoach;
  t_Player *passer = &Player[0];
  int thieves = 0;
  for (auto _ : state) {
    t_Player *receiver = coach.FindBestPassReceiver(passer);
    if (!receiver) receiver = &Player[1];
    coach.SetMissPass(false);
    coach.CheckForMissedPass(passer, receiver, 0);
    const SequenceInfo pass = coach.GetPassType(passer, receiver);
    passer->m_action.m_animation = pass.m_animation;
    coach.SetupPass(passer, receiver);
    thieves = int(coach.m_thieves.size());
    benchmark::DoNotOptimize(receiver->m_personRecord.m_catchStartTimer);
    coach.ClearThieves();
    coach.ClearPasserAndReceiver();
  }
  state.counters["thieves"] = float(thieves);
}
BENCHMARK(BM_PassSetUp);

}  // namespace
