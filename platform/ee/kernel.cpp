#include "platform/ee/kernel.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

namespace ee {

uint32_t readCycleCounter() {
  const host::Settings &s = host::settings();
  if (s.seed) {
    static uint32_t reads = 0;
    return s.seedAdvances ? *s.seed + reads++ * 0x9E3779B9u : *s.seed;
  }
  auto ns = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(ns).count());
}

}  // namespace ee
