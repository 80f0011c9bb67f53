/*
 * Tests the draw of the replay style and the director that plays a replay back frame by frame. The
 * fixture lends the global replay its own buffer, and record fills it with a chosen release of the
 * ball. A test then calls ReplayAction::Init, which takes the focus time from that recording, so
 * record has to come first. Each ReplayAction::Update advances the playback and raises camera
 * events, which run adds up.
 */
#include "game/ai/replayaction.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ai/cammgr.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/Replay.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/main/shell_fixture.h"

namespace {

TEST(ReplayStyle, TheDrawPicksTheStyle) {
  // Both ends of each range are listed: 0 to 34, 35 to 39, 40 to 54 and 55 to 99, or 35, 5, 15 and
  // 45 draws out of 100.
  const struct {
    int r, mode;
  } cases[] = {{0, 1}, {34, 1}, {35, 2}, {39, 2}, {40, 4}, {54, 4}, {55, 3}, {99, 3}};
  for (const auto &c : cases) EXPECT_EQ(ReplayAction::ChooseMode(c.r), c.mode) << c.r;
}

// A replay over 100 recorded frames in which the focus player (player 0) last held the ball in
// frame `release`.
class Director : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch(/*attract=*/true);
    m_saved = Replay::g_replay;
    // Room for 128 frames, more than the 101 RecordFrame calls of record(100, ...).
    m_buffer.assign(size_t(128) * Replay::kBytesPerFrame, 0);
    Replay::g_replay.Init(m_buffer.data(), int(m_buffer.size()));
    Replay::g_replay.m_recordEnabled = 1;
    CameraMgr.m_focusPlayer = nullptr;
  }
  void TearDown() override {
    if (ReplayAction::active) ReplayAction::Stop();
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.m_iconHasBall = 0;
    for (auto &pad : ulpadMgr.m_pad) pad.m_newPress = 0;
    Replay::g_replay = m_saved;
    GameState.m_pause = GameState.m_replayPause = 0;
    CameraMgr.ClearEvents();
    ShellTest::TearDown();
  }
  void record(int frames, int release) {
    Replay &replay = Replay::g_replay;
    replay.Reset();
    for (int n = 0; n <= frames; ++n) {
      // The flag is up for a single call: release 60 marks n = 61, and release -1 marks the very
      // first call, n = 0.
      PlayerModel::s_aplayermodel[0].m_iconHasBall = n - 1 == release;
      replay.RecordFrame();
    }
    // The focus player is the court model 0: team 0, position 0.
    for (t_Player &p : Player)
      if (p.m_team == 0 && p.m_position == 0) CameraMgr.m_focusPlayer = &p;
    ASSERT_NE(CameraMgr.m_focusPlayer, nullptr);
  }
  // Runs the director to its end (at most limit frames): still frames and freeze events.
  struct Run {
    int frames = 0, still = 0, freezes = 0, starts = 0, ends = 0;
  };
  Run run(int limit = 2000) {
    Run r;
    Replay &replay = Replay::g_replay;
    while (ReplayAction::active && r.frames < limit) {
      const int before = replay.m_position;
      // Cleared before each Update, so a bit counts only in the frame that raised it, and an event
      // left over from Init is not counted.
      CameraMgr.ClearEvents();
      ReplayAction::Update();
      ++r.frames;
      // The Update that ends the replay is not counted as still, even if the position stays put.
      r.still += replay.m_position == before && ReplayAction::active;
      r.freezes += (CameraMgr.m_events >> CamEvReplayFreeze) & 1;
      r.starts += (CameraMgr.m_events >> CamEvReplayStart) & 1;
      r.ends += (CameraMgr.m_events >> CamEvReplayEnd) & 1;
    }
    return r;
  }
  Replay m_saved;
  std::vector<unsigned char> m_buffer;
};

TEST_F(Director, AFreezeAtTheReleaseHoldsTheStillPictureFor61Frames) {
  record(100, 60);
  ReplayAction::Init();
  ASSERT_EQ(ReplayAction::sFocusTime, 58 * 16);
  // Set after Init, so that the run is a freeze whatever style Init left.
  ReplayAction::playMode = ReplayAction::Freeze;
  EXPECT_EQ(GameState.m_replayPause, 1);
  EXPECT_EQ(Replay::g_replay.m_recordEnabled, 0);
  const Run r = run();
  EXPECT_EQ(r.freezes, 1);
  EXPECT_EQ(r.still, 61);
  EXPECT_EQ(r.starts, 1);
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(Replay::g_replay.m_playing, 0);
  EXPECT_EQ(Replay::g_replay.m_recordEnabled, 1);
  EXPECT_EQ(GameState.m_replayPause, 0);
}

TEST_F(Director, AReleaseInTheFirstFramesCountsAsNone) {
  for (int release : {0, 1}) {
    record(100, release);
    ReplayAction::Init();
    // At 16 a frame the 100 frames end at 1600, so a focus time of 2400 is never reached and no
    // freeze comes.
    EXPECT_EQ(ReplayAction::sFocusTime, 2400) << release;
    ReplayAction::playMode = ReplayAction::Freeze;
    const Run r = run();
    EXPECT_EQ(r.freezes, 0);
    EXPECT_EQ(r.still, 0);
  }
}

TEST_F(Director, AtSpeedsAbove16NothingFlashes) {
  record(100, -1);
  ReplayAction::Init();
  ReplayAction::playMode = ReplayAction::Eased;
  ReplayAction::sFocusTime = -100000;  // far away: the eased speed is far above 16
  // Ends any dissolve left from before, so an active one in the loop could only come from Update.
  g_disolve.Stop(false);
  for (int i = 0; i < 50 && ReplayAction::active; ++i) {
    ReplayAction::Update();
    EXPECT_FALSE(g_disolve.IsActive());
  }
}

TEST_F(Director, AUserPauseHoldsEverythingTheReplaysOwnPauseDoesNot) {
  record(100, 60);
  ReplayAction::Init();
  const int start = Replay::g_replay.m_position;
  GameState.m_replayPause = 0;  // as if the user had paused over it
  CameraMgr.ClearEvents();
  ReplayAction::Update();
  EXPECT_EQ(Replay::g_replay.m_position, start);
  EXPECT_EQ(CameraMgr.m_events, 0u);
  GameState.m_replayPause = 1;
  ReplayAction::Update();
  EXPECT_NE(Replay::g_replay.m_position, start);
}

TEST_F(Director, CrossOnTheLastFrameStopsOnce) {
  record(100, 60);
  ReplayAction::Init();
  ReplayAction::playMode = ReplayAction::RealTime;
  // One frame from the end, so the button and the end of the recording meet in the same Update.
  Replay::g_replay.Seek(16, Replay::SeekFromNewest);
  ulpadMgr.m_pad[0].m_newPress = PAD_CROSS;
  const Run r = run();
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.ends, 1);
}

}  // namespace
