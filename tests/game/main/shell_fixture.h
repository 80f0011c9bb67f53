// A fixture that runs the game's start-up and frame loop in the test process, headless and free-
// running, with per-frame events (held buttons, match-state changes) applied before their frame.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "game/main/demo.h"
#include "game/main/gameinit.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/demo/libdemo.h"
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
    demo::resetEndReason();
    m_events.clear();
    releaseAll();
    DemoKX::GetInstance()->m_completionTimer.Clear();
  }
  void TearDown() override {
    releaseAll();
    host::mutableSettings() = m_saved;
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

  // The controllers' button words, until the controller layer drives them from the pad devices.
  static void hold(int pad, unsigned short buttons) { ulpadMgr.m_pad[pad].m_held = buttons; }
  static void releaseAll() {
    for (ulPad &p : ulpadMgr.m_pad) p.m_newPress = p.m_held = p.m_released = 0;
  }

  void at(uint64_t frame, std::function<void()> event) { m_events.emplace(frame, std::move(event)); }
  void holdAt(uint64_t frame, int pad, unsigned short buttons) {
    at(frame, [=] { hold(pad, buttons); });
  }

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
  host::Settings m_saved;
  std::multimap<uint64_t, std::function<void()>> m_events;
};
