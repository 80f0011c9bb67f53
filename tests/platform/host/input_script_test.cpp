/*
 * Checks the input scripts that drive and record the controllers: text is parsed into events
 * sorted by frame, an input source applies them at the start of their round, and a recorder writes
 * changes of the pad state back in the same format. The central test closes that loop by recording
 * a live run and playing the text back, expecting the pad manager to report the same words. Input
 * source, recorder, settings and controllers are global, so the tests reset them around their
 * runs.
 */
#include "platform/host/input_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "libraries/utilities/ul_pad.h"
#include "platform/gs/libgraph.h"
#include "platform/host/faults.h"
#include "platform/host/input.h"
#include "platform/host/input_keyboard.h"
#include "platform/host/settings.h"
#include "tests/platform/iop/pad_test_support.h"

namespace {

using host::InputEvent;

// Turns the events back into script text, so a test can compare whole scripts as readable lines in
// canonical spelling.
std::vector<std::string> formatted(const host::InputScript &s) {
  std::vector<std::string> out;
  for (const InputEvent &e : s.events) out.push_back(host::formatInputEvent(e));
  return out;
}

TEST(InputScript, ParsesEveryEventInFrameOrder) {
  host::InputScriptError err;
  auto script = host::parseInputScript(
      "# frame pad event args\n"
      "0 0 connect pressure   # a comment\n"
      "0 - multitap 0 on\n"
      "\n"
      "120 0 press cross square 3\n"
      "100 0 HOLD Select\n"
      "101 0 release SELECT\n"
      "200 1 stick L 128 0\n"
      "200 1 stick r 255 7\n"
      "300 0 pressure CROSS 128\n"
      "400 0 retype digital\n"
      "500 0 disconnect\n",
      err);
  ASSERT_TRUE(script) << err.line << ": " << err.message;
  // A press becomes a hold and a release: 3 frames from 120 end at 123. The events are sorted by
  // frame, so 100 comes before 120 although it was written later, while events of the same frame
  // keep their written order. Button and stick names come out in upper case.
  EXPECT_EQ(formatted(*script), (std::vector<std::string>{
                                    "0 0 connect pressure",
                                    "0 - multitap 0 on",
                                    "100 0 hold SELECT",
                                    "101 0 release SELECT",
                                    "120 0 hold CROSS SQUARE",
                                    "123 0 release CROSS SQUARE",
                                    "200 1 stick L 128 0",
                                    "200 1 stick R 255 7",
                                    "300 0 pressure CROSS 128",
                                    "400 0 retype digital",
                                    "500 0 disconnect",
                                }));
}

TEST(InputScript, MalformedLinesGiveTheirNumber) {
  struct Case {
    const char *text;
    int line;
    const char *message;
  };
  const Case cases[] = {
      {"0 0 connect pressure\n0 0 jump\n", 2, "unknown event 'jump'"},
      {"x 0 hold CROSS\n", 1, "bad frame number 'x'"},
      {"-1 0 hold CROSS\n", 1, "bad frame number '-1'"},
      {"5 8 hold CROSS\n", 1, "controller must be 0..7, not '8'"},
      {"5 - hold CROSS\n", 1, "controller must be 0..7, not '-'"},
      {"\n\n5 0 hold CROS\n", 3, "unknown button 'CROS'"},
      {"5 0 hold\n", 1, "'hold' needs at least one button"},
      {"5 0 press CROSS 0\n", 1, "a press lasts at least 1 frame"},
      {"5 0 stick L 256 0\n", 1, "stick x must be 0..255, not '256'"},
      {"5 0 stick M 1 2\n", 1, "stick must be L or R, not 'M'"},
      {"5 0 stick L 1\n", 1, "'stick' takes 3 arguments, not 2"},
      {"5 0 pressure START 9\n", 1, "'START' is not a pressure-sensitive button"},
      {"5 0 connect joystick\n", 1, "unknown controller type 'joystick' (digital, analog, pressure)"},
      {"5 0 disconnect now\n", 1, "'disconnect' takes 0 arguments, not 1"},
      {"5 0 multitap 0 on\n", 1, "a multitap line has '-' for its controller"},
      {"5 - multitap 2 on\n", 1, "multitap port must be 0 or 1, not '2'"},
      {"5 - multitap 0 maybe\n", 1, "multitap expects on, off or auto, not 'maybe'"},
      {"5 0\n", 1, "expected: frame controller event [arguments]"},
  };
  for (const Case &c : cases) {
    host::InputScriptError err;
    EXPECT_FALSE(host::parseInputScript(c.text, err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_EQ(err.message, c.message) << c.text;
  }
}

// Applies events one after another to a single model, so later steps build on the state left by
// earlier ones. A hold sets full pressure, a pressure event overrides it, and a release clears
// both the bit and the pressure.
TEST(InputScript, HoldAndReleaseSetPressures) {
  host::PadModel pad;
  InputEvent e;
  e.kind = InputEvent::Connect;
  host::applyInputEvent(e, pad);
  e.kind = InputEvent::Hold;
  e.buttons = 0x0040 | 0x0800;  // cross and START (which has no pressure)
  host::applyInputEvent(e, pad);
  EXPECT_EQ(pad.input.pressure[iop::PressCross], 255);
  e.kind = InputEvent::Pressure;
  e.buttons = 0x0040;
  e.value = 90;
  host::applyInputEvent(e, pad);
  EXPECT_EQ(pad.input.pressure[iop::PressCross], 90);
  e.kind = InputEvent::Release;
  e.buttons = 0x0040;
  host::applyInputEvent(e, pad);
  EXPECT_EQ(pad.input.pressure[iop::PressCross], 0);
  // START was not part of the release and stays held.
  EXPECT_EQ(pad.input.buttons, 0x0800);
}

// Live play recorded while the manager reads it, then played back: the same words, frame by frame.
class RecordAndPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    resetControllers();
  }
  void TearDown() override {
    // Recorder and source are global and would carry on into the next test if left installed.
    host::setInputRecorder(nullptr);
    host::setInputSource(nullptr);
    iop::padResetAll();
  }

  // What the manager reports for one pad after one frame. Its equality covers all the fields, so a
  // difference in a stick or a pressure fails the playback as surely as a button.
  struct Snapshot {
    bool connected;
    int termId;
    unsigned short newPress, held, released;
    int lx, ly, rx, ry;
    unsigned char pressure[12];
    bool operator==(const Snapshot &o) const {
      return connected == o.connected && termId == o.termId && newPress == o.newPress && held == o.held &&
             released == o.released && lx == o.lx && ly == o.ly && rx == o.rx && ry == o.ry &&
             std::equal(pressure, pressure + 12, o.pressure);
    }
  };

  // Start-up, then the frames of the loop; the words of every pad after every frame.
  std::vector<Snapshot> run(int frames) {
    // A fresh manager for each run, so no press history from the live run leaks into the playback.
    ulPadMgr mgr;
    std::vector<Snapshot> out;
    mgr.Init(14, 2);
    for (int f = 1; f <= frames; ++f) {
      sceGsSyncV(0);
      mgr.Update();
      // Pads are appended in controller order, eight to a frame, and frames count from 1: frame f,
      // controller c sits at (f - 1) * 8 + c.
      for (ulPad &p : mgr.m_pad) {
        Snapshot s{p.IsConnected(), p.m_termId, p.m_newPress, p.m_held, p.m_released,
                   p.m_leftX, p.m_leftY, p.m_rightX, p.m_rightY, {}};
        std::copy(p.m_pressure, p.m_pressure + 12, s.pressure);
        out.push_back(s);
      }
    }
    return out;
  }
};

// A keyboard played by a list of (frame, key, down), plus a second controller that comes and goes.
class ScriptedHands : public host::InputSource {
 public:
  struct Key {
    uint64_t frame;
    const char *key;
    bool down;
  };
  // Controller 0 is connected on construction, before any round has started.
  explicit ScriptedHands(std::vector<Key> keys) : m_keyboard(host::defaultKeyMap()), m_keys(std::move(keys)) {
    iop::padConnect(0, iop::PadType::Pressure);
  }
  void startRound(uint64_t frame) override {
    // Keys stay down in the keyboard pad until a later entry lets them go, so a round applies just
    // the changes listed for its frame.
    for (const Key &k : m_keys)
      if (k.frame == frame) m_keyboard.setKey(SDL_GetScancodeFromName(k.key), k.down);
    iop::padInput(0) = m_keyboard.controls();
    if (frame == 10) iop::padConnect(4, iop::PadType::Analog);
    // The value moves by one each frame, from 110 to 129, so a playback that slips by a frame
    // shows up as a difference.
    if (frame >= 10 && frame < 30) iop::padInput(4).leftX = uint8_t(100 + frame);
    if (frame == 30) iop::padDisconnect(4);
    if (frame == 35) iop::padConnect(1, iop::PadType::Digital);  // brings in port 0's multitap
    // Set once and never cleared, so this button is still held when the run ends.
    if (frame == 36) iop::padInput(1).buttons = 0x8000;
  }

 private:
  host::KeyboardPad m_keyboard;
  std::vector<Key> m_keys;
};

TEST_F(RecordAndPlay, PlaybackGivesTheSameButtonWordsFrameByFrame) {
  // The recorder takes ownership of the stream; this raw pointer serves to read the text while the
  // recorder is still installed.
  auto *text = new std::ostringstream;
  host::setInputRecorder(std::unique_ptr<std::ostream>(text));
  // The overlapping keys cover taps, a stick going from half to full deflection, two directions at
  // once, and changes of several keys in one frame.
  host::setInputSource(std::make_unique<ScriptedHands>(std::vector<ScriptedHands::Key>{
      {3, "Space", true}, {5, "Space", false}, {6, "W", true}, {6, "Left Ctrl", true}, {8, "Left Ctrl", false},
      {9, "Up", true}, {9, "E", true}, {12, "W", false}, {12, "Up", false}, {20, "E", false}, {21, "I", true},
      {21, "L", true}, {22, "Return", true}, {23, "Return", false}, {24, "I", false}, {24, "L", false}}));
  std::vector<Snapshot> live = run(40);
  host::setInputSource(nullptr);
  // The text must be copied before the recorder is removed, since the stream belongs to it.
  std::string recorded = text->str();
  host::setInputRecorder(nullptr);

  host::InputScriptError err;
  auto script = host::parseInputScript(recorded, err);
  ASSERT_TRUE(script) << err.line << ": " << err.message << "\n" << recorded;
  // Playback has to start from the same controller state as the live run, as the script holds the
  // connections too.
  resetControllers();
  host::setInputSource(host::scriptInputSource(std::move(*script)));
  std::vector<Snapshot> played = run(40);
  ASSERT_EQ(live.size(), played.size());
  for (size_t i = 0; i < live.size(); ++i)
    EXPECT_TRUE(live[i] == played[i]) << "frame " << i / 8 + 1 << " controller " << i % 8 << "\n" << recorded;
  // The run did what it was meant to.
  EXPECT_EQ(live[(5 - 1) * 8].released, 0x0040);          // cross let go at frame 5
  // W alone would give 0; Left Ctrl, down from frame 6 until 8, halves it to 64.
  EXPECT_EQ(live[(7 - 1) * 8].ly, 64);                     // half deflection
  EXPECT_TRUE(live[(20 - 1) * 8 + 4].connected);
  // Controller 4 was unplugged at frame 30.
  EXPECT_FALSE(live[(34 - 1) * 8 + 4].connected);
  EXPECT_EQ(live[(40 - 1) * 8 + 1].held, 0x8000);
}

// A malformed script stops the run with the line's number, before anything else happens.
TEST(InputScriptDeathTest, MalformedLineStopsTheRunCleanly) {
  std::string path = ::testing::TempDir() + "bad_input_script.txt";
  {
    std::ofstream f(path);
    f << "0 0 connect pressure\n10 0 hold CROSS\n12 0 wiggle\n";
  }
  // The statement runs in a child process, so the changed settings and the exit do not touch this
  // one. The text is a pattern matched against stderr, which lets .* stand for the temporary
  // directory.
  EXPECT_EXIT(
      {
        host::resetInput();
        host::mutableSettings().input = "script:" + path;
        host::inputStart();
      },
      ::testing::ExitedWithCode(2), "input script .*bad_input_script.txt line 3: unknown event 'wiggle'");
  EXPECT_EXIT(
      {
        host::resetInput();
        host::mutableSettings().input = "script:/nonexistent/script.txt";
        host::inputStart();
      },
      ::testing::ExitedWithCode(2), "cannot read the input script /nonexistent/script.txt");
  EXPECT_EXIT(
      {
        host::resetInput();
        host::mutableSettings().input = "joystick";
        host::inputStart();
      },
      ::testing::ExitedWithCode(2), "--input expects keyboard, gamepad or script:FILE");
  std::remove(path.c_str());
}

TEST(InputScript, SettingsChooseTheScriptAndTheRecording) {
  std::string script = ::testing::TempDir() + "played_script.txt";
  std::string recording = ::testing::TempDir() + "recorded_script.txt";
  {
    std::ofstream f(script);
    f << "0 0 connect analog\n3 0 press TRIANGLE 2\n";
  }
  // The whole settings object is saved, as this test runs in the process shared with the others.
  host::Settings saved = host::settings();
  resetControllers();
  host::resetInput();
  host::mutableSettings().input = "script:" + script;
  host::mutableSettings().record = recording;
  host::inputStart();
  // The frame number stays at 0 through the start-up rounds and then rises by one a round, so six
  // more rounds reach frame 6, past the release at frame 5.
  for (int round = 0; round < host::kStartupRounds + 6; ++round) host::inputRound();
  EXPECT_EQ(host::inputFrame(), 6u);
  // Ends the recording, so that the file is complete when it is read below.
  host::resetInput();
  host::mutableSettings() = saved;
  std::ifstream f(recording);
  std::stringstream text;
  text << f.rdbuf();
  // The recording shows what happened to the pad, not the script's wording: a press of 2 frames at
  // 3 comes back as a hold at 3 and a release at 5.
  EXPECT_EQ(text.str(), "# frame controller event arguments\n0 0 connect analog\n3 0 hold TRIANGLE\n"
                        "5 0 release TRIANGLE\n");
  iop::padResetAll();
  std::remove(script.c_str());
  std::remove(recording.c_str());
}

TEST(InputScript, StartUpReadsTheScriptFromTheSettings) {
  std::string path = ::testing::TempDir() + "good_input_script.txt";
  {
    std::ofstream f(path);
    f << "0 4 connect digital\n2 4 hold START\n";
  }
  std::string error;
  auto source = host::makeInputSource("script:" + path, error);
  ASSERT_TRUE(source) << error;
  // Creating the source connects nothing that the test relies on; the controller appears when
  // round 0 applies its event.
  iop::padResetAll();
  source->startRound(0);
  EXPECT_TRUE(iop::padPresent(4));
  // The hold belongs to frame 2 and must not be applied early.
  EXPECT_EQ(iop::padInput(4).buttons, 0);
  source->startRound(2);
  EXPECT_EQ(iop::padInput(4).buttons, 0x0800);
  iop::padResetAll();
  std::remove(path.c_str());
}

}  // namespace
