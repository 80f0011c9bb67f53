// Texture files: a 32-byte header ("GST1", palette kind, width, height, pixel storage mode, bitmap
// flags, palette entry count, palette layout, mip count; little-endian 16-bit fields), the palette of
// an indexed image, the base level, then each mip level with half the rows and half the row bytes of
// the level before.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/discmaker/disc_writer.h"

namespace dm {

// GS pixel storage modes a texture file may hold.
enum GstPsm : int16_t {
  kPsmCT32 = 0,
  kPsmCT24 = 1,
  kPsmCT16 = 2,
  kPsmCT16S = 10,
  kPsmT8 = 19,
  kPsmT8H = 27,
  kPsmT4 = 20,
  kPsmT4HL = 36,
  kPsmT4HH = 44,
};

// Palette layouts: 32-bit entries, 24-bit colour in 32-bit entries, 16-bit entries.
enum GstPaletteLayout : int16_t { kPalette32 = 0, kPalette24 = 1, kPalette16 = 2 };

constexpr size_t kGstHeaderBytes = 32;
constexpr int kGstMaxMips = 6;

struct GstImage {
  int16_t width = 0, height = 0;
  int16_t psm = kPsmCT32;
  int16_t flags = 0;  // bitmap flags: 1 colour key, 2 has alpha
  int16_t mipCount = 0;
  // Indexed images: 1 when a palette follows the header.
  int16_t paletteKind = 0;
  int16_t paletteEntries = 0;  // 16 or 256
  int16_t paletteLayout = kPalette32;
  // Logical order (entry i is what index i shows); 256-entry palettes are stored in the GS's CSM1
  // order by the encoder. 32-bit entries are R | G << 8 | B << 16 | A << 24 with A in 0..128.
  std::vector<uint32_t> palette;
  std::vector<Bytes> levels;  // the base level, then the mip levels, each as stored
};

// 8-bit colour with 8-bit alpha (255 opaque); stored with the GS's alpha range 0..128.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The GS's CSM1 arrangement of a 256-entry palette swaps bits 3 and 4 of the index (it is its own
// inverse): entry i of the logical palette is stored at csm1(i).
int csm1(int i);

// Bits per texel of a mode; 0 for a mode no texture file may hold.
int gstBitsPerPixel(int psm);
bool gstIndexed(int psm);
// Level m's stored bytes: (row bytes >> m) × (height >> m), row bytes = width × bits / 8.
size_t gstLevelBytes(int width, int height, int psm, int level);
// The file's size by the format: header, palette, base level and mip levels.
size_t gstFileSize(int width, int height, int psm, int mipCount, int paletteKind, int paletteEntries,
                   int paletteLayout);

// What makes an image unfit for the system; empty when it is sound.
std::string checkGst(const GstImage &image);
// The file's bytes, exactly as given.
Bytes encodeGst(const GstImage &image);
// The tool's own reading, for --verify: the image (palette back in logical order), or false with the
// problem.
bool readGst(const Bytes &file, GstImage &image, std::string &problem);

// a + (b - a) × t per channel, rounded.
Rgba mix(Rgba a, Rgba b, float t);

// Stored texel words.
uint32_t gstColor32(Rgba c);  // R, G, B, A bytes, A scaled to 0..128
uint16_t gstColor16(Rgba c);  // 5-5-5-1, red in the low bits

// A direct-colour image drawn by a function of the base level's texels; each mip level is the 2 × 2
// average of the level before.
GstImage directGst(int width, int height, int psm, int mipCount, int16_t flags,
                   const std::function<Rgba(int x, int y)> &texel);
// An indexed image (T8 or T4 families) with a 32-bit palette of logical colours; mip levels take the
// top-left index of each 2 × 2 block.
GstImage indexedGst(int width, int height, int psm, int mipCount, int16_t flags, const std::vector<Rgba> &colors,
                    const std::function<int(int x, int y)> &index);

}  // namespace dm
