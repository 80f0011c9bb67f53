#include "game/sound/SoundFX.h"

#include <gtest/gtest.h>

#include <random>

#include "game/ai/ball.h"
#include "game/sound/Comment.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/support/game_sound.h"

namespace {

using testdisc::driverCommands;

struct Play {
  int sound, volume, pan;
};

class Effects : public ::testing::Test {
 protected:
  // The manager, ball and shot kind are globals, so they are reset before a test and again after
  // it to keep decayed offsets from carrying over.
  void SetUp() override {
    soundFX = SoundFX();
    BallModel::s_ballmodel[0].m_state.m_inHand = 0;
    Comment::g_eshot = 0;
    t_Ball::g_gameBall.m_flight.m_rim = t_Ball::g_gameBall.m_flight.m_board = 0;
  }
  void TearDown() override {
    soundFX = SoundFX();
    BallModel::s_ballmodel[0].m_state.m_inHand = 0;
    Comment::g_eshot = 0;
  }
  // The general-bank plays (no handle kept) sent since the capture started.
  std::vector<Play> plays() {
    // Queued requests have to reach the driver before the capture is read. The capture is not
    // emptied here.
    sound.settle();
    std::vector<Play> out;
    for (auto &c : driverCommands(cap, 18)) out.push_back({c[2], c[3], c[4]});
    return out;
  }
  // The trigger asked for, then the frame counter moved on.
  void trigger(SoundFXTrigger t, int framesLater = 10) {
    soundFX.TriggerSoundFX(t);
    // The default of 10 frames carries the next request past the eight-frame bounce window; tests
    // of that window pass smaller steps.
    FrameViewer::s_frame += uint32_t(framesLater);
  }
  testdisc::GameSound sound;
  host::TraceCapture cap;
};

// The front arc wraps through 0, so it is two ranges. The -1 of a sound without a pan falls
// outside both.
bool frontPan(int pan) { return (pan >= 0 && pan <= 74) || (pan >= 284 && pan <= 358); }

TEST_F(Effects, EachTriggerPlaysItsSoundsAtItsVolumeAndPan) {
  struct Case {
    SoundFXTrigger t;
    int first, variants, volume;
    bool front;
  } cases[] = {
      {SfxFall, 29, 4, 626, false},         {SfxTip, 6, 1, 626, false},
      {SfxCatch, 7, 1, 626, false},
      {SfxWhistle, 39, 1, 626, true},       {SfxUnused11, 35, 1, 626, false},
      {SfxFreeThrowRelease, 36, 1, 626, false}, {SfxBuzzer, 37, 1, 626, false},
      {SfxShotClockZero, 38, 1, 626, false}, {SfxRunStart, 21, 5, 626, true},
      {SfxLanding, 26, 3, 626, true},       {SfxMenuCursor, 10, 1, 626, false},
      {SfxMenuValue, 8, 1, 626, false},     {SfxUnused20, 38, 1, 626, false},
      {SfxMenuPushPop, 2, 1, 626, false},   {SfxMenuConfirm, 1, 1, 626, false},
  };
  for (const Case &c : cases) {
    // Repeated because the sound is drawn from a range: SfxFall may give 29 to 32.
    for (int i = 0; i < 12; ++i) {
      cap.clear();
      trigger(c.t);
      auto p = plays();
      ASSERT_EQ(p.size(), 1u) << c.t;
      EXPECT_GE(p[0].sound, c.first) << c.t;
      EXPECT_LT(p[0].sound, c.first + c.variants) << c.t;
      EXPECT_EQ(p[0].volume, c.volume) << c.t;
      if (c.front)
        EXPECT_TRUE(frontPan(p[0].pan)) << c.t << " pan " << p[0].pan;
      else
        EXPECT_EQ(p[0].pan, -1) << c.t;
    }
  }
}

TEST_F(Effects, OutOfRangeTriggersAndADisabledManagerPlayNothing) {
  trigger(SoundFXTrigger(23));
  trigger(SoundFXTrigger(-1));
  soundFX.m_bEnabled = 0;
  trigger(SfxCatch);
  soundFX.TriggerGrunt(1);
  EXPECT_TRUE(plays().empty());
}

TEST_F(Effects, AFreeBallGetsQuieterBounceByBounceAndADribbleDoesNot) {
  for (int i = 0; i < 8; ++i) trigger(SfxBounce);
  std::vector<int> volumes;
  for (const Play &p : plays()) {
    volumes.push_back(p.volume);
    EXPECT_GE(p.sound, 1);
    EXPECT_LE(p.sound, 5);
  }
  // The volume drops 50 per bounce from 626 to 376; the next step would be 326, so it stops at
  // 350.
  EXPECT_EQ(volumes, (std::vector<int>{626, 576, 526, 476, 426, 376, 350, 350}));
  cap.clear();
  // A planted offset: a dribble must neither apply it, which would give 526, nor change it.
  soundFX.m_floorBounceVolOffset = -100;
  BallModel::s_ballmodel[0].m_state.m_inHand = 1;
  for (int i = 0; i < 4; ++i) trigger(SfxBounce);
  for (const Play &p : plays()) EXPECT_EQ(p.volume, 626);
  EXPECT_EQ(soundFX.m_floorBounceVolOffset, -100);
}

// Counting from the first bounce, requests fall on frames 0, 5, 10, 18, 21 and 21. The one at 10
// is refused although the last audible bounce was 10 frames earlier, because the refusal at 5
// restarted the window. The board at 18 is eight frames after the last request, which is enough.
TEST_F(Effects, BounceTypeSoundsShareOneEightFrameWindow) {
  trigger(SfxBounce, 5);
  trigger(SfxBounce, 5);  // refused, and the window starts again
  trigger(SfxBounce, 8);  // refused
  trigger(SfxBackboard, 3);
  trigger(SfxRim, 0);     // three frames after the board: refused
  trigger(SfxSwish, 0);   // the net is never refused
  auto p = plays();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_LE(p[0].sound, 5);
  EXPECT_EQ(p[1].sound, 9);
  EXPECT_GE(p[2].sound, 12);
  // Rim and board share their own decaying offset.
  cap.clear();
  // The refused rim also restarted the window, and no frames have passed since then.
  FrameViewer::s_frame += 10;
  soundFX.m_hoopBounceVolOffset = 0;
  // Board, rim, board: the rim's 576 shows that it continues the decay the board began.
  for (int i = 0; i < 3; ++i) trigger(i % 2 ? SfxRim : SfxBackboard);
  std::vector<int> volumes;
  for (const Play &q : plays()) volumes.push_back(q.volume);
  EXPECT_EQ(volumes, (std::vector<int>{626, 576, 526}));
}

// Sound and volume are decided separately. Contact with rim or board turns a three's sound 14 into
// 12 or 13 but leaves its volume at 676; only the dunk kind drops to 626.
TEST_F(Effects, TheNetSoundsByShotKindAndContacts) {
  struct Case {
    int shot, rim, board;
    int first, last, volume;
  } cases[] = {
      {8, 0, 0, 14, 14, 676},   // a clean three
      {9, 0, 0, 14, 14, 676},   // a clean desperation shot
      {8, 1, 0, 12, 13, 676},   // a three off the rim
      {9, 0, 1, 12, 13, 676},
      {1, 0, 0, 12, 13, 676},   // a jumper
      {12, 0, 0, 12, 13, 626},  // a dunk kind
  };
  for (const Case &c : cases) {
    cap.clear();
    Comment::g_eshot = c.shot;
    t_Ball::g_gameBall.m_flight.m_rim = c.rim;
    t_Ball::g_gameBall.m_flight.m_board = c.board;
    trigger(SfxSwish);
    auto p = plays();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_GE(p[0].sound, c.first) << c.shot;
    EXPECT_LE(p[0].sound, c.last) << c.shot;
    EXPECT_EQ(p[0].volume, c.volume) << c.shot;
  }
}

TEST_F(Effects, DunksAndCollisionsAreSometimesFollowedByAGrunt) {
  int dunks = 0, dunkGrunts = 0, hits = 0, hitGrunts = 0;
  // The shared generator's low bit alternates step by step: the other draws of a match vary which
  // step the grunt's draw falls on.
  std::mt19937 other(7);
  for (int i = 0; i < 200; ++i) {
    // An extra draw on roughly half the steps breaks the fixed rhythm. The local generator has a
    // constant seed, so the counts repeat.
    if (other() & 1) Random.Get();
    trigger(i % 2 ? SfxCollision : SfxDunk);
  }
  trigger(SfxKnockedFree);
  auto p = plays();
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i].sound >= 15 && p[i].sound <= 20) {
      ++dunks;
      EXPECT_EQ(p[i].volume, 826);
      // Plays are in request order, so a grunt belongs to the sound just before it. Numbers from
      // 41 up are grunts: 41 and 42 follow collisions, 43 and 44 follow dunks.
      if (i + 1 < p.size() && p[i + 1].sound >= 41) {
        EXPECT_TRUE(p[i + 1].sound == 43 || p[i + 1].sound == 44);
        EXPECT_TRUE(frontPan(p[i + 1].pan));
        ++dunkGrunts;
      }
    } else if (p[i].sound == 33 || p[i].sound == 34) {
      ++hits;
      if (i + 1 < p.size() && p[i + 1].sound >= 41) {
        EXPECT_TRUE(p[i + 1].sound == 41 || p[i + 1].sound == 42);
        ++hitGrunts;
      }
    }
  }
  EXPECT_EQ(dunks, 100);
  EXPECT_EQ(hits, 100);
  EXPECT_GT(dunkGrunts, 25);
  EXPECT_LT(dunkGrunts, 75);
  EXPECT_GT(hitGrunts, 25);
  EXPECT_LT(hitGrunts, 75);
  // The ball knocked free always grunts.
  ASSERT_GE(p.size(), 2u);
  // This trigger was the last request, so its own sound 0 and its grunt are the final two plays.
  EXPECT_EQ(p[p.size() - 2].sound, 0);
  EXPECT_TRUE(p.back().sound == 41 || p.back().sound == 42);
}

TEST_F(Effects, TheReplayTransitionPlaysTheSwoosh) {
  trigger(SfxReplaySwoosh);
  sound.settle();
  // The swoosh arrives as command 17, which plays() does not collect, so it is read directly.
  auto c = driverCommands(cap, 17);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0][2], 45);
  EXPECT_EQ(c[0][3], 1024);
  EXPECT_EQ(c[0][4], -1);
}

}  // namespace
