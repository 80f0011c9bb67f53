// A person's tick: the game control handler reading one pad for a dribbler pushing the stick, and
// the fatigue of every rostered player. One iteration is one tick of both.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/live_play.h"
#include "game/ai/ball.h"
#include "game/ai/fatigue.h"
#include "game/ai/gamecontrol.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

namespace {

// Builds a live match in the shared globals, then times the control handler and the fatigue update
// together on it. The overlay is cleared and filled before StartLivePlay, and pad 0 is tied to
// team 0, player 1 before InitTeamControllers runs. The benchmark then drives that same pad and
// player on every tick.
void SetUpMatch() {
  std::memset(overlay, 0, sizeof *overlay);
  std::memset(overlay->m_controllerTeam, 0xFF, sizeof overlay->m_controllerTeam);
  std::memset(overlay->m_controllerPlayer, 0xFF, sizeof overlay->m_controllerPlayer);
  for (int t = 0; t < kTeams; ++t) {
    overlay->m_teamInfo[t].m_rosterCount = kRosterSize;
    for (int k = 0; k < kRosterSize; ++k) overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
    for (int k = 0; k < kStarters; ++k) overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
    for (int s = 0; s < kRosterSize; ++s) overlay->m_playerInfo[t][s].m_rating[13] = int8_t(50 + 4 * s);
  }
  overlay->m_options.m_option[LowmemGameOptions::PeriodMinutes] = 5;
  overlay->m_options.m_option[LowmemGameOptions::Fatigue] = 1;
  StartLivePlay();
  for (int i = 0; i < kPlayers; ++i) {
    // Spreads the players out: player 1 stands at x = -353, z = -177.
    Player[i].m_playerPhysic.m_position = Vec3(-450.0f + 97.0f * float(i), 0.0f, float((i * 73) % 500 - 250));
    Player[i].m_playerPhysic.m_active = 1;
    Player[i].m_playerPhysic.m_currentPhysAction = PersonPhysic::PhysJog;
  }
  // Built after the positions are set, so the tables don't start from the old ones.
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  Fatigue.Init(true);
  ulpadMgr.m_pad[0].m_phase = ulPad::PHASE_READ;
  overlay->m_controllerTeam[0] = 0;
  overlay->m_controllerPlayer[0] = 1;
  Controller.InitTeamControllers();
  t_Player &p = Player[1];
  p.m_personRecord.m_ball = &t_Ball::g_gameBall;
  p.m_personRecord.m_mayDribble = 1;
  // Player and ball point at each other before the switch to human control.
  t_Ball::g_gameBall.m_ai.m_holder = &p;
  p.ChangeAISelected(t_Player::AIHuman);
}

void BM_OnePadAndTheFatigueOfEveryone(benchmark::State &state) {
  SetUpMatch();
  ulPad &pad = ulpadMgr.m_pad[0];
  t_Player &p = Player[1];
  float dir = 0.0f;
  for (auto _ : state) {
    // The stick sweeps slowly with R1 held.
    dir = dir >= 350.0f ? 0.0f : dir + 10.0f;
    // The first tick uses 10, and 0 follows 350, so 36 ticks make a full turn.
    pad.m_leftDir = dir;
    pad.m_leftMag = 1.0f;
    // The mask wraps the previous slot: index 0 writes slot 7.
    pad.m_magHistory[1][(pad.m_magIndex - 1) & 7] = 1.0f;
    pad.m_held = PAD_R1;
    benchmark::DoNotOptimize(g_gameControlHandler.Update(&p, 0));
    Fatigue.Update(true);
    benchmark::DoNotOptimize(Fatigue.m_energy);
  }
  // These globals outlive the benchmark, so both links are undone.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  p.m_personRecord.m_ball = nullptr;
}
BENCHMARK(BM_OnePadAndTheFatigueOfEveryone);

}  // namespace
