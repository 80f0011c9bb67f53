// The GS thread: the same GIF input, fed through the thread or on the calling thread, gives the same
// counts from every path, the same reads and the same GS memory and registers.
#include "platform/gs/gs_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"

namespace {

using Qwords = std::vector<ee::Qword>;

// What one run of a stream leaves.
struct Outcome {
  std::vector<uint32_t> taken;   // every path's return value, in order
  std::vector<uint8_t> reads;    // local-to-host transfers
  std::vector<uint8_t> memory;
  std::vector<uint64_t> regs;
};

class GsThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::Settings& s = host::mutableSettings();
    saved_ = s;
    s.headless = true;   // the thread runs only without a window
    s.pictures = true;
  }
  void TearDown() override {
    host::Settings& s = host::mutableSettings();
    s.gsThread = saved_.gsThread;
    s.headless = saved_.headless;
    s.pictures = saved_.pictures;
    gs::gifSetMaskPath3(false);
    gs::gifReset();
    gs::reset();
  }
  static void start(bool thread) {
    host::mutableSettings().gsThread = thread;
    gs::reset();
    gs::gifReset();
    gs::gifSetMaskPath3(false);
    std::memset(gs::vram(), 0, gs::kVramBytes);
  }
  static Outcome finishRun(Outcome o) {
    gs::finish();
    o.memory.assign(gs::vram(), gs::vram() + gs::kVramBytes);
    for (int r = 0; r < 0x80; ++r) o.regs.push_back(gs::readRegister(uint8_t(r)));
    return o;
  }
  host::Settings saved_;
};

ee::Qword ad(uint8_t reg, uint64_t v) { return gs::makeAd(reg, v); }
ee::Qword tag(uint32_t nloop, uint32_t flg, uint32_t nreg, uint64_t regs, bool pre = false, uint32_t prim = 0) {
  return gs::makeGifTag(nloop, false, pre, prim, flg, nreg, regs);
}

// Random packets: drawing state, PACKED vertices (a common register sequence and an uncommon one),
// REGLIST vertices, image uploads, tags without data; several tags a packet, EOP on the last.
class Streams {
 public:
  explicit Streams(uint32_t seed) : rng_(seed) {}
  uint32_t below(uint32_t n) { return uint32_t(rng_() % n); }
  uint32_t word() { return uint32_t(rng_()); }

  Qwords packet() {
    Qwords q;
    const uint32_t tags = 1 + below(4);
    for (uint32_t t = 0; t < tags; ++t) {
      const size_t at = q.size();
      switch (below(6)) {
        case 0: state(q); break;
        case 1: packed(q, true); break;
        case 2: packed(q, false); break;
        case 3: reglist(q); break;
        case 4: upload(q); break;
        default: q.push_back(tag(0, below(4), 1 + below(16), word())); break;   // no data
      }
      if (t + 1 == tags) q[at].w[0] |= 0x8000;   // EOP
    }
    return q;
  }

 private:
  void state(Qwords& q) {
    q.push_back(tag(6, gs::GIF_PACKED, 1, gs::GIF_REG_AD));
    q.push_back(ad(gs::FRAME_1, gs::makeFrame(below(2) * 32, 4, gs::PSMCT32, 0)));
    q.push_back(ad(gs::SCISSOR_1, gs::makeScissor(0, 255, 0, 127)));
    q.push_back(ad(gs::TEST_1, gs::makeTest(false, 0, 0, 0, false, false, true, 1)));
    q.push_back(ad(gs::PRMODECONT, 1));
    q.push_back(ad(gs::XYOFFSET_1, gs::makeXyoffset(0, 0)));
    q.push_back(ad(gs::ALPHA_1, below(2) ? 0x44 : 0));
  }
  ee::Qword colour() { return ee::Qword{{below(256), below(256), below(256), below(256)}}; }
  ee::Qword position() { return ee::Qword{{below(256 * 16), below(128 * 16), word(), 0}}; }
  void packed(Qwords& q, bool common) {
    static const uint32_t kPrims[] = {gs::PRIM_TRIANGLE, gs::PRIM_TRIANGLE_STRIP, gs::PRIM_SPRITE, gs::PRIM_LINE};
    const uint32_t prim = kPrims[below(4)] | (below(2) ? 0x40 : 0);
    const uint32_t nloop = below(9);
    if (common) {
      q.push_back(tag(nloop, gs::GIF_PACKED, 2, gs::GIF_REG_RGBAQ | gs::GIF_REG_XYZ2 << 4, true, prim));
      for (uint32_t l = 0; l < nloop; ++l) q.push_back(colour()), q.push_back(position());
    } else {   // RGBAQ, NOP, XYZF2
      q.push_back(tag(nloop, gs::GIF_PACKED, 3,
                      gs::GIF_REG_RGBAQ | gs::GIF_REG_NOP << 4 | uint64_t(gs::GIF_REG_XYZF2) << 8, true, prim));
      for (uint32_t l = 0; l < nloop; ++l) q.push_back(colour()), q.push_back(colour()), q.push_back(position());
    }
  }
  void reglist(Qwords& q) {
    // RGBAQ, XYZ2, NOP: an odd number of words for odd loops (the last quadword half used).
    const uint32_t nloop = 1 + below(7);
    q.push_back(tag(nloop, gs::GIF_REGLIST, 3, gs::RGBAQ | gs::XYZ2 << 4 | uint64_t(gs::GIF_REG_NOP) << 8));
    std::vector<uint64_t> words;
    for (uint32_t l = 0; l < nloop; ++l) {
      words.push_back(gs::makeRgbaq(below(256), below(256), below(256), 0x80));
      words.push_back(gs::makeXyz(below(256 * 16), below(128 * 16), word()));
      words.push_back(0);
    }
    for (size_t i = 0; i < words.size(); i += 2) {
      const uint64_t a = words[i], b = i + 1 < words.size() ? words[i + 1] : 0;
      q.push_back(ee::Qword{{uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32)}});
    }
  }
  void upload(Qwords& q) {
    const uint32_t w = 4 * (1 + below(8)), h = 1 + below(8);
    q.push_back(tag(4, gs::GIF_PACKED, 1, gs::GIF_REG_AD));
    q.push_back(ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, 64 + below(4) * 32, 4, gs::PSMCT32)));
    q.push_back(ad(gs::TRXPOS, gs::makeTrxpos(0, 0, below(200), below(100))));
    q.push_back(ad(gs::TRXREG, gs::makeTrxreg(w, h)));
    q.push_back(ad(gs::TRXDIR, 0));
    q.push_back(tag(w * h / 4, gs::GIF_IMAGE, 1, 0));
    for (uint32_t i = 0; i < w * h / 4; ++i) q.push_back(ee::Qword{{word(), word(), word(), word()}});
  }
  std::mt19937 rng_;
};

// Feeds the same random stream: PATH2 and PATH3 packets in random pieces, PATH3 masked and unmasked
// in between (a masked PATH3 stops at a packet's end), XGKICK packets wrapping at the end of VU1
// memory (which is written over at once), a kick without EOP, read-backs, and the thread stopped
// and started again.
Outcome runStream(uint32_t seed) {
  Streams s(seed);
  Outcome o;
  Qwords pending[4];
  size_t at[4] = {};
  constexpr uint32_t kVuQwc = 1024;
  Qwords vu(kVuQwc);
  for (int step = 0; step < 600; ++step) {
    if (step == 300) gs::gsThreadStop();
    if (step == 450) {
      const Qwords noEop(kVuQwc, gs::makeGifTag(0, false, false, 0, gs::GIF_PACKED, 1, 0));
      o.taken.push_back(gs::gifKick(noEop.data(), kVuQwc, 7));
    }
    const uint32_t what = s.below(12);
    if (what < 6) {
      const int path = what < 4 ? 3 : 2;
      if (at[path] == pending[path].size()) pending[path] = s.packet(), at[path] = 0;
      const uint32_t left = uint32_t(pending[path].size() - at[path]);
      const uint32_t n = s.below(3) ? std::min(left, 1 + s.below(40)) : left;
      const uint32_t took = gs::gifTransfer(gs::GifPath(path), pending[path].data() + at[path], n);
      o.taken.push_back(took);
      at[path] += took;
    } else if (what < 8) {
      gs::gifSetMaskPath3(s.below(2) != 0);
    } else if (what < 10) {
      const Qwords p = s.packet();
      if (p.size() > kVuQwc) continue;
      const uint32_t addr = s.below(2) ? kVuQwc - s.below(uint32_t(p.size()) + 1) : s.below(kVuQwc);
      for (size_t i = 0; i < p.size(); ++i) vu[(addr + i) % kVuQwc] = p[i];
      o.taken.push_back(gs::gifKick(vu.data(), kVuQwc, addr));
      for (ee::Qword& q : vu) q = ee::Qword{{s.word(), s.word(), s.word(), s.word()}};
    } else if (what >= 10 && at[2] == pending[2].size()) {
      // A read-back through PATH2, between its packets.
      const uint32_t w = 8, h = 4;
      const Qwords p = {gs::makeGifTag(4, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD),
                        ad(gs::BITBLTBUF, gs::makeBitbltbuf(s.below(3) * 32, 4, gs::PSMCT32, 0, 0, 0)),
                        ad(gs::TRXPOS, gs::makeTrxpos(s.below(200), s.below(100), 0, 0)),
                        ad(gs::TRXREG, gs::makeTrxreg(w, h)), ad(gs::TRXDIR, 1)};
      o.taken.push_back(gs::gifTransfer(gs::GifPath::Path2, p.data(), uint32_t(p.size())));
      Qwords back(w * h / 4);
      o.taken.push_back(gs::readImage(back.data(), uint32_t(back.size())));
      const uint8_t* b = reinterpret_cast<const uint8_t*>(back.data());
      o.reads.insert(o.reads.end(), b, b + back.size() * 16);
    }
  }
  gs::gifSetMaskPath3(false);
  for (int path : {2, 3})
    while (at[path] < pending[path].size()) {
      const uint32_t took = gs::gifTransfer(gs::GifPath(path), pending[path].data() + at[path],
                                            uint32_t(pending[path].size() - at[path]));
      o.taken.push_back(took);
      if (!took) break;
      at[path] += took;
    }
  return o;
}

TEST_F(GsThreadTest, RandomStreamsGiveTheSameCountsAndMemoryWithAndWithoutTheThread) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    start(false);
    const Outcome off = finishRun(runStream(seed));
    start(true);
    const gs::GsThreadStats before = gs::gsThreadStats();
    const Outcome on = finishRun(runStream(seed));
    const gs::GsThreadStats after = gs::gsThreadStats();
    EXPECT_GT(after.entries, before.entries + 100);
    EXPECT_EQ(after.mismatches, 0u);
    EXPECT_EQ(on.taken, off.taken);
    EXPECT_EQ(on.reads, off.reads);
    EXPECT_EQ(on.regs, off.regs);
    EXPECT_TRUE(on.memory == off.memory);
    EXPECT_NE(std::count(off.memory.begin(), off.memory.end(), 0), ptrdiff_t(off.memory.size()));
  }
}

// Uploads longer than an entry go in pieces, and enough of them go round the queue's end and fill it.
TEST_F(GsThreadTest, LongUploadsGoInPiecesAndRoundTheQueue) {
  const uint32_t w = 512, h = 520;   // more than a megabyte each, in IMAGE tags of at most 32767 quadwords
  Qwords p = {tag(4, gs::GIF_PACKED, 1, gs::GIF_REG_AD), ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, 0, 8, gs::PSMCT32)),
              ad(gs::TRXPOS, gs::makeTrxpos(0, 0, 0, 0)), ad(gs::TRXREG, gs::makeTrxreg(w, h)), ad(gs::TRXDIR, 0)};
  std::vector<size_t> tags;
  for (uint32_t left = w * h / 4; left;) {
    const uint32_t n = std::min(left, 32767u);
    tags.push_back(p.size());
    p.push_back(gs::makeGifTag(n, n == left, false, 0, gs::GIF_IMAGE, 1, 0));
    p.resize(p.size() + n);
    left -= n;
  }
  std::vector<uint8_t> memory[2];
  for (bool thread : {false, true}) {
    start(thread);
    for (uint32_t round = 0; round < 7; ++round) {
      for (size_t i = 5; i < p.size(); ++i)
        if (std::find(tags.begin(), tags.end(), i) == tags.end()) p[i] = ee::Qword{{uint32_t(i * 7 + round), round, uint32_t(i), 5}};
      EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, p.data(), uint32_t(p.size())), p.size());
    }
    memory[thread].assign(gs::vram(), gs::vram() + gs::kVramBytes);
  }
  EXPECT_TRUE(memory[0] == memory[1]);
  EXPECT_EQ(gs::gsThreadStats().mismatches, 0u);
}

// A sprite over 64 x 32 pixels of a PSMCT32 buffer at 0, drawn in one colour.
Qwords fillPacket(uint32_t colour) {
  return {gs::makeGifTag(8, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD),
          ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
          ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 31)),
          ad(gs::TEST_1, gs::makeTest(false, 0, 0, 0, false, false, false, 0)),
          ad(gs::PRMODECONT, 1), ad(gs::PRIM, gs::PRIM_SPRITE), ad(gs::RGBAQ, colour),
          ad(gs::XYZ2, gs::makeXyz(0, 0, 0)), ad(gs::XYZ2, gs::makeXyz(64 * 16, 32 * 16, 0))};
}

// A read of that area into `dst` (64 x 32 pixels).
gs::GsRead areaRead(std::vector<uint32_t>& dst) {
  dst.assign(64 * 32, 0);
  gs::GsRead r;
  r.bitbltbuf = gs::makeBitbltbuf(0, 1, gs::PSMCT32, 0, 0, 0);
  r.trxpos = gs::makeTrxpos(0, 0, 0, 0);
  r.trxreg = gs::makeTrxreg(64, 32);
  r.dst = reinterpret_cast<uint8_t*>(dst.data());
  r.bytes = dst.size() * 4;
  return r;
}

bool allOf(const std::vector<uint32_t>& px, uint32_t colour) {
  return std::all_of(px.begin(), px.end(), [colour](uint32_t p) { return p == colour; });
}

// Reads see local memory as everything sent before them left it, and nothing sent after: with the
// thread they are queued without waiting for it; without it they are made at once.
TEST_F(GsThreadTest, ReadsSeeWhatWasSentBeforeThemAndNothingAfter) {
  for (bool thread : {false, true}) {
    SCOPED_TRACE(thread ? "thread" : "calling thread");
    start(thread);
    std::vector<uint32_t> first, second;
    const gs::GsRead reads[] = {areaRead(first), areaRead(second)};
    const Qwords a = fillPacket(0x80112233), b = fillPacket(0x80445566);
    const uint64_t syncs = gs::gsThreadStats().syncs;
    EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, a.data(), uint32_t(a.size())), a.size());
    const uint64_t t1 = gs::gsReadQueued(&reads[0], 1);
    EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, b.data(), uint32_t(b.size())), b.size());
    const uint64_t t2 = gs::gsReadQueued(&reads[1], 1);
    if (thread) {
      EXPECT_LT(t1, t2);
    } else {
      EXPECT_EQ(t1, 0u);
      EXPECT_EQ(t2, 0u);
      EXPECT_TRUE(allOf(first, 0x80112233u));   // (made before the second sprite was sent)
    }
    EXPECT_EQ(gs::gsThreadStats().syncs, syncs);   // nothing waited for the thread to go idle
    gs::gsReadWait(t2);
    EXPECT_TRUE(gs::gsReadDone(t1));
    EXPECT_TRUE(allOf(first, 0x80112233u));
    EXPECT_TRUE(allOf(second, 0x80445566u));
    // Several reads in one entry, and more than one entry holds.
    std::vector<gs::GsRead> many;
    std::vector<std::vector<uint32_t>> bytes(40);
    for (auto& px : bytes) many.push_back(areaRead(px));
    gs::gsReadWait(gs::gsReadQueued(many.data(), uint32_t(many.size())));
    for (const auto& px : bytes) EXPECT_TRUE(allOf(px, 0x80445566u));
    EXPECT_TRUE(gs::gsReadDone(gs::gsReadQueued(nullptr, 0)));
  }
}

// Stopping the thread with a read queued makes the read first.
TEST_F(GsThreadTest, StoppingTheThreadMakesTheReadsQueued) {
  start(true);
  std::vector<uint32_t> px;
  const gs::GsRead r = areaRead(px);
  const Qwords a = fillPacket(0x80778899), b = fillPacket(0x80010203);
  EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, a.data(), uint32_t(a.size())), a.size());
  const uint64_t ticket = gs::gsReadQueued(&r, 1);
  gs::gsThreadStop();
  EXPECT_TRUE(gs::gsReadDone(ticket));
  EXPECT_TRUE(allOf(px, 0x80778899u));
  // And it starts again for the next.
  EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, b.data(), uint32_t(b.size())), b.size());
  gs::gsReadWait(gs::gsReadQueued(&r, 1));
  EXPECT_TRUE(allOf(px, 0x80010203u));
}

// Another thread may take over the sending (after what the first one queued); its end stops the GS
// thread once everything it queued is fed, and the first one can go on sending.
TEST_F(GsThreadTest, AnotherThreadTakesOverTheSending) {
  auto fill = [](uint32_t colour) {
    const Qwords p = {gs::makeGifTag(8, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD),
                      ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
                      ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 31)),
                      ad(gs::TEST_1, gs::makeTest(false, 0, 0, 0, false, false, false, 0)),
                      ad(gs::PRMODECONT, 1), ad(gs::PRIM, gs::PRIM_SPRITE), ad(gs::RGBAQ, colour),
                      ad(gs::XYZ2, gs::makeXyz(0, 0, 0)), ad(gs::XYZ2, gs::makeXyz(64 * 16, 32 * 16, 0))};
    EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, p.data(), uint32_t(p.size())), p.size());
  };
  auto first = [] {
    gs::finish();
    return reinterpret_cast<const uint32_t*>(gs::vram())[0];
  };
  start(true);
  const uint64_t entries = gs::gsThreadStats().entries;
  fill(0x11111111);
  std::thread other([&] { fill(0x22222222); });
  other.join();
  EXPECT_EQ(first(), 0x22222222u);
  fill(0x33333333);
  EXPECT_EQ(first(), 0x33333333u);
  EXPECT_EQ(gs::gsThreadStats().entries, entries + 3);
}

// With an observer set the GIF feeds the GS on the calling thread: the observer sees every write.
TEST_F(GsThreadTest, AnObserverKeepsTheGifOnTheCallingThread) {
  struct Count : gs::GifObserver {
    int writes = 0;
    void gsWrite(uint8_t, uint64_t) override { ++writes; }
  } count;
  start(true);
  gs::setGifObserver(&count);
  const gs::GsThreadStats before = gs::gsThreadStats();
  const Qwords p = {gs::makeGifTag(2, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD), ad(gs::RGBAQ, 1),
                    ad(gs::PRMODECONT, 1)};
  EXPECT_EQ(gs::gifTransfer(gs::GifPath::Path3, p.data(), 3), 3u);
  EXPECT_EQ(count.writes, 2);
  EXPECT_EQ(gs::gsThreadStats().entries, before.entries);
  gs::setGifObserver(nullptr);
}

}  // namespace
