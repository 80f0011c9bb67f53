#pragma once

#include <cstdint>

#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Object.h"
#include "libraries/math/Color.h"

class IeTexture;

// A material: how a group of polygons is shaded, textured and blended. It
// keeps the GS values the renderer sends when the material becomes current
// (PRMODE, ALPHA, TEXA, FOGCOL) and the flags that choose the vector-unit
// program.
class IeShader : public IeObject {
 public:
  // Read by the packets that choose the vector-unit program; stored as given.
  enum ShaderType : int32_t {};
  enum ShadeMode : int32_t { Flat = 0, Gouraud = 1 };
  enum ShadeSource : int32_t { ShadeFlat = 0, ShadePreLit = 1, ShadeDynamicLit = 4 };
  // 0 the constant alpha, 2 one minus the transparency, 1 and 3 to 5 the
  // source alpha.
  enum AlphaSource : int32_t { AlphaConstant = 0, AlphaTransparency = 2, AlphaTexel = 4 };
  // Operands A, B and D of the GS blend ((A - B) * C >> 7) + D.
  enum ColorBlend : int32_t { BlendSource = 0, BlendDest = 1, BlendZero = 2 };
  // Operand C: 3 is the fixed value at 1.0, 4 follows the alpha source.
  enum AlphaBlend : int32_t { AlphaSrc = 0, AlphaDest = 1, AlphaFixed = 2, AlphaOne = 3, AlphaBySource = 4 };
  // Flag bits.
  static constexpr int32_t kColorKey = 1;
  static constexpr int32_t kDecal = 2;
  static constexpr int32_t kThinlineFog = 4;

  // Ambient, specular and emissive black, diffuse white, Gouraud shading,
  // pre-lit, no texture, ordinary alpha blending switched off.
  explicit IeShader(ShaderType type);
  ~IeShader() override;
  IeShader(const IeShader &) = delete;
  IeShader &operator=(const IeShader &) = delete;

  void setAmbientColor(const ColorRGB &c) { m_colors[0] = c; }
  void setDiffuseColor(const ColorRGB &c) { m_colors[1] = c; }
  void setSpecularColor(const ColorRGB &c) { m_colors[2] = c; }
  void setEmissiveColor(const ColorRGB &c) { m_colors[3] = c; }
  void setSpecularity(float s) { m_specularity = s; }
  void setReflectivity(float r) { m_reflectivity = r; }
  void setTransparency(float t) { m_transparency = t; }

  // Without taking a reference. A texture with a bitmap turns texture
  // mapping on and takes the colour key from the bitmap.
  void setTexture(IeTexture *texture);
  void setTextureMapping(bool on);
  void setShadeMode(ShadeMode mode);
  void setShadeSource(ShadeSource source) { m_shadeSource = source; }
  void enableAlphaBlending(bool on);
  bool alphaBlendingEnabled() const;
  void setAlphaSource(AlphaSource source);
  // Clamped to 0..2; FIX is a x 128, at most 255.
  void setConstantAlpha(float a);
  // TEXA TA0 / TA1: the alpha of 16-bit texels whose alpha bit is 0 / 1.
  void setAlphaBitZero(float v);
  void setAlphaBitOne(float v);
  void setAlphaBlendFunction(ColorBlend a, ColorBlend b, AlphaBlend c, ColorBlend d);
  // A bitmap with alpha blends by its texels (and keys); a transparent
  // material by one minus its transparency; anything else does not blend.
  void setDefaultAlphaBlending();
  void enableColorKey(bool on);
  void enableDecal(bool on);
  void enableFog(bool on);
  void enableThinlineFog(bool on);
  void setFogColor(const ColorRGB &c);
  // fixed: the fixed-fragment variant of antialiasing (several passes).
  void enableAntiAliasing(bool on, bool fixed);
  // The low 16 bits of PRMODE: poly groups OR the GS primitive kind into it.
  int16_t drawingAttributes() const { return int16_t(m_env->prmode.data & 0xFFFF); }
  // One quadword at p: a DMA reference to the material's register block,
  // with FLUSHE and DIRECT 5.
  void setCurrent(qwordU *&p) const;
  const GsShaderEnv &gsBlock() const { return *m_env; }

  ShaderType type() const { return m_type; }
  // Colour 0 ambient, 1 diffuse, 2 specular, 3 emissive.
  const ColorRGB &color(int i) const { return m_colors[i & 3]; }
  const ColorRGB &ambientColor() const { return m_colors[0]; }
  const ColorRGB &diffuseColor() const { return m_colors[1]; }
  const ColorRGB &specularColor() const { return m_colors[2]; }
  const ColorRGB &emissiveColor() const { return m_colors[3]; }
  float specularity() const { return m_specularity; }
  float reflectivity() const { return m_reflectivity; }
  float transparency() const { return m_transparency; }
  IeTexture *texture() const { return m_texture; }
  int32_t flags() const { return m_flags; }
  ShadeSource shadeSource() const { return m_shadeSource; }
  AlphaSource alphaSource() const { return m_alphaSource; }
  float constantAlpha() const { return m_constantAlpha; }
  const ColorRGB &fogColor() const { return m_fogColor; }
  uint64_t prmode() const { return m_env->prmode.data; }
  uint64_t alpha() const { return m_env->alpha.data; }
  uint64_t texa() const { return m_env->texa.data; }
  uint64_t fogcol() const { return m_env->fogcol.data; }

 private:
  ShaderType m_type;
  ColorRGB m_colors[4] = {ColorRGB::BLACK, ColorRGB::WHITE, ColorRGB::BLACK, ColorRGB::BLACK};
  float m_specularity = 0.0f, m_reflectivity = 0.0f;
  float m_transparency = 0.0f;
  IeTexture *m_texture = nullptr;  // not counted
  int32_t m_flags = 0;
  ShadeSource m_shadeSource = ShadePreLit;
  AlphaSource m_alphaSource = AlphaTexel;
  float m_constantAlpha = 1.0f;
  ColorRGB m_fogColor;
  // The register block the renderer sends by reference: uncached, so every setter shows at once.
  GsShaderEnv *m_env;
  uint64_t &m_prmode, &m_alpha, &m_texa, &m_fogcol;
};
