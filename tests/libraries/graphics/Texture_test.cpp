/*
 * Follows texture state from a named file or bitmap, through its place in video memory, to the
 * register quadwords sent to the GS. A texture's registers depend on where its bitmap lies, so
 * cache() or reserve() comes before the registers are read or written out with setCurrent().
 * Shader state takes another route: setCurrent() emits only a reference to a block that the
 * setters keep writing. The cache tests also draw sprites, which proves that the registers and the
 * uploaded image belong together.
 */
#include "libraries/graphics/Texture.h"

#include <gtest/gtest.h>

#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Shader.h"
#include "platform/ee/arena.h"
#include "tests/libraries/graphics/surface_cache_fixture.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/gst_writer.h"

namespace {

using surface_test::SurfaceCacheTest;

TEST(IeTexture, UnreadableNameGetsTheDefaultBitmapAndIsTriedAgain) {
  testdisc::TempDisc disc;
  IeGstFile::s_path = "TEX\\";
  IeTexture missing("LATER.GST");
  EXPECT_EQ(missing.bitmap(), IeTexture::defaultBitmap());
  // The default bitmap is not entered under the missing name. If it were, the second attempt would
  // find it there and never read the file written below.
  EXPECT_EQ(IeTexture::findBitmap("LATER.GST"), nullptr);
  disc.writeData("TEX/LATER.GST", dm::encodeGst(dm::directGst(16, 8, 0, 0, 0, [](int x, int y) {
                   return dm::Rgba{uint8_t(x), uint8_t(y), 0, 255};
                 })));
  IeTexture found("LATER.GST");
  ASSERT_NE(found.bitmap(), IeTexture::defaultBitmap());
  EXPECT_EQ(found.bitmap()->width(), 16);
  EXPECT_EQ(IeTexture::findBitmap("LATER.GST"), found.bitmap());
  IeTexture shared("LATER.GST");
  EXPECT_EQ(shared.bitmap(), found.bitmap());
  // The path is static, so it is cleared for whatever runs next.
  IeGstFile::s_path.clear();
}

// The fixed alpha is the float times 128, cut to a whole number and held at 255: 1.99 gives
// 254.72, so 254, while 2.0 would give 256 and becomes 255.
TEST(IeShader, ConstantAlphaSaturatesAndTheBlockGoesByReference) {
  IeShader s(IeShader::ShaderType(2));
  struct Case {
    float alpha;
    uint32_t fix;
  } cases[] = {{0.5f, 64}, {1.0f, 128}, {1.99f, 254}, {2.0f, 255}, {3.0f, 255}};
  for (const Case &c : cases) {
    s.setConstantAlpha(c.alpha);
    EXPECT_EQ(gs::field(s.alpha(), 32, 8), c.fix) << c.alpha;
  }
  s.setAlphaBitZero(0.5f);
  s.setAlphaBitOne(1.0f);
  EXPECT_EQ(gs::field(s.texa(), 0, 8), 64u);
  EXPECT_EQ(gs::field(s.texa(), 32, 8), 128u);

  qwordU q[2];
  qwordU *p = q;
  s.setCurrent(p);
  ASSERT_EQ(p - q, 1);
  // A REF tag for five quadwords, with FLUSHE and DIRECT 5 in its upper words. The five are a GIF
  // tag and four register writes, which is why the block's tag reads 0x8004: EOP and NLOOP 4.
  EXPECT_EQ(q[0].w[0], 0x30000005u);
  EXPECT_EQ(q[0].w[2], 0x10000000u);
  EXPECT_EQ(q[0].w[3], 0x50000005u);
  // The tag points at the block the setters write.
  const GsShaderEnv *block = static_cast<const GsShaderEnv *>(ee::hostPtr(q[0].w[1], sizeof(GsShaderEnv)));
  EXPECT_EQ(block->tag.w[0], 0x8004u);
  EXPECT_EQ(block->alpha.addr, uint64_t(gs::ALPHA_1));
  // Changed after setCurrent(), yet seen through the same tag. A setter called before DMA has read
  // the block therefore also alters a packet already built.
  s.enableFog(true);
  EXPECT_EQ(block->prmode.data & 0x20, 0x20u);
  EXPECT_EQ(block->texa.addr, uint64_t(gs::TEXA));
}

TEST_F(SurfaceCacheTest, TextureRegistersFollowTheBitmapsPlace) {
  // The last argument asks for one mip level, which shows up below as MXL 1 and an address in
  // TBP1. TW holds the power of two: 32 is 2 to the 5th.
  IeBitmap *b = new IeBitmap(32, 32, gs::PSMT4, 0, 1);
  b->attachPalette(new IePalette(16, IePalette::Layout32));
  IeTexture t(b);
  t.setTextureFunction(IeTexture::Decal);
  t.setWrapU(IeTexture::Clamp);
  EXPECT_TRUE(t.cache());
  const IeTextureSet *set = b->surfaceSet();
  const sceGsTex0 tex0 = std::bit_cast<sceGsTex0>(t.tex0());
  EXPECT_EQ(tex0.TBP0, uint64_t(set->base->address));
  EXPECT_EQ(tex0.CBP, uint64_t(set->clut->address));
  EXPECT_EQ(tex0.TFX, 1u);
  EXPECT_EQ(tex0.TW, 5u);
  EXPECT_EQ(std::bit_cast<sceGsTex1>(t.tex1()).MXL, 1u);
  EXPECT_EQ(std::bit_cast<sceGsMiptbp1>(t.miptbp1()).TBP1, uint64_t(set->mips[0]->address));

  qwordU q[8];
  qwordU *p = q;
  t.setCurrent(p);
  ASSERT_EQ(p - q, 7);
  // Unlike the shader's block, the registers travel inline: a CNT tag with six quadwords behind
  // it, a GIF tag and five A+D writes. In each write the low two words hold the value and the
  // third the register number.
  EXPECT_EQ(q[0].w[0], 0x10000006u);
  EXPECT_EQ(q[0].w[2], 0x10000000u);
  EXPECT_EQ(q[0].w[3], 0x50000006u);
  EXPECT_EQ(q[1].w[0], 0x00008005u);
  EXPECT_EQ(q[1].w[1], 0x10000000u);
  const uint8_t regs[5] = {gs::TEX0_1, gs::MIPTBP1_1, gs::MIPTBP2_1, gs::CLAMP_1, gs::TEX1_1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(q[2 + i].w[2], regs[i]);
  EXPECT_EQ(uint64_t(q[2].w[0]) | uint64_t(q[2].w[1]) << 32, t.tex0());
  // Only U was set to clamp, so the wrap mode for U reads 1 and the one for V stays 0, repeat.
  EXPECT_EQ(q[5].w[0] & 0xF, 1u);

  // Placed anew elsewhere, the registers follow at the next cache.
  b->flush();
  // The filler is cached while b has no place, so b must then find room beside it. TBP0 has to
  // come from b's new surface and not from an address kept from before.
  IeBitmap *filler = bitmap(32, 32, gs::PSMT4);
  ASSERT_TRUE(filler->cache());
  EXPECT_TRUE(t.cache());
  EXPECT_EQ(std::bit_cast<sceGsTex0>(t.tex0()).TBP0, uint64_t(b->surfaceSet()->base->address));
  EXPECT_NE(b->surfaceSet()->base->address, filler->surfaceSet()->base->address);
}

// A sprite over [x, x + 8) x [0, 8) mapping the whole 8 x 8 texture.
std::vector<qwordU> sprite(int x) {
  // The tag promises five writes, so it must change along with the pushes below. TEX0 is not among
  // them: the texture comes from the registers sent ahead of the sprite.
  std::vector<qwordU> q{gs::makeGifTag(5, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD)};
  q.push_back(gs::makeAd(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, false, false)));
  q.push_back(gs::makeAd(gs::UV, gs::makeUv(0, 0)));
  q.push_back(gs::makeAd(gs::XYZ2, gs::makeXyz(unsigned(x * 16), 0, 0)));
  q.push_back(gs::makeAd(gs::UV, gs::makeUv(8 * 16, 8 * 16)));
  q.push_back(gs::makeAd(gs::XYZ2, gs::makeXyz(unsigned((x + 8) * 16), 8 * 16, 0)));
  return q;
}

TEST_F(SurfaceCacheTest, TextureSwitchDrawsEachActiveImageThroughOneSet) {
  gstest::Packet env;
  env.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0))
      .ad(gs::XYOFFSET_1, 0)
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 31))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::DTHE, 0);
  env.send();
  auto solid = [](uint32_t rgba) {
    auto *b = new IeBitmap(8, 8, gs::PSMCT32, 0, 0);
    for (int i = 0; i < 64; ++i) std::memcpy(b->pixels() + 4 * i, &rgba, 4);
    return b;
  };
  IeBitmap *red = solid(0x800000FFu), *green = solid(0x8000FF00u);
  IeTextureSwitch sw(2);
  sw.attachBitmapAt(red, 0);
  sw.attachBitmapAt(green, 1);
  sw.setTextureFunction(IeTexture::Decal);
  sw.setMagFilter(IeTexture::Nearest);
  // Both images share one place in video memory, so drawing the other slot means uploading over
  // the first.
  EXPECT_EQ(green->surfaceSet(), red->surfaceSet());

  transport_test::Packet chain(256);
  IeDmaDrain vif1(IeDmaDrain::VIF1);
  // The order matters: choose the slot, let cache() bring in its image, then copy out the
  // registers. The chain is synced before returning, because the next call's upload overwrites the
  // texture this sprite reads.
  auto draw = [&](int slot, int x) {
    sw.setActive(slot);
    sw.cache();
    transport_test::Packet stream(64);
    qwordU regs[7];
    qwordU *p = regs;
    sw.setCurrent(p);
    for (const qwordU &q : regs) stream.add(q);
    const std::vector<qwordU> s = sprite(x);
    stream.add(ee::dmaTagQword(ee::DMA_CNT, uint32_t(s.size()), 0, 0, 0x50000000u | uint32_t(s.size())));
    for (const qwordU &q : s) stream.add(q);
    stream.add(ee::dmaTagQword(ee::DMA_END, 0));
    vif1.sendChain(stream.data());
    vif1.sync();
  };
  draw(0, 0);
  draw(1, 16);
  EXPECT_EQ(gstest::pixel(0, 1, gs::PSMCT32, 3, 3) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(gstest::pixel(0, 1, gs::PSMCT32, 19, 3) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(m_cache->sets().size(), 1u);

  // Double-buffered in a cache unit's area: the second block reads the other half.
  m_cache->startCacheUnit(32, 8);
  sw.enableDualCache(32);
  ASSERT_TRUE(sw.reserve());
  const sceGsTex0 first = std::bit_cast<sceGsTex0>(sw.registerBlock(0)->tex0);
  const sceGsTex0 second = std::bit_cast<sceGsTex0>(sw.registerBlock(1)->tex0);
  EXPECT_EQ(first.TBP0, uint64_t(red->surfaceSet()->base->address));
  // Each half is 32 pages of 32 blocks, so the second starts 1024 blocks on. The mask wraps the
  // sum to the 14 bits of TBP0.
  EXPECT_EQ(second.TBP0, (first.TBP0 + 32 * 32) & 0x3FFF);
  // The serial reads 0 after reserve(): having a place does not count as having been uploaded.
  EXPECT_EQ(red->uploadSerial(), 0u);
  sw.switchCache(1);
  EXPECT_EQ(&sw.registersInUse(), sw.registerBlock(1));
}

}  // namespace
