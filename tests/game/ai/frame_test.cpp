/*
 * Checks the timing helpers behind the players' actions: conversion between frame units, the
 * watcher that calls back on a clip's frame or end, and the slots that hold a player's running
 * task. The watcher tests write clip, time and play state into the body by hand and call Update
 * once per tick, so no real animation has to run. Callbacks report through global counters, which
 * the fixture zeroes before each test.
 */
#include "game/ai/frame.h"

#include <gtest/gtest.h>

#include "game/ai/task.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// A frame is stored as a number of halves: frame 5 is 10, and in fixed point, where 4096 is one
// frame, it is 10 x 2048. Every negative input collapses to -1, the mark for none. An odd count
// rounds down as a semantics frame and up as game ticks, so a value of 1 gives 0 and 1.
TEST(FrameReference, ConversionsCountHalfFrames) {
  struct Case {
    const char *what;
    t_Frame frame;
    int value, semantics, fix, game;
  } cases[] = {
      {"semantics -1 is none", t_Frame(t_SemanticsFrame(-1)), -1, -1, -2048, 1},
      {"semantics 5", t_Frame(t_SemanticsFrame(5)), 10, 5, 10 << 11, 5},
      {"fixed frame 1", t_Frame(t_AnimFixFrame(4096)), 2, 1, 4096, 1},
      {"half a frame", t_Frame(t_AnimFixFrame(2048)), 1, 0, 2048, 1},
      {"negative fixed frame", t_Frame(t_AnimFixFrame(-4096)), -1, -1, -2048, 1},
      {"animation frame 2", t_Frame(t_AnimFrame(2)), 4, 2, 4 << 11, 2},
      {"negative animation frame", t_Frame(t_AnimFrame(-3)), -1, -1, -2048, 1},
      {"game ticks 3", t_Frame(t_GameFrame(3)), 6, 3, 6 << 11, 3},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.frame.Value(), c.value) << c.what;
    EXPECT_EQ(c.frame.GetSemantics(), c.semantics) << c.what;
    EXPECT_EQ(c.frame.GetAnimationFix(), c.fix) << c.what;
    EXPECT_EQ(c.frame.GetGame(), c.game) << c.what;
  }
  // An odd half frame counts as a whole tick.
  EXPECT_EQ(t_Frame(t_AnimFixFrame(5 << 11)).GetGame(), 3);
  EXPECT_EQ(t_Frame(t_AnimFixFrame(4 << 11)).GetGame(), 2);
}

class FramePlayerTest : public PlayersTest {
 protected:
  // The rate is a static shared by all models, so a test that changes it would slow down or speed
  // up the ones after it.
  void TearDown() override {
    KinematicsModel::s_frameRateScaleGlobal = 1.0f;
    PlayersTest::TearDown();
  }
};

TEST_F(FramePlayerTest, AdjustedReadsFollowThePlaybackRate) {
  t_Player *p = &Player[0];
  // Two game ticks are stored as four half frames, hence the name.
  const t_Frame four(t_GameFrame(2));
  EXPECT_EQ(four.Get(p), 4);
  EXPECT_EQ(four.GetGame(p), 3);  // the adjusted tick count always adds one
  EXPECT_EQ(four.GetSemantics(p), 2);
  EXPECT_EQ(t_Frame(t_SemanticsFrame(-1)).Get(p), 0);
  EXPECT_EQ(t_Frame(t_SemanticsFrame(-1)).AdjustFromPlayer(p), 0);

  // Get divides by the rate and AdjustFromPlayer multiplies by it: at rate 2 the four becomes 2 in
  // one direction and 8 in the other.
  KinematicsModel::s_frameRateScaleGlobal = 2.0f;
  EXPECT_EQ(four.Get(p), 2);
  EXPECT_EQ(four.AdjustFromPlayer(p), 8);
  KinematicsModel::s_frameRateScaleGlobal = 0.0005f;  // too slow to divide by: read at rate 1
  EXPECT_EQ(four.Get(p), 4);
  // Only the division falls back to rate 1. The product is still taken, and 4 x 0.0005 is cut to
  // 0.
  EXPECT_EQ(four.AdjustFromPlayer(p), 0);
}

// The event watcher over a body whose clip slots and times the test sets by hand.
int g_frameCalls, g_endCalls;
// The watcher takes plain function pointers that receive just the player, so the counts have to
// live outside the fixture.
void OnFrame(t_Player *) { ++g_frameCalls; }
void OnEnd(t_Player *) { ++g_endCalls; }

class EventTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    g_frameCalls = g_endCalls = 0;
    p = &Player[0];
    body = p->m_model->GetKinematics();
    // Init comes before the fields below, so nothing it resets can wipe them.
    p->m_events.Init(p);
    p->m_events.m_eventAnimation = kClip;
    // The trigger is kept in half frames: frame 5 is stored as 10.
    p->m_events.m_triggerFrame = t_Frame(t_SemanticsFrame(5)).Value();
    p->m_events.m_frameEvent = OnFrame;
    p->m_events.m_endEvent = OnEnd;
    Play(kClip, kClip, 0, false);
  }
  void TearDown() override {
    // Leaves the body stopped and without a blend for the next test.
    body->m_segueRunning = 0;
    body->m_playState = Kinematics::Stopped;
    PlayersTest::TearDown();
  }
  // The body plays `incoming` over `current` (a blend when they differ) at frame f.
  void Play(int incoming, int current, int frame, bool loop) {
    body->m_action[Kinematics::Incoming].m_clip = int16_t(incoming);
    body->m_action[Kinematics::Current].m_clip = int16_t(current);
    body->m_segueRunning = incoming != current;
    // During a blend the time and flags belong to the incoming clip, which is the one the watcher
    // follows.
    AnimAction &playing = body->m_segueRunning ? body->m_action[Kinematics::Incoming] : body->m_action[Kinematics::Current];
    // Clips run at 30 frames a second, so frame 6 is 0.2 seconds.
    playing.m_time = float(frame) / 30.0f;
    playing.m_flags = loop ? AnimAction::FlagLoop : 0;
    body->m_playState = Kinematics::Playing;
  }
  static constexpr int kClip = 40;
  t_Player *p = nullptr;
  Kinematics *body = nullptr;
};

// The event repeats on every tick once its frame is reached, so a callback that should act once
// has to guard itself.
TEST_F(EventTest, FrameEventFiresFromItsFrameOnEveryTick) {
  int fired[8];
  for (int f = 0; f < 8; ++f) {
    Play(kClip, kClip, f + 2, false);
    p->m_events.Update();
    fired[f] = g_frameCalls;
  }
  const int expected[8] = {0, 0, 0, 1, 2, 3, 4, 5};  // frames 2..9: from frame 5 on
  for (int f = 0; f < 8; ++f) EXPECT_EQ(fired[f], expected[f]) << f + 2;
}

TEST_F(EventTest, NoTriggerAndOtherClipsNeverFire) {
  Play(kClip + 1, kClip + 1, 9, false);
  p->m_events.Update();
  EXPECT_EQ(g_frameCalls, 0);
  p->m_events.m_triggerFrame = -1;
  Play(kClip, kClip, 9, false);
  p->m_events.Update();
  EXPECT_EQ(g_frameCalls, 0);
}

// The body is stopped here, which would normally mean the end of the clip, but a running blend
// holds that report back. Frame 7 is past the trigger at 5, so the frame event still comes.
TEST_F(EventTest, EndIsNotReportedDuringABlend) {
  Play(kClip, 31, 7, false);
  body->m_playState = Kinematics::Stopped;
  p->m_events.Update();
  EXPECT_EQ(g_frameCalls, 1);  // the frame event may fire while blending in
  EXPECT_EQ(g_endCalls, 0);
}

// A looping clip never stops, so its end is recognised by the time falling back, here from frame
// 20 to 2. The counts are running totals: the last 1 means that the tick at frame 3 added nothing.
TEST_F(EventTest, LoopingClipEndsOnTheTickItWraps) {
  int ends[4];
  const int frames[4] = {10, 20, 2, 3};
  for (int i = 0; i < 4; ++i) {
    Play(kClip, kClip, frames[i], true);
    p->m_events.Update();
    ends[i] = g_endCalls;
  }
  EXPECT_EQ(ends[0], 0);
  EXPECT_EQ(ends[1], 0);
  EXPECT_EQ(ends[2], 1);
  EXPECT_EQ(ends[3], 1);
}

TEST_F(EventTest, OneShotClipEndsOnEveryTickAfterItStopped) {
  Play(kClip, kClip, 20, false);
  p->m_events.Update();
  EXPECT_EQ(g_endCalls, 0);
  body->m_playState = Kinematics::Stopped;
  for (int i = 0; i < 3; ++i) p->m_events.Update();
  EXPECT_EQ(g_endCalls, 3);
}

// Task slots.
int g_ran;
// SeqA and SeqB are there to be told apart by address; the test installs them but never runs them.
void SeqA(t_Player *) { g_ran = 1; }
void SeqB(t_Player *) { g_ran = 2; }

// SetCPUSequence keeps the step and SetAllSequence sets it to 0, so choosing the wrong one would
// start a sequence in its middle.
TEST(PlayerTask, InstallingKeepsOrResetsTheStep) {
  t_Task<t_Player> task;
  task.Init(nullptr);
  EXPECT_FALSE(task.IsInTask());
  task.SetAllSequence(SeqA);
  task.m_step = 4;
  task.SetCPUSequence(SeqB);  // the new sequence starts at the old step
  EXPECT_EQ(task.m_step, 4);
  EXPECT_EQ(task.m_humanSequence, SeqA);
  task.SetAllSequence(SeqB);
  EXPECT_EQ(task.m_step, 0);

  task.ClearAllSequence();
  task.SetFollowUpSequence(SeqA);
  EXPECT_FALSE(task.IsInTask());  // the follow-up does not count
  task.m_step = 3;
  // Moving the follow-up into the computer's slot also restarts the step, but the follow-up slot
  // keeps its pointer until it is cleared separately.
  EXPECT_EQ(task.SetCPUToFollowUpSequence(), SeqA);
  EXPECT_EQ(task.m_step, 0);
  EXPECT_TRUE(task.IsInTask());
  task.ClearCPUSequence();
  EXPECT_FALSE(task.IsInTask());
  EXPECT_EQ(task.m_followUpSequence, SeqA);
  task.ClearFollowUpSequence();
  EXPECT_EQ(task.m_followUpSequence, nullptr);
  task.SetHumanSequence(SeqB);
  EXPECT_TRUE(task.IsInTask());
}

}  // namespace
