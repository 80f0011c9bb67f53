/*
 * Uploads pixels from main memory into GS memory through IeSurface and checks both ends: the DMA
 * and GIF tags of the packet that was built, and the pixels that arrive. SurfaceTest resets the
 * transport, GS memory, sync mode and cache unit around each test, because these are static and
 * would carry over. In immediate mode the pixels can be read back once load() returns. In
 * SyncMaskPath3 mode batches wait in a GIF queue until the VIF1 stream reaches a sync quadword, so
 * the drawing test loads, closes the batch, starts the queue and then places the sync between two
 * draws.
 */
#include "libraries/graphics/Surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/graphics/DmaDrainQueue.h"
#include "platform/ee/heap.h"
#include "platform/ee/vif.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "tests/platform/ee/transport_util.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

// Pixels in main memory, where DMA reads them.
struct Pixels {
  // The 128-byte alignment covers the quadword alignment that DMA addresses need. The object owns
  // the block and frees it on destruction, so it has to outlive any queued upload that still
  // refers to it.
  explicit Pixels(size_t bytes) : p(static_cast<uint8_t *>(ee::eeMemalign(128, bytes))), n(bytes) {}
  ~Pixels() { ee::eeFree(p); }
  // Writes whole 32-bit pixels only; if n is not a multiple of 4, the last bytes keep what they
  // held.
  void fill32(uint32_t v) {
    for (size_t i = 0; i < n / 4; ++i) std::memcpy(p + 4 * i, &v, 4);
  }
  uint8_t *p;
  size_t n;
};

class SurfaceTest : public ::testing::Test {
 protected:
  // Drawn on the calling thread: no rasteriser threads outlive the test (a later death test forks).
  void SetUp() override {
    gs::setRasterThreads(1);
    reset();
  }
  void TearDown() override {
    reset();
    gs::setRasterThreads(0);
  }
  // Pending GS work is finished before video memory is cleared, so that no late drawing lands in
  // the zeroed memory. Several tests count on those zeros to show that pixels outside a transfer
  // were left alone.
  static void reset() {
    transport_test::resetTransport();
    gs::reset();
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
    IeSurface::setSyncMode(IeSurface::SyncImmediate);
    IeSurface::s_cacheUnit = nullptr;
  }
  // s_nextLoadPacket is the slot the next load will take, so the last one built is the slot before
  // it in the ring. Adding kLoadPackets first keeps the index from going below zero: a next slot
  // of 0 gives kLoadPackets - 1.
  static const qwordU *lastPacket() {
    return IeSurface::loadPacket((IeSurface::s_nextLoadPacket + IeSurface::kLoadPackets - 1) % IeSurface::kLoadPackets);
  }
  // The first two helpers read a GIF tag (NLOOP in bits 0-14, EOP in bit 15), the last two a DMA
  // tag (QWC in bits 0-15, ID in bits 28-30). The caller must know which kind of tag a quadword
  // holds.
  static uint32_t nloop(const qwordU &q) { return q.w[0] & 0x7FFF; }
  static bool eop(const qwordU &q) { return (q.w[0] >> 15) & 1; }
  static uint32_t tagId(const qwordU &q) { return (q.w[0] >> 28) & 7; }
  static uint32_t tagQwc(const qwordU &q) { return q.w[0] & 0xFFFF; }
};

// Sizes are in blocks of 256 bytes. 640 x 448 in PSMCT16 is 10 x 7 pages of 64 x 64, at 32 blocks
// each: 2240. A size is not always area over block size: 32 x 8 in PSMCT32 covers four blocks, but
// they are numbers 0, 1, 4 and 5 of the page, so it takes 6.
TEST_F(SurfaceTest, SizesFollowTheBlockAndPageLayoutOfEachFormat) {
  struct Case {
    int w, h, psm, size;
  } cases[] = {
      {640, 448, gs::PSMCT16, 2240}, {32, 8, gs::PSMCT32, 6},   {16, 32, gs::PSMCT32, 16},
      {32, 64, gs::PSMCT16, 32},     {128, 16, gs::PSMCT16, 64}, {64, 64, gs::PSMT8, 16},
      {16, 8, gs::PSMT8, 1},         {128, 128, gs::PSMCT32, 256}, {8, 8, gs::PSMT4, 1},
      {16, 16, gs::PSMCT32, 4},      {8, 2, gs::PSMCT32, 1},      {640, 448, gs::PSMZ16, 2240},
      // Formats in the top bits of 32-bit pixels take 32-bit space.
      {64, 64, gs::PSMT8H, 64},      {32, 32, gs::PSMT4HL, 16},   {32, 32, gs::PSMT4HH, 16},
      {8, 8, 7, 0},  // a format the GS does not store
  };
  for (const Case &c : cases) EXPECT_EQ(IeSurface::calcVramSize(c.w, c.h, c.psm), c.size) << c.w << "x" << c.h << " psm " << c.psm;
  IeSurface narrowTall(SurfaceTexture, 32, 128, gs::PSMCT32);
  EXPECT_EQ(narrowTall.bufferWidth, 1);
  EXPECT_EQ(narrowTall.blocksAcross, 8);  // a whole page width
  IeSurface t8(SurfaceTexture, 64, 128, gs::PSMT8);
  EXPECT_EQ(t8.bufferWidth, 2);  // the 128-wide page of PSMT8
}

TEST_F(SurfaceTest, LargeImageGoesInChunksOf32767Quadwords) {
  // 640 x 250 PSMCT32 is 40,000 quadwords.
  Pixels px(640 * 250 * 4);
  for (size_t i = 0; i < px.n / 4; ++i) {
    // The multiplier is odd, so each pixel gets a different 32-bit value and a chunk written to
    // the wrong place shows up in the comparison.
    const uint32_t v = uint32_t(i * 2654435761u);
    std::memcpy(px.p + 4 * i, &v, 4);
  }
  IeSurface s(SurfaceTexture, 640, 250, gs::PSMCT32);
  s.setVramAddr(0);
  ASSERT_TRUE(s.load(px.p));
  const qwordU *p = lastPacket();
  // NLOOP has 15 bits, so one IMAGE tag covers at most 32767 quadwords. The remaining 40000 -
  // 32767 = 7233 need a second tag, and only that last tag carries EOP, which keeps the transfer
  // one GIF packet.
  EXPECT_EQ(nloop(p[7]), 32767u);
  EXPECT_FALSE(eop(p[7]));
  EXPECT_EQ(tagId(p[8]), uint32_t(ee::DMA_REF));
  EXPECT_EQ(tagQwc(p[8]), 32767u);
  EXPECT_EQ(tagId(p[9]), uint32_t(ee::DMA_CNT));
  EXPECT_EQ(nloop(p[10]), 7233u);
  EXPECT_TRUE(eop(p[10]));
  EXPECT_EQ(tagQwc(p[11]), 7233u);
  // The second REF starts where the first stopped: 32767 * 16 = 524272 bytes further on.
  EXPECT_EQ(p[11].w[1] - p[8].w[1], 524272u);
  EXPECT_EQ(tagId(p[12]), uint32_t(ee::DMA_END));
  // The image arrived whole: read it back.
  std::vector<uint8_t> back(px.n);
  ASSERT_TRUE(s.read(back.data()));
  EXPECT_EQ(std::memcmp(back.data(), px.p, px.n), 0);
}

// The rectangle is 24 x 8 pixels of 2 bytes, 384 bytes or 24 quadwords. Pixel i holds 0x8000 | i,
// so the corner at (123, 57) must read 0x8000 + 191, while the neighbours to the right and below
// stay zero.
TEST_F(SurfaceTest, UpdatingPartOfAFrameBufferSendsOnlyTheRectangle) {
  Pixels px(24 * 8 * 2);
  for (size_t i = 0; i < px.n / 2; ++i) {
    const uint16_t v = uint16_t(0x8000 | i);
    std::memcpy(px.p + 2 * i, &v, 2);
  }
  IeSurface frame(SurfaceFrame, 640, 448, gs::PSMCT16);
  frame.setVramAddr(0);
  ASSERT_EQ(frame.loadSurface(px.p, 100, 50, 24, 8), 1);
  const qwordU *p = lastPacket();
  EXPECT_EQ(p[5].w[0], 24u);  // TRXREG
  EXPECT_EQ(p[5].w[1], 8u);
  EXPECT_EQ(nloop(p[7]), 24u * 8 * 2 / 16);
  EXPECT_EQ(gstest::pixel(0, 10, gs::PSMCT16, 100, 50), 0x8000u);
  EXPECT_EQ(gstest::pixel(0, 10, gs::PSMCT16, 123, 57), 0x8000u + 24 * 8 - 1);
  EXPECT_EQ(gstest::pixel(0, 10, gs::PSMCT16, 124, 57), 0u);
  EXPECT_EQ(gstest::pixel(0, 10, gs::PSMCT16, 100, 58), 0u);
}

TEST_F(SurfaceTest, SurfacePastTheEndOfMemoryIsNotSent) {
  Pixels px(64 * 64 * 4);
  IeSurface s(SurfaceTexture, 64, 64, gs::PSMCT32);
  // GS memory has 16384 blocks. The surface needs two pages, 64 blocks, and only 32 are left from
  // this address, so loadSurface() returns 0 instead of 1.
  s.setVramAddr(16384 - 32);
  EXPECT_EQ(s.loadSurface(px.p, 0, 0, 64, 64), 0);
}

TEST_F(SurfaceTest, QueuedBatchesEachGetASyncQuadword) {
  IeDmaDrainQueue gif(IeDmaDrain::GIF, 64, nullptr);
  gif.setMode(IeDmaDrainQueue::DmaModeChain);
  IeSurface::setSyncMode(IeSurface::SyncMaskPath3);
  EXPECT_EQ(IeSurface::transferSyncCount(true), 0);  // no queue yet
  IeSurface::s_path3Queue = &gif;
  EXPECT_EQ(IeSurface::transferSyncCount(true), 0);
  Pixels px(8 * 8 * 4);
  IeSurface s(SurfaceTexture, 8, 8, gs::PSMCT32);
  s.setVramAddr(640);
  for (int batch = 0; batch < 3; ++batch) {
    EXPECT_EQ(s.load(px.p), true);
    // load() leaves EOP clear so that further images can join the batch. lastPath3Transfer() then
    // sets it in the packet already built, which ends the batch.
    EXPECT_FALSE(eop(lastPacket()[7]));  // the batch is open
    IeSurface::lastPath3Transfer();
    EXPECT_TRUE(eop(lastPacket()[7]));
  }
  EXPECT_EQ(IeSurface::transferSyncCount(false), 3);
  // With true the count is one more than the waiting batches, but it is still 0 when none wait, as
  // the checks above and below show.
  EXPECT_EQ(IeSurface::transferSyncCount(true), 4);
  qwordU stream[8] = {};
  qwordU *p = stream;
  // Inserting moves p past one quadword for each waiting batch and takes those batches off the
  // count.
  IeSurface::insertTransferSync(p, false);
  EXPECT_EQ(p - stream, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&stream[i], &IeSurface::maskPath3Sync(), 16), 0);
  EXPECT_EQ(IeSurface::transferSyncCount(true), 0);
  // The sync's tag masks PATH3 and calls its codes: FLUSHA, open, NOPs, mask again.
  const qwordU &sync = IeSurface::maskPath3Sync();
  // 0x30000020 is a REF tag for 32 quadwords, the codes stored right behind it. FLUSHA waits for
  // earlier drawing, and the NOPs give PATH3 time to start its packet before the mask returns; the
  // mask then holds back the packet after it.
  EXPECT_EQ(sync.w[0], 0x30000020u);
  EXPECT_EQ(sync.w[3], 0x06008000u);
  const qwordU *codes = &sync + 1;
  EXPECT_EQ(codes[0].w[0], 0x13000000u);
  EXPECT_EQ(codes[0].w[1], 0x06000000u);
  EXPECT_EQ(codes[31].w[3], 0x06008000u);
  IeSurface::setSyncMode(IeSurface::SyncImmediate);
}

// One GIF packet of A+D writes, as a VIF1 DIRECT sends it.
std::vector<qwordU> adPacket(const std::vector<std::pair<uint8_t, uint64_t>> &writes) {
  // Each loop is a single A+D write, so NLOOP equals the number of writes and the packet is one
  // quadword longer than the list.
  std::vector<qwordU> q{gs::makeGifTag(uint32_t(writes.size()), true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD)};
  for (const auto &[reg, value] : writes) q.push_back(gs::makeAd(reg, value));
  return q;
}

std::vector<qwordU> texturedSprite(int x) {
  // UV and XYZ2 count in sixteenths of a texel or pixel, hence the factors of 16. The second XYZ2
  // completes the sprite.
  return adPacket({{gs::TEX0_1, gs::makeTex0(64, 1, gs::PSMCT32, 3, 3, 0, 1)},
                   {gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, false, false)},
                   {gs::UV, gs::makeUv(0, 0)},
                   {gs::XYZ2, gs::makeXyz(unsigned(x * 16), 0, 0)},
                   {gs::UV, gs::makeUv(8 * 16, 8 * 16)},
                   {gs::XYZ2, gs::makeXyz(unsigned((x + 8) * 16), 8 * 16, 0)}});
}

TEST_F(SurfaceTest, QueuedUploadLandsBetweenTheDrawsAroundItsSyncPoint) {
  gstest::Packet env;
  env.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0))
      .ad(gs::XYOFFSET_1, 0)
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 31))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::TEX1_1, 0)
      .ad(gs::CLAMP_1, 0)
      .ad(gs::ALPHA_1, 0);
  env.send();

  // The texture holds red, then a green upload is queued for it.
  IeSurface tex(SurfaceTexture, 8, 8, gs::PSMCT32);
  tex.setVramAddr(64);
  Pixels red(8 * 8 * 4), green(8 * 8 * 4);
  red.fill32(0x800000FFu);
  green.fill32(0x8000FF00u);
  // Red has to go in while the mode is still immediate. After the switch below, a load only joins
  // the queue.
  ASSERT_TRUE(tex.load(red.p));
  IeDmaDrainQueue gif(IeDmaDrain::GIF, 64, nullptr);
  gif.setMode(IeDmaDrainQueue::DmaModeChain);
  IeSurface::setSyncMode(IeSurface::SyncMaskPath3);
  IeSurface::s_path3Queue = &gif;
  ASSERT_TRUE(tex.load(green.p));
  IeSurface::lastPath3Transfer();

  // PATH3 is masked (as a previous sync point leaves it) when the queued uploads start.
  transport_test::Packet stream(256);
  stream.add(ee::dmaTagQword(ee::DMA_END, 0, 0, 0, 0x06008000u));
  IeDmaDrain vif1(IeDmaDrain::VIF1);
  vif1.sendChain(stream.data());
  vif1.sync();
  IeSurface::startPath3Transfers();
  EXPECT_EQ(gstest::pixel(64, 1, gs::PSMCT32, 0, 0), 0x800000FFu);  // held back

  transport_test::Packet draws(256);
  auto direct = [&](const std::vector<qwordU> &packet) {
    const uint32_t n = uint32_t(packet.size());
    // The tag's last word is a VIF DIRECT for the n quadwords that follow. A textured sprite has
    // six writes and a GIF tag, so n is 7 and the word 0x50000007.
    draws.add(ee::dmaTagQword(ee::DMA_CNT, n, 0, 0, 0x50000000u | n));
    for (const qwordU &q : packet) draws.add(q);
  };
  direct(texturedSprite(0));
  qwordU syncs[2];
  qwordU *p = syncs;
  IeSurface::insertTransferSync(p, false);
  ASSERT_EQ(p - syncs, 1);
  // The sync must stand between the two draws: it waits for the first sprite, then lets the green
  // upload through before the second.
  draws.add(syncs[0]);
  direct(texturedSprite(16));
  // The end tag opens PATH3 again, so the stream does not leave it masked.
  draws.add(ee::dmaTagQword(ee::DMA_END, 0, 0, 0x06000000u, 0));
  vif1.sendChain(draws.data());
  vif1.sync();
  waitPath3Done();

  EXPECT_EQ(gstest::pixel(0, 1, gs::PSMCT32, 3, 3) & 0xFFFFFF, 0x0000FFu) << "the first draw sees the old texture";
  EXPECT_EQ(gstest::pixel(0, 1, gs::PSMCT32, 19, 3) & 0xFFFFFF, 0x00FF00u) << "the second draw sees the upload";
  EXPECT_EQ(gstest::pixel(64, 1, gs::PSMCT32, 0, 0), 0x8000FF00u);
  IeSurface::setSyncMode(IeSurface::SyncImmediate);
}

TEST_F(SurfaceTest, BlitCopiesInsideGraphicsMemory) {
  IeSurface a(SurfaceTexture, 16, 16, gs::PSMCT32), b(SurfaceTexture, 16, 16, gs::PSMCT32);
  a.setVramAddr(64);
  // A 16 x 16 PSMCT32 surface takes 4 blocks, so b starts right behind a, at 64 + 4.
  b.setVramAddr(68);
  Pixels px(16 * 16 * 4);
  px.fill32(0x11223344u);
  ASSERT_TRUE(a.load(px.p));
  b.blit(&a, Point2I{0, 0}, Point2I{8, 8}, 8, 8);
  EXPECT_EQ(gstest::pixel(68, 1, gs::PSMCT32, 8, 8), 0x11223344u);
  EXPECT_EQ(gstest::pixel(68, 1, gs::PSMCT32, 15, 15), 0x11223344u);
  EXPECT_EQ(gstest::pixel(68, 1, gs::PSMCT32, 7, 7), 0u);
}

}  // namespace
