// Transfers and local copies into pages that batches in flight draw into, or read in place, are
// queued behind those batches rather than waited for. Interleaved with drawing into the same pages,
// sampling them (decoded and in place), CLUT loads from them and read-backs, they must give the
// bytes one raster thread gives (where every write is done at once, after everything before it is
// drawn): local memory and every read-back, byte for byte, at 4 and 16 threads on both pipelines.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gs/raster.h"
#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// T: 64 x 64 CT32 at page 300 (buffer width 1, 2 pages); U: the same at page 304; F: the frame,
// 128 x 128 CT32 at page 100; S: page 320 holding two 16 x 16 CT32 targets side by side (blocks 0-3
// and 4-7); Z: a 32-bit depth buffer for F at page 140; M: a CT32 mip chain 32 / 16 at pages 330
// and 331; P: an 8-bit texture 64 x 64 at page 340 whose CLUT lies in T's first page.
constexpr uint32_t kT = 300, kU = 304, kF = 100, kS = 320, kZ = 140, kM0 = 330, kM1 = 331, kP = 340;

std::vector<uint8_t> noise(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> b(n);
  for (auto& x : b) x = uint8_t(rng());
  return b;
}

// Untextured shapes into a buffer of width 1 (64 pixels) at `fbp`, inside (x0, y0, w, h).
void drawInto(std::mt19937& rng, Packet& p, uint32_t fbp, uint32_t fbw, uint32_t x0, uint32_t y0, uint32_t w,
              uint32_t h, uint32_t count, bool depth = false) {
  p.ad(gs::FRAME_1, gs::makeFrame(fbp, fbw, gs::PSMCT32, 0))
      .ad(gs::SCISSOR_1, gs::makeScissor(x0, x0 + w - 1, y0, y0 + h - 1))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, depth, depth ? 2 : 1));
  for (uint32_t i = 0; i < count; ++i) {
    const bool sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, false, false, true, false, true, 0));
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v)
      p.ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256))
          .ad(gs::XYZ2, gs::makeXyz(px(x0 + rng() % (w + 4)) + rng() % 16, px(y0 + rng() % (h + 4)) + rng() % 16,
                                    uint32_t(rng())));
  }
  p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
}

// Samples a texture (TEX0 as given, one level unless `mip`) into the frame.
void sampleInto(std::mt19937& rng, Packet& p, uint64_t tex0, uint32_t count, bool mip = false) {
  p.ad(gs::TEX0_1, tex0)
      .ad(gs::TEX1_1, gs::makeTex1(0, mip ? 1 : 0, 1, mip ? 5 : rng() % 2, 0, 0, int(rng() % 32) - 16))
      .ad(gs::MIPTBP1_1, gs::makeMiptbp(kM1 * 32, 1, 0, 1, 0, 1))
      .ad(gs::CLAMP_1, gs::makeClamp(rng() % 2, rng() % 2))
      .ad(gs::FRAME_1, gs::makeFrame(kF, 2, gs::PSMCT32, 0))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127));
  for (uint32_t i = 0; i < count; ++i) {
    const bool sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, true, false, true, false, false, 0));
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v) {
      const float q = 0.5f + float(rng() % 100) / 50.0f;
      p.ad(gs::ST, gs::makeSt(float(rng() % 200) / 100.0f * q, float(rng() % 200) / 100.0f * q))
          .ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, 128, q))
          .ad(gs::XYZ2, gs::makeXyz(px(rng() % 136) + rng() % 16, px(rng() % 136) + rng() % 16, 0));
    }
  }
}

// A host-to-local transfer of a w x h rectangle of `psm` at (x, y), its data sent as `pieces` IMAGE
// tags (the last one holding what is left), so that pieces may split pixels.
void upload(std::mt19937& rng, Packet& p, uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x, uint32_t y, uint32_t w,
            uint32_t h, uint32_t pieces = 1) {
  const size_t bytes = size_t(gs::transferBytes(psm, w, h));
  const std::vector<uint8_t> data = noise(rng, bytes);
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, bp, bw, psm))
      .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, x, y))
      .ad(gs::TRXREG, gs::makeTrxreg(w, h))
      .ad(gs::TRXDIR, 0);
  const size_t step = (bytes / pieces + 15) / 16 * 16;
  for (size_t at = 0; at < bytes; at += step) p.image(data.data() + at, std::min(step, bytes - at));
}
void copy(Packet& p, uint32_t sbp, uint32_t sx, uint32_t sy, uint32_t dbp, uint32_t dx, uint32_t dy, uint32_t w,
          uint32_t h, uint32_t dir = 0) {
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(sbp, 1, gs::PSMCT32, dbp, 1, gs::PSMCT32))
      .ad(gs::TRXPOS, gs::makeTrxpos(sx, sy, dx, dy, dir))
      .ad(gs::TRXREG, gs::makeTrxreg(w, h))
      .ad(gs::TRXDIR, 2);
}

const uint64_t kTexT = gs::makeTex0(kT * 32, 1, gs::PSMCT32, 6, 6, 1, 0);
const uint64_t kTexU = gs::makeTex0(kU * 32, 1, gs::PSMCT32, 6, 6, 1, 0);
const uint64_t kTexM = gs::makeTex0(kM0 * 32, 1, gs::PSMCT32, 5, 5, 1, 0);

// One case: what it sends (and reads back, appended to `read`).
struct Case {
  const char* name;
  std::function<void(std::mt19937&, std::vector<uint8_t>& read)> run;
};

void send(Packet& p) { p.send(); }
void readBack(std::vector<uint8_t>& read, uint32_t bp, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const std::vector<uint8_t> got = download(bp, 1, gs::PSMCT32, x, y, w, h, size_t(w) * h * 4);
  read.insert(read.end(), got.begin(), got.end());
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"upload over a target being drawn, drawn again, sampled",
       [](std::mt19937& rng, std::vector<uint8_t>&) {
         Packet p;
         for (int i = 0; i < 4; ++i) {
           drawInto(rng, p, kT, 1, 0, 0, 64, 64, 4);
           upload(rng, p, kT * 32, 1, gs::PSMCT32, rng() % 48, rng() % 48, 16, 1 + rng() % 16);
           drawInto(rng, p, kT, 1, 0, 0, 64, 64, 2);
           sampleInto(rng, p, kTexT, 3);
         }
         send(p);
       }},
      {"upload over a target sampled in place, sampled again without new registers",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         drawInto(rng, p, kT, 1, 0, 0, 64, 64, 3);
         sampleInto(rng, p, kTexT, 3);
         upload(rng, p, kT * 32, 1, gs::PSMCT32, 8, 8, 32, 32);
         // The same state: the texture must be found stale behind the queued write.
         p.ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, false, 0))
             .ad(gs::ST, gs::makeSt(0, 0))
             .ad(gs::XYZ2, gs::makeXyz(0, 0, 0))
             .ad(gs::ST, gs::makeSt(1, 1))
             .ad(gs::XYZ2, gs::makeXyz(px(128), px(128), 0));
         send(p);
         readBack(read, kT * 32, 0, 0, 64, 64);
       }},
      {"a decoded texture uploaded over while its pages are drawn, sampled again with the same registers",
       [](std::mt19937& rng, std::vector<uint8_t>&) {
         Packet p;
         upload(rng, p, kM0 * 32, 1, gs::PSMCT32, 0, 0, 32, 32);
         upload(rng, p, kM1 * 32, 1, gs::PSMCT32, 0, 0, 16, 16);
         sampleInto(rng, p, kTexM, 2, true);
         for (int i = 0; i < 3; ++i) {
           // A batch drawing into the chain's pages (beside the levels), then the levels uploaded.
           drawInto(rng, p, kM0, 1, 32, 0, 32, 32, 2);
           upload(rng, p, kM0 * 32, 1, gs::PSMCT32, 0, 0, 32, 32, 3);
           sampleInto(rng, p, kTexM, 2, true);
         }
         send(p);
       }},
      {"a decoded texture whose pages a batch reads as its depth, uploaded over, sampled with the same registers",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         upload(rng, p, kM0 * 32, 1, gs::PSMCT32, 0, 0, 32, 32);
         upload(rng, p, kM1 * 32, 1, gs::PSMCT32, 0, 0, 16, 16);
         // Depth tested against the chain's first page, never written: nothing pending writes the
         // texture, so it is decoded, and the upload is queued behind the batch reading the page.
         p.ad(gs::ZBUF_1, gs::makeZbuf(kM0, gs::PSMZ32, true))
             .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 2))
             .ad(gs::TEX0_1, kTexM)
             .ad(gs::TEX1_1, gs::makeTex1(0, 1, 1, 5, 0, 0, 0))
             .ad(gs::MIPTBP1_1, gs::makeMiptbp(kM1 * 32, 1, 0, 1, 0, 1))
             .ad(gs::CLAMP_1, gs::makeClamp(0, 0))
             .ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 128))
             .ad(gs::FRAME_1, gs::makeFrame(kF, 2, gs::PSMCT32, 0))
             .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127));
         auto sprite = [&](uint32_t x, uint32_t w) {
           p.ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, 0))
               .ad(gs::UV, gs::makeUv(0, 0))
               .ad(gs::XYZ2, gs::makeXyz(px(x), 0, uint32_t(rng())))
               .ad(gs::UV, gs::makeUv(32 * 16, 32 * 16))
               .ad(gs::XYZ2, gs::makeXyz(px(x + w), px(w), uint32_t(rng())));
         };
         // Each sprite is followed by a pixel in a tile reached already, which finds the texture's
         // pages unwritten by what is pending (and adds none).
         sprite(0, 32);
         sprite(0, 1);
         upload(rng, p, kM0 * 32, 1, gs::PSMCT32, 0, 0, 32, 32);
         sprite(32, 32);   // (the texture's pages are written by a queued write: looked at again)
         sprite(0, 1);
         upload(rng, p, kM0 * 32, 1, gs::PSMCT32, 0, 0, 32, 32);
         send(p);
         readBack(read, kM0 * 32, 0, 0, 32, 32);   // (the queued write is done: its pages' counts raised)
         sprite(64, 32);
         p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
         send(p);
       }},
      {"transfers in pieces that split pixels (24-bit, 4-bit, 16-bit), one abandoned half way",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         drawInto(rng, p, kT, 1, 0, 0, 64, 64, 3);
         upload(rng, p, kT * 32, 1, gs::PSMCT24, 3, 5, 37, 21, 5);
         drawInto(rng, p, kT, 1, 0, 0, 64, 64, 2);
         upload(rng, p, kT * 32, 1, gs::PSMT4, 10, 3, 23, 17, 3);
         sampleInto(rng, p, kTexT, 2);
         upload(rng, p, kT * 32, 1, gs::PSMCT16, 1, 40, 29, 9, 4);
         drawInto(rng, p, kT, 1, 0, 0, 64, 64, 2);
         // Half the data, then a new transfer: the rest of the first is never written.
         const std::vector<uint8_t> half = noise(rng, 32 * 16 * 4 / 2);
         p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, kT * 32, 1, gs::PSMCT32))
             .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, 16, 16))
             .ad(gs::TRXREG, gs::makeTrxreg(32, 16))
             .ad(gs::TRXDIR, 0)
             .image(half.data(), half.size());
         upload(rng, p, kT * 32, 1, gs::PSMCT32, 40, 0, 8, 8, 2);
         sampleInto(rng, p, kTexT, 2);
         send(p);
         readBack(read, kT * 32, 0, 0, 64, 64);
       }},
      {"local copies out of and into pages being drawn and sampled, overlapping, every direction",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         for (uint32_t dir = 0; dir < 4; ++dir) {
           drawInto(rng, p, kT, 1, 0, 0, 64, 64, 3);
           sampleInto(rng, p, kTexU, 2);
           copy(p, kT * 32, rng() % 16, rng() % 16, kU * 32, rng() % 16, rng() % 16, 40, 40);
           drawInto(rng, p, kT, 1, 0, 0, 64, 64, 2);   // after the copy read T
           sampleInto(rng, p, kTexU, 2);
           copy(p, kU * 32, 4, 4, kU * 32, 4 + rng() % 8, 4 + rng() % 8, 48, 48, dir);   // within one buffer
           drawInto(rng, p, kU, 1, 0, 0, 64, 64, 2);
           sampleInto(rng, p, kTexU, 2);
         }
         send(p);
         readBack(read, kU * 32, 0, 0, 64, 64);
       }},
      {"a CLUT loaded from pages just uploaded while they are drawn",
       [](std::mt19937& rng, std::vector<uint8_t>&) {
         Packet p;
         upload(rng, p, kP * 32, 1, gs::PSMT8, 0, 0, 64, 64);
         for (int i = 0; i < 3; ++i) {
           drawInto(rng, p, kT, 1, 0, 0, 64, 64, 3);
           upload(rng, p, kT * 32, 1, gs::PSMCT32, 0, 0, 16, 16);   // the CLUT
           sampleInto(rng, p, gs::makeTex0(kP * 32, 1, gs::PSMT8, 6, 6, 1, 0, kT * 32, gs::PSMCT32, 0, 0, 1), 3);
         }
         send(p);
       }},
      {"two targets in one page: one uploaded while the other is drawn and sampled",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         for (int i = 0; i < 4; ++i) {
           drawInto(rng, p, kS, 1, 0, 0, 16, 16, 2);
           sampleInto(rng, p, gs::makeTex0(kS * 32, 1, gs::PSMCT32, 4, 4, 1, 0), 2);
           upload(rng, p, kS * 32, 1, gs::PSMCT32, 16, 0, 16, 16, 2);
           drawInto(rng, p, kS, 1, 16, 0, 16, 16, 1);
           sampleInto(rng, p, gs::makeTex0(kS * 32 + 4, 1, gs::PSMCT32, 4, 4, 1, 0), 2);
           send(p);
           readBack(read, kS * 32, 0, 0, 32, 16);
         }
       }},
      {"uploads into a depth buffer being tested, and more data queued than the bound",
       [](std::mt19937& rng, std::vector<uint8_t>& read) {
         Packet p;
         p.ad(gs::ZBUF_1, gs::makeZbuf(kZ, gs::PSMZ32, false));
         for (int i = 0; i < 3; ++i) {
           drawInto(rng, p, kF, 2, 0, 0, 128, 128, 4, true);
           upload(rng, p, kZ * 32, 2, gs::PSMZ32, rng() % 64, rng() % 64, 64, 64);
           drawInto(rng, p, kF, 2, 0, 0, 128, 128, 3, true);
         }
         // 256 KB at a time over the frame while it is drawn: more than the queued writes may hold.
         for (int i = 0; i < 6; ++i) {
           drawInto(rng, p, kF, 2, 0, 0, 128, 128, 2);
           upload(rng, p, kF * 32, 2, gs::PSMCT32, 0, 0, 128, 128, 2);
           upload(rng, p, kF * 32 + 512, 8, gs::PSMCT32, 0, 0, 512, 128);
         }
         send(p);
         readBack(read, kF * 32, 0, 0, 64, 64);
       }},
  };
  return all;
}

struct Drawn {
  std::vector<uint8_t> memory, read;
  uint64_t queued;
};

Drawn draw(const Case& c, unsigned threads, bool avx2) {
  const bool wasOn = gs::rasterWriteLaterOn();
  gs::rasterUseAvx2(avx2);
  gs::rasterSetWriteLater(true);
  startOverNoise(threads);
  const uint64_t before = gs::rasterStats().laterWrites;
  std::mt19937 rng(7);
  Packet p;
  p.ad(gs::XYOFFSET_1, 0)
      .ad(gs::PRMODECONT, 1)
      .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 0, 1, 0))
      .ad(gs::TEXA, gs::makeTexa(0x40, true, 0x90));
  p.send();
  Drawn d;
  c.run(rng, d.read);
  d.memory = drawnBytes();
  d.queued = gs::rasterStats().laterWrites - before;
  gs::rasterSetWriteLater(wasOn);
  gs::rasterUseAvx2(true);
  return d;
}

TEST(QueuedWrites, WritesQueuedBehindBatchesGiveTheBytesOfOneThread) {
  for (const Case& c : cases())
    for (bool avx2 : {false, true}) {
      const Drawn reference = draw(c, 1, avx2);
      EXPECT_EQ(reference.queued, 0u);
      for (unsigned threads : {4u, 16u}) {
        SCOPED_TRACE(::testing::Message() << c.name << (avx2 ? ", avx2, " : ", baseline, ") << threads << " threads");
        const Drawn got = draw(c, threads, avx2);
        EXPECT_GT(got.queued, 0u);
        size_t firstDiff = 0;
        while (firstDiff < got.memory.size() && got.memory[firstDiff] == reference.memory[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, got.memory.size()) << "first difference at byte " << firstDiff << " (page "
                                                << firstDiff / 8192 << ")";
        EXPECT_TRUE(got.read == reference.read) << "read-backs differ";
      }
    }
}

}  // namespace
