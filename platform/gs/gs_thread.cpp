// The GS thread and its queue: one sender, one consumer, a ring of quadwords in host memory.
#include "platform/gs/gs_thread.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "platform/gs/gs.h"
#include "platform/gs/transfer.h"
#include "platform/host/stage_clock.h"
#include "platform/host_alloc.h"

namespace gs {

namespace gsthread {
thread_local constinit bool t_sender = false;
alignas(64) std::atomic<uint64_t> g_queued{0};
alignas(64) std::atomic<uint64_t> g_done{0};
}  // namespace gsthread

namespace {

using gsthread::g_done;
using gsthread::g_queued;

// Entries are a header quadword (kind, quadwords, PATH3 mask) and their data, never split at the
// ring's end: one that would be is put at the start, behind a skip entry (kind 0).
constexpr uint32_t kRingQwc = 1u << 18;   // 4 MB
constexpr uint32_t kMaxEntry = kRingQwc / 4;
constexpr uint32_t kSkip = 0;

std::vector<ee::Qword, host::Allocator<ee::Qword>>& ring() {
  static std::vector<ee::Qword, host::Allocator<ee::Qword>> r(kRingQwc);
  return r;
}

// Sleeping on either side: the other one clears the flag and wakes it. Both sides store their
// position before they read the other's flag, and set their flag before they read the other's
// position (sequentially consistent), so a wake-up is never lost.
alignas(64) std::atomic<uint32_t> s_consumerAsleep{0};
alignas(64) std::atomic<uint32_t> s_senderAsleep{0};
std::atomic<uint64_t> s_senderWaitsFor{0};   // the position the sleeping sender waits for
std::atomic<bool> s_quit{false};
bool s_running = false;   // (the sender's)
pthread_t s_thread;
GsThreadStats s_stats;    // the sender's counts
uint64_t s_doneSeen = 0;  // the sender's last look at g_done (it only grows)
uint64_t s_owned = 0;     // the sender's prefetches for writing reach this position
std::atomic<uint64_t> s_mismatches{0};
std::atomic<uint64_t> s_busyNs{0};   // the GS thread's time feeding entries

constexpr auto kSpin = std::chrono::microseconds(30);

template <class Done>
bool spinFor(std::chrono::nanoseconds limit, Done done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (unsigned i = 0;; ++i) {
    if (done()) return true;
    _mm_pause();
    if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
  }
}

void wakeSender(uint64_t done) {
  if (s_senderAsleep.load() && done >= s_senderWaitsFor.load() && s_senderAsleep.exchange(0))
    s_senderAsleep.notify_one();
}
void wakeConsumer() {
  if (s_consumerAsleep.load() && s_consumerAsleep.exchange(0)) s_consumerAsleep.notify_one();
}

// Sender: returns once the GS thread has finished the quadwords before position `until`.
void senderWait(uint64_t until) {
  auto done = [until] { return g_done.load(std::memory_order_acquire) >= until; };
  if (spinFor(kSpin, done)) return;
  s_senderWaitsFor.store(until);
  while (!done()) {
    s_senderAsleep.store(1);
    if (done()) break;
    s_senderAsleep.wait(1);
  }
  s_senderAsleep.store(0);
}

// senderWait timed as the sender's waiting (the stage clock's GS wait and the stats), counted in `count`.
void timedSenderWait(uint64_t until, uint64_t& count) {
  host::StageScope stage(host::Stage::GsWait);
  const auto t0 = std::chrono::steady_clock::now();
  senderWait(until);
  ++count;
  s_stats.waitNs += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
}

// A read entry's data: its GsReads, whole, one after another.
constexpr uint32_t kGsEntryRead = 5;
constexpr uint32_t kReadsAtOnce = 16;   // reads an entry carries at most
constexpr uint32_t readQwords(uint32_t n) { return uint32_t((n * sizeof(GsRead) + sizeof(ee::Qword) - 1) / sizeof(ee::Qword)); }

void readNow(const GsRead& r) {
  transferStart(1, r.bitbltbuf, r.trxpos, r.trxreg);
  transferRead(r.dst, size_t(r.bytes));
}

void process(const ee::Qword* e) {
  const uint32_t kind = e[0].w[0], qwc = e[0].w[1];
  if (kind == kGsEntryRead) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(e + 1);
    for (uint32_t i = 0, n = e[0].w[2]; i < n; ++i) {
      GsRead r;
      std::memcpy(&r, bytes + i * sizeof(GsRead), sizeof r);
      readNow(r);
    }
    return;
  }
  const bool masked = e[0].w[2] != 0;
  const uint32_t took = kind == kGsEntryKick ? gifKickNow(e + 1, qwc, 0) : gifTransferNow(int(kind), e + 1, qwc, masked);
  if (took != qwc && s_mismatches.fetch_add(1, std::memory_order_relaxed) == 0)
    std::fprintf(stderr, "gs: the GS thread took %u of %u quadwords queued on path %u\n", took, qwc, kind);
}

void* consumer(void*) {
  const ee::Qword* const q = ring().data();
  uint64_t at = g_done.load();
  for (;;) {
    uint64_t end = g_queued.load(std::memory_order_acquire);
    if (at == end) {
      if (!spinFor(kSpin, [&] { return g_queued.load(std::memory_order_acquire) != at || s_quit.load(); })) {
        s_consumerAsleep.store(1);
        if (g_queued.load() == at && !s_quit.load()) s_consumerAsleep.wait(1);
        s_consumerAsleep.store(0);
      }
      if (g_queued.load(std::memory_order_acquire) == at && s_quit.load()) return nullptr;
      continue;
    }
    const auto t0 = std::chrono::steady_clock::now();
    while (at != end) {
      const uint32_t i = uint32_t(at % kRingQwc);
      const ee::Qword* e = q + i;
      if (e[0].w[0] == kSkip) {
        at += kRingQwc - i;
      } else {
        process(e);
        at += 1 + uint64_t(e[0].w[1]);
      }
      g_done.store(at);
      wakeSender(at);
    }
    s_busyNs.fetch_add(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count()),
                       std::memory_order_relaxed);
  }
}

// The sender's thread ending (and std::exit, before any static object is destroyed) stops the GS
// thread once it has fed everything queued.
pthread_t s_sender;   // the thread that queues now (the last one to start)
struct SenderExit {
  ~SenderExit() {
    if (pthread_equal(s_sender, pthread_self())) gsThreadStop();   // (not when another took over)
  }
};

void start() {
  (void)ring();   // (made before the thread, gone after it)
  s_quit.store(false);
  if (pthread_create(&s_thread, nullptr, &consumer, nullptr) != 0) {
    std::fprintf(stderr, "gs: no GS thread (%s)\n", std::strerror(errno));
    std::abort();
  }
  s_running = true;
}

}  // namespace

namespace gsthread {

void waitIdle() {
  timedSenderWait(g_queued.load(std::memory_order_relaxed), s_stats.syncs);
}

}  // namespace gsthread

namespace {

// Makes the calling thread the sender (what another one queued goes first) and the GS thread run.
void becomeSender() {
  if (!gsthread::t_sender || !pthread_equal(s_sender, pthread_self())) {
    senderWait(g_queued.load());
    gsthread::t_sender = true;
    s_sender = pthread_self();
    static thread_local SenderExit s_exit;
    (void)s_exit;
  }
  if (!s_running) start();
}

// The ring's lines are last read by the GS thread, so every line the sender writes is first a miss
// for ownership, and the store that publishes an entry waits for all of them. The sender asks for
// the lines a little ahead of where it writes (those the GS thread is done with), so that they are
// its own by the time it gets there.
constexpr uint64_t kAheadQwc = 512;   // 8 KB
constexpr uint64_t kLineQwc = 4;

__attribute__((target("prfchw"))) void ownAhead(ee::Qword* q, uint64_t at) {
  const uint64_t to = std::min(at + kAheadQwc, s_doneSeen + kRingQwc);
  uint64_t from = std::max(s_owned, at) & ~(kLineQwc - 1);
  for (; from < to; from += kLineQwc) __builtin_prefetch(q + from % kRingQwc, 1, 3);
  s_owned = std::max(s_owned, from);
}

// Queues one entry, its header's third word `word2` and its data `a` then `b`; returns the position
// after it.
uint64_t queueEntry(uint32_t kind, uint32_t word2, const ee::Qword* a, uint32_t na, const ee::Qword* b, uint32_t nb) {
  ee::Qword* const q = ring().data();
  uint64_t at = g_queued.load(std::memory_order_relaxed);
  const uint32_t n = na + nb, i = uint32_t(at % kRingQwc);
  const uint64_t pad = i + 1 + uint64_t(n) > kRingQwc ? kRingQwc - i : 0;
  const uint64_t end = at + pad + 1 + n;   // the GS thread must be at end - kRingQwc for the room
  // The GS thread's position is looked at again only when the last one seen leaves too little room,
  // so that the line it is stored in is not pulled from its core at every entry.
  if (end - s_doneSeen > kRingQwc && end - (s_doneSeen = g_done.load(std::memory_order_acquire)) > kRingQwc) {
    timedSenderWait(end - kRingQwc, s_stats.fullWaits);
    s_doneSeen = g_done.load(std::memory_order_acquire);
  }
  if (pad) {
    q[i] = ee::Qword{{kSkip, 0, 0, 0}};
    at += pad;
  }
  ee::Qword* e = q + at % kRingQwc;
  e[0] = ee::Qword{{kind, n, word2, 0}};
  if (na) std::memcpy(e + 1, a, size_t(na) * sizeof(ee::Qword));
  if (nb) std::memcpy(e + 1 + na, b, size_t(nb) * sizeof(ee::Qword));
  g_queued.store(at + 1 + n);
  ++s_stats.entries;
  wakeConsumer();
  ownAhead(q, at + 1 + n);
  return at + 1 + n;
}

}  // namespace

void gsThreadQueue(uint32_t kind, bool masked, const ee::Qword* a, uint32_t na, const ee::Qword* b, uint32_t nb) {
  becomeSender();
  if (kind != kGsEntryKick && na > kMaxEntry) {   // a long transfer goes in pieces (never a kick)
    for (uint32_t at = 0; at < na; at += kMaxEntry) gsThreadQueue(kind, masked, a + at, std::min(kMaxEntry, na - at));
    return;
  }
  queueEntry(kind, masked ? 1u : 0u, a, na, b, nb);
}

uint64_t gsReadQueued(const GsRead* reads, uint32_t n) {
  if (!n) return 0;
  if (!gifQueueing()) {
    finish();
    for (uint32_t i = 0; i < n; ++i) readNow(reads[i]);
    return 0;
  }
  becomeSender();
  uint64_t ticket = 0;
  for (uint32_t from = 0; from < n; from += kReadsAtOnce) {
    const uint32_t k = std::min(kReadsAtOnce, n - from);
    ee::Qword data[readQwords(kReadsAtOnce)] = {};
    std::memcpy(data, reads + from, k * sizeof(GsRead));
    ticket = queueEntry(kGsEntryRead, k, data, readQwords(k), nullptr, 0);
    ++s_stats.reads;
  }
  return ticket;
}

void gsReadWait(uint64_t ticket) {
  if (gsReadDone(ticket)) return;
  timedSenderWait(ticket, s_stats.readWaits);
}

void gsThreadStop() {
  if (!s_running) return;
  senderWait(g_queued.load());
  s_quit.store(true);
  s_consumerAsleep.store(0);
  s_consumerAsleep.notify_one();
  pthread_join(s_thread, nullptr);
  s_running = false;
  gsthread::t_sender = false;
}

GsThreadStats gsThreadStats() {
  GsThreadStats s = s_stats;
  s.mismatches = s_mismatches.load(std::memory_order_relaxed);
  s.busyNs = s_busyNs.load(std::memory_order_relaxed);
  return s;
}

}  // namespace gs
