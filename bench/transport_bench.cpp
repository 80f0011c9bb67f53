// Throughput of the graphics transport, in quadwords a second: DMA chains, VIF UNPACK and the GIF's
// PACKED decoding on PATH3.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"

namespace {

// A chain of `packets` CNT packets of `qwc` quadwords each, then END; the data quadwords are left to
// the caller (filled with `fill`).
struct Chain {
  ee::Qword *q;
  uint32_t packets, qwc;
  Chain(uint32_t packets_, uint32_t qwc_, uint32_t code0, uint32_t code1, ee::Qword fill)
      : packets(packets_), qwc(qwc_) {
    q = static_cast<ee::Qword *>(ee::eeMemalign(64, size_t(packets) * (qwc + 1) * 16 + 16));
    for (uint32_t p = 0; p < packets; ++p) {
      ee::Qword *t = q + p * (qwc + 1);
      *t = ee::dmaTagQword(ee::DMA_CNT, qwc, 0, code0, code1);
      for (uint32_t i = 1; i <= qwc; ++i) t[i] = fill;
    }
    q[packets * (qwc + 1)] = ee::dmaTagQword(ee::DMA_END, 0);
  }
  ~Chain() { ee::eeFree(q); }
  uint32_t dataQwc() const { return packets * qwc; }
};

void run(int channel, const Chain &c, bool tagTransfer) {
  const uint32_t base = ee::kDmaChannelBase[channel];
  ee::hwWrite32(base + ee::Dn_QWC, 0);
  ee::hwWrite32(base + ee::Dn_TADR, ee::consoleAddr(c.q));
  ee::hwWrite32(base + ee::Dn_CHCR,
                ee::CHCR_STR | ee::CHCR_MOD_CHAIN | ee::CHCR_DIR | (tagTransfer ? ee::CHCR_TTE : 0));
}

void reset() {
  ee::dmacReset();
  ee::vif1().reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
}

// Headless drawing with the GS thread on, from a reset transport, for a benchmark's lifetime; the
// settings as they were afterwards.
struct GsThreadOn {
  host::Settings saved = host::settings();
  GsThreadOn() {
    host::Settings &settings = host::mutableSettings();
    settings.headless = true;
    settings.pictures = true;
    settings.gsThread = true;
    reset();
    gs::reset();
  }
  ~GsThreadOn() { host::mutableSettings() = saved; }
};

// DMA alone: a chain into the scratchpad (64 packets of 200 quadwords).
void BM_DmaChainToScratchpad(benchmark::State &state) {
  reset();
  Chain c(64, 200, 0, 0, ee::Qword{{1, 2, 3, 4}});
  for (auto _ : state) {
    ee::hwWrite32(ee::kDmaChannelBase[ee::DMA_TO_SPR] + ee::Dn_SADR, 0);
    run(ee::DMA_TO_SPR, c, false);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.dataQwc());
  state.SetBytesProcessed(int64_t(state.iterations()) * c.dataQwc() * 16);
}
BENCHMARK(BM_DmaChainToScratchpad);

// VIF1 UNPACK through DMA: packets of one UNPACK of 256 vectors (the argument selects the format).
void BM_VifUnpack(benchmark::State &state) {
  reset();
  const uint32_t format = uint32_t(state.range(0));
  const bool masked = state.range(1) != 0;
  const uint32_t words = 256 * ((format >> 2) + 1) * (4 >> (format & 3)) / 4;  // 32- and 16-bit formats
  const uint32_t qwc = (words + 3) / 4;
  Chain c(32, qwc, ee::vifCode(ee::VIF_STCYCL, 0, 0x0404), ee::vifUnpack(format, 0, 0, masked), ee::Qword{{0x3F800000, 0x40000000, 0x40400000, 0x3F800000}});
  std::vector<uint32_t> setup = {ee::vifCode(ee::VIF_STMASK), 0x40404040, ee::vifCode(ee::VIF_STROW), 0, 0, 0x3F800000, 0x3F800000};
  ee::vif1().feed(setup.data(), uint32_t(setup.size()));
  for (auto _ : state) run(ee::DMA_VIF1, c, true);
  // Quadwords written to VU1 memory.
  state.SetItemsProcessed(int64_t(state.iterations()) * 32 * 256);
  state.SetBytesProcessed(int64_t(state.iterations()) * c.dataQwc() * 16);
}
BENCHMARK(BM_VifUnpack)
    ->ArgNames({"format", "masked"})
    ->Args({int(ee::UNPACK_V4_32), 0})
    ->Args({int(ee::UNPACK_V3_32), 1})
    ->Args({int(ee::UNPACK_V2_32), 1})
    ->Args({int(ee::UNPACK_V4_16), 0});

// The GIF channel with PACKED packets of ST, RGBAQ and UV (register writes that start no drawing):
// each DMA packet is one GIF packet of 100 loops.
void BM_GifPackedPath3(benchmark::State &state) {
  reset();
  const uint32_t loops = 100, qwc = 1 + 3 * loops;
  Chain c(16, qwc, 0, 0, ee::Qword{{0x3F000000, 0x3F000000, 0x3F800000, 0}});
  const uint64_t regs = uint64_t(gs::GIF_REG_ST) | uint64_t(gs::GIF_REG_RGBAQ) << 4 | uint64_t(gs::GIF_REG_UV) << 8;
  for (uint32_t p = 0; p < c.packets; ++p) c.q[p * (qwc + 1) + 1] = gs::makeGifTag(loops, true, false, 0, gs::GIF_PACKED, 3, regs);
  for (auto _ : state) run(ee::DMA_GIF, c, false);
  state.SetItemsProcessed(int64_t(state.iterations()) * c.dataQwc());
  state.SetBytesProcessed(int64_t(state.iterations()) * c.dataQwc() * 16);
}
BENCHMARK(BM_GifPackedPath3);

// The sender's side of the GS thread: XGKICKs of a packet of PACKED ST, RGBAQ and UV from VU1 memory
// (the argument: its loops), each after some work of the sender's own, as the VU1 programs' output is
// queued for the GS thread. Timed: the sender's queueing of 256 kicks (without the wait for the GS
// thread to take them, which comes after each round).
void BM_GsThreadKick(benchmark::State &state) {
  const GsThreadOn gsThread;
  const uint32_t loops = uint32_t(state.range(0)), qwc = 1 + 3 * loops;
  std::vector<ee::Qword> mem(1024, ee::Qword{{0x3F000000, 0x3F000000, 0x3F800000, 0}});
  const uint64_t regs = uint64_t(gs::GIF_REG_ST) | uint64_t(gs::GIF_REG_RGBAQ) << 4 | uint64_t(gs::GIF_REG_UV) << 8;
  mem[0] = gs::makeGifTag(loops, true, false, 0, gs::GIF_PACKED, 3, regs);
  uint32_t work = 1;
  for (auto _ : state) {
    for (int k = 0; k < 256; ++k) {
      for (int i = 0; i < 200; ++i) work = work * 1664525u + 1013904223u;
      benchmark::DoNotOptimize(work);
      gs::gifKick(mem.data(), uint32_t(mem.size()), 0);
    }
    state.PauseTiming();
    gs::finish();
    state.ResumeTiming();
  }
  gs::finish();
  state.SetItemsProcessed(int64_t(state.iterations()) * 256 * qwc);
  state.SetBytesProcessed(int64_t(state.iterations()) * 256 * qwc * 16);
}
BENCHMARK(BM_GsThreadKick)->Arg(20)->Arg(60)->Arg(120);

// The sender's side of the GS thread for image uploads on PATH3, as texture pages go to the GS: each
// packet sets up a host-to-local transfer of a 64-pixel wide CT32 rectangle of `kb` KB and carries its
// IMAGE data. The packets lie one after another in 64 MB, more than the host's caches, and each round
// takes the next 1 MB of them, so that the data is cold when it is queued. Timed: the sender's
// queueing of the round (the wait for the GS thread to take it comes after), or with `drained` the
// round until the GS thread has made the transfers.
void BM_GsThreadUpload(benchmark::State &state) {
  const GsThreadOn gsThread;
  const uint32_t kb = uint32_t(state.range(0)), rows = kb * 4, imageQwc = kb * 64;
  const bool drained = state.range(1) != 0;
  const uint32_t packetQwc = 1 + 4 + 1 + imageQwc, perRound = (1u << 16) / packetQwc;
  const size_t packets = (size_t(64) << 16) / packetQwc;
  std::vector<ee::Qword> mem(packets * packetQwc);
  for (size_t p = 0; p < packets; ++p) {
    ee::Qword *q = mem.data() + p * packetQwc;
    q[0] = gs::makeGifTag(4, false, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
    q[1] = gs::makeAd(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, uint32_t(p % 16) * 256, 1, gs::PSMCT32));
    q[2] = gs::makeAd(gs::TRXPOS, gs::makeTrxpos(0, 0, 0, 0));
    q[3] = gs::makeAd(gs::TRXREG, gs::makeTrxreg(64, rows));
    q[4] = gs::makeAd(gs::TRXDIR, 0);
    q[5] = gs::makeGifTag(imageQwc, true, false, 0, gs::GIF_IMAGE, 0, 0);
    for (uint32_t i = 0; i < imageQwc; ++i) q[6 + i] = ee::Qword{{uint32_t(p), i, uint32_t(p * i), 0}};
  }
  size_t next = 0;
  for (auto _ : state) {
    for (uint32_t k = 0; k < perRound; ++k, next = (next + 1) % packets)
      gs::gifTransfer(gs::GifPath::Path3, mem.data() + next * packetQwc, packetQwc);
    if (drained) {
      gs::finish();
      continue;
    }
    state.PauseTiming();
    gs::finish();
    state.ResumeTiming();
  }
  gs::finish();
  state.SetBytesProcessed(int64_t(state.iterations()) * perRound * packetQwc * 16);
}
BENCHMARK(BM_GsThreadUpload)->ArgNames({"kb", "drained"})->ArgsProduct({{16, 64}, {0, 1}});

}  // namespace
