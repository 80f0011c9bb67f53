/*
 * Turns material settings into packed GS register values. The constructor binds references to the
 * PRMODE, ALPHA, TEXA and FOGCOL words of one register block, so the setters edit bit fields in
 * place and setCurrent has only to emit a tag pointing at it. Changing the transparency alone does
 * not recompute the blend factor; setAlphaSource or setDefaultAlphaBlending has to be called
 * afterwards.
 */
#include "libraries/graphics/Shader.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Texture.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/kernel.h"

namespace {

// PRMODE bits.
constexpr uint64_t kIip = 1u << 3, kTme = 1u << 4, kFge = 1u << 5, kAbe = 1u << 6, kAa1 = 1u << 7,
                   kFix = 1u << 10;
// ALPHA fields.
constexpr int kAlphaA = 0, kAlphaB = 2, kAlphaC = 4, kAlphaD = 6, kAlphaFix = 32;
// TEXA fields.
constexpr uint64_t kAem = 1u << 15;
constexpr int kTexaTa0 = 0, kTexaTa1 = 32;

void setBits(uint64_t &reg, uint64_t bits, bool on) { reg = on ? (reg | bits) : (reg & ~bits); }

// An 8-bit register field from a float the model file gave (alphas, colours): clamped first, so an
// out-of-range or non-finite value never meets the conversion to an integer (NaN gives 0).
uint64_t fixByte(float v) { return v > 0.0f ? uint64_t(v < 255.0f ? int(v) : 255) : 0; }

}  // namespace

// Blending starts off, but the equation is already (Cs - Cd) x As + Cd with FIX at 128, so
// enableAlphaBlending(true) alone gives ordinary blending by source alpha.
IeShader::IeShader(ShaderType type)
    : m_type(type),
      m_env(gsNewBlock<GsShaderEnv>(DrawContext1)),
      m_prmode(m_env->prmode.data),
      m_alpha(m_env->alpha.data),
      m_texa(m_env->texa.data),
      m_fogcol(m_env->fogcol.data) {
  setShadeMode(Gouraud);
  setShadeSource(ShadePreLit);
  setTextureMapping(false);
  enableColorKey(false);
  enableAlphaBlending(false);
  setAlphaSource(AlphaTexel);
  setConstantAlpha(1.0f);
  setAlphaBlendFunction(BlendSource, BlendDest, AlphaSrc, BlendDest);
  setDefaultAlphaBlending();
  enableFog(false);
  setFogColor(ColorRGB::BLACK);
  enableAntiAliasing(false, false);
  FlushCache(0);
}

IeShader::~IeShader() { gsFreeBlock(m_env); }

// The tag refers to the block instead of copying it: DMA reads the registers when it reaches the
// tag, so the block must outlive the queued packet, and a setter called before then still affects
// it.
void IeShader::setCurrent(qwordU *&p) const {
  *p++ = ee::dmaTagQword(ee::DMA_REF, 5, ee::physicalAddr(ee::consoleAddr(m_env)), 0x10000000u, 0x50000005u);
}

// In GS alpha 128 stands for 1.0: 0.5 gives 64, while 2.0 would give 256 and is held at 255.
void IeShader::setAlphaBitZero(float v) { gsSetField(m_texa, kTexaTa0, 8, fixByte(v * 128.0f)); }
void IeShader::setAlphaBitOne(float v) { gsSetField(m_texa, kTexaTa1, 8, fixByte(v * 128.0f)); }

void IeShader::setTexture(IeTexture *texture) {
  // Stored first, because enableColorKey looks the bitmap up through m_texture.
  m_texture = texture;
  if (texture && texture->bitmap()) {
    setTextureMapping(true);
    enableColorKey((texture->bitmap()->flags() & IeBitmap::ColorKey) != 0);
  } else {
    setTextureMapping(false);
    enableColorKey(false);
  }
}

void IeShader::setTextureMapping(bool on) { setBits(m_prmode, kTme, on); }
void IeShader::setShadeMode(ShadeMode mode) { setBits(m_prmode, kIip, (mode & 1) != 0); }
void IeShader::enableAlphaBlending(bool on) { setBits(m_prmode, kAbe, on); }
bool IeShader::alphaBlendingEnabled() const { return (m_prmode & kAbe) != 0; }
void IeShader::enableFog(bool on) { setBits(m_prmode, kFge, on); }

void IeShader::setAlphaSource(AlphaSource source) {
  m_alphaSource = source;
  switch (int(source)) {
    case 0:
      gsSetField(m_alpha, kAlphaC, 2, 2);
      gsSetField(m_alpha, kAlphaFix, 8, fixByte(m_constantAlpha * 128.0f));
      break;
    // A transparency of 0.25 gives FIX = 0.75 x 128 = 96.
    case 2:
      gsSetField(m_alpha, kAlphaC, 2, 2);
      gsSetField(m_alpha, kAlphaFix, 8, fixByte((1.0f - m_transparency) * 128.0f));
      break;
    case 1:
    case 3:
    case 4:
    case 5:
      gsSetField(m_alpha, kAlphaC, 2, 0);
      break;
    default:
      break;
  }
}

// FIX is written whatever the alpha source is, so this replaces a value that setAlphaSource
// derived from the transparency.
void IeShader::setConstantAlpha(float a) {
  m_constantAlpha = a > 0.0f ? (a > 2.0f ? 2.0f : a) : 0.0f;  // NaN as well as negatives give 0
  gsSetField(m_alpha, kAlphaFix, 8, fixByte(m_constantAlpha * 128.0f));
}

void IeShader::setAlphaBlendFunction(ColorBlend a, ColorBlend b, AlphaBlend c, ColorBlend d) {
  gsSetField(m_alpha, kAlphaA, 2, uint64_t(a) & 3);
  gsSetField(m_alpha, kAlphaB, 2, uint64_t(b) & 3);
  gsSetField(m_alpha, kAlphaD, 2, uint64_t(d) & 3);
  switch (c) {
    case AlphaSrc:
    case AlphaDest:
    case AlphaFixed:
      gsSetField(m_alpha, kAlphaC, 2, uint64_t(c));
      break;
    // Operand C has no code for one, so it selects FIX and loads 128; m_constantAlpha keeps its
    // own value.
    case AlphaOne:
      gsSetField(m_alpha, kAlphaC, 2, 2);
      gsSetField(m_alpha, kAlphaFix, 8, 128);
      break;
    case AlphaBySource:
      setAlphaSource(m_alphaSource);
      break;
    default:
      break;
  }
}

// Texel alpha wins over the transparency when both are present. The last branch clears only the
// blend enable bit and leaves the equation as it was.
void IeShader::setDefaultAlphaBlending() {
  const IeBitmap *bitmap = m_texture ? m_texture->bitmap() : nullptr;
  if (bitmap && (bitmap->flags() & IeBitmap::HasAlpha)) {
    setAlphaSource(AlphaTexel);
    enableAlphaBlending(true);
    enableColorKey(true);
  } else if (m_transparency > 0.0f) {
    setAlphaSource(AlphaTransparency);
    enableAlphaBlending(true);
  } else {
    enableAlphaBlending(false);
  }
}

void IeShader::enableColorKey(bool on) {
  m_flags = on ? (m_flags | kColorKey) : (m_flags & ~kColorKey);
  const IeBitmap *bitmap = m_texture ? m_texture->bitmap() : nullptr;
  // The flag follows the request alone, but AEM also needs a Direct bitmap at the time of the
  // call, so setTexture comes through here again.
  setBits(m_texa, kAem, on && bitmap && bitmap->kind() == IeBitmap::Direct);
}

void IeShader::enableDecal(bool on) { m_flags = on ? (m_flags | kDecal) : (m_flags & ~kDecal); }
void IeShader::enableThinlineFog(bool on) {
  m_flags = on ? (m_flags | kThinlineFog) : (m_flags & ~kThinlineFog);
}

void IeShader::setFogColor(const ColorRGB &c) {
  m_fogColor = c;
  // Red is in the low byte: (1, 0.5, 0) packs to 255 | 127 << 8 = 0x7FFF.
  m_fogcol = fixByte(c.r * 255.0f) | fixByte(c.g * 255.0f) << 8 | fixByte(c.b * 255.0f) << 16;
}

void IeShader::enableAntiAliasing(bool on, bool fixed) {
  setBits(m_prmode, kAa1, on);
  setBits(m_prmode, kFix, on && fixed);
}
