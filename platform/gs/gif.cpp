// GIF tag decoding for the three paths.
#include "platform/gs/gif.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/gs/gs.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"
#include "platform/host/stage_clock.h"

namespace gs {
namespace {

// Where one path stands inside its current packet.
using PackedLoops = void (*)(const ee::Qword* data, uint32_t loops);

// What a tag's FLG, NREG and REGS fields decode to. Packets repeat one layout (strip after strip), so
// a path decodes it again only when it changes.
struct TagLayout {
  uint32_t flgNreg = ~0u;       // the tag's bits 58-63 ...
  uint64_t regs = 0;            // ... and 64-127 that this was decoded from
  uint8_t desc[16] = {};        // the register descriptors
  PackedLoops loops = nullptr;  // a PACKED tag of a common register sequence: its whole loops at once
};

struct PathState {
  GifTag tag{};
  TagLayout layout;
  bool inTag = false;      // a tag's data is being consumed
  bool inPacket = false;   // a tag without EOP has finished; the packet goes on with the next tag
  uint32_t loopsLeft = 0;
  uint32_t regIndex = 0;   // next register descriptor
  uint64_t wordsLeft = 0;  // REGLIST: 64-bit words still to come in this tag
};

PathState s_path[4];
bool s_maskPath3 = false;   // as the path being fed saw MSKPATH3 (the GS side's copy)
uint32_t s_packedQ = 0x3F800000;   // Q from the last PACKED ST, used by the next PACKED RGBAQ (1.0)
GifObserver* s_observer = nullptr;

void gsWrite(uint8_t reg, uint64_t value) {
  if (s_observer) s_observer->gsWrite(reg, value);
  feedRegister(reg, value);
}

uint64_t lo64(const ee::Qword& q) { return uint64_t(q.w[0]) | (uint64_t(q.w[1]) << 32); }
uint64_t hi64(const ee::Qword& q) { return uint64_t(q.w[2]) | (uint64_t(q.w[3]) << 32); }

// One PACKED quadword for register descriptor `desc`.
void packedWrite(uint32_t desc, const ee::Qword& q) {
  const uint32_t* w = q.w;
  switch (desc) {
    case GIF_REG_PRIM:
      gsWrite(PRIM, w[0] & 0x7FF);
      break;
    case GIF_REG_RGBAQ:
      gsWrite(RGBAQ, packedRgbaq(w, s_packedQ));
      break;
    case GIF_REG_ST:
      s_packedQ = w[2];
      gsWrite(ST, packedSt(w));
      break;
    case GIF_REG_UV:
      gsWrite(UV, packedUv(w));
      break;
    case GIF_REG_XYZF2:
      gsWrite(packedAdc(w) ? XYZF3 : XYZF2, packedXyzf(w));
      break;
    case GIF_REG_XYZ2:
      gsWrite(packedAdc(w) ? XYZ3 : XYZ2, packedXyz(w));
      break;
    case GIF_REG_FOG:
      gsWrite(FOG, uint64_t((w[3] >> 4) & 0xFF) << 56);
      break;
    case GIF_REG_XYZF3:
      gsWrite(XYZF3, packedXyzf(w));
      break;
    case GIF_REG_XYZ3:
      gsWrite(XYZ3, packedXyz(w));
      break;
    case GIF_REG_AD:
      gsWrite(uint8_t(w[2] & 0xFF), lo64(q));
      break;
    case GIF_REG_NOP:
    case 0xB:
      break;
    default:   // TEX0_1/2, CLAMP_1/2: the low 64 bits as they are
      gsWrite(uint8_t(desc), lo64(q));
      break;
  }
}

// `loops` whole loops of a PACKED tag of A+D descriptors alone, straight to the registers (no
// observer is set when these run).
void adLoops(const ee::Qword* q, uint32_t loops) { feedAdWrites(q, loops); }

// `loops` whole loops of a PACKED tag whose descriptors are D..., a vertex each, straight into the
// vertex queue.
template <uint32_t... D>
void packedLoops(const ee::Qword* q, uint32_t loops) {
  feedPackedVertices<D...>(q, loops, s_packedQ);
}
// The same for a tag whose descriptors give D... twice: two vertices a loop.
template <uint32_t... D>
void pairedLoops(const ee::Qword* q, uint32_t loops) {
  feedPackedVertices<D...>(q, 2 * loops, s_packedQ);
}

struct PackedSequence {
  uint32_t nreg;
  uint64_t regs;
  PackedLoops loops;
};
constexpr uint64_t seq(uint32_t a, uint32_t b = 0, uint32_t c = 0) { return a | b << 4 | uint64_t(c) << 8; }
constexpr uint64_t twice(uint64_t s) { return s | s << 12; }
const PackedSequence kPackedSequences[] = {
    {1, GIF_REG_AD, adLoops},
    {1, GIF_REG_XYZF2, packedLoops<GIF_REG_XYZF2>},
    {1, GIF_REG_XYZ2, packedLoops<GIF_REG_XYZ2>},
    {6, twice(seq(GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZF2)), pairedLoops<GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZF2>},
    {6, twice(seq(GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZF2)), pairedLoops<GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZF2>},
    {3, seq(GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZF2), packedLoops<GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZF2>},
    {3, seq(GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZ2), packedLoops<GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZ2>},
    {3, seq(GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZF2), packedLoops<GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZF2>},
    {3, seq(GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZ2), packedLoops<GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZ2>},
    {2, seq(GIF_REG_RGBAQ, GIF_REG_XYZF2), packedLoops<GIF_REG_RGBAQ, GIF_REG_XYZF2>},
    {2, seq(GIF_REG_RGBAQ, GIF_REG_XYZ2), packedLoops<GIF_REG_RGBAQ, GIF_REG_XYZ2>},
    {2, seq(GIF_REG_ST, GIF_REG_XYZF2), packedLoops<GIF_REG_ST, GIF_REG_XYZF2>},
    {2, seq(GIF_REG_ST, GIF_REG_XYZ2), packedLoops<GIF_REG_ST, GIF_REG_XYZ2>},
    {2, seq(GIF_REG_UV, GIF_REG_XYZF2), packedLoops<GIF_REG_UV, GIF_REG_XYZF2>},
    {2, seq(GIF_REG_UV, GIF_REG_XYZ2), packedLoops<GIF_REG_UV, GIF_REG_XYZ2>},
};

PackedLoops packedLoopsFor(const GifTag& tag) {
  const uint64_t regs = tag.nreg == 16 ? tag.regs : tag.regs & ((uint64_t(1) << 4 * tag.nreg) - 1);
  for (const PackedSequence& s : kPackedSequences)
    if (s.nreg == tag.nreg && s.regs == regs) return s.loops;
  return nullptr;
}

// Starts the tag in `q`; returns false when it carries no data (the tag is then complete).
bool beginTag(PathState& p, const ee::Qword& q) {
  p.tag = decodeGifTag(q);
  p.loopsLeft = p.tag.nloop;
  p.regIndex = 0;
  p.wordsLeft = uint64_t(p.tag.nloop) * p.tag.nreg;
  TagLayout& l = p.layout;
  if (q.w[1] >> 26 != l.flgNreg || p.tag.regs != l.regs) {
    for (uint32_t r = 0; r < p.tag.nreg; ++r) l.desc[r] = uint8_t(p.tag.regs >> (4 * r) & 0xF);
    l.loops = p.tag.flg == GIF_PACKED ? packedLoopsFor(p.tag) : nullptr;
    l.flgNreg = q.w[1] >> 26;
    l.regs = p.tag.regs;
  }
  if (p.tag.pre && p.tag.flg != GIF_IMAGE && p.tag.flg != 3) gsWrite(PRIM, p.tag.prim);
  p.inTag = p.tag.nloop != 0;
  return p.inTag;
}

void endTag(PathState& p) {
  p.inTag = false;
  p.inPacket = !p.tag.eop;
}

// Feeds quadwords to path `p`. With `stopAtPacketEnd`, returns right after a packet's last tag
// completes. With `maskable`, refuses to start a new packet while PATH3 is masked.
uint32_t feed(PathState& p, const ee::Qword* data, uint32_t qwc, bool stopAtPacketEnd, bool maskable,
              bool* packetEnded) {
  uint32_t i = 0;
  while (i < qwc) {
    if (!p.inTag) {
      if (!p.inPacket && maskable && s_maskPath3) break;
      if (!beginTag(p, data[i++])) {
        endTag(p);
        if (!p.inPacket && (stopAtPacketEnd || (maskable && s_maskPath3))) {
          if (packetEnded) *packetEnded = true;
          return i;
        }
      }
      continue;
    }
    switch (p.tag.flg) {
      case GIF_PACKED:
        if (p.layout.loops && p.regIndex == 0 && !s_observer) {
          const uint32_t loops = std::min(p.loopsLeft, (qwc - i) / p.tag.nreg);
          if (loops) {
            p.layout.loops(data + i, loops);
            i += loops * p.tag.nreg;
            p.loopsLeft -= loops;
            break;
          }
        }
        packedWrite(p.layout.desc[p.regIndex], data[i++]);
        if (++p.regIndex == p.tag.nreg) {
          p.regIndex = 0;
          --p.loopsLeft;
        }
        break;
      case GIF_REGLIST: {
        const ee::Qword& q = data[i++];
        for (int half = 0; half < 2 && p.wordsLeft; ++half) {
          const uint32_t desc = p.layout.desc[p.regIndex];
          // A+D and NOP have no register of their own in this mode.
          if (desc != GIF_REG_AD && desc != GIF_REG_NOP) gsWrite(uint8_t(desc), half ? hi64(q) : lo64(q));
          p.regIndex = (p.regIndex + 1) % p.tag.nreg;
          --p.wordsLeft;
        }
        p.loopsLeft = p.wordsLeft ? 1 : 0;
        break;
      }
      default: {   // IMAGE (FLG 3 behaves as IMAGE)
        uint32_t n = std::min(p.loopsLeft, qwc - i);
        if (s_observer) s_observer->gsImage(data + i, n);
        writeImage(data + i, n);
        i += n;
        p.loopsLeft -= n;
        break;
      }
    }
    if (p.loopsLeft == 0) {
      endTag(p);
      if (!p.inPacket && (stopAtPacketEnd || (maskable && s_maskPath3))) {
        if (packetEnded) *packetEnded = true;
        return i;
      }
    }
  }
  return i;
}

// The sender's side of the paths: where each stands in its tags, known from the tags alone. It takes
// the same steps as the GS side's PathState (whose registers and data it never needs), so that the
// quadwords a path takes are known without waiting for the GS thread.
struct PathWalk {
  bool inTag = false, inPacket = false, eop = false;
  uint64_t left = 0;   // data quadwords of the current tag still to come
};

PathWalk s_walk[4];
bool s_mask = false;      // MSKPATH3 as VIF1 last set it
bool s_queued = false;    // the paths go through the GS thread (s_walk is current)

uint64_t tagQwords(const GifTag& t) {
  switch (t.flg) {
    case GIF_PACKED: return uint64_t(t.nloop) * t.nreg;
    case GIF_REGLIST: return (uint64_t(t.nloop) * t.nreg + 1) / 2;
    default: return t.nloop;
  }
}

// What `feed` takes of `data`, and the state it leaves, without feeding anything.
uint32_t walk(PathWalk& w, const ee::Qword* data, uint32_t qwc, bool stopAtPacketEnd, bool masked,
              bool* packetEnded) {
  uint32_t i = 0;
  while (i < qwc) {
    if (!w.inTag) {
      if (!w.inPacket && masked) break;
      const GifTag t = decodeGifTag(data[i++]);
      w.eop = t.eop;
      w.left = tagQwords(t);
      w.inTag = t.nloop != 0;
    } else {
      const uint32_t n = uint32_t(std::min<uint64_t>(w.left, qwc - i));
      i += n;
      w.left -= n;
      w.inTag = w.left != 0;
    }
    if (!w.inTag) {
      w.inPacket = !w.eop;
      if (!w.inPacket && (stopAtPacketEnd || masked)) {
        if (packetEnded) *packetEnded = true;
        return i;
      }
    }
  }
  return i;
}

// The sender's view of a GS side path (the GS thread idle).
PathWalk walkOf(const PathState& p) {
  PathWalk w;
  w.inTag = p.inTag;
  w.inPacket = p.inPacket;
  w.eop = p.tag.eop;
  if (p.inTag)
    w.left = p.tag.flg == GIF_PACKED    ? uint64_t(p.loopsLeft) * p.tag.nreg - p.regIndex
             : p.tag.flg == GIF_REGLIST ? (p.wordsLeft + 1) / 2
                                        : p.loopsLeft;
  return w;
}

// Whether GIF input goes through the GS thread now: asked for, drawn, without a window (whose
// pictures are shown from the sending thread) and without an observer (which sees every write as it
// happens). On a change the GS side goes idle first, and the sender's view starts from its paths.
bool queueing() {
  static const host::Settings* const settings = &host::settings();
  const bool q = settings->gsThread && settings->pictures && settings->headless && !s_observer;
  if (q != s_queued) [[unlikely]] {
    gsThreadSync();
    if (q)
      for (int i = 0; i < 4; ++i) s_walk[i] = walkOf(s_path[i]);
    s_queued = q;
  }
  return q;
}

}  // namespace

GifTag decodeGifTag(const ee::Qword& q) {
  uint64_t lo = lo64(q);
  GifTag t;
  t.nloop = uint32_t(lo & 0x7FFF);
  t.eop = (lo >> 15) & 1;
  t.pre = (lo >> 46) & 1;
  t.prim = uint32_t((lo >> 47) & 0x7FF);
  t.flg = uint32_t((lo >> 58) & 3);
  t.nreg = uint32_t(lo >> 60);
  if (t.nreg == 0) t.nreg = 16;
  t.regs = hi64(q);
  return t;
}

uint32_t gifTransfer(GifPath path, const ee::Qword* data, uint32_t qwc) {
  host::StageScope stage(host::Stage::GifSetup);
  int index = int(path);
  if (index < 1 || index > 3 || (!data && qwc)) return 0;
  const bool masked = path == GifPath::Path3 && s_mask;
  if (queueing()) {
    const uint32_t n = walk(s_walk[index], data, qwc, false, masked, nullptr);
    if (n) gsThreadQueue(uint32_t(index), masked, data, n);
    return n;
  }
  gsThreadSync();
  // Without pictures the GS draws nothing and keeps no memory: the paths take everything at once.
  if (!host::settings().pictures && !s_observer) return qwc;
  return gifTransferNow(index, data, qwc, masked);
}

namespace {

// Takes an XGKICK packet from VU1 memory at `addr`, wrapping at its end: `take(at, run, &ended)`
// consumes up to `run` quadwords at `at` and says whether the packet ended. A packet never needs
// more than the whole memory; the walk stops there rather than loop on a missing EOP.
template <class Take>
uint32_t kickPacket(uint32_t memQwc, uint32_t addr, bool& ended, Take take) {
  uint32_t total = 0;
  while (!ended && total < memQwc) {
    const uint32_t n = take(addr, std::min(memQwc - addr, memQwc - total), &ended);
    total += n;
    addr = (addr + n) % memQwc;
  }
  return total;
}

}  // namespace

bool gifQueueing() { return queueing(); }

uint32_t gifTransferNow(int path, const ee::Qword* data, uint32_t qwc, bool masked) {
  s_maskPath3 = masked;
  return feed(s_path[path], data, qwc, false, path == int(GifPath::Path3), nullptr);
}

uint32_t gifKick(const ee::Qword* vu1Mem, uint32_t memQwc, uint32_t addr) {
  if (!vu1Mem || memQwc == 0) return 0;
  host::StageScope stage(host::Stage::GifSetup);
  if (!queueing()) {
    gsThreadSync();
    return gifKickNow(vu1Mem, memQwc, addr);
  }
  // The packet as gifKickNow reads it (the GS thread gets it in one piece, the wrap undone).
  PathWalk& w = s_walk[1];
  w = PathWalk{};
  const uint32_t from = addr % memQwc;
  bool ended = false;
  const uint32_t total = kickPacket(memQwc, from, ended, [&](uint32_t at, uint32_t run, bool* end) {
    return walk(w, vu1Mem + at, run, true, false, end);
  });
  if (!ended) w = PathWalk{};   // (the GS side says so)
  const uint32_t first = std::min(total, memQwc - from);
  gsThreadQueue(kGsEntryKick, false, vu1Mem + from, first, vu1Mem, total - first);
  return total;
}

uint32_t gifKickNow(const ee::Qword* vu1Mem, uint32_t memQwc, uint32_t addr) {
  PathState& p = s_path[1];
  const TagLayout layout = p.layout;
  p = PathState{};   // a kick always starts a packet
  p.layout = layout;
  bool ended = false;
  const uint32_t total = kickPacket(memQwc, addr % memQwc, ended, [&](uint32_t at, uint32_t run, bool* end) {
    return feed(p, vu1Mem + at, run, true, false, end);
  });
  if (!ended) {
    std::fprintf(stderr, "gs: XGKICK packet without EOP within %u quadwords of VU1 memory\n", memQwc);
    p = PathState{};
  }
  return total;
}

void gifSetMaskPath3(bool masked) { s_mask = masked; }
bool gifPath3Masked() { return s_mask; }

void gifReset() {
  gsThreadSync();
  for (PathState& p : s_path) p = PathState{};
  for (PathWalk& w : s_walk) w = PathWalk{};
  s_packedQ = 0x3F800000;
}

void setGifObserver(GifObserver* observer) {
  gsThreadSync();
  s_observer = observer;
}

}  // namespace gs
