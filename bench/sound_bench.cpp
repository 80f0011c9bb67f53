// A frame of the crowd and the sound manager against the stand-in driver: the crowd AI, the mood and
// the manager's update with its loops ramping and reactions playing, and one flush of the queue.
#include <benchmark/benchmark.h>

#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "tests/support/game_sound.h"

static void BM_CrowdAndSoundFrame(benchmark::State &state) {
  testdisc::GameSound sound;
  GameState.m_pause = 0;
  GameState.m_state = t_GameState::InPlay;
  CrowdMood::Init();
  CrowdAI::Init();
  int frame = 0;
  for (auto _ : state) {
    // Now and then an event, as a match raises them.
    if (++frame % 90 == 0) CrowdAI::Event(CrowdAI::EventType(frame / 90 % 31), frame / 90 % 2);
    CrowdAI::Update();
    CrowdMood::Update();
    vlsoundMgr.UpdateGame();
    vlsoundMgr.FlushSounds();
  }
  vlsoundMgr.TermGame();
}
BENCHMARK(BM_CrowdAndSoundFrame)->Unit(benchmark::kMicrosecond);
