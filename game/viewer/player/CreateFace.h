// A created player's face, composed on the GS and brought down to 8 bits: his skin-tone image as the
// base, his hair, facial hair and nose strip over it, the mip levels drawn from it; then every level
// is read back and each texel quantised against the skin-tone image's own palette. The result is an
// 8-bit texture with the skin tone's palette, full size with 3 mip levels or (half) one level down
// with 2.
#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/DecalStamp.h"

class FilePath;
class IeBitmap;
class IePalette;
class IeTextureDecal;
class Package;

class CreateFace : public IeDecalStamp {
 public:
  // An anchor in fractions of the face, a width and a height as fractions of its width and height,
  // a turn in degrees.
  struct FaceRegion {
    float u = 0, v = 0, w = 0, h = 0, angle = 0;
  };
  // The colours of one cell of the 4 x 4 x 4 division of RGB: logical palette indices and colours.
  struct lut_bucket {
    int count = 0;
    uint8_t index[256] = {};
    uint32_t colour[256] = {};
    int16_t rgb[256][4] = {};
    int16_t average[4] = {};
    int first = 0;
    int id = 0;  // R cell x 100 + G cell x 10 + B cell
  };
  struct bbox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive, at level 0
  };

  static constexpr int kSkinImageBytes = 66592;  // one 256 x 256 8-bit GST image
  static constexpr int kSkinImages = 5;
  static constexpr int kHairShapes[11] = {3, 1, 1, 1, 3, 4, 0, 3, 3, 5, 3};  // by hair style 1..11
  static constexpr int kColours = 4;
  static constexpr int kFacialHairStyles = 6;
  static constexpr int kNoseStripIndex = 24;
  static constexpr int kLevels = 4;

  static const DecalRect hairRect, stripRect, fhairRect[kFacialHairStyles];
  static const FaceRegion s_hairRegion, s_stripRegion, s_fhairRegion[kFacialHairStyles];
  static const int ditherMtx[16];

  // Holds a reference on itself: the owner releases it with decRefCount.
  explicit CreateFace(bool half);
  ~CreateFace() override;

  // The face is painted at once, never replayed.
  void draw(IeRenderVU *) override {}

  // Nose strip off, no source images; the face texture on first use.
  void Init();
  // Everything but the last texture handed out (that belongs to the caller).
  void Release();

  // Image (tone mod 5) of the skin-tone file; the face's palette is its palette.
  void SetSkinTone(int tone, const FilePath &file);
  void SetHair(int style, int colour, Package *package);
  void SetFacialHair(int style, int colour, Package *package);
  void SetNoseStrip(bool on, Package *package);

  // Composes the face into the face texture and reads its levels back.
  void PaintFace();
  // The read-back levels quantised into an 8-bit texture: a new one, or with reuse the last one
  // given its palette again. Null when no skin tone was loaded.
  IeBitmap *makeIndexTx(bool reuse);

  // The logical palette index nearest the colour (bytes 0, 1, 2 its red, green and blue); err
  // receives the entry's colour less the colour, per channel.
  uint8_t bestLutEntry(unsigned int colour, int16_t *err);
  // The ordered bucket nearest rgb.
  lut_bucket *bestBucket(const int16_t *rgb);
  // Quantises a box of level `level` (null: the whole level); the number of texels.
  int palletizeRegion(const uint32_t *src, uint8_t *dst, const bbox *box, int level);

  const std::vector<lut_bucket *> &orderedBuckets() const { return m_ordered; }
  IeBitmap *composed() const { return m_composed; }
  IePalette *facePalette() const { return m_palette; }
  bool half() const { return m_half; }

  static IeTextureDecal *s_faceTex;

 private:
  void CreateFaceStamp();
  void PlaceHair(int style);
  void PlaceFHair(int style);
  void PlaceNoseStrip(bool on);
  void drawDecal(const DecalRect &r, const FaceRegion &g, IeBitmap *source);
  void initPalette();
  void sortLut();
  // Image `index` of the package into the bitmap (made the first time); false when it cannot be read.
  static bool readImage(Package *package, int index, IeBitmap *&into);

  IeBitmap *m_skin = nullptr, *m_hair = nullptr, *m_fhair = nullptr, *m_strip = nullptr;
  bool m_hairLoaded = false, m_fhairLoaded = false;
  IeBitmap *m_composed = nullptr;  // 256 x 256, 32-bit, 3 mip levels
  IeBitmap *m_final = nullptr;     // the caller's
  int m_tone = -1, m_hairColour = -1, m_fhairColour = -1, m_hairStyle = -1, m_fhairStyle = -1;
  bool m_noseStrip = false;
  bool m_half;
  lut_bucket m_buckets[64];
  std::vector<lut_bucket *> m_ordered;
  int m_width = 0, m_height = 0;
  bool m_dither = false;
  IePalette *m_palette = nullptr;
  IeBitmap *m_levels[kLevels] = {};
};
