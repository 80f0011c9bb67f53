#include "platform/ee/dma.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/ee/arena.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"
#include "platform/gs/gif.h"
#include "platform/host/faults.h"
#include "platform/host/stage_clock.h"
#include "platform/host/trace.h"

namespace ee {
namespace {

const char *const kChannelName[kDmaChannels] = {"VIF0", "VIF1", "GIF",  "fromIPU", "toIPU",
                                                "SIF0", "SIF1", "SIF2", "fromSPR", "toSPR"};
// A chain that reads this many tags in one go without ending is taken to loop for ever.
constexpr uint32_t kRunawayTags = 1u << 20;
constexpr uint32_t kSprMask = kScratchpadSize - 16;  // 0x3FF0

struct Channel {
  uint32_t chcr, madr, qwc, tadr, asr[2], sadr;
  // Beside the registers: the packet in progress.
  bool inPacket;     // a tag has been read; its QWC quadwords are being moved
  bool lastPacket;   // the chain ends when they are
  bool dataInRing;   // they come from the memory FIFO ring (MADR wraps there)
  uint32_t nextTadr; // where the next tag is read after them
  bool waitingPath3; // the GIF took less than offered: PATH3 is masked
  bool active;       // inside run(): a unit's call-back must not re-enter the channel
  uint64_t busyPolls;
};

struct Controller {
  Channel ch[kDmaChannels];
  uint32_t ctrl, stat, pcr, sqwc, rbsr, rbor, stadr;
  int depth;  // nesting of channel starts
};

Controller s_dmac = {{}, D_CTRL_DMAE, 0, 0, 0, 0, 0, 0, 0};

// Which channel reads the memory FIFO ring: 1, 2, or -1 when none.
int ringReader() {
  switch (s_dmac.ctrl & D_CTRL_MFD_MASK) {
    case D_CTRL_MFD_VIF1: return DMA_VIF1;
    case D_CTRL_MFD_GIF: return DMA_GIF;
    default: return -1;
  }
}

uint32_t ringBase() { return s_dmac.rbor & ~s_dmac.rbsr & 0x7FFFFFF0u; }
uint32_t ringWrap(uint32_t addr) { return ringBase() | (addr & s_dmac.rbsr); }
// Quadwords written into the ring and not yet read, from the reader's position.
uint32_t ringUsed(uint32_t readPos) { return ((s_dmac.ch[DMA_FROM_SPR].madr - readPos) & s_dmac.rbsr) / 16; }
// Quadwords the writer may still add: it never catches up with the reader (equal means empty).
uint32_t ringRoom() {
  const int r = ringReader();
  const uint32_t readPos = r >= 0 ? ringWrap(s_dmac.ch[r].tadr) : ringWrap(s_dmac.ch[DMA_FROM_SPR].madr);
  return s_dmac.rbsr / 16 - ringUsed(readPos);
}

void fail(int c, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void fail(int c, const char *fmt, ...) {
  char msg[256];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(msg, sizeof msg, fmt, ap);
  va_end(ap);
  scePrintf("DMA channel %d (%s): %s; transfer stopped\n", c, kChannelName[c], msg);
  Channel &ch = s_dmac.ch[c];
  ch.chcr &= ~CHCR_STR;
  ch.inPacket = ch.lastPacket = ch.waitingPath3 = false;
  s_dmac.stat |= D_STAT_BEIS | (1u << c);
}

void finish(int c) {
  Channel &ch = s_dmac.ch[c];
  ch.chcr &= ~CHCR_STR;
  ch.inPacket = ch.lastPacket = ch.waitingPath3 = false;
  s_dmac.stat |= 1u << c;
  if (host::traceEnabled()) host::trace("DMA %s end madr=%08x tadr=%08x", kChannelName[c], ch.madr, ch.tadr);
}

// Host address of console address 0: the arena is mapped before the first transfer and stays.
uint8_t *base() {
  static uint8_t *const b = arenaBase();
  return b;
}

// Host address of the longest run (up to qwc quadwords) that starts at a channel's address, with its
// length; null after reporting an address that is not in main memory or the scratchpad.
struct Span {
  Qword *p;
  uint32_t qwc;
};
Span span(int c, uint32_t addr, uint32_t qwc, bool inRing) {
  if (inRing) {
    const uint32_t off = addr & s_dmac.rbsr;
    const uint32_t n = std::min(qwc, (s_dmac.rbsr + 16 - off) / 16);
    const uint32_t a = ringBase() | off;
    if (a >= kScratchpadAddr || !validConsoleRange(a, size_t(n) * 16)) {
      fail(c, "memory FIFO ring at %08x (RBOR %08x) is outside main memory", a, s_dmac.rbor);
      return {nullptr, 0};
    }
    return {reinterpret_cast<Qword *>(base() + a), n};
  }
  if (addr & kDmaSprBit) {
    const uint32_t off = addr & kSprMask;
    return {reinterpret_cast<Qword *>(base() + kScratchpadAddr + off), std::min(qwc, (kScratchpadSize - off) / 16)};
  }
  const uint32_t a = addr & 0x7FFFFFF0u;
  // Main memory itself (the usual case) needs no look at the aliases.
  if (uint64_t(a) + uint64_t(qwc) * 16 > kMainMemorySize &&
      (a >= kScratchpadAddr || !validConsoleRange(a, size_t(qwc) * 16))) {
    fail(c, "address %08x + %u quadwords is outside main memory", addr, qwc);
    return {nullptr, 0};
  }
  return {reinterpret_cast<Qword *>(base() + a), qwc};
}

uint32_t advance(uint32_t addr, uint32_t qwc, bool inRing) {
  if (inRing) return ringWrap(addr + qwc * 16);
  if (addr & kDmaSprBit) return kDmaSprBit | ((addr + qwc * 16) & kSprMask);
  return addr + qwc * 16;
}

// Starts loading the chain's next tag, so that the load overlaps the packet before it (its
// codes and data through the peripheral). A prefetch never faults; an address outside memory is
// left alone, as reading the tag reports it.
void prefetchTag(uint32_t addr) {
  uintptr_t host;
  if (addr & kDmaSprBit)
    host = uintptr_t(base()) + kScratchpadAddr + (addr & kSprMask);
  else if ((addr & 0x7FFFFFF0u) < kMainMemorySize)
    host = uintptr_t(base()) + (addr & 0x7FFFFFF0u);
  else
    return;
  __builtin_prefetch(reinterpret_cast<const void *>(host));
}

Vif *vifOf(int c) { return c == DMA_VIF0 ? &vif0() : c == DMA_VIF1 ? &vif1() : nullptr; }

// Hands n quadwords to the channel's peripheral; returns how many it took.
uint32_t deliver(int c, const Qword *p, uint32_t n) {
  Channel &ch = s_dmac.ch[c];
  if (Vif *vif = vifOf(c)) {
    if (vif->feed(p->w, n * 4)) return n;
    fail(c, "VIF%d stopped at MADR %08x", c, ch.madr);
    return 0;
  }
  if (c == DMA_GIF) {
    const uint32_t k = gs::gifTransfer(gs::GifPath::Path3, p, n);
    ch.waitingPath3 = k < n;
    return k;
  }
  // To scratchpad: SADR wraps inside it.
  for (uint32_t done = 0; done < n;) {
    const uint32_t off = ch.sadr & kSprMask;
    const uint32_t k = std::min(n - done, (kScratchpadSize - off) / 16);
    std::memcpy(scratchpad() + off, p + done, size_t(k) * 16);
    ch.sadr = (ch.sadr + k * 16) & kSprMask;
    done += k;
  }
  return n;
}

enum class Step { Done, Waiting, Stopped };

// Moves the current packet's remaining quadwords.
Step movePacketData(int c) {
  Channel &ch = s_dmac.ch[c];
  while (ch.qwc > 0) {
    uint32_t n = ch.qwc;
    if (ch.dataInRing) {
      n = std::min(n, ringUsed(ringWrap(ch.madr)));
      if (n == 0) return Step::Waiting;
    }
    const Span s = span(c, ch.madr, n, ch.dataInRing);
    if (!s.p) return Step::Stopped;
    const uint32_t k = deliver(c, s.p, s.qwc);
    if (!(ch.chcr & CHCR_STR)) return Step::Stopped;
    ch.madr = advance(ch.madr, k, ch.dataInRing);
    ch.qwc -= k;
    if (k < s.qwc) return Step::Waiting;
  }
  return Step::Done;
}

// Reads the tag at TADR and sets up its packet; false when the channel waits or stopped.
bool readTag(int c) {
  Channel &ch = s_dmac.ch[c];
  const bool ring = c == ringReader();
  const uint32_t at = ring ? ringWrap(ch.tadr) : ch.tadr;
  if (ring && ringUsed(at) == 0) {
    s_dmac.stat |= D_STAT_MEIS;
    return false;
  }
  const Span s = span(c, at, 1, ring);
  if (!s.p) return false;
  const Qword tag = *s.p;
  const uint32_t qwc = tag.w[0] & 0xFFFF, id = (tag.w[0] >> 28) & 7, addr = tag.w[1];
  const uint32_t after = advance(at, 1, ring);
  uint32_t asp = (ch.chcr & CHCR_ASP_MASK) >> CHCR_ASP_SHIFT;
  const bool hasStack = c <= DMA_GIF;

  ch.tadr = at;
  ch.chcr = (ch.chcr & 0xFFFF) | (tag.w[0] & 0xFFFF0000u);
  ch.qwc = qwc;
  ch.lastPacket = false;
  ch.dataInRing = ring;
  ch.madr = after;
  switch (id) {
    case DMA_REFE:
      ch.madr = addr;
      ch.dataInRing = false;
      ch.lastPacket = true;
      ch.nextTadr = after;
      break;
    case DMA_CNT:
      ch.nextTadr = advance(after, qwc, ring);
      break;
    case DMA_REF:
    case DMA_REFS:
      ch.madr = addr;
      ch.dataInRing = false;
      ch.nextTadr = after;
      break;
    case DMA_END:
      ch.lastPacket = true;
      ch.nextTadr = advance(after, qwc, ring);
      break;
    default:  // NEXT, CALL, RET: they move TADR, which in the ring only ever advances
      if (ring) {
        fail(c, "tag %08x %08x at %08x: NEXT, CALL and RET cannot be used in the memory FIFO", tag.w[0],
             tag.w[1], at);
        return false;
      }
      if (id == DMA_NEXT) {
        ch.nextTadr = addr;
      } else if (!hasStack) {
        fail(c, "tag %08x %08x at %08x: CALL and RET need an address stack, which this channel lacks",
             tag.w[0], tag.w[1], at);
        return false;
      } else if (id == DMA_CALL) {
        if (asp >= 2) {
          fail(c, "tag %08x %08x at %08x: CALL nested deeper than two", tag.w[0], tag.w[1], at);
          return false;
        }
        ch.asr[asp++] = advance(after, qwc, false);
        ch.nextTadr = addr;
      } else if (asp > 0) {
        ch.nextTadr = ch.asr[--asp];
      } else {
        ch.lastPacket = true;  // RET with nothing to return to ends the chain
      }
      break;
  }
  if ((tag.w[0] & 0x80000000u) && (ch.chcr & CHCR_TIE)) ch.lastPacket = true;
  if (!ch.lastPacket && !ring) prefetchTag(ch.nextTadr);
  ch.chcr = (ch.chcr & ~CHCR_ASP_MASK) | (asp << CHCR_ASP_SHIFT);
  ch.inPacket = true;

  if (ch.chcr & CHCR_TTE) {
    if (Vif *vif = vifOf(c); vif && !vif->feedTag(&tag.w[2])) {
      fail(c, "VIF%d stopped at the tag at %08x", c, at);
      return false;
    }
  }
  return true;
}

// Runs a started channel until it ends or has to wait.
void run(int c) {
  host::StageScope stage(host::Stage::Dma);
  Channel &ch = s_dmac.ch[c];
  if (ch.active || !(ch.chcr & CHCR_STR)) return;
  ch.active = true;
  const bool chain = (ch.chcr & CHCR_MOD_MASK) == CHCR_MOD_CHAIN;
  for (uint32_t tags = 0;;) {
    if (movePacketData(c) != Step::Done) break;
    if (!chain || ch.lastPacket) {
      finish(c);
      break;
    }
    if (ch.inPacket) {
      ch.tadr = ch.nextTadr;
      ch.inPacket = false;
    }
    if (++tags > kRunawayTags) {
      fail(c, "runaway chain: %u tags without an end (TADR %08x)", kRunawayTags, ch.tadr);
      break;
    }
    if (!readTag(c)) break;
  }
  ch.active = false;
}

// From scratchpad: SADR (wrapping in the scratchpad) to MADR, or into the memory FIFO ring, where the
// reader takes what arrives as it arrives and the writer waits while the ring is full.
void runFromScratchpad() {
  host::StageScope stage(host::Stage::Dma);
  Channel &ch = s_dmac.ch[DMA_FROM_SPR];
  if (ch.active) return;
  ch.active = true;
  while (ch.qwc > 0) {
    const int reader = ringReader();
    uint32_t n = ch.qwc;
    if (reader >= 0) {
      n = std::min(n, ringRoom());
      if (n == 0) {
        run(reader);
        n = std::min(ch.qwc, ringRoom());
        if (n == 0) break;  // full: waits for the reader
      }
    }
    const uint32_t off = ch.sadr & kSprMask;
    n = std::min(n, (kScratchpadSize - off) / 16);
    const Span s = span(DMA_FROM_SPR, ch.madr, n, reader >= 0);
    if (!s.p) break;
    std::memcpy(s.p, scratchpad() + off, size_t(s.qwc) * 16);
    ch.sadr = (ch.sadr + s.qwc * 16) & kSprMask;
    ch.madr = advance(ch.madr, s.qwc, reader >= 0);
    ch.qwc -= s.qwc;
    if (reader >= 0) run(reader);
  }
  if (ch.qwc == 0 && (ch.chcr & CHCR_STR)) finish(DMA_FROM_SPR);
  ch.active = false;
}

// Channels that wait on one another go on while any of them can.
void settle() {
  for (bool progress = true; progress;) {
    progress = false;
    Channel &gif = s_dmac.ch[DMA_GIF];
    if ((gif.chcr & CHCR_STR) && gif.waitingPath3 && !gs::gifPath3Masked()) {
      const uint32_t madr = gif.madr, qwc = gif.qwc;
      gif.waitingPath3 = false;
      run(DMA_GIF);
      progress |= gif.madr != madr || gif.qwc != qwc || !(gif.chcr & CHCR_STR);
    }
    Channel &spr = s_dmac.ch[DMA_FROM_SPR];
    if ((spr.chcr & CHCR_STR) && spr.qwc && ringReader() >= 0) {
      const uint32_t before = spr.qwc;
      runFromScratchpad();
      progress |= spr.qwc != before;
    }
  }
}

bool checkStart(int c) {
  const Channel &ch = s_dmac.ch[c];
  const uint32_t mod = ch.chcr & CHCR_MOD_MASK;
  if (c > DMA_GIF && c < DMA_FROM_SPR) {
    fail(c, "this channel is not emulated");
    return false;
  }
  if (mod != 0 && mod != CHCR_MOD_CHAIN) {
    fail(c, "CHCR %08x: interleave mode is not supported", ch.chcr);
    return false;
  }
  if (c == DMA_FROM_SPR && mod != 0) {
    fail(c, "CHCR %08x: destination chain mode is not supported", ch.chcr);
    return false;
  }
  if (c == DMA_VIF1 && !(ch.chcr & CHCR_DIR)) {
    fail(c, "CHCR %08x: transfers from VIF1 to memory are not supported", ch.chcr);
    return false;
  }
  return true;
}

void start(int c) {
  Channel &ch = s_dmac.ch[c];
  if (host::traceEnabled())
    host::trace("DMA %s start chcr=%08x madr=%08x qwc=%u tadr=%08x sadr=%04x", kChannelName[c], ch.chcr, ch.madr,
                ch.qwc, ch.tadr, ch.sadr);
  static const char *const kNumber[kDmaChannels] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  ch.busyPolls = host::faults().value("dma", {"busy", kNumber[c]}, 0);
  ch.waitingPath3 = false;
  if (!checkStart(c)) return;
  if (!ch.inPacket) {
    ch.dataInRing = false;
    // A chain started with data left moves that first, then reads the tag at TADR.
    if ((ch.chcr & CHCR_MOD_MASK) == CHCR_MOD_CHAIN && ch.qwc > 0) {
      const uint32_t id = (ch.chcr >> 28) & 7;
      ch.inPacket = true;
      ch.nextTadr = ch.tadr;
      ch.lastPacket = id == DMA_END || id == DMA_REFE;
    }
  }
  ++s_dmac.depth;
  if (c == DMA_FROM_SPR)
    runFromScratchpad();
  else
    run(c);
  if (--s_dmac.depth == 0) settle();
}

// A transfer held by an injected "busy" fault still reads as running.
bool heldBusy(int c) {
  Channel &ch = s_dmac.ch[c];
  if (!ch.busyPolls) return false;
  --ch.busyPolls;
  return true;
}

// The channel whose register block holds each 1 KB of the channels' range (every block starts on
// one), or -1.
constexpr uint32_t kChannelsFrom = 0x10008000, kChannelsEnd = 0x1000E000;
constexpr auto kChannelAt = [] {
  std::array<int8_t, (kChannelsEnd - kChannelsFrom) / 0x400> t{};
  for (auto &c : t) c = -1;
  for (int c = 0; c < kDmaChannels; ++c) t[(kDmaChannelBase[c] - kChannelsFrom) / 0x400] = int8_t(c);
  return t;
}();

static_assert([] {
  for (uint32_t b : kDmaChannelBase)
    if (b % 0x400 || b < kChannelsFrom || b >= kChannelsEnd) return false;
  return true;
}());

int channelOf(uint32_t addr, uint32_t &offset) {
  if (addr - kChannelsFrom >= kChannelsEnd - kChannelsFrom || (addr & 0x300)) return -1;
  const int c = kChannelAt[(addr - kChannelsFrom) / 0x400];
  if (c >= 0) offset = addr - kDmaChannelBase[c];
  return c;
}

uint32_t readDmaReg(uint32_t addr) {
  switch (addr) {
    case D_CTRL: return s_dmac.ctrl;
    case D_STAT: {
      uint32_t stat = s_dmac.stat;
      for (int c = 0; c < kDmaChannels; ++c)
        if (s_dmac.ch[c].busyPolls) stat &= ~(1u << c);
      return stat;
    }
    case D_PCR: return s_dmac.pcr;
    case D_SQWC: return s_dmac.sqwc;
    case D_RBSR: return s_dmac.rbsr;
    case D_RBOR: return s_dmac.rbor;
    case D_STADR: return s_dmac.stadr;
  }
  uint32_t offset = 0;
  const int c = channelOf(addr, offset);
  if (c < 0) return 0;
  const Channel &ch = s_dmac.ch[c];
  switch (offset) {
    case Dn_CHCR: return heldBusy(c) ? ch.chcr | CHCR_STR : ch.chcr;
    case Dn_MADR: return ch.madr;
    case Dn_QWC: return ch.qwc;
    case Dn_TADR: return ch.tadr;
    case Dn_ASR0: return ch.asr[0];
    case Dn_ASR1: return ch.asr[1];
    case Dn_SADR: return ch.sadr;
  }
  return 0;
}

void writeDmaReg(uint32_t addr, uint32_t value) {
  switch (addr) {
    case D_CTRL: s_dmac.ctrl = value; return;
    case D_STAT:
      s_dmac.stat = ((s_dmac.stat & ~value) & 0xFFFF) | ((s_dmac.stat ^ value) & 0xFFFF0000u);
      return;
    case D_PCR: s_dmac.pcr = value; return;
    case D_SQWC: s_dmac.sqwc = value; return;
    case D_RBSR: s_dmac.rbsr = value & 0x7FFFFFF0u; return;
    case D_RBOR: s_dmac.rbor = value & 0x7FFFFFF0u; return;
    case D_STADR: s_dmac.stadr = value; return;
  }
  uint32_t offset = 0;
  const int c = channelOf(addr, offset);
  if (c < 0) return;
  Channel &ch = s_dmac.ch[c];
  switch (offset) {
    case Dn_CHCR: {
      const bool wasStarted = ch.chcr & CHCR_STR;
      ch.chcr = value;
      if (!wasStarted && (value & CHCR_STR)) start(c);
      return;
    }
    case Dn_MADR: ch.madr = value & 0xFFFFFFF0u; return;
    case Dn_QWC: ch.qwc = value & 0xFFFF; return;
    case Dn_TADR: ch.tadr = value & 0xFFFFFFF0u; return;
    case Dn_ASR0: ch.asr[0] = value & 0xFFFFFFF0u; return;
    case Dn_ASR1: ch.asr[1] = value & 0xFFFFFFF0u; return;
    case Dn_SADR: ch.sadr = value & kSprMask; return;
  }
}

const HwRegisterRange s_channelRegisters(0x10008000, 0x5500, readDmaReg, writeDmaReg);
const HwRegisterRange s_controllerRegisters(D_CTRL, 0x70, readDmaReg, writeDmaReg);

}  // namespace

bool cpCond0() {
  for (int c = 0; c < kDmaChannels; ++c) {
    if (!(s_dmac.pcr & (1u << c))) continue;
    if (heldBusy(c) || !(s_dmac.stat & (1u << c))) return false;
  }
  return true;
}

void dmacReset() { s_dmac = Controller{{}, D_CTRL_DMAE, 0, 0, 0, 0, 0, 0, 0}; }

void dmacPath3Opened() {
  Channel &gif = s_dmac.ch[DMA_GIF];
  if (!(gif.chcr & CHCR_STR) || !gif.waitingPath3 || gif.active) return;
  // One GIF packet goes through each time PATH3 opens: its first quadword with the mask off, the
  // rest with it on again, so that the GIF stops at the packet's end.
  const Span s = span(DMA_GIF, gif.madr, 1, gif.dataInRing);
  if (!s.p) return;
  const uint32_t k = gs::gifTransfer(gs::GifPath::Path3, s.p, 1);
  gif.madr = advance(gif.madr, k, gif.dataInRing);
  gif.qwc -= k;
  gif.waitingPath3 = false;
  gs::gifSetMaskPath3(true);
  run(DMA_GIF);
  gs::gifSetMaskPath3(false);
}

}  // namespace ee
