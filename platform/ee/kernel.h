// Main-processor kernel and runtime calls the system makes.
#pragma once
#include <cstdint>

// Writes back the data cache (mode 0) or invalidates the instruction cache (mode 2). Main memory is
// coherent here, so nothing needs writing; each call is still one poll of the simulated devices,
// because the system flushes while it waits for them.
void FlushCache(int mode);
// Writes back the data cache lines covering [start, end].
void SyncDCache(void *start, void *end);
// Formatted printing to the debug console (standard output), mirrored into the trace as "OUT <text>".
int scePrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

namespace ee {

// The processor's cycle counter: the low 32 bits of a monotonic clock in nanoseconds, or, with
// --seed N, always N (N+: N advancing by a constant on every read), so runs are repeatable.
uint32_t readCycleCounter();

}  // namespace ee
