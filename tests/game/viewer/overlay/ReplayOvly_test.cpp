// The user's replay control (its ramps, coasting, the bar switch and leaving) over a fake
// recording, and the replay and free-throw bars: their lengths, labels and pictures.
#include "game/viewer/overlay/ReplayOvly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/viewer/mash/MenuSystem.h"
#include "tests/game/viewer/overlay/overlay_fixture.h"
#include "tests/support/golden_png.h"

namespace {

// A recording of frames first..last, positions in sixteenths.
class FakeRecording : public ReplayTransport {
 public:
  // The position of the last frame, not the count: 4000 frames end at 63984, which is frame 3999
  // times 16.
  explicit FakeRecording(int frames) : last(frames * 16 - 16) {}
  void Begin(bool u) override { began = true, user = u, pos = 0; }
  void End() override { ended = true, pos = last; }
  // Both end checks compare whole frames, so positions 0 to 15 all count as the beginning.
  bool AtEnd() const override { return (pos >> 4) == (last >> 4); }
  bool AtBeginning() const override { return (pos >> 4) == 0; }
  // A nudge moves the position without being logged in speeds, which is why a single step shows up
  // in pos while frame() still reports 0.
  void Nudge(int s) override { pos += s; }
  void Increment(int s) override {
    // The position is clamped, but the speed logged is the one asked for, so the ramps can be read
    // off even at an end of the recording.
    pos = std::clamp(pos + s, 0, last);
    speeds.push_back(s);
  }
  int Percent() const override { return pos * 100 / last; }
  int last, pos = 0;
  bool began = false, user = false, ended = false;
  std::vector<int> speeds;
};

class ReplayControl : public osd_test::OsdState {
 protected:
  void SetUp() override {
    OsdState::SetUp();
    OSD_Replay::g_fix4Speed = 0, OSD_Replay::g_iTimeIncr = 1;
    // The transport must be set before the push, because pushing the control begins the replay on
    // it.
    OSD_Replay::SetTransport(&m_rec);
    OSD::Push(&OSD_Replay::g_osdreplay, 0);
  }
  void TearDown() override {
    // The recording is a member of the fixture and dies with it, so the control must let go of it.
    // The control's state is static too and is reset for the next test.
    OSD_Replay::SetTransport(nullptr);
    OSD_Replay::g_fix4Speed = 0, OSD_Replay::g_iForwardTime = OSD_Replay::g_iReverseTime = 0;
    OSD_Replay::g_ovlyState = 1;
    OsdState::TearDown();
  }
  // One frame: `pressed` newly, `held` held; the speed it moved by.
  int frame(unsigned pressed, unsigned held) {
    // A newly pressed button is also held in the same frame, so the pressed bits are added to the
    // held ones.
    m_result = OSD::OperateMenu(0, pressed, held | pressed, 0);
    return m_rec.speeds.empty() ? 0 : m_rec.speeds.back();
  }
  FakeRecording m_rec{4000};
  int m_result = 0;
};

using R = OSD_Replay;

TEST_F(ReplayControl, PushingStartsAUserReplayWithTheBarShown) {
  EXPECT_TRUE(m_rec.began);
  EXPECT_TRUE(m_rec.user);
  EXPECT_EQ(R::g_ovlyState, 0);
  EXPECT_EQ(R::g_iForwardTime, 0);
}

// The press itself nudges by one sixteenth, nine held frames then pass without motion, and from
// the tenth the speed grows by 1 a frame up to 16. That is sixteen sixteenths, one recorded frame
// per displayed frame.
TEST_F(ReplayControl, R1StepsASixteenthThenWaitsNineFramesThenRampsToNormalSpeed) {
  EXPECT_EQ(frame(R::kR1, 0), 0);
  EXPECT_EQ(m_rec.pos, 1);
  EXPECT_EQ(m_result, MenuManualReplay);
  for (int f = 0; f < 9; ++f) EXPECT_EQ(frame(0, R::kR1), 0) << f;
  EXPECT_EQ(m_rec.pos, 1);
  for (int s = 1; s <= 16; ++s) EXPECT_EQ(frame(0, R::kR1), s);
  EXPECT_EQ(frame(0, R::kR1), 16);
  // L1 against forward motion slows at once.
  EXPECT_EQ(frame(0, R::kL1), 15);
  EXPECT_EQ(R::g_iForwardTime, 0);
}

// R2 together with up or down does nothing, and those frames do not count towards its delay
// either. Alone it waits three frames, then gains 4 a frame up to 256, or sixteen recorded frames
// per displayed one.
TEST_F(ReplayControl, R2FastForwardsOnlyWithoutUpOrDown) {
  for (unsigned dpad : {R::kUp, R::kDown})
    for (int f = 0; f < 20; ++f) EXPECT_EQ(frame(0, R::kR2 | dpad), 0);
  for (int f = 0; f < 3; ++f) EXPECT_EQ(frame(0, R::kR2), 0);
  for (int s = 4; s <= 256; s += 4) ASSERT_EQ(frame(0, R::kR2), s);
  EXPECT_EQ(frame(0, R::kR2), 256);
  // Let go: down by 4 a frame, at rest after 64 frames.
  int frames = 0;
  while (frame(0, 0) != 0) ++frames;
  // The loop does not count the frame that reaches zero, hence the + 1: 256 / 4 = 64.
  EXPECT_EQ(frames + 1, 64);
  EXPECT_EQ(frame(0, 0), 0);
  EXPECT_EQ(R::g_iForwardTime, 0);
}

TEST_F(ReplayControl, TheEndOfTheRecordingStopsTheMotion) {
  // A recording short enough to run out while R2 is held. After the three waiting frames the ramp
  // adds 4, 8, 12 and so on, and passes 3200 on its fortieth step, well within the 60 frames.
  m_rec.last = 200 * 16;
  for (int f = 0; f < 60; ++f) frame(0, R::kR2);
  while (frame(0, 0) != 0) {
  }
  EXPECT_TRUE(m_rec.AtEnd());
  EXPECT_EQ(R::g_fix4Speed, 0);
  EXPECT_EQ(R::g_iForwardTime, 0);
  // And at the beginning rewinding stops, a single step back does nothing.
  m_rec.pos = 0;
  // A step back at the beginning must be refused by the control, since the fake's Nudge does not
  // clamp and would go to -1.
  EXPECT_EQ(frame(R::kL1, 0), 0);
  EXPECT_EQ(m_rec.pos, 0);
  for (int f = 0; f < 20; ++f) EXPECT_EQ(frame(0, R::kL2), 0);
}

// Coasting slows by the step of the last button used, here 4 from R2. From 10 it goes 6, 2 and
// then 0: the next value would be -2, and without the stop the motion would reverse and swing
// about zero.
TEST_F(ReplayControl, CoastingThatWouldPassZeroComesToRest) {
  frame(R::kR1, 0);
  for (int f = 0; f < 15; ++f) frame(0, R::kR1);  // speed 6
  ASSERT_EQ(R::g_fix4Speed, 6);
  EXPECT_EQ(frame(0, R::kR2), 10);  // steps of 4 from here
  EXPECT_EQ(frame(0, 0), 6);
  EXPECT_EQ(frame(0, 0), 2);
  EXPECT_EQ(frame(0, 0), 0);
  EXPECT_EQ(R::g_iForwardTime, 0);
  EXPECT_EQ(R::g_iReverseTime, 0);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(frame(0, 0), 0);
  // The same backwards.
  m_rec.pos = 2000 * 16;
  // Nine waiting frames and six steps of 1 give -6. No press is sent first, as the ramp depends
  // only on the button being held.
  for (int f = 0; f < 15; ++f) frame(0, R::kL1);
  ASSERT_EQ(R::g_fix4Speed, -6);
  EXPECT_EQ(frame(0, R::kL2), -10);
  EXPECT_EQ(frame(0, 0), -6);
  EXPECT_EQ(frame(0, 0), -2);
  EXPECT_EQ(frame(0, 0), 0);
  EXPECT_EQ(R::g_iReverseTime, 0);
}

TEST_F(ReplayControl, SelectHidesTheBarWithoutStoppingAndTriangleLeaves) {
  // One press and nineteen held frames: nine of them wait and ten ramp. Select comes while R1 is
  // still down, so the speed must go on rising by 1 in that same frame.
  for (int f = 0; f < 20; ++f) frame(f == 0 ? R::kR1 : 0, R::kR1);
  const int speed = R::g_fix4Speed;
  frame(R::kSelect, R::kR1);
  EXPECT_EQ(R::g_ovlyState, 1);
  EXPECT_EQ(R::g_fix4Speed, speed + 1);
  frame(R::kSelect, R::kR1);
  EXPECT_EQ(R::g_ovlyState, 0);
  // Triangle ends the recording, pops the control and answers with the return to the pause menu,
  // all in one frame.
  frame(R::kTriangle, 0);
  EXPECT_EQ(m_result, MenuBackToPause);
  EXPECT_TRUE(m_rec.ended);
  EXPECT_EQ(R::g_ovlyState, 1);
  EXPECT_EQ(OSD::g_iStack, 0);
}

// The right edge is 3 + 248 * percent / 100, so 50 gives 127. With the left edge at 1, an empty
// bar still shows two units wide. The replay kind puts its label in capitals and the free-throw
// kind keeps it as given; a label is cut to 79 characters.
TEST(ReplayBars, BarLengthsAndLabels) {
  ReplayOvly bar("", 0.0f, false), ft("", 0.0f, true);
  struct Case {
    int percent;
    float right;
  } cases[] = {{0, 3.0f}, {50, 127.0f}, {100, 251.0f}};
  for (const Case &c : cases) {
    bar.setFramePct(c.percent);
    EXPECT_FLOAT_EQ(bar.m_bar[0][0], 1.0f);
    EXPECT_FLOAT_EQ(bar.m_bar[1][0], c.right) << c.percent;
    EXPECT_FLOAT_EQ(bar.m_bar[2][1] - bar.m_bar[0][1], 6.0f);
  }
  bar.setLabel("Ball cam");
  EXPECT_STREQ(bar.m_label, "BALL CAM");
  ft.setLabel("1 of 2\n");
  EXPECT_STREQ(ft.m_label, "1 of 2\n");
  const std::string longName(200, 'n');
  bar.setLabel(longName.c_str());
  EXPECT_EQ(std::string(bar.m_label), std::string(79, 'N'));
  EXPECT_FLOAT_EQ(ft.m_width, 256.0f);
  EXPECT_FLOAT_EQ(bar.m_width, 640.0f);
  EXPECT_FLOAT_EQ(bar.m_height, 160.0f);
}

// The bars outlive the display: their images are let go after its surface cache (under the
// sanitizers, images deleted while the cache lived were still found in it when it went).
class BarPixels : public overlay_test::OverlayRig {
 protected:
  void TearDown() override {
    OverlayRig::TearDown();
    m_bars.clear();
  }
  // The bars sit behind pointers, so a reference returned here stays valid when the vector grows
  // for the next bar.
  ReplayOvly &bar(bool freeThrow) { return *m_bars.emplace_back(std::make_unique<ReplayOvly>("", 0.0f, freeThrow)); }
  std::vector<std::unique_ptr<ReplayOvly>> m_bars;
};

// The full replay bar has to come first, because its picture is kept and the minimised case must
// match it exactly.
TEST_F(BarPixels, TheBarsMatchTheirGoldens) {
  ReplayOvly &replay = bar(false), &ft = bar(true);
  replay.setLabel("Ball cam");
  replay.setFramePct(40);
  ft.setLabel("1 of 2\n");
  struct Case {
    const char *golden;
    ReplayOvly *bar;
    int minimised;
  } cases[] = {{"overlay_replay_bar", &replay, 0},
               {"overlay_replay_bar_minimised", &replay, 1},  // only the free-throw kind has a tab
               {"overlay_freethrow_bar", &ft, 0},
               {"overlay_freethrow_tab", &ft, 1}};
  gs::Picture first;
  for (const Case &c : cases) {
    // The backdrop is drawn again for each case, so that no picture contains the bar of the case
    // before.
    backdrop();
    c.bar->m_minimised = c.minimised;
    c.bar->draw(&BaseViewer::s_rendGS, 640, 448);
    const gs::Picture p = show();
    if (c.bar == &replay && c.minimised) {
      EXPECT_EQ(p.rgba, first.rgba) << "a replay bar has no minimised form";
      continue;
    }
    if (c.bar == &replay) first = p;
    EXPECT_TRUE(golden::matchesGolden(c.golden, p.rgba, p.width, p.height)) << c.golden;
  }
  // A disabled bar draws nothing.
  backdrop();
  // A picture of the backdrop alone serves as the reference, so no golden is needed for the
  // disabled bar.
  const gs::Picture empty = show();
  backdrop();
  ft.disable();
  ft.draw(&BaseViewer::s_rendGS, 640, 448);
  EXPECT_EQ(show().rgba, empty.rgba);
}

}  // namespace
