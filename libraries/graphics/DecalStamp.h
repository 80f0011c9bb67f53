// A decal stamp paints a decal texture on the GS: a base image over the whole target, decals mapped
// onto rectangles or quadrilaterals of it, and the mip levels, each a bilinear half of the level
// above. All stamps draw through one direct renderer of their own.
//
// Target positions are pixels of the target level (x right, y down the rows); texture coordinates
// run 0..1 over the source sheet from its first row, and a source rectangle's y counts rows from the
// sheet's last row.
#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"
#include "libraries/graphics/RenderGS.h"

class FileBuf;
class IeBitmap;
class IeDisplayList;
class IeRenderVU;
class IeTextureDecal;

// A source rectangle on a sheet in pixels, or a destination in fractions of the target.
struct DecalRect {
  float x = 0, y = 0, w = 0, h = 0;
};
// An anchor in fractions of the target, a height as a fraction of the target's height, and a turn
// in degrees.
struct DecalRegion {
  float u = 0, v = 0, size = 0, angle = 0;
};
struct Point2F {
  float x = 0, y = 0;
};

class IeDecalStamp : public IeObject {
 public:
  IeDecalStamp() = default;
  ~IeDecalStamp() override = default;
  // Paints the target texture.
  virtual void draw(IeRenderVU *renderer) = 0;
  // The recording draw would replay now, for a stamp whose painting is one (null otherwise): the
  // texture may put back what that recording made before instead of replaying it.
  virtual IeDisplayList *replayList() { return nullptr; }

  void setTexture(IeTextureDecal *target) { m_target = target; }
  IeTextureDecal *target() const { return m_target; }

  // Binds the stamps' renderer to the current display when it is not.
  static void init();
  // Pixel coordinates, flat, DECAL, clamped, fixed level of detail 0, no depth, no blending.
  static void initRenderState();
  // The renderer's usual state again, a texture flush, and drawing back to the display.
  static void resetRenderState();

  // The source over the whole of level `level` of the target; later decals and mips start there.
  void drawBase(IeBitmap *source, unsigned int level);
  // Every level below the base level, each from the one above.
  void drawMipmaps();
  // The source rectangle at a region: anchored at the middle of its low-t edge, as high as the
  // region's size, as wide as the rectangle's aspect keeps it, turned by the angle.
  void drawDecal(const DecalRect &src, const DecalRegion &region, IeBitmap *source);
  // The source rectangle onto a destination rectangle (fractions; its y from the target's last row).
  void drawDecal(const DecalRect &src, const DecalRect &dst, IeBitmap *source);
  // The source rectangle onto four corners (fractions), in strip order.
  void drawDecal(const DecalRect &src, const Point2F *corners, IeBitmap *source);
  // vp and st as one triangle strip.
  void drawQuadTx(IeBitmap *source);
  // The whole source over a rectangle of the target, in vertical bands of 64 source texels.
  void drawQuadTx(const DecalRect &rect, IeBitmap *source);

  // 0xFFFFFFFF: decals keep their own colours (DECAL); any other colour modulates them.
  static void setDecalColor(unsigned int rgba);
  // A texture file read into a new bitmap (reduced by that many levels when not 0), or null.
  static IeBitmap *loadBitmap(const char *name, int reduce);
  // An image from the buffer into `into` (a new bitmap when null); on failure the bitmap is
  // deleted and null returned.
  static IeBitmap *loadBitmap(FileBuf *file, IeBitmap *into);

  // The bands drawQuadTx draws for a source of that width.
  static int bandsFor(int sourceWidth) { return sourceWidth <= 64 ? 1 : sourceWidth / 64; }

  static IeRenderGS s_rgs;
  static uint32_t s_color;
  static unsigned int s_baseLevel;
  // Set by drawBase, cleared by initRenderState: the painting covers its first level in full.
  static inline bool s_baseDrawn = false;
  static float vp[4][4];  // x, y, z, w
  static float st[4][2];

 protected:
  // The source mapping of a rectangle into st.
  static void mapSource(const DecalRect &src, const IeBitmap *source);

  IeTextureDecal *m_target = nullptr;  // not referenced

 private:
  // Target level size of the base level, as floats.
  void targetSize(float &w, float &h) const;
};
