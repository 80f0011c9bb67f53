#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"

class IeBitmap;
class IeRenderVU;

// The material-side view of a bitmap: it holds one reference on the bitmap
// and the GS texture register values drawn with it (TEX0's function field,
// TEX1's filters and level-of-detail terms, CLAMP's wrap modes).
class IeTexture : public IeObject {
 public:
  enum TextureFunction : int32_t { Modulate = 0, Decal = 1, Highlight = 2, Highlight2 = 3, Modulate2 = 4 };
  enum TextureFilter : int32_t {
    Nearest = 0,
    Linear = 1,
    NearestMipmapNearest = 2,
    NearestMipmapLinear = 3,
    LinearMipmapNearest = 4,
    LinearMipmapLinear = 5,
  };
  enum TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, RegionClamp = 2, RegionRepeat = 3 };
  // Flag bits.
  static constexpr int16_t kPerspective = 1;
  static constexpr int16_t kComputedLOD = 2;

  // Modulate, linear filters, repeat in both directions, perspective
  // correction on and computed level of detail with L = 0.
  IeTexture();
  explicit IeTexture(IeBitmap *bitmap);
  ~IeTexture() override;

  // Drops the old bitmap's reference and takes one on the new; a mip-mapped
  // bitmap turns the plain minification filters into their mipmap forms.
  void attachBitmap(IeBitmap *bitmap);
  void detachBitmap();
  // Draws what a rendered texture shows; the plain texture has nothing to do.
  virtual void draw(IeRenderVU *renderer) {}

  void setTextureFunction(TextureFunction f);
  void setMagFilter(TextureFilter f);
  void setMinFilter(TextureFilter f);
  void setWrapU(TextureWrapMode m);
  void setWrapV(TextureWrapMode m);
  void enablePerspectiveCorrection(bool on);
  // The bitmap is a render target (drawn into, not uploaded).
  bool isRenderedTexture() const;

  // The GS computes the level from the depth: LCM 0, L clamped to 0..3,
  // K = -4.0.
  void useComputedLOD(int16_t l);
  // Clamped to -96..96 (1/16 levels).
  void setLODBias(int16_t bias);
  // K from a poly group's level-of-detail base (1/16 levels), the global
  // field-of-view term and the biases; only with computed level of detail.
  void setComputedLODBase(int16_t base);
  // K in 1/16 levels (sign-extended from its 12 bits).
  int16_t computedLOD() const;
  // The projection's horizontal screen scale gives the field-of-view term.
  static void setGlobalLODFov(float scale);
  static void setGlobalLODBias(int16_t bias);

  IeBitmap *bitmap() const { return m_bitmap; }
  TextureFunction textureFunction() const { return m_function; }
  TextureFilter minFilter() const { return m_minFilter; }
  TextureFilter magFilter() const { return m_magFilter; }
  int16_t flags() const { return m_flags; }
  int16_t lodBias() const { return m_lodBias; }
  uint64_t tex0() const { return m_tex0; }
  uint64_t tex1() const { return m_tex1; }
  uint64_t clamp() const { return m_clamp; }

  static int16_t s_mipmapLODBias;
  static int16_t s_mipmapLODFov;

 private:
  bool mipMapped() const;

  IeBitmap *m_bitmap = nullptr;
  TextureFunction m_function = Modulate;
  TextureFilter m_minFilter = Linear;
  TextureFilter m_magFilter = Linear;
  int16_t m_flags = 0;
  int16_t m_lodBias = 0;
  uint64_t m_tex0 = 0, m_clamp = 0, m_tex1 = 0;
};
