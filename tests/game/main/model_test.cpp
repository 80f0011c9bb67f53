#include "game/main/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/utilities/memalloc.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class ModelGlue : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch(/*attract=*/true);
  }
  void TearDown() override {
    Replay::g_replay.m_playing = 0;
    GameState.m_pause = 0;
    ShellTest::TearDown();
  }
  // The shell steps that one model step runs.
  static std::vector<std::string> StepsOfUpdate() {
    host::TraceCapture cap;
    UpdateModels();
    return steps(cap);
  }
  static bool Has(const std::vector<std::string> &steps, const std::string &call) {
    for (const std::string &s : steps)
      if (s.find(call) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ModelGlue, PeopleOffTheCourtStandOnTheirSpots) {
  Kinematics *r2 = RefereeModel::s_refereeModel[2].GetKinematics();
  const float r2x = 123.0f;
  r2->m_location.x = r2x;
  InitModels();
  const Vec3 r1 = RefereeModel::s_refereeModel[1].GetKinematics()->m_location;
  EXPECT_EQ(r1.x, -300.0f);
  EXPECT_EQ(r1.z, 300.0f);
  EXPECT_EQ(r2->m_location.x, r2x);
  EXPECT_EQ(r2->m_location.z, 300.0f);
  ASSERT_EQ(AnnouncerModel::s_numAnnouncers, 2);  // attract mode has table announcers
  EXPECT_EQ(AnnouncerModel::s_announcerModel[0].GetKinematics()->m_location, Vec3(-31.0f, 10.0f, -447.0f));
  EXPECT_EQ(AnnouncerModel::s_announcerModel[1].GetKinematics()->m_location, Vec3(27.0f, 8.0f, -447.0f));
  struct Spot {
    float x, z, heading;
  };
  const Spot photogs[7] = {{-640, 40, 1.77f},  {640, -40, -1.37f}, {650, -100, -1.17f}, {645, 80, -1.87f},
                           {-652, 150, 2.0f}, {-650, -90, 1.8f},  {-665, 380, 2.0f}};
  ASSERT_EQ(PhotogModel::s_numPhotogs, 7);
  for (int k = 0; k < 7; ++k) {
    const Kinematics *p = PhotogModel::s_photogModel[k].GetKinematics();
    EXPECT_EQ(p->m_location.x, photogs[k].x) << k;
    EXPECT_EQ(p->m_location.z, photogs[k].z) << k;
    EXPECT_EQ(p->m_orientation.y, photogs[k].heading) << k;
  }
  // Every bench model sits on his own side's bench, idling.
  for (int i = 0; i < 14; ++i) {
    const BenchPlayerModel &b = BenchPlayerModel::s_benchPlayer[i];
    EXPECT_EQ(b.GetSeat() / 11, i < 7 ? 0 : 1) << i;
    EXPECT_TRUE(b.IsIdleActive()) << i;
  }
  EXPECT_EQ(BallModel::s_ballmodel[0].m_enabled, 1);
}

// Paused, only the viewers run; in a replay the recorded frame drives the models; otherwise the
// bench, the crowd and every model advance before the viewers.
TEST_F(ModelGlue, TheModelStepByMatchState) {
  GameState.m_pause = 1;
  const float before = PlayerModel::s_aplayermodel[0].GetAnimTime();
  EXPECT_EQ(StepsOfUpdate(), (std::vector<std::string>{"UpdateViewerFlags()", "g_gameViewer.Update()"}));
  EXPECT_EQ(PlayerModel::s_aplayermodel[0].GetAnimTime(), before);
  GameState.m_pause = 0;

  Replay::g_replay.m_playing = 1;
  EXPECT_EQ(StepsOfUpdate(), (std::vector<std::string>{"UpdateViewerFlags()", "Replay::g_replay.PlayFrame(-1.0f)",
                                                       "g_gameViewer.ReplayUpdate()"}));
  EXPECT_NE(BaseViewer::s_stateFlags & BaseViewer::StateReplay, 0u);
  Replay::g_replay.m_playing = 0;

  const std::vector<std::string> live = StepsOfUpdate();
  for (const char *call : {"benchAI.Update()", "CrowdMood::Update()", "ArenaViewer::SetCrowdMood", "g_gameViewer.Update()"})
    EXPECT_TRUE(Has(live, call)) << call;
  EXPECT_EQ(BaseViewer::s_stateFlags & BaseViewer::StateReplay, 0u);
}

// Each bench model advances every other frame, by two frames' time (at its body's own rate: a
// taller body plays slower).
TEST_F(ModelGlue, BenchModelsOfTheFramesParityAdvanceByTwoFrames) {
  ASSERT_EQ(run(4), 4u);  // the start-up pause lifts and every idle clip is under way
  ASSERT_FALSE(GameState.IsGamePaused());
  for (uint64_t frame : {uint64_t(10), uint64_t(11)}) {
    FrameViewer::s_frame = frame;
    float before[14];
    for (int i = 0; i < 14; ++i) before[i] = BenchPlayerModel::s_benchPlayer[i].GetAnimTime();
    UpdateModels();
    for (int i = 0; i < 14; ++i) {
      const float t = BenchPlayerModel::s_benchPlayer[i].GetAnimTime();
      if ((i & 1) == int(frame & 1))
        EXPECT_NEAR(t - before[i], 2.0f / 30.0f * BenchPlayerModel::s_benchPlayer[i].m_skeletonRateScale, 1e-4f)
            << "frame " << frame << " model " << i << " from " << before[i];
      else
        EXPECT_EQ(t, before[i]) << "frame " << frame << " model " << i;
    }
  }
}

TEST_F(ModelGlue, PauseHoldsThePeopleOnCourtAndTheBallNotTheBench) {
  ASSERT_EQ(run(2), 2u);
  SetPlayerPause(true);
  EXPECT_EQ(PlayerModel::s_aplayermodel[3].GetKinematics()->m_playState, Kinematics::Paused);
  EXPECT_EQ(RefereeModel::s_refereeModel[1].GetKinematics()->m_playState, Kinematics::Paused);
  EXPECT_EQ(AnnouncerModel::s_announcerModel[0].GetKinematics()->m_playState, Kinematics::Paused);
  EXPECT_NE(BenchPlayerModel::s_benchPlayer[0].GetKinematics()->m_playState, Kinematics::Paused);
  EXPECT_NE(BaseViewer::s_stateFlags & BaseViewer::StatePaused, 0u);
  SetPlayerPause(false);
  EXPECT_EQ(PlayerModel::s_aplayermodel[3].GetKinematics()->m_playState, Kinematics::Playing);
  EXPECT_EQ(BaseViewer::s_stateFlags & BaseViewer::StatePaused, 0u);
}

TEST_F(ModelGlue, ASubstitutionEmptiesTheReplay) {
  Replay &replay = Replay::g_replay;
  replay.m_warmups = 0;
  replay.m_recordEnabled = 1;
  for (int i = 0; i < 5; ++i) ReplayRecord();
  ASSERT_EQ(replay.m_frameCount, 4);
  SubstitutePlayers(0, 1);
  EXPECT_EQ(replay.m_frameCount, 0);
  EXPECT_EQ(replay.m_firstFrame, 1);
}

// The ring: the first frame after a reset is not counted, the oldest frame follows the newest by
// the capacity, and nothing is recorded while the buffer is lent out or a replay plays.
TEST_F(ModelGlue, TheReplayRingKeepsTheNewestFrames) {
  alignas(16) static unsigned char buffer[4 * Replay::kBytesPerFrame + 100];
  Replay replay;
  replay.Init(buffer, sizeof buffer);
  EXPECT_EQ(replay.m_capacity, 4);
  EXPECT_EQ(replay.m_recordEnabled, 0);
  replay.RecordFrame();
  EXPECT_EQ(replay.m_frameCount, 0);
  replay.m_recordEnabled = 1;
  BallModel &ball = BallModel::s_ballmodel[0];
  for (int i = 0; i < 7; ++i) {
    ball.m_state.m_location = Vec3(float(i), 0.0f, 0.0f);
    replay.RecordFrame();
  }
  EXPECT_EQ(replay.m_frameCount, 6);
  EXPECT_EQ(replay.m_oldestFrame, 2);
  replay.m_warmups = 1;
  replay.RecordFrame();
  replay.m_warmups = 0;
  replay.m_playing = 1;
  replay.RecordFrame();
  EXPECT_EQ(replay.m_frameCount, 6);
  // Frame n holds what the n-th counted record saw: the ball of record n + 1.
  replay.PlayFrame(1.0f);
  EXPECT_EQ(ball.m_state.m_location.x, 4.0f);
  replay.m_position = 5 * 16;
  replay.PlayFrame(-1.0f);
  EXPECT_EQ(ball.m_state.m_location.x, 6.0f);
  replay.m_playing = 0;
}

// A hundred restarts leave the pool's top where the first left it, and the match that follows still
// gathers for the tip-off and tosses: the toss rises 4 in above the jumpers' peak on a floating
// gravity, and may be touched from 6 in below that peak.
TEST_F(ModelGlue, RestartsKeepThePoolTopAndTheMatchTossesAgain) {
  ASSERT_EQ(run(1), 1u);
  std::vector<unsigned char *> tops;
  for (int i = 0; i < 100; ++i) {
    GameState.m_restart = 1;
    ASSERT_EQ(run(1), 1u);
    tops.push_back(SimpleMemAllocator::g_pbyHeapCur);
  }
  for (unsigned char *top : tops) ASSERT_EQ(top, tops.front());

  std::vector<std::string> toss;
  host::TraceCapture cap;
  for (int f = 0; f < 1500 && toss.empty(); f += 50) {
    cap.clear();
    run(50);
    toss = cap.linesStartingWith("toss release");
  }
  ASSERT_EQ(toss.size(), 1u);
  float release = 0, peak = 0, contact = 0, launch = 0, gravity = 0;
  ASSERT_EQ(std::sscanf(toss[0].c_str(), "toss release %f peak %f contact %f launch %f gravity %f", &release, &peak,
                        &contact, &launch, &gravity),
            5)
      << toss[0];
  EXPECT_NEAR(contact, peak - 6.0f, 0.002f);
  EXPECT_NEAR(gravity, 0.8f * GRAVITY, 1e-4f);
  EXPECT_NEAR(launch, std::sqrt(2.0f * gravity * (peak - release + 4.0f)), 0.002f);
  EXPECT_GT(peak, release);
}

}  // namespace
