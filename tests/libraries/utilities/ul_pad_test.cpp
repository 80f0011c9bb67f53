/*
 * Drives the pad manager against simulated controllers and checks what it makes of them. A test
 * plugs controllers in, runs the manager's start-up, then alternates vertical syncs with reads,
 * because requests to a pad complete on a sync. Results are checked in two places: the fields of
 * the pad objects and the library calls recorded by a trace capture. The simulated controllers and
 * the fault list outlive a single test, so the fixture resets them around each one.
 */
#include "libraries/utilities/ul_pad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gs/libgraph.h"
#include "platform/host/faults.h"
#include "platform/host/input.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "platform/iop/libpad.h"
#include "platform/iop/paddevices.h"
#include "tests/platform/iop/pad_test_support.h"

namespace {

using iop::PadType;

// Controllers plugged straight into the sockets, read by a manager of their own.
class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetControllers();
  }
  void TearDown() override {
    iop::padResetAll();
    host::faults().clear();
  }

  // As the frame loop runs it: the vertical sync, then the read.
  void frame(int n = 1) {
    // The sync has to come first: it lets a pending request finish, so the Update that follows can
    // see the result and move to the next phase.
    for (int i = 0; i < n; ++i) {
      sceGsSyncV(0);
      mgr.Update();
    }
  }
  void startWith(PadType type) {
    // The pad is plugged in before Init because Init itself runs the negotiation, so tests that
    // start this way find the pad already being read.
    iop::padConnect(0, type);
    mgr.Init(14, 2);
  }
  iop::PadInput &input() { return iop::padInput(0); }
  ulPad &pad() { return mgr.m_pad[0]; }
  void hold(uint16_t buttons) { input().buttons = buttons; }

  ulPadMgr mgr;
};

// Keeps the trace order, which lets callers compare whole call sequences. A line that matches two
// of the prefixes is added twice, so the prefixes passed together must not overlap.
std::vector<std::string> callsOf(const host::TraceCapture &cap, const std::vector<std::string> &prefixes) {
  std::vector<std::string> out;
  for (const std::string &l : cap.lines())
    for (const std::string &p : prefixes)
      if (l.rfind(p, 0) == 0) out.push_back(l);
  return out;
}

TEST_F(PadTest, PressurePadNegotiatesToReadingDuringInit) {
  host::TraceCapture cap;
  startWith(PadType::Pressure);
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);
  EXPECT_TRUE(pad().IsConnected());
  EXPECT_EQ(pad().m_termId, 0x79);
  // The "(0, 0" in each prefix narrows the match to port 0, slot 0, since start-up also makes
  // calls for the other pads.
  EXPECT_EQ(callsOf(cap, {"scePadSetMainMode(0, 0", "scePadSetActAlign(0, 0", "scePadEnterPressMode(0, 0",
                          "scePadGetReqState(0, 0"}),
            (std::vector<std::string>{
                "scePadSetMainMode(0, 0, 1, 3) -> 1",  // entry 1 of the mode table {4, 7}
                "scePadGetReqState(0, 0) -> 0",
                "scePadSetActAlign(0, 0, {0, 1, 255, 255, 255, 255}) -> 1",
                "scePadGetReqState(0, 0) -> 0",
                "scePadEnterPressMode(0, 0) -> 1",
                "scePadGetReqState(0, 0) -> 0",
            }));
  // Start-up opens the three multitap ports, each after a vertical sync, and every pad port.
  EXPECT_EQ(callsOf(cap, {"sceMtapPortOpen"}).size(), 3u);
  // Two ports with four slots each make the eight pad ports.
  EXPECT_EQ(callsOf(cap, {"scePadPortOpen"}).size(), 8u);
}

// The phase after each frame, from the port opening on; each request takes one vertical sync.
TEST_F(PadTest, PhasesFrameByFrameForEachKindOfPad) {
  struct Case {
    PadType type;
    std::vector<int> phases;
    int termId;
  };
  const Case cases[] = {
      {PadType::Pressure, {2, 4, 6, 7}, 0x79},
      {PadType::Analog, {2, 4, 7, 7}, 0x73},  // no pressure mode: read as it is
      {PadType::Digital, {7, 7, 7, 7}, 0x41},  // no analog mode: read at once
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(iop::padTypeName(c.type)));
    iop::padResetAll();
    iop::enablePadLibrary(true);
    iop::padConnect(0, c.type);
    scePadInit(0);
    ulPad p;
    // This pad is updated directly and not through mgr, because mgr.Init would run past the phases
    // that the test wants to see one at a time.
    p.Init(&mgr, 0, 0);
    std::vector<int> phases;
    for (size_t i = 0; i < c.phases.size(); ++i) {
      sceGsSyncV(0);
      p.Update();
      phases.push_back(p.m_phase);
    }
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(p.m_termId, c.termId);
  }
}

TEST_F(PadTest, DigitalPadSkipsAheadAndRampsItsLeftMagnitude) {
  host::TraceCapture cap;
  startWith(PadType::Digital);
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);
  EXPECT_TRUE(callsOf(cap, {"scePadSetMainMode", "scePadSetActAlign", "scePadEnterPressMode"}).empty());

  // A digital pad has no stick travel, so the magnitude moves by 0.5 a frame and stays within 0
  // and 1: three frames held give 0.5, 1, 1 and three released give 0.5, 0, 0.
  std::vector<float> mags;
  hold(PAD_LEFT);
  for (int i = 0; i < 3; ++i) {
    frame();
    mags.push_back(pad().m_leftMag);
  }
  // Directions are in degrees, counterclockwise from up: left is 90, down 180 and right 270.
  EXPECT_FLOAT_EQ(pad().m_leftDir, 90.0f);
  EXPECT_EQ(pad().m_leftX, 0);  // the stick is faked from the buttons
  hold(0);
  for (int i = 0; i < 3; ++i) {
    frame();
    mags.push_back(pad().m_leftMag);
  }
  EXPECT_EQ(mags, (std::vector<float>{0.5f, 1.0f, 1.0f, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(pad().m_leftDir, 0.0f);
  EXPECT_EQ(pad().m_rightMag, 0.0f);
}

TEST_F(PadTest, LeftStickPressesDirectionButtonsPastItsThresholds) {
  startWith(PadType::Pressure);
  struct Case {
    uint8_t x, y;
    uint16_t held;
  };
  // Each threshold is tested on both sides. Up and left press at 44 and not at 45, down and right
  // press at 211 and not at 210, so the distance from the centre at 128 is 84 one way and 83 the
  // other.
  const Case cases[] = {
      {128, 44, PAD_UP},  {128, 45, 0},          {128, 211, PAD_DOWN}, {128, 210, 0},
      {44, 128, PAD_LEFT}, {45, 128, 0},         {211, 128, PAD_RIGHT}, {210, 128, 0},
      {0, 0, PAD_UP | PAD_LEFT}, {255, 255, PAD_DOWN | PAD_RIGHT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // One frame at the centre releases what the previous case pressed. Without it a direction
    // shared by two cases would already be held and would be missing from m_newPress.
    input().leftX = 128;
    input().leftY = 128;
    frame();
    input().leftX = c.x;
    input().leftY = c.y;
    frame();
    EXPECT_EQ(pad().m_held, c.held);
    EXPECT_EQ(pad().m_newPress, c.held);  // pressed in the first frame
    EXPECT_EQ(mgr.m_held, c.held);
  }
}

TEST_F(PadTest, SticksGiveDirectionsAndMagnitudes) {
  startWith(PadType::Pressure);
  struct Case {
    uint8_t x, y;
    float dir, mag;
  };
  // The centre is 128, so a stick has 128 steps of travel towards 0 but 127 towards 255, and full
  // down or right stays just short of 1. In the dead zone the direction reads 180 although the
  // stick leans up, so a direction means something only together with its magnitude.
  const Case cases[] = {
      {128, 0, 0.0f, 1.0f}, {0, 128, 90.0f, 1.0f}, {128, 255, 180.0f, 0.98540f}, {255, 128, 270.0f, 0.98540f},
      {128, 103, 180.0f, 0.0f},  // inside the dead zone: nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    input().rightX = c.x;
    input().rightY = c.y;
    frame();
    EXPECT_NEAR(pad().m_rightDir, c.dir, 1e-3);
    EXPECT_NEAR(pad().m_rightMag, c.mag, 1e-4);
  }
  // The stick still stands at the last case, y = 103. HardAnalog scales the raw offset, (103 -
  // 128) / 128, with no dead zone, while SoftAnalog gives 0 for the same axis.
  EXPECT_FLOAT_EQ(pad().HardAnalog(1), -25.0f / 128.0f);
  EXPECT_EQ(pad().SoftAnalog(1), 0.0f);
}

TEST_F(PadTest, SoftAnalogCurve) {
  ulPad p;
  struct Case {
    int value;
    float soft;
  };
  // The dead zone includes its edges, 25 steps either side of 128. The curve is not linear: half
  // travel, at 64 or 192, gives about a quarter of the full value.
  const Case cases[] = {{128, 0.0f}, {103, 0.0f}, {153, 0.0f}, {0, -1.0f}, {64, -0.2578125f}, {192, 0.2578125f}};
  for (const Case &c : cases) {
    // The axis is written straight into the pad, which needs no Init or controller here; index 2
    // reads m_leftX.
    p.m_leftX = c.value;
    EXPECT_FLOAT_EQ(p.SoftAnalog(2), c.soft) << c.value;
  }
}

TEST_F(PadTest, MagnitudeHistoryAndAverage) {
  startWith(PadType::Pressure);
  input().leftY = 0;  // full up: magnitude 1
  frame(2);
  input().leftY = 128;
  frame();
  // Index 0 is the newest frame and higher indexes go back in time. The first argument picks the
  // stick, 1 for the left and 0 for the right.
  EXPECT_EQ(pad().GetMagHistory(1, 0), 0.0f);
  EXPECT_EQ(pad().GetMagHistory(1, 1), 1.0f);
  EXPECT_EQ(pad().GetMagHistory(1, 2), 1.0f);
  // The last three frames hold 0, 1 and 1. Asking for 20 divides by 8, not 20, and the older
  // frames from start-up add nothing.
  EXPECT_FLOAT_EQ(pad().GetMagAverage(1, 3), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(pad().GetMagAverage(1, 20), 2.0f / 8.0f);  // at most the 8 frames kept
  EXPECT_EQ(pad().GetMagAverage(0, 8), 0.0f);
}

TEST_F(PadTest, TapOfCrossWithinFiveFrames) {
  startWith(PadType::Pressure);
  // Hold lengths run past the limit of 5 on purpose: a press of 5 frames is a tap on its release
  // frame, one of 6 is not.
  for (int held = 1; held <= 7; ++held) {
    SCOPED_TRACE(held);
    hold(0);
    frame(2);
    hold(PAD_CROSS);
    frame(held);
    EXPECT_EQ(pad().GetButtonTap(PAD_CROSS, 5), 0);  // still held
    hold(0);
    frame();
    EXPECT_EQ(pad().GetButtonTap(PAD_CROSS, 5), held <= 5 ? PAD_CROSS : 0);
    frame();
    EXPECT_EQ(pad().GetButtonTap(PAD_CROSS, 5), 0);  // reported once
  }
}

TEST_F(PadTest, HoldNeedsEveryOneOfTheLastFramesUpToFifteen) {
  startWith(PadType::Pressure);
  // A length of 0 is met by any button, so the mask comes back even though nothing is held.
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 0), PAD_START);
  hold(PAD_START);
  frame(14);
  // The request for 20 frames is cut to 15. After 14 held frames it still fails, and the fifteenth
  // satisfies it.
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 20), 0);
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 14), PAD_START);
  frame();
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 20), PAD_START);
  hold(0);
  frame();
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 1), 0);
  EXPECT_EQ(pad().GetButtonHold(PAD_START, 0), PAD_START);
}

TEST_F(PadTest, RumbleRunsItsTimeThenStops) {
  startWith(PadType::Pressure);
  host::TraceCapture cap;
  pad().SetRumble(true, 200, 30);
  // No frame has run yet: SetRumble sends the motor values at once, and the frames that follow
  // only count the time down.
  EXPECT_EQ(iop::padMotors(0), (iop::PadMotors{1, 200}));
  frame(10);
  pad().SetRumble(true, 200, 30);  // running with the same values: only the time is renewed
  // Ten frames of the first 30 are used up, then the time starts again at 30. The motors therefore
  // run through 29 more frames and stop on the thirtieth; without the renewal they would stop
  // after 20.
  frame(29);
  EXPECT_EQ(iop::padMotors(0), (iop::PadMotors{1, 200}));
  frame();
  EXPECT_EQ(iop::padMotors(0), (iop::PadMotors{0, 0}));
  pad().SetRumble(false, 0, 0);  // already off: nothing sent
  EXPECT_EQ(callsOf(cap, {"scePadSetActDirect"}),
            (std::vector<std::string>{"scePadSetActDirect(0, 0, {1, 200, 0, 0, 0, 0}) -> 1",
                                      "scePadSetActDirect(0, 0, {0, 0, 0, 0, 0, 0}) -> 1"}));
}

TEST_F(PadTest, RumbleNeedsAPadWithMotors) {
  startWith(PadType::Digital);
  // Capturing starts after Init so that calls made during start-up cannot be taken for rumble.
  host::TraceCapture cap;
  pad().SetRumble(true, 255, 8);
  EXPECT_TRUE(callsOf(cap, {"scePadSetActDirect"}).empty());
}

TEST_F(PadTest, PullingOutResetsAndPluggingInNegotiatesAgain) {
  startWith(PadType::Pressure);
  hold(PAD_CROSS);
  pad().SetRumble(true, 200, 30);
  frame();
  iop::padDisconnect(0);
  // A single frame without the controller is enough to drop the held buttons, the id and the
  // phase, although CROSS was down when it was pulled out.
  frame();
  EXPECT_FALSE(pad().IsConnected());
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_NONE);
  EXPECT_EQ(pad().m_held, 0);
  EXPECT_EQ(pad().m_termId, 0);

  iop::padConnect(0, PadType::Pressure);
  // Negotiation of a pressure pad takes four updates once its port answers, so six frames leave
  // some room.
  frame(6);
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);
  EXPECT_EQ(pad().m_termId, 0x79);
  // The new pad's motors are off, so the same rumble is sent to it again.
  host::TraceCapture cap;
  pad().SetRumble(true, 200, 30);
  EXPECT_EQ(callsOf(cap, {"scePadSetActDirect"}).size(), 1u);
  EXPECT_EQ(iop::padMotors(0), (iop::PadMotors{1, 200}));
}

TEST_F(PadTest, AnotherKindOfPadRenegotiatesActuatorsAndPressure) {
  startWith(PadType::Pressure);
  host::TraceCapture cap;
  iop::padRetype(0, PadType::Digital);
  frame();
  // A change of id sends the pad back to the actuator phase, not to the start, which is why no
  // main mode call shows up in this test.
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_ACTUATORS);
  EXPECT_EQ(pad().m_termId, 0x41);
  frame();
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);  // no actuators on a digital pad

  iop::padRetype(0, PadType::Pressure);  // comes up analog (0x73)
  hold(PAD_CIRCLE);
  frame();
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_ACTUATORS);
  EXPECT_EQ(pad().m_newPress, PAD_CIRCLE);  // the frame's data still counted
  frame(3);
  EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);
  EXPECT_EQ(pad().m_termId, 0x79);
  EXPECT_TRUE(callsOf(cap, {"scePadSetMainMode"}).empty());
  // The digital pad takes neither call, so both come from the change back to a pressure pad.
  EXPECT_EQ(callsOf(cap, {"scePadSetActAlign", "scePadEnterPressMode"}).size(), 2u);
}

TEST_F(PadTest, WithoutMultitapsOnlyTheTwoPortsConnect) {
  for (int i = 0; i < 8; ++i) iop::padConnect(i, PadType::Pressure);
  iop::padSetMultitap(0, iop::MultitapSetting::Off);
  iop::padSetMultitap(1, iop::MultitapSetting::Off);
  mgr.Init(14, 2);
  // Pads are numbered port * 4 + slot, so 0 and 4 are the first slots of the two ports, the ones
  // reachable without a multitap.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mgr.m_pad[i].IsConnected(), i == 0 || i == 4) << i;
  EXPECT_FALSE(mgr.IsMultitapAttached(0));
  EXPECT_FALSE(mgr.IsMultitapAttached(1));

  // A multitap plugged in later brings its slots' pads in.
  iop::padSetMultitap(1, iop::MultitapSetting::Auto);
  frame(6);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(mgr.m_pad[i].IsConnected(), i == 0 || i >= 4) << i;
  EXPECT_TRUE(mgr.IsMultitapAttached(1));
}

TEST_F(PadTest, EightPadsOnTwoMultitaps) {
  // Even numbers get pressure pads and odd ones digital pads, so both kinds negotiate side by side
  // on each multitap.
  for (int i = 0; i < 8; ++i) iop::padConnect(i, i % 2 ? PadType::Digital : PadType::Pressure);
  mgr.Init(14, 2);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(mgr.m_pad[i].m_phase, ulPad::PHASE_READ) << i;
    EXPECT_EQ(mgr.m_pad[i].m_port, i / 4);
    EXPECT_EQ(mgr.m_pad[i].m_slot, i % 4);
  }
  iop::padInput(5).buttons = PAD_TRIANGLE;
  iop::padInput(2).buttons = PAD_L1;
  frame();
  // The manager's fields combine the buttons of its pads, here TRIANGLE from pad 5 and L1 from pad
  // 2, while each pad keeps its own.
  EXPECT_EQ(mgr.m_newPress, PAD_TRIANGLE | PAD_L1);
  EXPECT_EQ(mgr.m_pad[5].m_newPress, PAD_TRIANGLE);
  iop::padInput(5).buttons = 0;
  frame();
  EXPECT_EQ(mgr.m_released, PAD_TRIANGLE);
  EXPECT_EQ(mgr.m_held, PAD_L1);
}

// Refusals and failed requests from the fault file are tried again on later frames.
TEST_F(PadTest, RefusedCallsAreRetried) {
  struct Case {
    const char *faults;
    const char *call;  // the call that must appear refused and then accepted
    int refusals;
    int termId;
  };
  const Case cases[] = {
      {"pad 0 refuse SetMainMode 2", "scePadSetMainMode(0, 0, 1, 3)", 2, 0x79},
      {"pad 0 refuse SetActAlign 3", "scePadSetActAlign(0, 0, {0, 1, 255, 255, 255, 255})", 3, 0x79},
      {"pad 0 refuse EnterPressMode 1", "scePadEnterPressMode(0, 0)", 1, 0x79},
      {"pad 0 reqstate fail 1", "scePadSetMainMode(0, 0, 1, 3)", 0, 0x79},
      {"pad 0 no-pressure", "scePadSetActAlign(0, 0, {0, 1, 255, 255, 255, 255})", 0, 0x73},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.faults);
    // SetUp runs once for the whole table, so each case has to clear the controllers left by the
    // one before.
    resetControllers();
    ASSERT_EQ(host::faults().loadText(c.faults), "");
    host::TraceCapture cap;
    startWith(PadType::Pressure);
    EXPECT_EQ(pad().m_phase, ulPad::PHASE_READ);
    EXPECT_EQ(pad().m_termId, c.termId);
    std::vector<std::string> calls = callsOf(cap, {c.call});
    // A refused call is followed by a repeat, so two refusals give three calls. With the failed
    // request state the call itself is accepted and the request fails afterwards, so it is sent
    // again: 0 + 1 + 1 gives two.
    ASSERT_EQ(int(calls.size()), c.refusals + 1 + (std::string(c.faults).find("reqstate") != std::string::npos));
    for (int i = 0; i < c.refusals; ++i) EXPECT_EQ(calls[i], std::string(c.call) + " -> 0");
    EXPECT_EQ(calls.back(), std::string(c.call) + " -> 1");
  }
}

TEST_F(PadTest, BusyAndErrorStatesWait) {
  ASSERT_EQ(host::faults().loadText("pad 0 request-latency 3\npad 0 error 2\n"), "");
  iop::padConnect(0, PadType::Pressure);
  scePadInit(0);
  // Updating a pad of its own exposes the waiting frames, which mgr.Init would pass through
  // unseen.
  ulPad p;
  p.Init(&mgr, 0, 0);
  std::vector<int> phases;
  for (int i = 0; i < 14; ++i) {
    sceGsSyncV(0);
    p.Update();
    phases.push_back(p.m_phase);
  }
  // Two error answers, then each request keeps the pad executing for three syncs.
  EXPECT_EQ(phases, (std::vector<int>{0, 0, 2, 2, 2, 4, 4, 4, 6, 6, 6, 7, 7, 7}));
}

TEST_F(PadTest, RightStickGestures) {
  startWith(PadType::Pressure);
  input().rightY = 0;
  frame();
  EXPECT_EQ(pad().m_rightGestureNew, 0);  // not asked for
  pad().SetReadRightAnalogPad(true);
  frame();
  // The stick was already up before reading was switched on, and the first frame that reads it
  // still counts the gesture as new.
  EXPECT_EQ(pad().m_rightGestureNew, GESTURE_UP);
  EXPECT_EQ(pad().m_rightGestureHeld, GESTURE_UP);
  input().rightX = 255;  // up and right
  frame();
  // New holds just the gestures that were not held the frame before, so UP drops out while it
  // stays in the held set.
  EXPECT_EQ(pad().m_rightGestureNew, GESTURE_RIGHT);
  EXPECT_EQ(pad().m_rightGestureHeld, GESTURE_UP | GESTURE_RIGHT);
  frame();
  EXPECT_EQ(pad().m_rightGestureNew, 0);
  pad().SetReadRightAnalogPad(false);
  // Switching the reading off clears the held gestures at once, with no frame in between.
  EXPECT_EQ(pad().m_rightGestureHeld, 0);
}

TEST_F(PadTest, DirectionButtonsOverrideAnAnalogLeftStick) {
  startWith(PadType::Pressure);
  input().leftX = 200;
  input().rightX = 40;
  hold(PAD_DOWN);
  frame();
  // DOWN replaces both left axes, full down and centred sideways, so the 200 on the stick is lost
  // until m_leftAlwaysAnalog is set.
  EXPECT_EQ(pad().m_leftY, 255);
  EXPECT_EQ(pad().m_leftX, 128);
  EXPECT_EQ(pad().m_rightX, 40);  // an analog pad's right stick is still read
  EXPECT_NEAR(pad().m_leftDir, 180.0f, 1e-3);
  pad().m_leftAlwaysAnalog = 1;
  frame();
  EXPECT_EQ(pad().m_leftX, 200);
}

TEST_F(PadTest, PressureBytesOfAPressureSensitivePad) {
  startWith(PadType::Pressure);
  input().pressure[iop::PressCross] = 128;
  input().pressure[iop::PressR2] = 7;
  frame();
  // The pad's array has its own order, in which CROSS is entry 6 and R2 entry 11.
  EXPECT_EQ(pad().m_pressure[6], 128);
  EXPECT_EQ(pad().m_pressure[11], 7);
}

TEST_F(PadTest, KeyRepeatAddsPressesAfterTheDelay) {
  startWith(PadType::Pressure);
  mgr.m_keyRepeat = 1;
  mgr.m_repeatMask = PAD_CROSS;
  hold(PAD_CROSS | PAD_SQUARE);
  std::vector<int> pressedFrames;
  for (int f = 1; f <= 20; ++f) {
    frame();
    if (pad().m_newPress & PAD_CROSS) pressedFrames.push_back(f);
    // Frame 1 is the real press and reports SQUARE too, so the check starts at frame 2.
    if (f > 1) {
      EXPECT_EQ(pad().m_newPress & PAD_SQUARE, 0);  // not in the mask
    }
  }
  // The first repeat comes 14 frames after the press, at 1 + 14 = 15, and then one every 2 frames,
  // matching the 14 and 2 that startWith hands to Init.
  EXPECT_EQ(pressedFrames, (std::vector<int>{1, 15, 17, 19}));
}

TEST_F(PadTest, TermClosesEverything) {
  startWith(PadType::Pressure);
  host::TraceCapture cap;
  mgr.Term();
  EXPECT_EQ(callsOf(cap, {"scePadPortClose"}).size(), 8u);
  // The multitap ports are closed from the highest number down.
  EXPECT_EQ(callsOf(cap, {"sceMtapPortClose"}),
            (std::vector<std::string>{"sceMtapPortClose(2) -> 1", "sceMtapPortClose(1) -> 1", "sceMtapPortClose(0) -> 1"}));
  EXPECT_EQ(callsOf(cap, {"scePadEnd"}).size(), 1u);
  EXPECT_EQ(pad().m_owner, nullptr);
}

TEST_F(PadTest, WithoutThePadModuleNothingConnects) {
  iop::enablePadLibrary(false);
  iop::padConnect(0, PadType::Pressure);
  mgr.Init(14, 2);
  EXPECT_FALSE(pad().IsConnected());
}

}  // namespace
