#include "platform/host/stage_clock.h"

#include <thread>

namespace host {

bool g_stageClockOn = false;

namespace {

using Clock = std::chrono::steady_clock;

StageTimes s_times;
Stage s_current = Stage::Scene;
Clock::time_point s_since;
std::thread::id s_owner;

// The time since the last change goes to the stage that ran it.
void charge(Clock::time_point now) {
  s_times.seconds[int(s_current)] += std::chrono::duration<double>(now - s_since).count();
  s_since = now;
}

}  // namespace

void stageClockStart() {
  s_times = StageTimes{};
  s_current = Stage::Scene;
  s_owner = std::this_thread::get_id();
  s_since = Clock::now();
  g_stageClockOn = true;
}

void stageClockStop() {
  if (!g_stageClockOn) return;
  charge(Clock::now());
  g_stageClockOn = false;
}

const StageTimes &stageTimes() { return s_times; }

const char *stageName(Stage s) {
  static const char *const kNames[int(Stage::Count)] = {"scene", "vu0_skin", "dma", "vif1_vu1", "gif_setup", "gs_fill"};
  return int(s) >= 0 && s < Stage::Count ? kNames[int(s)] : "?";
}

void StageScope::enter(Stage s) {
  if (std::this_thread::get_id() != s_owner) return;
  m_entered = true;
  m_outer = s_current;
  if (s == s_current) return;
  charge(Clock::now());
  s_current = s;
}

void StageScope::leave() {
  // The clock may have been stopped inside the scope.
  if (!g_stageClockOn) return;
  if (m_outer == s_current) return;
  charge(Clock::now());
  s_current = m_outer;
}

}  // namespace host
