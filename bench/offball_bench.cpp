// One tick of the four computer attackers without the ball: their zone-offence job (goal
// arbitration and the walk to the target) with a set play under way, and the play coach's tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench/live_play.h"
#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/offensejob.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "tools/discmaker/playbook_writer.h"

namespace {

// The overlay gets two line-ups before StartLivePlay creates the match from it; then the players
// are placed, player 0 gets the ball, and the playbook is loaded. Each timed tick starts a play if
// none is running, updates the coach, then updates the jobs of players 1 to 4.
void BM_OffBallAttackersAndPlayCoachTick(benchmark::State &state) {
  std::memset(overlay, 0, sizeof *overlay);
  overlay->m_gameType = GameTypeAttract;
  overlay->m_teamId[0] = 11;
  overlay->m_teamId[1] = 16;
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
      overlay->m_playerInfo[t][k].m_weight = uint16_t(180 + 20 * k);
      overlay->m_playerInfo[t][k].m_position = uint8_t(k);
    }
  StartLivePlay();
  for (int i = 0; i < kPlayers; ++i) {
    const float a = float(i) * 0.7f;
    // Steps of 0.7 radians round an ellipse centred on x 150: player 0 stands at (350, 0, 0).
    Player[i].m_playerPhysic.m_position = Vec3(150.0f + 200.0f * std::cos(a), 0.0f, 250.0f * std::sin(a));
    Player[i].m_playerPhysic.m_active = 1;
  }
  Player[0].m_currentSkill->AttachBall(&t_Ball::g_gameBall);
  // Built only now, since the tables depend on the positions set above.
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  dm::Bytes book;
  std::string why;
  // Either step can fail and leaves its reason in why; returning here comes before the jobs are
  // allocated.
  if (!dm::loadPlaybook(book, why) || !PlayCoach.TakePlayBook(book.data(), book.size(), why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  ZoneOffenseJob *jobs[4];
  for (int i = 0; i < 4; ++i) jobs[i] = new ZoneOffenseJob(Player[i + 1].m_computerAI);
  int steps = 0;
  for (auto _ : state) {
    // Cycles through 0 to 3, while steps itself keeps counting the plays for the report.
    if (!PlayCoach.IsPlayRunning()) PlayCoach.SelectPlay(steps++ & 3, 4);
    PlayCoach.UpdatePlay();
    for (ZoneOffenseJob *job : jobs) job->Update();
  }
  for (ZoneOffenseJob *job : jobs) delete job;
  PlayCoach.EndPlay();
  state.counters["plays"] = float(steps);
}

}  // namespace

BENCHMARK(BM_OffBallAttackersAndPlayCoachTick);
