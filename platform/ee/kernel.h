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

// Interrupt handlers. The stand-in raises no interrupt of its own: a handler is recorded with its
// cause and enable state, and runs only when the platform (or a test) calls ee::raiseInterrupt.
// AddIntcHandler returns the handler's id (the first is 1); next (-1: last, 0: first) orders
// handlers of one cause.
int AddIntcHandler(int cause, int (*handler)(int), int next);
int EnableIntc(int cause);
int DisableIntc(int cause);
// Interrupts off and back on (nest counted); DIntr returns whether they were on.
int DIntr();
int EIntr();

namespace ee {

// The processor's cycle counter: the low 32 bits of a monotonic clock in nanoseconds, or, with
// --seed N, always N (N+: N advancing by a constant on every read), so runs are repeatable.
uint32_t readCycleCounter();

// Runs the enabled handlers of the cause, unless interrupts are off; returns how many ran.
int raiseInterrupt(int cause);
// Forgets every handler and turns interrupts on.
void resetInterrupts();

}  // namespace ee
