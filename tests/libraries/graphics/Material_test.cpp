// Materials, textures and bitmaps, as far as the scene graph relies on them.
#include <gtest/gtest.h>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace {

// ALPHA register fields.
int alphaA(const IeShader &s) { return int(s.alpha() & 3); }
// B, C and D follow A as two-bit selectors, at bits 2, 4 and 6, so the four together fill the low
// byte of the register.
int alphaB(const IeShader &s) { return int((s.alpha() >> 2) & 3); }
int alphaC(const IeShader &s) { return int((s.alpha() >> 4) & 3); }
int alphaD(const IeShader &s) { return int((s.alpha() >> 6) & 3); }
// The fixed alpha is a separate byte from bit 32 up, in which 128 stands for 1.0.
int alphaFix(const IeShader &s) { return int((s.alpha() >> 32) & 0xFF); }

TEST(IeShader, Defaults) {
  IeShader s(IeShader::ShaderType(2));
  EXPECT_EQ(s.type(), 2);
  EXPECT_EQ(s.ambientColor(), ColorRGB::BLACK);
  EXPECT_EQ(s.diffuseColor(), ColorRGB::WHITE);
  EXPECT_EQ(s.specularColor(), ColorRGB::BLACK);
  EXPECT_EQ(s.emissiveColor(), ColorRGB::BLACK);
  EXPECT_EQ(s.transparency(), 0.0f);
  EXPECT_EQ(s.texture(), nullptr);
  EXPECT_EQ(s.shadeSource(), IeShader::ShadePreLit);
  EXPECT_FALSE(s.alphaBlendingEnabled());
  EXPECT_EQ(s.drawingAttributes(), 0x08);  // Gouraud only
  // Ordinary blending (0, 1, 0, 1) is prepared, fixed alpha 1.0.
  EXPECT_EQ(alphaA(s), 0);
  EXPECT_EQ(alphaB(s), 1);
  EXPECT_EQ(alphaC(s), 0);
  EXPECT_EQ(alphaD(s), 1);
  EXPECT_EQ(alphaFix(s), 128);
}

TEST(IeShader, DefaultAlphaBlendingCases) {
  IeShader transparent(IeShader::ShaderType(2));
  // Transparency is the inverse of alpha: 0.25 leaves an opacity of 0.75, and 0.75 x 128 gives the
  // 96 expected below.
  transparent.setTransparency(0.25f);
  transparent.setDefaultAlphaBlending();
  EXPECT_TRUE(transparent.alphaBlendingEnabled());
  EXPECT_EQ(transparent.alphaSource(), IeShader::AlphaTransparency);
  EXPECT_EQ(alphaC(transparent), 2);
  EXPECT_EQ(alphaFix(transparent), 96);

  // Taken from the heap because the texture holds it by reference count; the test never deletes
  // it.
  IeBitmap *alphaBitmap = new IeBitmap(8, 8, 0, 0, 0);  // 32-bit: has alpha
  IeTexture texture(alphaBitmap);
  IeShader keyed(IeShader::ShaderType(2));
  keyed.setTexture(&texture);
  keyed.setDefaultAlphaBlending();
  EXPECT_TRUE(keyed.alphaBlendingEnabled());
  EXPECT_EQ(keyed.alphaSource(), IeShader::AlphaTexel);
  EXPECT_TRUE(keyed.flags() & IeShader::kColorKey);
  EXPECT_TRUE(keyed.texa() & 0x8000);  // AEM on a direct-colour bitmap
  // Gouraud (0x08), texture mapping (0x10) and blending (0x40) as the GS orders its primitive
  // bits.
  EXPECT_EQ(keyed.drawingAttributes(), 0x08 | 0x10 | 0x40);

  IeShader opaque(IeShader::ShaderType(2));
  // Blending is switched on first, so the next call has something to undo: with no transparency
  // and no texture it must turn blending off.
  opaque.enableAlphaBlending(true);
  opaque.setDefaultAlphaBlending();
  EXPECT_FALSE(opaque.alphaBlendingEnabled());

  // Removing the texture has to clear both traces of it, the texture-mapping bit and the colour
  // key flag.
  keyed.setTexture(nullptr);
  EXPECT_FALSE(keyed.drawingAttributes() & 0x10);
  EXPECT_FALSE(keyed.flags() & IeShader::kColorKey);
}

TEST(IeShader, BlendFunctionsAndConstantAlpha) {
  IeShader s(IeShader::ShaderType(2));
  // AlphaOne has no selector of its own in the hardware: it is written as the fixed alpha (C = 2)
  // with FIX at 128.
  s.setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaOne, IeShader::BlendDest);
  EXPECT_EQ(alphaC(s), 2);
  EXPECT_EQ(alphaFix(s), 128);
  // Subtractive: (Cd - Cs) x FIX + 0.
  s.setConstantAlpha(1.0f);
  s.setAlphaBlendFunction(IeShader::BlendDest, IeShader::BlendSource, IeShader::AlphaFixed, IeShader::BlendZero);
  // A = 1 (Cd), B = 0 (Cs), C = 2 (FIX), D = 2 (zero): 1 + 0 + 32 + 128 = 0xA1. The 0x20 inside
  // 0x21 is the same bit as 2 << 4.
  EXPECT_EQ(s.alpha() & 0xFF, 0x21u | (2u << 4) | (2u << 6));
  // A later change of the constant reaches the register without setting the blend function again:
  // 0.5 x 128 = 64.
  s.setConstantAlpha(0.5f);
  EXPECT_EQ(alphaFix(s), 64);
  // Values below zero are clamped before they are stored, so the getter and the register agree on
  // 0.
  s.setConstantAlpha(-1.0f);
  EXPECT_EQ(s.constantAlpha(), 0.0f);
  EXPECT_EQ(alphaFix(s), 0);
  s.enableAntiAliasing(true, true);
  EXPECT_EQ(s.prmode() & 0x480, 0x480u);
  // With the first argument false both bits go, although the second is still true.
  s.enableAntiAliasing(false, true);
  EXPECT_EQ(s.prmode() & 0x480, 0u);
}

TEST(IeShader, ColourKeyOnAnIndexedBitmapLeavesTexaAlone) {
  IeBitmap *indexed = new IeBitmap(8, 8, 19, IeBitmap::ColorKey, 0);
  IeTexture texture(indexed);
  IeShader s(IeShader::ShaderType(2));
  s.setTexture(&texture);
  // Attaching the texture is enough to set the key flag; setDefaultAlphaBlending is not called
  // here.
  EXPECT_TRUE(s.flags() & IeShader::kColorKey);
  EXPECT_FALSE(s.texa() & 0x8000);
}

TEST(IeTexture, FiltersWrapAndLevelOfDetail) {
  IeBitmap *mipped = new IeBitmap(64, 64, 0, 0, 2);
  IeTexture t(mipped);
  EXPECT_EQ(t.minFilter(), IeTexture::LinearMipmapNearest);
  // On a bitmap with mip levels a plain filter is turned into its mipmapped counterpart, so the
  // getter does not return what was set.
  t.setMinFilter(IeTexture::Nearest);
  EXPECT_EQ(t.minFilter(), IeTexture::NearestMipmapNearest);
  t.setMagFilter(IeTexture::TextureFilter(4));  // not a magnification filter
  EXPECT_EQ(t.magFilter(), IeTexture::Linear);
  t.setWrapU(IeTexture::Clamp);
  t.setWrapV(IeTexture::RegionRepeat);
  // The horizontal mode takes bits 0 and 1, the vertical one bits 2 and 3: 1 + (3 << 2) = 13.
  EXPECT_EQ(t.clamp() & 0xF, 1u | (3u << 2));
  t.setTextureFunction(IeTexture::Highlight2);
  EXPECT_EQ((t.tex0() >> 35) & 3, 3u);
  t.setTextureFunction(IeTexture::Modulate2);
  EXPECT_EQ((t.tex0() >> 35) & 3, 0u);
  t.setLODBias(200);
  EXPECT_EQ(t.lodBias(), 96);
  t.setLODBias(-200);
  EXPECT_EQ(t.lodBias(), -96);
  // The bias is put back to zero so that it adds nothing to K below.
  t.setLODBias(0);
  // K = ((base + fov term) << L) + biases, in 12 bits.
  const int16_t savedFov = IeTexture::s_mipmapLODFov;
  // This term is static and shared between textures, so the old value is restored afterwards to
  // keep other tests unaffected.
  IeTexture::s_mipmapLODFov = -80;
  t.useComputedLOD(1);
  t.setComputedLODBase(8);
  // (8 - 80) << 1 = -144, and 4096 - 144 = 3952 = 0xF70 in twelve-bit two's complement.
  EXPECT_EQ((t.tex1() >> 32) & 0xFFF, 0xF70u);
  EXPECT_EQ(t.computedLOD(), -144);
  IeTexture::s_mipmapLODFov = savedFov;
  // The bitmap is held by the texture alone.
  EXPECT_EQ(mipped->refCount(), 1);
}

TEST(IeTexture, GlobalFieldOfViewTerm) {
  const int16_t saved = IeTexture::s_mipmapLODFov;
  IeTexture::setGlobalLODFov(512.0f);
  EXPECT_EQ(IeTexture::s_mipmapLODFov, -144);  // -log2(512) x 16
  IeTexture::s_mipmapLODFov = saved;
}

TEST(IeBitmap, CreateCases) {
  IeBitmap b;
  ASSERT_TRUE(b.create(64, 32, 0, 0, 9));  // mips clamped to 6
  EXPECT_EQ(b.mipCount(), 6);
  // The size covers the full-size level alone, 64 x 32 x 4 = 8192 bytes, whatever the mip count.
  EXPECT_EQ(b.pixelBytes(), 64 * 32 * 4);
  EXPECT_EQ(b.rowBytes(), 256);
  EXPECT_TRUE(b.flags() & IeBitmap::HasAlpha);
  ASSERT_NE(b.mip(5), nullptr);
  EXPECT_EQ(b.mip(6), nullptr);
  uint8_t *pixels = b.pixels();
  // The same image again (the stored, clamped mip count) only takes the
  // new flags' low 16 bits.
  ASSERT_TRUE(b.create(64, 32, 0, 0x80010001, 6));
  EXPECT_EQ(b.pixels(), pixels);
  // Of 0x80010001 the low half, 0x0001, is kept.
  EXPECT_EQ(b.flags(), 1u);
  ASSERT_TRUE(b.create(16, 16, 1, IeBitmap::HasAlpha, 0));  // 24-bit: no alpha
  EXPECT_FALSE(b.flags() & IeBitmap::HasAlpha);
  EXPECT_EQ(b.depth(), 24);
  // Two refusals: an indexed format cannot be a render target, and format 3 is turned down even
  // with no flags.
  EXPECT_FALSE(b.create(16, 16, 19, IeBitmap::RenderTarget, 0));
  EXPECT_FALSE(b.create(16, 16, 3, 0, 0));
  // A frame buffer bitmap is created successfully but has no pixel memory of its own, so callers
  // must expect a null pixel pointer.
  ASSERT_TRUE(b.create(640, 448, 0, IeBitmap::FrameBuffer0, 0));
  EXPECT_TRUE(b.flags() & IeBitmap::NoPixels);
  EXPECT_EQ(b.pixels(), nullptr);
  EXPECT_EQ(b.pixelBytes(), 0);
  ASSERT_TRUE(b.create(32, 32, 20, 0, 1));
  EXPECT_EQ(b.kind(), IeBitmap::Indexed);
  // Two pixels share a byte: 32 x 32 / 2 = 512, again without the mip level asked for.
  EXPECT_EQ(b.pixelBytes(), 512);
}

}  // namespace
