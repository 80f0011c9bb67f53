/*
 * Runs the scopes on one shared exclusive clock, raising the flag only after the clock starts and
 * dropping it only after the clock stops.
 */
#include "platform/host/frame_shares.h"

#include "platform/host/exclusive_clock.h"

namespace host {

bool g_frameSharesOn = false;

namespace {

ExclusiveClock s_clock;

}  // namespace

void frameSharesStart() {
  s_clock.start();
  g_frameSharesOn = true;
}

void frameSharesStop() {
  s_clock.stop();
  g_frameSharesOn = false;
}

double frameShareSeconds(Share s) { return s_clock.seconds(int(s)); }

const char *frameShareName(Share s) {
  static const char *const kNames[int(Share::Count)] = {"game",    "cameras", "replay", "sound",
                                                        "commentary", "2-D layer", "3-D scene", "display"};
  return int(s) >= 0 && s < Share::Count ? kNames[int(s)] : "?";
}

// Keeps the clock's answer for leave; while it stays negative, the destructor leaves the clock
// alone.
void ShareScope::enter(Share s) { m_outer = s_clock.enter(int(s)); }

void ShareScope::leave() { s_clock.leave(m_outer); }

}  // namespace host
