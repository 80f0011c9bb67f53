/*
 * Keeps the stage measurement in one shared clock that StageScope objects enter and leave;
 * stageTimes copies its totals into a static table, so a reference kept by a caller changes at the
 * next call or start.
 */
#include "platform/host/stage_clock.h"

#include "platform/host/exclusive_clock.h"

namespace host {

bool g_stageClockOn = false;

namespace {

ExclusiveClock s_clock;
StageTimes s_times;

}  // namespace

void stageClockStart() {
  s_times = StageTimes{};
  s_clock.start();
  g_stageClockOn = true;
}

void stageClockStop() {
  if (!g_stageClockOn) return;
  s_clock.stop();
  g_stageClockOn = false;
}

const StageTimes &stageTimes() {
  for (int s = 0; s < int(Stage::Count); ++s) s_times.seconds[s] = s_clock.seconds(s);
  return s_times;
}

const char *stageName(Stage s) {
  static const char *const kNames[int(Stage::Count)] = {"scene", "vu0_skin", "dma", "vif1_vu1", "gif_setup", "gs_fill", "gs_wait"};
  return int(s) >= 0 && s < Stage::Count ? kNames[int(s)] : "?";
}

void StageScope::enter(Stage s) {
  m_outer = s_clock.enter(int(s));
  // A negative result leaves m_entered false, so the destructor does not leave a stage that was
  // never entered.
  m_entered = m_outer >= 0;
}

void StageScope::leave() { s_clock.leave(m_outer); }

}  // namespace host
