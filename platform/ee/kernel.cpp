/*
 * Stands in for the console's kernel calls: cache flushes, debug printing, interrupt handlers and
 * the cycle counter. The handler list, the enable mask and the nested off count only record state;
 * raiseInterrupt consults all three and calls the handlers directly, on the caller's thread.
 * resetInterrupts puts them back to their initial state.
 */
#include "platform/ee/kernel.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/poll.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

void FlushCache(int mode) {
  (void)mode;
  host::pollDevices();
}

void SyncDCache(void *start, void *end) {
  (void)start;
  (void)end;
}

int scePrintf(const char *fmt, ...) {
  char buf[2048];
  va_list ap;
  va_start(ap, fmt);
  // Text past 2047 bytes is cut, yet n still counts the full length.
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  std::fputs(buf, stdout);
  std::fflush(stdout);
  if (host::traceEnabled()) {
    size_t len = std::strlen(buf);
    while (len && buf[len - 1] == '\n') buf[--len] = 0;
    host::trace("OUT %s", buf);
  }
  return n;
}

namespace {

struct IntcHandler {
  int cause;
  int (*handler)(int);
};
std::vector<IntcHandler> s_handlers;
uint64_t s_enabledCauses = 0;
int s_interruptsOff = 0;

}  // namespace

int AddIntcHandler(int cause, int (*handler)(int), int next) {
  if (!handler || cause < 0 || cause >= 64) return -1;
  if (next == 0)
    s_handlers.insert(s_handlers.begin(), IntcHandler{cause, handler});
  else
    s_handlers.push_back(IntcHandler{cause, handler});
  return int(s_handlers.size());
}

int EnableIntc(int cause) {
  if (cause < 0 || cause >= 64) return 0;
  const bool was = (s_enabledCauses >> cause) & 1;
  s_enabledCauses |= uint64_t(1) << cause;
  return !was;
}

int DisableIntc(int cause) {
  if (cause < 0 || cause >= 64) return 0;
  const bool was = (s_enabledCauses >> cause) & 1;
  s_enabledCauses &= ~(uint64_t(1) << cause);
  return was;
}

// Returns 1 only for the outermost call; EIntr likewise returns 1 only when the count is at 0.
int DIntr() { return s_interruptsOff++ == 0; }

int EIntr() {
  if (s_interruptsOff > 0) --s_interruptsOff;
  return s_interruptsOff == 0;
}

namespace ee {

int raiseInterrupt(int cause) {
  if (s_interruptsOff || cause < 0 || cause >= 64 || !((s_enabledCauses >> cause) & 1)) return 0;
  int ran = 0;
  // Walks a copy, so a handler may add handlers or call resetInterrupts without upsetting the
  // loop.
  for (const IntcHandler &h : std::vector<IntcHandler>(s_handlers))
    if (h.cause == cause) {
      h.handler(cause);
      ++ran;
    }
  return ran;
}

void resetInterrupts() {
  s_handlers.clear();
  s_enabledCauses = 0;
  s_interruptsOff = 0;
}

uint32_t readCycleCounter() {
  const host::Settings &s = host::settings();
  if (s.seed) {
    static uint32_t reads = 0;
    // Seed 5 gives 5 on every read or, with seedAdvances, 5 and then 0x9E3779BE, wrapping at 32
    // bits.
    return s.seedAdvances ? *s.seed + reads++ * 0x9E3779B9u : *s.seed;
  }
  auto ns = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(ns).count());
}

}  // namespace ee
