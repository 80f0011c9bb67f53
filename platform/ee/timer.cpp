#include "platform/ee/timer.h"

#include "platform/ee/hwreg.h"
#include "platform/host/clock.h"
#include "platform/host/trace.h"

namespace ee {
namespace {

constexpr uint64_t kCounterRange = 0x10000;
constexpr uint32_t kModeWritable = 0x3FF;
constexpr uint32_t kModeFlags = kTimerEqualFlag | kTimerOverflowFlag;

struct Timer {
  uint32_t count = 0;  // at the anchor
  uint32_t mode = 0;
  uint32_t comp = 0;
  uint32_t hold = 0;
  uint64_t anchor = 0;  // source ticks of the mode's clock when count was last brought up to date
};

Timer s_timers[2];

// Ticks of a count clock since the clock began, at the current field.
uint64_t sourceTicks(uint32_t clock) {
  const host::VBlankClock &vb = host::vblankClock();
  if (clock == 3) return vb.hblankCount();
  // Bus cycles: fields x 147456000 x 1001 / 60000 (59.94 fields a second), computed exactly.
  unsigned __int128 bus = (unsigned __int128)vb.field() * 147456000u * 1001u / 60000u;
  static constexpr unsigned kShift[3] = {0, 4, 8};
  return uint64_t(bus >> kShift[clock]);
}

// Runs the counter e ticks on from count, setting the flags its mode enables.
void run(Timer &t, uint64_t e) {
  if (e == 0) return;
  uint64_t c = t.count;
  const uint64_t comp = t.comp;
  bool equal = false, overflow = false;
  if ((t.mode & kTimerZeroReturn) && c > comp) {
    // Up to 0xFFFF first, then the wrap to 0 (which reaches a compare value of 0).
    uint64_t toWrap = kCounterRange - c;
    if (e < toWrap) {
      t.count = uint32_t(c + e);
      return;
    }
    overflow = true;
    equal = comp == 0;
    e -= toWrap;
    c = 0;
  }
  if (t.mode & kTimerZeroReturn) {
    // 0 .. comp, over and over.
    uint64_t period = comp + 1;
    uint64_t reach = comp - c;
    if (reach == 0) reach = period;
    equal = equal || e >= reach;
    t.count = uint32_t((c + e) % period);
  } else {
    uint64_t raw = c + e;
    overflow = overflow || raw >= kCounterRange;
    uint64_t reach = ((comp - c - 1) & (kCounterRange - 1)) + 1;
    equal = equal || e >= reach;
    t.count = uint32_t(raw & (kCounterRange - 1));
  }
  if (equal && (t.mode & kTimerCompareEnable)) t.mode |= kTimerEqualFlag;
  if (overflow && (t.mode & kTimerOverflowEnable)) t.mode |= kTimerOverflowFlag;
}

// Brings the counter up to the current field and re-anchors it there.
void sync(Timer &t) {
  uint64_t now = sourceTicks(t.mode & kTimerClockMask);
  if ((t.mode & kTimerCountEnable) && now > t.anchor) run(t, now - t.anchor);
  t.anchor = now;
}

int timerAt(uint32_t addr) { return addr >= kTimer1Base ? 1 : 0; }
uint32_t regAt(uint32_t addr) { return addr & (kTimerBlockBytes - 1); }

uint32_t readTimer(uint32_t addr) {
  Timer &t = s_timers[timerAt(addr)];
  sync(t);
  switch (regAt(addr)) {
    case kTimerCount:
      return t.count;
    case kTimerMode:
      return t.mode;
    case kTimerComp:
      return t.comp;
    case kTimerHold:
      return t.hold;
    default:
      return 0;
  }
}

void writeTimer(uint32_t addr, uint32_t value) {
  int n = timerAt(addr);
  Timer &t = s_timers[n];
  sync(t);
  switch (regAt(addr)) {
    case kTimerCount:
      t.count = value & 0xFFFF;
      if (host::traceEnabled()) host::trace("TIMER%d COUNT=%04x", n, t.count);
      break;
    case kTimerMode:
      t.mode = (value & kModeWritable) | (t.mode & kModeFlags & ~value);
      t.anchor = sourceTicks(t.mode & kTimerClockMask);  // a new clock counts from now
      if (host::traceEnabled()) host::trace("TIMER%d MODE=%08x", n, t.mode);
      break;
    case kTimerComp:
      t.comp = value & 0xFFFF;
      if (host::traceEnabled()) host::trace("TIMER%d COMP=%04x", n, t.comp);
      break;
    case kTimerHold:
      t.hold = value & 0xFFFF;
      if (host::traceEnabled()) host::trace("TIMER%d HOLD=%04x", n, t.hold);
      break;
    default:
      break;
  }
}

// Mapped before the program's other static objects are built, so that an object bound to a timer at
// static construction (the frame viewer's line counter) reaches its registers.
__attribute__((init_priority(200))) const HwRegisterRange s_timer0(kTimer0Base, kTimerBlockBytes, readTimer, writeTimer);
__attribute__((init_priority(200))) const HwRegisterRange s_timer1(kTimer1Base, kTimerBlockBytes, readTimer, writeTimer);

}  // namespace

void resetTimers() {
  for (int n = 0; n < 2; ++n) {
    s_timers[n] = Timer();
    s_timers[n].anchor = sourceTicks(0);
  }
}

}  // namespace ee
