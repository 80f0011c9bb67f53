// The sound event hub against the stand-in driver: one event with its whole fan-out (a made home
// three with a passer: the crowd, the ditty, the announcer, the assist or the result call, the
// banter and a pop-up), and a frame of the hub's, the announcer's and the ambience's updates with the
// random shouts every 150 frames. Each iteration flushes the driver's queue once, as the frame loop
// does.
#include <benchmark/benchmark.h>

#include "game/ai/ball.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/soundai.h"
#include "game/sound/AmbientFX.h"
#include "game/sound/Announce.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "tests/support/game_sound.h"
#include "tools/discmaker/speech_writer.h"

static void BM_HubEventWithItsFanOut(benchmark::State &state) {
  testdisc::GameSound sound(1, true, dm::speechFile());
  GameState.m_state = t_GameState::InPlay;
  for (auto _ : state) {
    Comment::g_eshot = Comment::ShotThree;
    Comment::g_iTeamIndex = 0;
    Comment::g_iPosition = 1;
    OSD_Manager::ClearPopUps();
    SoundAI::ShotResult(true, 2);
    vlsoundMgr.FlushSounds();
  }
  vlsoundMgr.TermGame();
}
BENCHMARK(BM_HubEventWithItsFanOut)->Unit(benchmark::kMicrosecond);

static void BM_HubAnnouncerAndAmbienceFrame(benchmark::State &state) {
  testdisc::GameSound sound(1, true, dm::speechFile());
  GameState.m_state = t_GameState::InPlay;
  GameState.m_pause = 0;
  GameState.m_periodOverResult = 0;
  GameGlobals::g_bBallInPlay = 1;
  GameGlobals::g_iQuarter = 0;
  GameGlobals::g_iTimeRemainingMinutes = 5;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  Announce::InitQuarter();
  for (auto _ : state) {
    ++FrameViewer::s_frame;
    ambientFX.Update();
    Announce::Update();
    SoundAI::Update();
    vlsoundMgr.FlushSounds();
  }
  vlsoundMgr.TermGame();
}
BENCHMARK(BM_HubAnnouncerAndAmbienceFrame)->Unit(benchmark::kMicrosecond);
