#include "game/viewer/Replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/main/shell_fixture.h"

namespace {

// Every recorded value encodes the number of the record: the ball's x, the shot clock, the
// ball's hold mode; the holder is player n % 10 on every fifth record.
class ReplayBuffer : public ShellTest {
 protected:
  static constexpr int kCapacity = 128;
  void SetUp() override {
    ShellTest::SetUp();
    launch(/*attract=*/true);
    m_buffer.assign(size_t(kCapacity) * Replay::kBytesPerFrame + 7, 0);
    replay.Init(m_buffer.data(), int(m_buffer.size()));
    replay.m_recordEnabled = 1;
  }
  void TearDown() override {
    if (replay.m_playing) replay.EndReplay();
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.m_iconHasBall = 0;
    GameState.m_pause = 0;
    ShellTest::TearDown();
  }
  // Records number n (the first after a Reset is not counted).
  void record(int n) {
    BallModel &ball = BallModel::s_ballmodel[0];
    ball.m_state.m_location = Vec3(float(n), 0.0f, 0.0f);
    ball.m_state.m_flag2 = uint8_t(n % 7);
    GameGlobals::g_nShotClockSeconds = int16_t(n);
    for (int i = 0; i < 10; ++i) PlayerModel::s_aplayermodel[i].m_iconHasBall = n % 5 == 0 && i == n % 10;
    replay.RecordFrame();
  }
  // Records 0..count-1 after a Reset: frame f then holds record f + 1.
  void fill(int count) {
    replay.Reset();
    for (int n = 0; n <= count; ++n) record(n);
  }
  float shownBall() const { return BallModel::s_ballmodel[0].m_state.m_location.x; }

  Replay replay;
  std::vector<unsigned char> m_buffer;
};

TEST_F(ReplayBuffer, TheFirstFrameAfterAResetIsWrittenButNotCounted) {
  EXPECT_EQ(replay.m_capacity, kCapacity);
  replay.Reset();
  record(0);
  EXPECT_EQ(replay.m_frameCount, 0);
  record(1);
  EXPECT_EQ(replay.m_frameCount, 1);
  replay.BeginReplay(false);
  replay.PlayFrame(0.0f);
  EXPECT_EQ(shownBall(), 1.0f);  // slot 0 holds the second record
  EXPECT_EQ(GameGlobals::g_nShotClockSeconds, 1);
}

TEST_F(ReplayBuffer, AroundTheWrapTheOldestFrameIsNeverTheRelease) {
  fill(200);
  EXPECT_EQ(replay.m_frameCount, 200);
  EXPECT_EQ(replay.m_oldestFrame, 72);
  // Frame 199 (record 200) in slot 71.
  const unsigned char *slot71 = replay.m_buffer + 71 * Replay::kBytesPerFrame;
  EXPECT_EQ(slot71[2484] | slot71[2485] << 8, 200);
  // Player 3 last held the ball on record 73 (frame 72, the oldest): no release.
  EXPECT_EQ(replay.FindReleaseFrame(3), -1);
  // Player 0 on record 200 (frame 199); player 5 on record 195 (frame 194).
  EXPECT_EQ(replay.FindReleaseFrame(0), 199);
  EXPECT_EQ(replay.FindReleaseFrame(5), 194);
  EXPECT_EQ(replay.FindReleaseFrame(10), -1);
  EXPECT_EQ(replay.FindReleaseFrame(-1), -1);
}

TEST_F(ReplayBuffer, ThePositionStaysWithinTheHeldFrames) {
  fill(100);
  replay.BeginReplay(false);
  EXPECT_EQ(replay.m_position, 0);
  EXPECT_TRUE(replay.IsAtBeginning());
  replay.IncrementFrame(-256);
  EXPECT_EQ(replay.m_position, 0);
  EXPECT_EQ(replay.GetPercentReplayFrame(), 0);
  replay.Seek(0, Replay::SeekFromNewest);
  EXPECT_TRUE(replay.IsAtEnd());
  EXPECT_EQ(replay.GetPercentReplayFrame(), 100);
  replay.IncrementFrame(256);
  EXPECT_EQ(replay.m_position, 99 * 16);
  // 150 frames back from the newest of 100 held frames: the oldest.
  replay.Seek(2400, Replay::SeekFromNewest);
  EXPECT_EQ(replay.m_position, 0);
  replay.Seek(16 * 10 + 3, Replay::SeekFromOldest);
  EXPECT_EQ(replay.m_position, 163);
  replay.Seek(-16, Replay::SeekRelative);
  EXPECT_EQ(replay.m_position, 147);
  replay.Seek(99, Replay::SeekType(7));
  EXPECT_EQ(replay.m_position, 147);
  EXPECT_TRUE(replay.IsAtFrameFromEnd(90));
}

TEST_F(ReplayBuffer, PlaybackInterpolatesTheBallAndTakesTheRestFromTheEarlierFrame) {
  fill(20);
  replay.BeginReplay(false);
  replay.Seek(5 * 16 + 8, Replay::SeekFromOldest);
  replay.PlayFrame(-1.0f);
  EXPECT_FLOAT_EQ(shownBall(), 6.5f);
  EXPECT_EQ(GameGlobals::g_nShotClockSeconds, 6);
  // On the newest frame nothing blends toward the slot after it (an older frame).
  replay.Seek(0, Replay::SeekFromNewest);
  replay.PlayFrame(float(replay.m_frameCount - 1) + 0.5f);
  EXPECT_EQ(shownBall(), 20.0f);
  // Ending puts the newest frame back.
  replay.Seek(0, Replay::SeekFromOldest);
  replay.PlayFrame(-1.0f);
  EXPECT_EQ(shownBall(), 1.0f);
  replay.EndReplay();
  EXPECT_EQ(replay.m_playing, 0);
  EXPECT_EQ(shownBall(), 20.0f);
  EXPECT_EQ(GameGlobals::g_nShotClockSeconds, 20);
}

TEST_F(ReplayBuffer, TheBallStateAndHolderComeFromTheFrameAtThePosition) {
  fill(20);
  EXPECT_EQ(replay.GetBallState(), -1);
  EXPECT_EQ(replay.GetBallPossession(), -1);
  replay.BeginReplay(false);
  replay.Seek(9 * 16, Replay::SeekFromOldest);  // record 10: hold mode 3, player 0 holds
  EXPECT_EQ(replay.GetBallState(), 3);
  EXPECT_EQ(replay.GetBallPossession(), 0);
  replay.Seek(16, Replay::SeekRelative);  // record 11: nobody
  EXPECT_EQ(replay.GetBallState(), 4);
  EXPECT_EQ(replay.GetBallPossession(), -1);
}

TEST_F(ReplayBuffer, NothingIsRecordedWhileLentPlayingOrSwitchedOff) {
  fill(10);
  for (int32_t Replay::*flag : {&Replay::m_warmups, &Replay::m_playing}) {
    replay.*flag = 1;
    record(99);
    replay.*flag = 0;
  }
  replay.m_recordEnabled = 0;
  record(99);
  EXPECT_EQ(replay.m_frameCount, 10);
}

// Lerp on its own: headings, action times and the straight fields.
TEST(ReplayLerp, MovesTimesOnlyForwardAndHeadingsOnlyThroughSmallTurns) {
  struct Case {
    float a, b, expected;
  } headings[] = {
      {0.0f, 0.2f, 0.1f},   // a small turn blends
      {0.0f, 0.5f, 0.0f},   // a turn of 0.5 rad jumps at the frame boundary
      {3.1f, -3.1f, -3.1f - 0.0415927f},  // blended through pi, a taken round to b's side
      {-3.1f, 3.1f, 3.1f + 0.0415927f},
  };
  for (const Case &c : headings) {
    KinematicsState a{}, b{};
    a.m_heading = c.a;
    b.m_heading = c.b;
    Lerp(0.5f, a, b);
    EXPECT_NEAR(a.m_heading, c.expected, 1e-5f) << c.a << " to " << c.b;
  }
  struct Times {
    float a, b, expected;
  } times[] = {{1.9f, 0.1f, 1.9f}, {0.5f, 1.0f, 0.75f}};
  for (const Times &t : times) {
    KinematicsState a{}, b{};
    for (KinematicsState *s : {&a, &b})
      for (AnimAction &act : s->m_action) act.m_duration = 10.0f;
    a.m_action[1].m_time = t.a;
    b.m_action[1].m_time = t.b;
    Lerp(0.5f, a, b);
    EXPECT_FLOAT_EQ(a.m_action[1].m_time, t.expected) << t.a << " to " << t.b;
  }
  KinematicsState a{}, b{};
  b.m_location = Vec3(10.0f, 20.0f, -40.0f);
  b.m_motion[1].parameter1 = 4.0f;
  b.m_motion[1].parameter2 = -8.0f;
  b.m_segueHeading = 1.0f;
  Lerp(0.25f, a, b);
  EXPECT_FLOAT_EQ(a.m_location.x, 2.5f);
  EXPECT_FLOAT_EQ(a.m_location.z, -10.0f);
  EXPECT_FLOAT_EQ(a.m_motion[1].parameter1, 1.0f);
  EXPECT_FLOAT_EQ(a.m_motion[1].parameter2, -2.0f);
  EXPECT_EQ(a.m_segueHeading, 0.0f);
}

}  // namespace
