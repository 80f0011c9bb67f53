// The GS thread: the GIF's input, queued by the thread that sends it and fed to the GS on a thread of
// its own, so that the transport (DMA, VIF1, VU1) and the GS work at the same time, as on the console.
//
// The sender works out what each path takes from the GIF tags alone (the counts never depend on a GS
// register), copies exactly that into the queue and goes on. Every other entry point of the GS first
// waits until the queue is empty and the thread idle (gsThreadSync), so that from outside the GS looks
// as if it had taken the data at once. On the GS thread itself and on the rasteriser's workers the
// check is one test of a thread-local flag; on the sending thread with nothing queued, two loads.
//
// Used by headless drawn runs without a GIF observer, unless --gs-thread off; otherwise the GIF feeds
// the GS on the calling thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ee/types.h"

namespace gs {

namespace gsthread {
// Set on the thread that queues GIF input (the only one that ever waits for the GS thread).
extern thread_local constinit bool t_sender;
// Quadwords queued so far and quadwords the GS thread has finished (positions in the queue).
extern std::atomic<uint64_t> g_queued, g_done;
void waitIdle();
}  // namespace gsthread

// Waits until the GS thread has fed everything queued to the GS (on the sending thread only).
inline void gsThreadSync() {
  if (gsthread::t_sender &&
      gsthread::g_done.load(std::memory_order_acquire) != gsthread::g_queued.load(std::memory_order_relaxed))
    gsthread::waitIdle();
}

// Queues one entry: PATH1-3 data (kind 1-3, with PATH3's mask as the sender saw it) or an XGKICK
// packet (kind 4), whose quadwords are `a` then `b` (the wrap in VU1 memory). Returns at once unless
// the queue is full. Makes the calling thread the sender (waiting for another sender's entries first).
enum : uint32_t { kGsEntryKick = 4 };
void gsThreadQueue(uint32_t kind, bool masked, const ee::Qword* a, uint32_t na, const ee::Qword* b = nullptr,
                   uint32_t nb = 0);

// A read of local memory into host memory, as transferStart(1, bitbltbuf, trxpos, trxreg) followed by
// transferRead(dst, bytes) would make it.
struct GsRead {
  uint64_t bitbltbuf = 0, trxpos = 0, trxreg = 0;
  uint8_t* dst = nullptr;
  uint64_t bytes = 0;
};

// Reads of local memory as it is after everything sent to the GS so far. With the GS thread they are
// queued: the GS thread makes them in stream order (drawing first only what they read) into the `dst`
// buffers, which stay the caller's and must outlive them, and the returned ticket tells when they are
// done. Without it they are made at once, after gs::finish, and the ticket is 0 (done).
uint64_t gsReadQueued(const GsRead* reads, uint32_t n);
// Whether the reads of a ticket are done (their bytes in place and visible to the caller).
inline bool gsReadDone(uint64_t ticket) { return gsthread::g_done.load(std::memory_order_acquire) >= ticket; }
// Waits until they are (the sender's wait for the GS thread to reach them, not for it to go idle).
void gsReadWait(uint64_t ticket);

// Waits for everything queued and ends the GS thread (a later entry starts it again).
void gsThreadStop();

// Counts since start, for tests and timing reports.
struct GsThreadStats {
  uint64_t entries = 0;     // entries queued
  uint64_t syncs = 0;       // times the sender waited for the GS thread
  uint64_t waitNs = 0;      // the sender's time waiting (syncs and a full queue)
  uint64_t fullWaits = 0;   // times the queue was full
  uint64_t reads = 0;       // read entries queued (gsReadQueued)
  uint64_t readWaits = 0;   // times the sender waited for a read (gsReadWait before it was done)
  uint64_t busyNs = 0;      // the GS thread's time feeding what was queued
  uint64_t mismatches = 0;  // entries the GS side took a different number of quadwords of (a fault)
};
GsThreadStats gsThreadStats();

// The GS thread's side of the GIF (gif.cpp): the paths fed now, on the calling thread.
bool gifQueueing();   // whether GIF input goes through the GS thread now
uint32_t gifTransferNow(int path, const ee::Qword* data, uint32_t qwc, bool masked);
uint32_t gifKickNow(const ee::Qword* vu1Mem, uint32_t memQwc, uint32_t addr);

}  // namespace gs
