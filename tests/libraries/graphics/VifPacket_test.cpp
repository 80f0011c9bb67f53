// The poly-group vertex packet, word by word against its layout.
#include "libraries/graphics/VifPacket.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/ee/arena.h"

namespace {

uint32_t f(float x) { return std::bit_cast<uint32_t>(x); }

// The words a packet holds up to its written size.
std::vector<uint32_t> written(const IeVifVertexPacket &p) {
  return std::vector<uint32_t>(p.words(), p.words() + p.capacity() * 4);
}

const Vec3 kPos[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
const Vec3 kNrm[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
const ColorRGBA kCol[3] = {{1, 0.5f, 0, 1}, {0, 1, 0.25f, 0.5f}, {0.75f, 0, 1, 0}};
const Vec2 kUV[3] = {{0, 0.5f}, {1, 0.25f}, {0.5f, 1}};

// Pre-lit, unpacked, one triangle: every block with its codes.
TEST(IeVifVertexPacket, PreLitTriangleUnpacked) {
  IeVifVertexPacket p(1, 3, 0x15, false);
  EXPECT_EQ(p.capacity(), 16);  // (4 + 1 + 4 + 15) + 10 x 3 + 6 = 60 words
  EXPECT_EQ(p.words()[0], 0x6000000Fu);
  const uint32_t addr = p.beginPrimitive(0x0B, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p.addVertex(&kPos[k], &kCol[k], &kUV[k]), k + 1);
  p.endPrimitive();
  p.closePacket();
  EXPECT_EQ(addr, ee::physicalAddr(ee::consoleAddr(p.words())));
  const std::vector<uint32_t> expect = {
      0x6000000C, 0, 0x01000404, 0x6C018000,        // RET 12, STCYCL, UNPACK 1 to TOPS+0
      0x00008003, 0x3005C000, 0x412, 0,             // GIF: NLOOP 3 EOP PRE PRIM 0x0B, NREG 3: ST RGBAQ XYZF2
      0x20000000, 0x40404040, 0, 0x6C038001,        // STMASK, NOP, UNPACK V4-32 3 to TOPS+1
      f(1), f(2), f(3), f(1), f(4), f(5), f(6), f(1), f(7), f(8), f(9), f(1),
      0x6C038004,                                   // UNPACK V4-32 3 to TOPS+4
      f(128), f(64), f(0), f(128), f(0), f(128), f(32), f(64), f(96), f(0), f(128), f(0),
      0x20000000, 0x50505050, 0, 0x74038007,        // STMASK, NOP, UNPACK V2-32 masked 3 to TOPS+7
      f(0), f(0.5f), f(1), f(0.25f), f(0.5f), f(1),
      0,                                            // to the quadword boundary
      0x07000000, 0x17000000, 0, 0,                 // MARK 0, MSCNT
  };
  EXPECT_EQ(p.capacity(), 13);
  EXPECT_EQ(written(p), expect);
}

// The skin layout: header qword 2, positions 3..n+2, normal header n+3,
// normals n+4..2n+3, then a UV block of (n+1)/2 + 2 quadwords from 2n+4.
TEST(IeVifVertexPacket, DynamicLitStripUnpackedHasTheSkinOffsets) {
  IeVifVertexPacket p(1, 2, 0x13, false);
  p.beginPrimitive(0x0C, 2);
  for (int k = 0; k < 2; ++k) p.addVertex(&kPos[k], &kNrm[k], &kUV[k]);
  p.endPrimitive();
  p.closePacket();
  const std::vector<uint32_t> expect = {
      0x6000000A, 0, 0x01000404, 0x6C018000,
      0x00008002, 0x30064001, 0x412, 0,  // strip: bit 32 set, PRIM 0x0C
      0x20000000, 0x40404040, 0, 0x6C028001,
      f(1), f(2), f(3), f(1), f(4), f(5), f(6), f(1),
      0x20000000, 0x40404040, 0, 0x6C028003,
      f(0), f(1), f(0), f(1), f(1), f(0), f(0), f(1),
      0x20000000, 0x50505050, 0, 0x74028005,
      f(0), f(0.5f), f(1), f(0.25f),
      0x07000000, 0x17000000, 0, 0,
  };
  EXPECT_EQ(written(p), expect);
}

TEST(IeVifVertexPacket, PackedFormats) {
  struct Case {
    const char *what;
    int format;
    std::vector<uint32_t> expect;  // after the header and GIF tag's first two words
  };
  const Case cases[] = {
      {"position and UV", 0x11,
       {0x412, 0,                                      //
        0x20000000, 0x40404040, 0x78028001,            // STMASK, UNPACK V3-32 masked 2 to TOPS+1
        f(1), f(2), f(3), f(4), f(5), f(6),            //
        0x20000000, 0x50505050, 0, 0x74028003,         // the UVs to TOPS+3
        f(0), f(0.5f), f(1), f(0.25f),                 //
        0, 0, 0,                                       //
        0x07000000, 0x17000000, 0, 0}},
      {"position only", 0x01,
       {0x4, 0,  //
        0x20000000, 0x40404040, 0x78028001, f(1), f(2), f(3), f(4), f(5), f(6), 0, 0, 0,  //
        0x07000000, 0x17000000, 0, 0}},
      {"pre-lit", 0x15,
       {0x412, 0,  //
        0x20000000, 0x40404040, 0x78028001, f(1), f(2), f(3), f(4), f(5), f(6),  //
        0x6C028003, f(128), f(64), f(0), f(128), f(0), f(128), f(32), f(64),     //
        0x20000000, 0x50505050, 0, 0x74028005, f(0), f(0.5f), f(1), f(0.25f),    //
        0, 0,                                                                    //
        0x07000000, 0x17000000, 0, 0}},
      {"dynamically lit", 0x13,
       {0x412, 0,  //
        0x20000000, 0x40404040, 0x78028001, f(1), f(2), f(3), f(4), f(5), f(6),  //
        0x20000000, 0x40404040, 0x78028003, f(0), f(1), f(0), f(1), f(0), f(0),  //
        0x20000000, 0x50505050, 0, 0x74028005, f(0), f(0.5f), f(1), f(0.25f),    //
        0, 0,                                                                    //
        0x07000000, 0x17000000, 0, 0}},
  };
  for (const Case &c : cases) {
    IeVifVertexPacket p(1, 2, c.format, true);
    p.beginPrimitive(0x03, 2);
    for (int k = 0; k < 2; ++k) {
      if (c.format == 0x15) p.addVertex(&kPos[k], &kCol[k], &kUV[k]);
      if (c.format == 0x13) p.addVertex(&kPos[k], &kNrm[k], &kUV[k]);
      if (c.format == 0x11) p.addVertex(&kPos[k], &kUV[k]);
      if (c.format == 0x01) p.addVertex(&kPos[k]);
    }
    p.endPrimitive();
    p.closePacket();
    const std::vector<uint32_t> all = written(p);
    ASSERT_EQ(all.size(), c.expect.size() + 6) << c.what;
    EXPECT_EQ(all[0], 0x60000000u + uint32_t(all.size() / 4 - 1)) << c.what;
    EXPECT_EQ(all[2], 0x01000404u) << c.what;
    EXPECT_EQ(all[3], 0x6C018000u) << c.what;
    const uint64_t nreg = c.format & 0x10 ? 3 : 1;
    EXPECT_EQ(uint64_t(all[4]) | uint64_t(all[5]) << 32, 2 | 0x8000 | 1ull << 46 | 3ull << 47 | nreg << 60)
        << c.what;
    EXPECT_EQ(std::vector<uint32_t>(all.begin() + 6, all.end()), c.expect) << c.what;
  }
}

TEST(IeVifVertexPacket, GifRegistersFollowTheFormat) {
  struct Case {
    int format;
    uint32_t nreg, regs;
  } const cases[] = {{0x15, 3, 0x412}, {0x11, 3, 0x412}, {0x03, 2, 0x41}, {0x05, 2, 0x41}, {0x01, 1, 0x4}};
  for (const Case &c : cases) {
    IeVifVertexPacket p(1, 1, c.format, true);
    p.beginPrimitive(3, 1);
    EXPECT_EQ(p.words()[5] >> 28, c.nreg) << c.format;
    EXPECT_EQ(p.words()[6], c.regs) << c.format;
  }
}

// Later primitives start with two NOPs, carry their own index in MARK and
// set bit 32 for strips and fans only.
TEST(IeVifVertexPacket, SecondPrimitive) {
  IeVifVertexPacket p(3, 3, 0x01, true);
  const uint32_t first = p.beginPrimitive(0x03, 1);
  p.addVertex(&kPos[0]);
  p.endPrimitive();
  const uint32_t second = p.beginPrimitive(0x04, 1);
  p.addVertex(&kPos[1]);
  p.endPrimitive();
  const uint32_t third = p.beginPrimitive(0x05, 1);
  p.addVertex(&kPos[2]);
  p.endPrimitive();
  p.closePacket();
  // Each primitive: header, GIF tag, 6 words of codes and data + 2 zeros, MARK.
  ASSERT_EQ(second - first, 80u);
  ASSERT_EQ(third - second, 80u);
  const uint32_t *w = p.words();
  EXPECT_EQ(w[0], 0x6000000Eu);  // 15 quadwords
  const uint32_t header[4] = {0, 0, 0x01000404, 0x6C018000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w[20 + i], header[i]);
  EXPECT_EQ(w[5] & 1u, 0u);   // list
  EXPECT_EQ(w[25] & 1u, 1u);  // strip
  EXPECT_EQ(w[45] & 1u, 1u);  // fan
  EXPECT_EQ(w[16], 0x07000000u);
  EXPECT_EQ(w[36], 0x07000001u);
  EXPECT_EQ(w[56], 0x07000002u);
  EXPECT_EQ(p.primitiveIndex(), 3);
}

TEST(IeVifVertexPacket, ResetKeepsOrReallocatesTheBuffer) {
  IeVifVertexPacket p(1, 3, 0x15, false);
  const uint32_t *buffer = p.words();
  p.beginPrimitive(3, 3);
  p.endPrimitive();
  p.closePacket();
  EXPECT_EQ(p.capacity(), 13);
  p.resetPacket(1, 3, 0x15, false);
  EXPECT_EQ(p.words(), buffer);
  EXPECT_EQ(p.capacity(), 16);
  EXPECT_EQ(p.words()[0], 0x6000000Fu);
  // The packed flag alone does not change a packet.
  p.resetPacket(1, 3, 0x15, true);
  EXPECT_FALSE(p.packed());
  EXPECT_EQ(p.vertexSize(), 10);
  // 8 quadwords less keeps it; 9 or more less reallocates to the new size.
  p.resetPacket(1, 1, 0x15, true);  // 23 + 9 + 6 words: 10 quadwords
  EXPECT_EQ(p.capacity(), 16);
  p.resetPacket(1, 0, 0x01, true);  // 22 words: 6 quadwords
  EXPECT_EQ(p.capacity(), 8);
}

// Writes past the planned size or out of order are refused, never made.
TEST(IeVifVertexPacket, RefusesWhatWasNotPlanned) {
  IeVifVertexPacket p(1, 2, 0x01, true);
  ASSERT_NE(p.beginPrimitive(3, 2), 0u);
  p.addVertex(&kPos[0]);
  p.addVertex(&kPos[1]);
  EXPECT_FALSE(p.refused());
  EXPECT_EQ(p.beginPrimitive(3, 2), 0u);  // one is open
  EXPECT_EQ(p.addVertex(&kPos[2]), 2);  // beyond the primitive's count
  EXPECT_TRUE(p.refused());
  p.endPrimitive();
  EXPECT_EQ(p.beginPrimitive(3, 40), 0u);  // more than the packet was sized for
  EXPECT_EQ(p.beginPrimitive(3, -1), 0u);
  IeVifVertexPacket none(-1, 5, 0x15, true);
  EXPECT_EQ(none.words(), nullptr);
  EXPECT_EQ(none.beginPrimitive(3, 1), 0u);
}

}  // namespace
