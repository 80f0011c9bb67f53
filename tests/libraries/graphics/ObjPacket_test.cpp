// The object packets' pipeline choices and fixed words.
#include <gtest/gtest.h>

#include "libraries/graphics/DynLitPacket.h"
#include "libraries/graphics/FlatShadePacket.h"
#include "libraries/graphics/PreLitPacket.h"
#include "libraries/graphics/Vu1Code.h"

namespace {

// Reflection is decided before culling: mode 2 with reflection takes the reflective program and
// leaves the flag at 0. Without reflection, modes 1 and 2 share the culling program and differ
// only in the flag, which is 1 for mode 2.
TEST(ObjPacket, PreLitPipelines) {
  struct Case {
    int cull;
    bool refl;
    uint32_t program, flags;
  } cases[] = {{0, false, vu1::kPreLitTexClip, 0}, {1, false, vu1::kPreLitTexCull, 0},
               {2, false, vu1::kPreLitTexCull, 1}, {2, true, vu1::kPreLitTexRefl, 0},
               {0, true, vu1::kPreLitTexRefl, 0}};
  for (const Case &c : cases) {
    IePreLitObjPacket p(nullptr);
    p.selectPipeline(c.cull, true, c.refl);
    EXPECT_EQ(p.program(), c.program) << c.cull << c.refl;
    EXPECT_EQ(p.flags(), c.flags) << c.cull << c.refl;
  }
  IePreLitObjPacket p(nullptr);
  EXPECT_EQ(p.q[0].w[0], 0x10000006u);  // no vertex packet: a CNT of the object's own words
  EXPECT_EQ(p.q[0].w[3], 0x6C050008u);
  EXPECT_EQ(p.setUpProgram(), vu1::kPreLitTexWorld);
  // Setting a matrix, even the identity, moves the set-up from the world program to the local one.
  p.setWorldMatrix(Mat4::IDENTITY);
  EXPECT_EQ(p.setUpProgram(), vu1::kPreLitTexLocal);
}

// Reflection again wins over the cull mode, with one program for clipping and one without. Mode 2
// without clipping still takes the clipping and culling program, with flag 1. An unlisted mode
// such as 7 gives the same result as mode 0.
TEST(ObjPacket, DynLitPipelines) {
  struct Case {
    int cull;
    bool clip, refl;
    uint32_t program, flags;
  } cases[] = {
      {0, true, true, vu1::kDynLitTexClipRefl, 0}, {2, false, true, vu1::kDynLitTexRefl, 0},
      {0, true, false, vu1::kDynLitTexClip, 0},    {1, true, false, vu1::kDynLitTexClipCull, 0},
      {2, true, false, vu1::kDynLitTexClipCull, 1}, {0, false, false, vu1::kDynLitTex, 0},
      {2, false, false, vu1::kDynLitTexClipCull, 1}, {7, false, false, vu1::kDynLitTex, 0},
  };
  for (const Case &c : cases) {
    // A new packet for each case keeps the previous selection from affecting the result.
    IeDynLitObjPacket p(nullptr);
    p.selectPipeline(c.cull, c.clip, c.refl);
    EXPECT_EQ(p.program(), c.program) << c.cull << c.clip << c.refl;
    EXPECT_EQ(p.flags(), c.flags) << c.cull << c.clip << c.refl;
  }
}

TEST(ObjPacket, FlatPipelinesAndColour) {
  struct Case {
    int cull;
    bool clip, textured, persp, fog;
    uint32_t program, flags;
  } cases[] = {
      {0, true, false, true, false, vu1::kFlatShadeClipCull, 0},
      {2, false, false, true, false, vu1::kFlatShadeCull, 1},
      {1, true, false, true, true, vu1::kFlatThinlineFog, 0},
      {2, true, true, false, false, vu1::kFlatTexNoPersp, 0},  // whatever the cull mode
      {2, true, true, true, false, vu1::kFlatTexClipCull, 1},
      {0, false, true, true, false, vu1::kFlatTexCull, 0},
  };
  for (const Case &c : cases) {
    IeFlatShadeObjPacket p(nullptr, false, c.fog);
    p.selectPipeline(c.cull, c.clip, c.textured, c.persp, c.fog);
    EXPECT_EQ(p.program(), c.program) << c.cull << c.clip << c.textured << c.persp;
    EXPECT_EQ(p.flags(), c.flags);
  }
  IeFlatShadeObjPacket p(nullptr, false, false);
  p.selectPipeline(0, true, false, true, false);
  // Untextured colour is scaled to 255 and cut to a whole number: 0.5 * 255 = 127.5 becomes 127.
  // Alpha is scaled to 128, so 0.5 gives 64.
  p.setColor({1, 0.5f, 0}, 0.5f);
  EXPECT_EQ(p.q[9].w[0], 255u);
  EXPECT_EQ(p.q[9].w[1], 127u);
  EXPECT_EQ(p.q[9].w[3], 64u);
  EXPECT_EQ(p.q[11].w[0], 0x40007FFFu);
  // The textured pipeline must be selected before the colour is set, because full colour is then
  // 128 instead of 255.
  p.selectPipeline(0, true, true, true, false);
  p.setColor({1, 1, 1}, 0);
  EXPECT_EQ(p.q[9].w[0], 128u);
  // The second argument picks between the clipping and the plain UV offset program, replacing the
  // one selected above.
  p.setUVOffset({0.5f, 0}, true);
  EXPECT_EQ(p.program(), vu1::kFlatTexClipUVOffset);
  p.setUVOffset({0.5f, 0}, false);
  EXPECT_EQ(p.program(), vu1::kFlatTexUVOffset);
  EXPECT_EQ(p.secondProgram(), vu1::kFlatShadeSinglePass);
  EXPECT_EQ(IeFlatShadeObjPacket(nullptr, true, false).secondProgram(), vu1::kSoftAAMultiPass);
}

}  // namespace

#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/platform/ee/transport_util.h"

namespace {

// The queue keeps a quadword for its END tag: a packet that would take it goes to the next half;
// a flush of an empty half sends nothing and switches nothing.
TEST(IeVifDmaQueue, HalvesAndEmptyFlush) {
  transport_test::resetTransport();
  IeVifDmaQueue q(IeVifDmaQueue::VIF1, 16, nullptr);
  q.flush();
  EXPECT_EQ(q.currentHalf(), 0);
  // Fifteen quadwords are the most that a half of 16 can give out, as the sixteenth is kept for
  // the END tag.
  qwordU *p = q.allocate(15);
  EXPECT_EQ(p, q.half(0));
  // Each quadword becomes a CNT tag with no data, so the chain steps from one to the next until it
  // meets the END tag. They must be filled in before the next allocate, which sends this half.
  for (int i = 0; i < 15; ++i) p[i] = ee::dmaTagQword(ee::DMA_CNT, 0);
  EXPECT_EQ(q.used(), 15);
  qwordU *r = q.allocate(1);  // no room left beside the END tag: the first half is sent
  EXPECT_EQ(q.currentHalf(), 1);
  EXPECT_EQ(r, q.half(1));
  EXPECT_EQ(q.half(0)[15].w[0], 0x70000000u);
  EXPECT_EQ(q.half(0)[15].w[2], 0x06000000u);
  EXPECT_EQ(q.half(0)[15].w[3], 0x13000000u);
  *r = ee::dmaTagQword(ee::DMA_CNT, 0);
  // The second half holds one packet, so this flush does send it and switches back to half 0.
  q.flush();
  q.wait();
  EXPECT_EQ(q.currentHalf(), 0);
}

}  // namespace
