// GIF tag decoding: PACKED conversions, REGLIST, IMAGE, packets across transfers, PATH3 masking and
// PATH1 kicks from VU1 memory.
#include "platform/gs/gif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"

namespace {

using gs::GifPath;
using gs::makeAd;
using gs::makeGifTag;

struct Recorder : gs::GifObserver {
  std::vector<std::pair<uint8_t, uint64_t>> writes;
  std::vector<uint32_t> imageWords;   // first word of every IMAGE quadword
  void gsWrite(uint8_t reg, uint64_t value) override { writes.emplace_back(reg, value); }
  void gsImage(const ee::Qword* q, uint32_t qwc) override {
    for (uint32_t i = 0; i < qwc; ++i) imageWords.push_back(q[i].w[0]);
  }
};

class GifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gs::reset();
    gs::gifReset();
    gs::gifSetMaskPath3(false);
    gs::setGifObserver(&rec);
  }
  void TearDown() override {
    gs::setGifObserver(nullptr);
    gs::gifSetMaskPath3(false);
    gs::gifReset();
  }
  uint32_t send(GifPath path, const std::vector<ee::Qword>& q) {
    return gs::gifTransfer(path, q.data(), uint32_t(q.size()));
  }
  // What a packet leaves behind: the 64 x 64 frame it draws into and the values of some registers.
  struct Drawn {
    std::vector<uint8_t> frame;
    std::vector<uint64_t> regs;
  };
  // Sends the packet over PATH2 in pieces of `cut` quadwords, observed (written register by register)
  // or not, onto a frame filled with 0x5A.
  template <size_t N>
  Drawn drawCut(const std::vector<ee::Qword>& packet, const uint8_t (&regs)[N], bool observed, size_t cut) {
    gs::setGifObserver(observed ? &rec : nullptr);
    gs::reset();
    gs::gifReset();
    std::memset(gs::vram(), 0x5A, kFrameBytes);
    for (size_t at = 0; at < packet.size(); at += cut)
      send(GifPath::Path2, std::vector<ee::Qword>(packet.begin() + ptrdiff_t(at),
                                                  packet.begin() + ptrdiff_t(std::min(packet.size(), at + cut))));
    gs::finish();
    Drawn d{std::vector<uint8_t>(gs::vram(), gs::vram() + kFrameBytes), {}};
    for (uint8_t r : regs) d.regs.push_back(gs::readRegister(r));
    return d;
  }
  static constexpr size_t kFrameBytes = 64 * 64 * 4;
  // The registers the vertex-run tests draw with: a 64 x 64 CT32 frame at block 0, no depth test, and
  // `kind` textured by UV coordinates (FST), Gouraud shaded or not, from the frame itself (`feedback`)
  // or from the 64 x 64 texture at block 64.
  static std::vector<ee::Qword> vertexRunSetUp(unsigned kind, bool gouraud, bool feedback) {
    return {makeGifTag(7, false, false, 0, gs::GIF_PACKED, 1, 0xE),
            makeAd(gs::PRMODECONT, 1),
            makeAd(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
            makeAd(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63)),
            makeAd(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1)),
            makeAd(gs::XYOFFSET_1, 0),
            makeAd(gs::TEX0_1, gs::makeTex0(feedback ? 0 : 64, 1, gs::PSMCT32, 6, 6, 1, 0)),
            makeAd(gs::PRIM, gs::makePrim(kind, gouraud, true, false, false, false, true, 0))};
  }
  Recorder rec;
};

ee::Qword qw(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return ee::Qword{{a, b, c, d}}; }
using Writes = std::vector<std::pair<uint8_t, uint64_t>>;

TEST_F(GifTest, PackedConvertsEachRegisterToItsValue) {
  struct Case {
    const char* name;
    uint32_t desc;
    ee::Qword data;
    Writes expected;
  };
  const std::vector<Case> cases = {
      {"PRIM keeps 11 bits", 0x0, qw(0xFFFF, 1, 2, 3), {{gs::PRIM, 0x7FF}}},
      {"RGBAQ takes the low bytes and the saved Q (1.0 after reset)", 0x1, qw(0x1FF, 0x22, 0x333, 0x44),
       {{gs::RGBAQ, 0x3F800000'443322FFull}}},
      {"UV keeps 14 bits", 0x3, qw(0xFFFFF, 0x12345, 0, 0), {{gs::UV, 0x2345'3FFFull}}},
      {"XYZF2: Z from bits 4-27, F from bits 4-11 of the last word", 0x4,
       qw(0x18000, 0x28000, 0xABCDEF1, 0x00000AB0), {{gs::XYZF2, 0xAB'ABCDEF'8000'8000ull}}},
      {"XYZF2 with bit 111 becomes XYZF3", 0x4, qw(0x10, 0x20, 0x30, 0x8000), {{gs::XYZF3, 0x00'000003'0020'0010ull}}},
      {"XYZ2: Z is the whole third word", 0x5, qw(0x10, 0x20, 0xFFFFFFFF, 0), {{gs::XYZ2, 0xFFFFFFFF'0020'0010ull}}},
      {"XYZ2 with bit 111 becomes XYZ3", 0x5, qw(0x10, 0x20, 5, 0x8000), {{gs::XYZ3, 0x00000005'0020'0010ull}}},
      {"TEX0_1 takes the low 64 bits", 0x6, qw(0x11111111, 0x22222222, 0x33, 0x44), {{gs::TEX0_1, 0x22222222'11111111ull}}},
      {"CLAMP_2 takes the low 64 bits", 0x9, qw(5, 6, 7, 8), {{gs::CLAMP_2, 0x6'00000005ull}}},
      {"FOG from bits 4-11 of the last word", 0xA, qw(0, 0, 0, 0x7F0), {{gs::FOG, uint64_t(0x7F) << 56}}},
      {"XYZF3 descriptor", 0xC, qw(1, 2, 0x10, 0x10), {{gs::XYZF3, 0x01'000001'0002'0001ull}}},
      {"A+D names its register in the third word", 0xE, qw(0xAAAA, 0xBBBB, 0x4C, 0xFFFF), {{0x4C, 0xBBBB'0000AAAAull}}},
      {"NOP writes nothing", 0xF, qw(1, 2, 3, 4), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.writes.clear();
    gs::gifReset();
    EXPECT_EQ(send(GifPath::Path2, {makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, c.desc), c.data}), 2u);
    EXPECT_EQ(rec.writes, c.expected);
  }
}

TEST_F(GifTest, PackedStSavesQForTheNextRgbaq) {
  float q = 0.25f;
  send(GifPath::Path2, {makeGifTag(1, true, false, 0, gs::GIF_PACKED, 2, 0x12),
                        qw(gs::floatBits(1.5f), gs::floatBits(2.5f), gs::floatBits(q), 0), qw(1, 2, 3, 4)});
  ASSERT_EQ(rec.writes.size(), 2u);
  EXPECT_EQ(rec.writes[0], std::make_pair(uint8_t(gs::ST), gs::makeSt(1.5f, 2.5f)));
  EXPECT_EQ(rec.writes[1], std::make_pair(uint8_t(gs::RGBAQ), gs::makeRgbaq(1, 2, 3, 4, q)));
}

TEST_F(GifTest, PreWritesPrimBeforeTheDataAndNregZeroMeansSixteen) {
  // 16 NOP descriptors but one A+D at the end: only the last quadword of the loop writes.
  uint64_t regs = 0xEFFFFFFFFFFFFFFFull;
  std::vector<ee::Qword> packet = {makeGifTag(1, true, true, 0x5C, gs::GIF_PACKED, 0, regs)};
  for (int i = 0; i < 15; ++i) packet.push_back(qw(0, 0, 0, 0));
  packet.push_back(makeAd(gs::TEST_1, 0x30000));
  EXPECT_EQ(send(GifPath::Path3, packet), 17u);
  EXPECT_EQ(rec.writes, (Writes{{gs::PRIM, 0x5C}, {gs::TEST_1, 0x30000}}));
}

TEST_F(GifTest, ReglistWritesWordsAsGivenAndSkipsThePadding) {
  // Three loops of one register: three 64-bit words, the fourth half is padding.
  send(GifPath::Path2, {makeGifTag(3, true, true, 6, gs::GIF_REGLIST, 1, gs::RGBAQ),
                        qw(1, 0, 2, 0), qw(3, 0, 0xDEAD, 0xBEEF)});
  EXPECT_EQ(rec.writes, (Writes{{gs::PRIM, 6}, {gs::RGBAQ, 1}, {gs::RGBAQ, 2}, {gs::RGBAQ, 3}}));
  // A packet after it starts on the next quadword.
  rec.writes.clear();
  send(GifPath::Path2, {makeGifTag(1, true, false, 0, gs::GIF_REGLIST, 2, 0xE5), qw(7, 0, 9, 0)});
  EXPECT_EQ(rec.writes, (Writes{{gs::XYZ2, 7}}));   // A+D has no meaning in REGLIST
}

TEST_F(GifTest, ImageDataGoesToTheObserverAndPrimIsNotWritten) {
  send(GifPath::Path3, {makeGifTag(3, true, true, 6, gs::GIF_IMAGE, 0, 0), qw(10, 0, 0, 0), qw(11, 0, 0, 0),
                        qw(12, 0, 0, 0)});
  EXPECT_TRUE(rec.writes.empty());
  EXPECT_EQ(rec.imageWords, (std::vector<uint32_t>{10, 11, 12}));
}

TEST_F(GifTest, PacketSpansTransfersAndTags) {
  // A+D tag without EOP, then an IMAGE tag with EOP, cut at odd places.
  std::vector<ee::Qword> packet = {makeGifTag(2, false, false, 0, gs::GIF_PACKED, 1, 0xE),
                                   makeAd(gs::BITBLTBUF, 1), makeAd(gs::TRXPOS, 2),
                                   makeGifTag(2, true, false, 0, gs::GIF_IMAGE, 0, 0), qw(20, 0, 0, 0),
                                   qw(21, 0, 0, 0), makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE),
                                   makeAd(gs::TRXREG, 3)};
  for (size_t cut : {1u, 2u, 4u, 5u, 7u}) {
    SCOPED_TRACE(cut);
    rec.writes.clear();
    rec.imageWords.clear();
    gs::gifReset();
    EXPECT_EQ(gs::gifTransfer(GifPath::Path3, packet.data(), uint32_t(cut)), cut);
    EXPECT_EQ(gs::gifTransfer(GifPath::Path3, packet.data() + cut, uint32_t(packet.size() - cut)), packet.size() - cut);
    EXPECT_EQ(rec.writes, (Writes{{gs::BITBLTBUF, 1}, {gs::TRXPOS, 2}, {gs::TRXREG, 3}}));
    EXPECT_EQ(rec.imageWords, (std::vector<uint32_t>{20, 21}));
  }
}

TEST_F(GifTest, MaskedPath3StopsAtThePacketEnd) {
  std::vector<ee::Qword> two = {makeGifTag(1, false, false, 0, gs::GIF_PACKED, 1, 0xE), makeAd(gs::FOGCOL, 1),
                                makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE), makeAd(gs::FOGCOL, 2),
                                makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE), makeAd(gs::FOGCOL, 3)};
  // Masked between packets: nothing is taken.
  gs::gifSetMaskPath3(true);
  EXPECT_TRUE(gs::gifPath3Masked());
  EXPECT_EQ(send(GifPath::Path3, two), 0u);
  // PATH2 is never masked.
  EXPECT_EQ(send(GifPath::Path2, {makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE), makeAd(gs::FOGCOL, 9)}), 2u);
  EXPECT_EQ(rec.writes, (Writes{{gs::FOGCOL, 9}}));
  rec.writes.clear();
  // Unmasked: the first packet goes; masked in its middle, the packet still completes, then it stops.
  gs::gifSetMaskPath3(false);
  EXPECT_EQ(gs::gifTransfer(GifPath::Path3, two.data(), 2), 2u);
  gs::gifSetMaskPath3(true);
  EXPECT_EQ(gs::gifTransfer(GifPath::Path3, two.data() + 2, 4), 2u);
  EXPECT_EQ(rec.writes, (Writes{{gs::FOGCOL, 1}, {gs::FOGCOL, 2}}));
  gs::gifSetMaskPath3(false);
  EXPECT_EQ(gs::gifTransfer(GifPath::Path3, two.data() + 4, 2), 2u);
  EXPECT_EQ(rec.writes.back(), std::make_pair(uint8_t(gs::FOGCOL), uint64_t(3)));
}

TEST_F(GifTest, KickReadsOnePacketWrappingAroundVu1Memory) {
  std::vector<ee::Qword> mem(16, qw(0, 0, 0, 0));
  // A two-tag packet starting at 13: tag, A+D, tag(EOP), A+D wraps to 0, followed by a packet never read.
  mem[13] = makeGifTag(1, false, false, 0, gs::GIF_PACKED, 1, 0xE);
  mem[14] = makeAd(gs::FOGCOL, 5);
  mem[15] = makeGifTag(2, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  mem[0] = makeAd(gs::FOGCOL, 6);
  mem[1] = makeAd(gs::FOGCOL, 7);
  mem[2] = makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  mem[3] = makeAd(gs::FOGCOL, 8);
  EXPECT_EQ(gs::gifKick(mem.data(), 16, 13), 5u);
  EXPECT_EQ(rec.writes, (Writes{{gs::FOGCOL, 5}, {gs::FOGCOL, 6}, {gs::FOGCOL, 7}}));
  // PATH1 ignores the PATH3 mask.
  rec.writes.clear();
  gs::gifSetMaskPath3(true);
  EXPECT_EQ(gs::gifKick(mem.data(), 16, 2), 2u);
  EXPECT_EQ(rec.writes, (Writes{{gs::FOGCOL, 8}}));
}

TEST_F(GifTest, KickWithoutEopStopsAfterTheWholeMemory) {
  std::vector<ee::Qword> mem(8, makeGifTag(0, false, false, 0, gs::GIF_PACKED, 1, 0xE));
  EXPECT_EQ(gs::gifKick(mem.data(), 8, 3), 8u);
  // The next kick starts clean.
  mem[0] = makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  mem[1] = makeAd(gs::FOGCOL, 4);
  EXPECT_EQ(gs::gifKick(mem.data(), 8, 0), 2u);
  EXPECT_EQ(rec.writes.back(), std::make_pair(uint8_t(gs::FOGCOL), uint64_t(4)));
}

TEST_F(GifTest, ZeroLoopTagsEndPacketsWithoutData) {
  EXPECT_EQ(send(GifPath::Path3, {makeGifTag(0, true, true, 3, gs::GIF_PACKED, 1, 0xE)}), 1u);
  EXPECT_EQ(rec.writes, (Writes{{gs::PRIM, 3}}));
  // Masked after an empty packet, the next one waits.
  gs::gifSetMaskPath3(true);
  EXPECT_EQ(send(GifPath::Path3, {makeGifTag(0, true, false, 0, gs::GIF_PACKED, 1, 0xE)}), 0u);
}

// Vertex data of any register sequence draws and leaves the registers as the register-by-register
// decoding does (which an observer sees), however the packet is cut: the common sequences take
// their loops a whole run at a time when nothing observes the writes. Each sequence draws another
// kind of primitive, so that every way the vertex queue goes on is taken within a run. Sequences with
// texture coordinates draw textured (some UV ones with FST), so that each vertex's S, T, Q and U, V show,
// and all are fogged (XYZ2 vertices with the FOG register's coefficient).
TEST_F(GifTest, PackedVertexRunsMatchTheDecodingAnObserverSees) {
  struct Sequence {
    uint32_t nreg;
    uint64_t regs;
  };
  const Sequence sequences[] = {
      // taken a run at a time (the last with descriptors past NREG, which do not count)
      {3, 0x412}, {3, 0x512}, {3, 0x413}, {3, 0x513}, {2, 0x41}, {2, 0x51}, {2, 0x42}, {2, 0x52}, {2, 0x43},
      {2, 0x53}, {1, 0xE}, {3, 0x41512}, {1, 0x4}, {1, 0x5}, {6, 0x412412}, {6, 0x413413},
      {3, 0x421}, {4, 0xF512}, {3, 0x4A1}, {6, 0x413412}, {6, 0x412512},   // register by register
  };
  const uint8_t regs[] = {gs::PRIM, gs::RGBAQ, gs::ST, gs::UV, gs::FOG, gs::XYZF2, gs::XYZ2, gs::XYZF3, gs::XYZ3};
  const unsigned kinds[] = {gs::PRIM_TRIANGLE_STRIP, gs::PRIM_TRIANGLE_FAN, gs::PRIM_TRIANGLE, gs::PRIM_SPRITE,
                            gs::PRIM_LINE_STRIP, gs::PRIM_LINE, gs::PRIM_POINT};
  std::mt19937 rng(5);
  // A 16 x 16 texture of distinct texels past the frame (block 64, page 2).
  for (uint32_t i = 0; i < 16 * 16 * 4; ++i) gs::vram()[64 * 256 + i] = uint8_t(i * 37 + 11);
  auto between = [&](float lo, float hi) {
    const float f = lo + (hi - lo) * float(rng() % 1000) / 1000.0f;
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  for (size_t k = 0; k < std::size(sequences); ++k) {
    const Sequence& seqn = sequences[k];
    const unsigned kind = kinds[k % std::size(kinds)];
    bool st = false, uv = false;
    for (uint32_t r = 0; r < seqn.nreg; ++r) {
      st = st || (seqn.regs >> (4 * r) & 0xF) == gs::GIF_REG_ST;
      uv = uv || (seqn.regs >> (4 * r) & 0xF) == gs::GIF_REG_UV;
    }
    // Half the UV sequences draw with S, T from the register and Q from RGBAQ (without FST).
    const bool fst = uv && k % 2 == 0;
    SCOPED_TRACE(testing::Message() << "regs " << std::hex << seqn.regs << ", primitive " << kind);
    const uint32_t loops = 23;
    std::vector<ee::Qword> packet = {makeAd(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
                                     makeAd(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63)),
                                     makeAd(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1)),
                                     makeAd(gs::XYOFFSET_1, 0),
                                     makeAd(gs::PRMODECONT, 1),
                                     makeAd(gs::TEX0_1, gs::makeTex0(64, 1, gs::PSMCT32, 4, 4, 1, 0)),
                                     makeAd(gs::RGBAQ, gs::makeRgbaq(90, 100, 110, 120, 1.5f)),
                                     makeAd(gs::FOG, uint64_t(77) << 56),
                                     makeAd(gs::ST, gs::makeSt(0.3f, 0.6f)),
                                     makeAd(gs::FOGCOL, 0x30C090),
                                     makeAd(gs::PRIM, gs::makePrim(kind, true, st || uv, true, false, false, fst, 0))};
    packet.insert(packet.begin(), makeGifTag(uint32_t(packet.size()), false, false, 0, gs::GIF_PACKED, 1, 0xE));
    packet.push_back(makeGifTag(loops, true, false, 0, gs::GIF_PACKED, seqn.nreg, seqn.regs));
    for (uint32_t l = 0; l < loops; ++l)
      for (uint32_t r = 0; r < seqn.nreg; ++r) {
        const uint32_t desc = uint32_t(seqn.regs >> (4 * r)) & 0xF;
        ee::Qword q{{uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), uint32_t(rng()) & 0xFFF}};
        if (desc == gs::GIF_REG_XYZF2 || desc == gs::GIF_REG_XYZ2) {
          q.w[0] = uint32_t(rng() % (64 * 16)), q.w[1] = uint32_t(rng() % (64 * 16));
          if (rng() % 5 == 0) q.w[3] |= 0x8000;   // queued without a kick
        } else if (desc == gs::GIF_REG_ST) {
          q.w[0] = between(-2, 2), q.w[1] = between(-2, 2), q.w[2] = between(0.5f, 2);
        } else if (desc == gs::GIF_REG_AD) {
          q = makeAd(regs[rng() % std::size(regs)], uint64_t(rng()) << 32 | rng());
          if (q.w[2] == gs::PRIM) q.w[0] = uint32_t(gs::PRIM_TRIANGLE + rng() % 3);   // drawn kinds, context 1
          if (q.w[2] == gs::XYZF2 || q.w[2] == gs::XYZ2 || q.w[2] == gs::XYZF3 || q.w[2] == gs::XYZ3)
            q.w[0] = uint32_t(rng() % 1024 | (rng() % 1024) << 16);
        }
        packet.push_back(q);
      }
    const Drawn want = drawCut(packet, regs, true, packet.size());
    EXPECT_NE(want.frame, std::vector<uint8_t>(kFrameBytes, 0x5A));   // something was drawn
    for (size_t cut : {packet.size(), size_t(1), size_t(2), size_t(7)}) {
      SCOPED_TRACE(cut);
      const Drawn got = drawCut(packet, regs, false, cut);
      EXPECT_EQ(got.frame, want.frame);
      for (size_t i = 0; i < std::size(regs); ++i) EXPECT_EQ(got.regs[i], want.regs[i]) << "register " << int(regs[i]);
    }
  }
}

// Long runs of vertices, PACKED and A+D, are recorded a stretch of primitives at a time: past the end
// of the vertex queue (which goes back to its start), past a full batch, and with a texture that is
// the frame being drawn, so that each primitive may see what the ones before it drew. Every kind
// draws as it does register by register.
TEST_F(GifTest, LongVertexRunsDrawAsTheRegisterByRegisterDecodingDoes) {
  struct Case {
    unsigned kind;
    bool ad;          // A+D writes, else PACKED UV, RGBAQ, XYZ2
    bool feedback;    // textured from the frame itself, else from a texture of its own
    uint32_t vertices;
  };
  const Case cases[] = {
      {gs::PRIM_TRIANGLE_STRIP, false, true, 700}, {gs::PRIM_TRIANGLE_STRIP, true, true, 700},
      {gs::PRIM_TRIANGLE_STRIP, false, false, 2200}, {gs::PRIM_TRIANGLE, false, true, 900},
      {gs::PRIM_TRIANGLE, true, false, 6300},      {gs::PRIM_TRIANGLE_FAN, false, true, 400},
      {gs::PRIM_SPRITE, true, true, 600},          {gs::PRIM_LINE_STRIP, false, false, 2300},
      {gs::PRIM_LINE, false, true, 500},           {gs::PRIM_POINT, true, false, 2500},
  };
  // A 64 x 64 texture of distinct texels past the frame (block 64, page 2).
  for (uint32_t i = 0; i < kFrameBytes; ++i) gs::vram()[64 * 256 + i] = uint8_t(i * 37 + 11);
  std::mt19937 rng(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "primitive " << c.kind << (c.ad ? ", A+D" : ", PACKED")
                                    << (c.feedback ? ", from the frame" : ""));
    std::vector<ee::Qword> packet = vertexRunSetUp(c.kind, true, c.feedback);
    std::vector<ee::Qword> data;
    uint32_t x = 32 * 16, y = 32 * 16;
    for (uint32_t i = 0; i < c.vertices; ++i) {
      // Small steps about the frame, now and then past its sides.
      x = (x + 16 * 80 - 16 * 4 + rng() % (16 * 9)) % (16 * 80), y = (y + 16 * 80 - 16 * 4 + rng() % (16 * 9)) % (16 * 80);
      const uint64_t uv = gs::makeUv(rng() % (64 * 16), rng() % (64 * 16));
      const uint64_t rgbaq = gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, 128);
      const bool kick = rng() % 11 != 0;
      if (c.ad) {
        data.push_back(makeAd(gs::UV, uv));
        data.push_back(makeAd(gs::RGBAQ, rgbaq));
        data.push_back(makeAd(kick ? gs::XYZ2 : gs::XYZ3, gs::makeXyz(x, y, 0)));
      } else {
        data.push_back(qw(uint32_t(uv & 0x3FFF), uint32_t(uv >> 16 & 0x3FFF), 0, 0));
        data.push_back(qw(uint32_t(rgbaq & 0xFF), uint32_t(rgbaq >> 8 & 0xFF), uint32_t(rgbaq >> 16 & 0xFF), 128));
        data.push_back(qw(x, y, 0, kick ? 0 : 0x8000));
      }
    }
    if (c.ad) packet.push_back(makeGifTag(uint32_t(data.size()), true, false, 0, gs::GIF_PACKED, 1, 0xE));
    else packet.push_back(makeGifTag(c.vertices, true, false, 0, gs::GIF_PACKED, 3, 0x513));
    packet.insert(packet.end(), data.begin(), data.end());
    const uint8_t regs[] = {gs::RGBAQ, gs::UV, gs::XYZ2, gs::XYZ3};
    const Drawn want = drawCut(packet, regs, true, packet.size());
    for (size_t cut : {packet.size(), size_t(97)}) {
      SCOPED_TRACE(cut);
      const Drawn got = drawCut(packet, regs, false, cut);
      EXPECT_EQ(got.frame, want.frame);
      EXPECT_EQ(got.regs, want.regs);
    }
  }
  gs::setGifObserver(nullptr);
}

// A strip's primitives share their vertices where the rasteriser keeps them: each draws as the same
// primitive sent alone does, with vertices of its own (a list of them). The strips have vertices
// without a kick amid them, primitives outside the scissor, more primitives than a batch holds, and
// a texture that is the frame being drawn (which hands batches over amid a run).
TEST_F(GifTest, StripsDrawAsListsOfTheirPrimitives) {
  struct Case {
    unsigned strip, list;
    uint32_t vertices;   // of the strip
    bool gouraud, feedback, ad;
  };
  const Case cases[] = {
      {gs::PRIM_TRIANGLE_STRIP, gs::PRIM_TRIANGLE, 5000, true, true, false},
      {gs::PRIM_TRIANGLE_STRIP, gs::PRIM_TRIANGLE, 900, false, false, false},
      {gs::PRIM_TRIANGLE_STRIP, gs::PRIM_TRIANGLE, 700, true, false, true},
      {gs::PRIM_LINE_STRIP, gs::PRIM_LINE, 4500, true, false, false},
      {gs::PRIM_LINE_STRIP, gs::PRIM_LINE, 500, false, true, true},
  };
  for (uint32_t i = 0; i < kFrameBytes; ++i) gs::vram()[64 * 256 + i] = uint8_t(i * 29 + 3);
  std::mt19937 rng(21);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strip " << c.strip << (c.ad ? ", A+D" : ", PACKED")
                                    << (c.feedback ? ", from the frame" : ""));
    struct V {
      uint64_t uv, rgbaq;
      uint32_t x, y;
      bool kick;
    };
    std::vector<V> vs;
    uint32_t x = 32 * 16, y = 32 * 16;
    for (uint32_t i = 0; i < c.vertices; ++i) {
      x = (x + 16 * 80 - 16 * 5 + rng() % (16 * 11)) % (16 * 80), y = (y + 16 * 80 - 16 * 5 + rng() % (16 * 11)) % (16 * 80);
      vs.push_back({gs::makeUv(rng() % (64 * 16), rng() % (64 * 16)), gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, 128),
                    x, y, rng() % 9 != 0});
    }
    const auto send = [&](unsigned kind, const std::vector<V>& seq) {
      std::vector<ee::Qword> packet = vertexRunSetUp(kind, c.gouraud, c.feedback);
      std::vector<ee::Qword> data;
      for (const V& v : seq) {
        if (c.ad) {
          data.push_back(makeAd(gs::UV, v.uv));
          data.push_back(makeAd(gs::RGBAQ, v.rgbaq));
          data.push_back(makeAd(v.kick ? gs::XYZ2 : gs::XYZ3, gs::makeXyz(v.x, v.y, 0)));
        } else {
          data.push_back(qw(uint32_t(v.uv & 0x3FFF), uint32_t(v.uv >> 16 & 0x3FFF), 0, 0));
          data.push_back(qw(uint32_t(v.rgbaq & 0xFF), uint32_t(v.rgbaq >> 8 & 0xFF), uint32_t(v.rgbaq >> 16 & 0xFF), 128));
          data.push_back(qw(v.x, v.y, 0, v.kick ? 0 : 0x8000));
        }
      }
      if (c.ad) packet.push_back(makeGifTag(uint32_t(data.size()), true, false, 0, gs::GIF_PACKED, 1, 0xE));
      else packet.push_back(makeGifTag(uint32_t(seq.size()), true, false, 0, gs::GIF_PACKED, 3, 0x513));
      packet.insert(packet.end(), data.begin(), data.end());
      const uint8_t regs[] = {gs::RGBAQ, gs::UV};
      return drawCut(packet, regs, false, packet.size()).frame;
    };
    // The list: every primitive the strip kicks, its vertices sent again.
    const uint32_t nv = c.strip == gs::PRIM_TRIANGLE_STRIP ? 3 : 2;
    std::vector<V> list;
    for (uint32_t last = nv - 1; last < c.vertices; ++last)
      if (vs[last].kick)
        for (uint32_t k = last + 1 - nv; k <= last; ++k) list.push_back(vs[k]), list.back().kick = k == last;
    // On one thread a batch handed over is drawn at once and filled again.
    for (unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(testing::Message() << "threads " << threads);
      gs::setRasterThreads(threads);
      const std::vector<uint8_t> want = send(c.list, list);
      EXPECT_NE(want, std::vector<uint8_t>(kFrameBytes, 0x5A));
      EXPECT_EQ(send(c.strip, vs), want);
    }
  }
  gs::setRasterThreads(0);
}

// Settings switching back and forth within a batch: a state equal to one the batch has had takes
// that one again, with its program. Every primitive draws as it does when each comes in a batch of
// its own (drawn before the next is sent). The states of each case differ in one setting only.
TEST_F(GifTest, StatesTakenAgainDrawAsTheyDoInBatchesOfTheirOwn) {
  struct Case {
    const char* what;
    uint8_t reg;
    uint64_t values[3];
  };
  const uint64_t tex = gs::makeTex0(64, 1, gs::PSMCT32, 6, 6, 1, 0);
  const Case cases[] = {
      {"frame mask", gs::FRAME_1, {gs::makeFrame(0, 1, gs::PSMCT32, 0), gs::makeFrame(0, 1, gs::PSMCT32, 0xFF00FF00u),
                                   gs::makeFrame(0, 1, gs::PSMCT32, 0x00FFFFFFu)}},
      {"fog colour", gs::FOGCOL, {0x102030, 0xC0B0A0, 0x00FF00}},
      {"alpha fix", gs::ALPHA_1, {gs::makeAlpha(0, 1, 2, 1, 0x20), gs::makeAlpha(0, 1, 2, 1, 0x70), gs::makeAlpha(0, 1, 2, 1, 0x20)}},
      {"texture", gs::TEX0_1, {tex, gs::makeTex0(0, 1, gs::PSMCT32, 6, 6, 1, 0), tex | uint64_t(1) << 35}},
      {"wrap", gs::CLAMP_1, {gs::makeClamp(0, 0), gs::makeClamp(1, 1), gs::makeClamp(0, 1)}},
      {"dither", gs::DIMX, {0, 0x7777777777777777ull, 0x1234567812345678ull}},
  };
  for (uint32_t i = 0; i < kFrameBytes; ++i) gs::vram()[64 * 256 + i] = uint8_t(i * 53 + 7);
  std::mt19937 rng(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<ee::Qword>> pieces = {{
        makeGifTag(9, true, false, 0, gs::GIF_PACKED, 1, 0xE),
        makeAd(gs::PRMODECONT, 1),
        makeAd(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
        makeAd(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63)),
        makeAd(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1)),
        makeAd(gs::XYOFFSET_1, 0),
        makeAd(gs::TEX0_1, tex),
        makeAd(gs::DTHE, 1),
        makeAd(gs::FOGCOL, 0x405060),
        makeAd(gs::PRIM, gs::makePrim(gs::PRIM_TRIANGLE, true, true, true, true, false, true, 0))}};
    // Triangles across one another, each after its setting (the three values in a mixed order).
    for (uint32_t i = 0; i < 24; ++i) {
      std::vector<ee::Qword> p = {makeGifTag(10, true, false, 0, gs::GIF_PACKED, 1, 0xE),
                                  makeAd(c.reg, c.values[(i * 7 / 3) % 3])};
      for (int k = 0; k < 3; ++k) {
        p.push_back(makeAd(gs::UV, gs::makeUv(rng() % (64 * 16), rng() % (64 * 16))));
        p.push_back(makeAd(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256)));
        p.push_back(makeAd(gs::XYZF2, gs::makeXyzf(rng() % (64 * 16), rng() % (64 * 16), 0, rng() % 256)));
      }
      pieces.push_back(p);
    }
    const auto draw = [&](bool alone) {
      gs::setGifObserver(nullptr);
      gs::reset();
      gs::gifReset();
      std::memset(gs::vram(), 0x5A, kFrameBytes);
      for (const std::vector<ee::Qword>& p : pieces) {
        send(GifPath::Path2, p);
        if (alone) gs::finish();
      }
      gs::finish();
      return std::vector<uint8_t>(gs::vram(), gs::vram() + kFrameBytes);
    };
    const std::vector<uint8_t> want = draw(true);
    EXPECT_NE(want, std::vector<uint8_t>(kFrameBytes, 0x5A));
    EXPECT_EQ(draw(false), want);
  }
}

// A+D writes reach the vertex queue a run of vertex registers at a time. Another register amid a strip
// or a fan (which keeps the queue as it is), a new window offset and a new PRIM each come between two
// runs: the queue and the vertex registers go on from where the vertices before left them.
TEST_F(GifTest, AdWritesAmidVerticesLeaveTheQueueWhereTheVerticesPutIt) {
  std::vector<ee::Qword> ad = {makeAd(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)),
                               makeAd(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63)),
                               makeAd(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1)),
                               makeAd(gs::XYOFFSET_1, 0)};
  for (unsigned kind : {gs::PRIM_TRIANGLE_STRIP, gs::PRIM_TRIANGLE_FAN}) {
    ad.push_back(makeAd(gs::PRIM, gs::makePrim(kind, true, false, false, false, false, false, 0)));
    for (uint32_t i = 0; i < 12; ++i) {
      const uint32_t x = kind == gs::PRIM_TRIANGLE_FAN && i == 0 ? 32 : 5 * i, y = i % 2 ? 60 : 2;
      ad.push_back(makeAd(gs::RGBAQ, gs::makeRgbaq(20 * i, 255 - 20 * i, 7 * i, 128)));
      ad.push_back(makeAd(gs::XYZ2, gs::makeXyz(x * 16, y * 16, 0)));
      if (i % 3 == 1) ad.push_back(makeAd(gs::FOGCOL, i));
      if (i == 7) ad.push_back(makeAd(gs::XYOFFSET_1, gs::makeXyoffset(16 * kind, 0)));
    }
  }
  std::vector<ee::Qword> packet = {makeGifTag(uint32_t(ad.size()), true, false, 0, gs::GIF_PACKED, 1, 0xE)};
  packet.insert(packet.end(), ad.begin(), ad.end());
  const uint8_t regs[] = {gs::RGBAQ, gs::XYZ2, gs::FOGCOL, gs::XYOFFSET_1, gs::PRIM};
  const Drawn want = drawCut(packet, regs, true, packet.size());
  EXPECT_NE(want.frame, std::vector<uint8_t>(kFrameBytes, 0x5A));   // something was drawn
  for (size_t cut : {packet.size(), size_t(1), size_t(5)}) {
    SCOPED_TRACE(cut);
    const Drawn got = drawCut(packet, regs, false, cut);
    EXPECT_EQ(got.frame, want.frame);
    EXPECT_EQ(got.regs, want.regs);
  }
  gs::setGifObserver(nullptr);
}

TEST_F(GifTest, ATagDecodesItsDescriptorsAgainUnlessItsWholeLayoutRepeats) {
  // Without an observer, so that the common vertex sequences run a whole loop at a time. The second
  // packet's first tag has the first's descriptors but NREG 2 (ST and RGBAQ only): taken with the
  // first's decoding, it would read the next tag as its XYZF2.
  gs::setGifObserver(nullptr);
  const std::vector<ee::Qword> first = {makeGifTag(1, true, false, 0, gs::GIF_PACKED, 3, 0x412),
                                        qw(0x3F000000, 0x3E800000, 0x40000000, 0), qw(1, 2, 3, 4),
                                        qw(0x10, 0x20, 0x30, 0x8000)};
  const std::vector<ee::Qword> second = {makeGifTag(1, false, false, 0, gs::GIF_PACKED, 2, 0x412),
                                         qw(0x11, 0x22, 0x3F800000, 0), qw(5, 6, 7, 8),
                                         makeGifTag(1, true, false, 0, gs::GIF_PACKED, 1, 0xE),
                                         makeAd(gs::FOG, uint64_t(0x7F) << 56)};
  for (const bool kicked : {false, true}) {
    SCOPED_TRACE(kicked ? "PATH1 kicks" : "PATH2 transfers");
    gs::reset();
    gs::gifReset();
    if (kicked) {
      std::vector<ee::Qword> mem = first;
      mem.insert(mem.end(), second.begin(), second.end());
      EXPECT_EQ(gs::gifKick(mem.data(), uint32_t(mem.size()), 0), first.size());
      EXPECT_EQ(gs::gifKick(mem.data(), uint32_t(mem.size()), uint32_t(first.size())), second.size());
    } else {
      EXPECT_EQ(send(GifPath::Path2, first), first.size());
      EXPECT_EQ(send(GifPath::Path2, second), second.size());
    }
    EXPECT_EQ(gs::readRegister(gs::ST), 0x22'00000011ull);
    EXPECT_EQ(gs::readRegister(gs::RGBAQ), 0x3F800000'08070605ull);
    EXPECT_EQ(gs::readRegister(gs::XYZF3), 0x00'000003'0020'0010ull);
    EXPECT_EQ(gs::readRegister(gs::XYZF2), 0u);
    EXPECT_EQ(gs::readRegister(gs::FOG), uint64_t(0x7F) << 56);
  }
}

}  // namespace
