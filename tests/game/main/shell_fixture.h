// A fixture that runs the game's start-up and frame loop in the test process, headless and free-
// running. Controllers are driven by an input script, as a run with --input script:FILE is; other
// per-frame events (match-state changes) are applied before their frame.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "game/main/demo.h"
#include "game/main/gameinit.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/utilities/kyvsnd.h"
#include "platform/demo/libdemo.h"
#include "platform/gs/gs.h"
#include "platform/host/input.h"
#include "platform/host/input_script.h"
#include "platform/iop/paddevices.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

class ShellTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_saved = host::mutableSettings();
    host::Settings &s = host::mutableSettings();
    s.headless = true;
    s.realTime = false;
    s.exitWithReason = false;
    s.frames.reset();
    // Unseeded, the match's random stream would start from the wall clock: a run would differ from
    // the last by whatever the clock read.
    s.seed = 7;
    s.seedAdvances = false;
    demo::resetEndReason();
    m_events.clear();
    iop::padResetAll();
    host::setInputSource(nullptr);
    DemoKX::GetInstance()->m_completionTimer.Clear();
    // As after power-on: no menu screen left open by an earlier launch.
    g_menuSystem = MenuSystem();
  }
  void TearDown() override {
    // The start-up turned the sound driver's streaming on; later tests read the disc directly.
    snd_CloseVAGStreaming();
    iop::padResetAll();
    host::setInputSource(nullptr);
    // What the GS thread still has queued is fed under the settings it was sent with.
    gs::finish();
    host::mutableSettings() = m_saved;
    // The players' icon update of the loop wrote their models' icon words.
    for (PlayerModel &m : PlayerModel::s_aplayermodel) {
      m.m_iconController = -1;
      m.m_iconOffense = m.m_iconHasBall = 0;
    }
    PlayerModel::s_numHumans = 0;
    // A clip or blend the match left playing must not be read from another test's libraries.
    for (PlayerModel &m : PlayerModel::s_aplayermodel) m.StopAnimation();
    for (RefereeModel &m : RefereeModel::s_refereeModel) m.StopAnimation();
  }

  // The controllers' input for the run, in the script format; set before the launch, so that the
  // controllers get through their negotiation during the start-up.
  void script(const std::string &text) {
    host::InputScriptError error;
    std::optional<host::InputScript> parsed = host::parseInputScript(text, error);
    ASSERT_TRUE(parsed) << "line " << error.line << ": " << error.message;
    host::setInputSource(std::make_unique<ScriptSource>(std::move(*parsed)));
  }

  // Launches with the given launch options (as the core would have parsed them).
  void launch(bool attract, int inactivitySeconds = 60) {
    host::Settings &s = host::mutableSettings();
    s.playMode = attract ? 1 : 0;
    s.inactivity = uint16_t(inactivitySeconds);
    static char prog[] = "hoopdemo";
    char *argv[] = {prog, nullptr};
    StartGame(1, argv);
  }

  // Plays without drawing: the same match, traces and end at a fraction of the cost, for tests of
  // the match rather than of what it shows.
  static void withoutPictures() { host::mutableSettings().pictures = false; }

  void at(uint64_t frame, std::function<void()> event) { m_events.emplace(frame, std::move(event)); }

  // Runs the loop as the program does, at most maxFrames frames; returns the frames run. The loop
  // ended by itself (the quit request) when fewer ran.
  uint64_t run(uint64_t maxFrames) {
    uint64_t frames = 0;
    while (ServeRequests() && frames < maxFrames) {
      auto [first, last] = m_events.equal_range(frames + 1);
      for (auto it = first; it != last; ++it) it->second();
      RunFrame();
      ++frames;
    }
    return frames;
  }

  // The code sceDemoEnd receives at shut-down.
  int endCode() {
    ShutdownGame();
    return demo::lastEndReason();
  }

  // The shell's steps in a trace, without the "shell " prefix.
  static std::vector<std::string> steps(const host::TraceCapture &cap) {
    std::vector<std::string> out;
    for (const std::string &l : cap.linesStartingWith("shell ")) out.push_back(l.substr(6));
    return out;
  }

 private:
  class ScriptSource : public host::InputSource {
   public:
    explicit ScriptSource(host::InputScript s) : m_player(std::move(s)) {}
    void startRound(uint64_t frame) override { m_player.playTo(frame); }

   private:
    host::ScriptPlayer m_player;
  };

  host::Settings m_saved;
  std::multimap<uint64_t, std::function<void()>> m_events;
};
