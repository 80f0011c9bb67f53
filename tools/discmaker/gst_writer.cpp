/*
 * Builds, checks, writes and reads back texture images held as a header, an optional palette and
 * one byte block for each level. directGst and indexedGst turn a drawing function into a GstImage
 * whose levels are already in stored form, so encodeGst only has to lay out the header, put the
 * palette in stored order and append the levels. readGst goes the other way and ends with
 * checkGst, while the builders and encodeGst run no check of their own. Writer, reader and size
 * rules share gstBitsPerPixel, gstLevelBytes and csm1, so a change to one of these must suit both
 * directions.
 */
#include "tools/discmaker/gst_writer.h"

#include <cstring>

namespace dm {

// Within each run of 32, entries 8-15 trade places with 16-23, while 0-7 and 24-31 stay: 8 gives
// 16, 16 gives 8, and 24 stays 24.
int csm1(int i) { return (i & ~0x18) | ((i & 0x08) << 1) | ((i & 0x10) >> 1); }

namespace {

// The 24-bit layout still takes four bytes an entry; only the 16-bit one is narrower.
size_t paletteEntryBytes(int layout) { return layout == kPalette16 ? 2 : 4; }

bool validPalette(int entries, int layout) {
  return (entries == 16 || entries == 256) && layout >= kPalette32 && layout <= kPalette16;
}

// Does no bounds check, so the caller must know that two bytes exist at this offset. The result is
// signed, which lets readGst see negative sizes and counts and refuse them.
int16_t get16(const Bytes &b, size_t at) { return int16_t(uint16_t(b[at] | b[at + 1] << 8)); }

// Each level of a direct image: the 2 × 2 average of the level before.
std::vector<Rgba> halve(const std::vector<Rgba> &src, int w, int h) {
  // An odd last row or column is dropped here, which is why checkLevelsFit refuses sizes that do
  // not halve evenly.
  int hw = w / 2, hh = h / 2;
  std::vector<Rgba> out(size_t(hw) * size_t(hh));
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) {
      int sum[4] = {};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgba &c = src[size_t(2 * y + dy) * size_t(w) + size_t(2 * x + dx)];
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
      // Adding 2 before dividing by 4 rounds to nearest; four texels of 255 sum to 1020 and still
      // give 255.
      out[size_t(y) * size_t(hw) + size_t(x)] = {uint8_t((sum[0] + 2) / 4), uint8_t((sum[1] + 2) / 4),
                                                  uint8_t((sum[2] + 2) / 4), uint8_t((sum[3] + 2) / 4)};
    }
  return out;
}

Bytes storeDirect(const std::vector<Rgba> &texels, int psm) {
  Bytes out;
  for (const Rgba &c : texels) {
    switch (psm) {
      case kPsmCT32: put32(out, gstColor32(c)); break;
      case kPsmCT24:
        out.push_back(c.r), out.push_back(c.g), out.push_back(c.b);
        break;
      default: put16(out, gstColor16(c)); break;
    }
  }
  return out;
}

Bytes storeIndexed(const std::vector<int> &indices, int w, int h, int psm) {
  Bytes out;
  if (gstBitsPerPixel(psm) == 8) {
    for (int i : indices) out.push_back(uint8_t(i));
    return out;
  }
  // Two texels a byte, the left one in the low four bits; a row holds width × 4 / 8 bytes, so the
  // last texel of an odd row has no room.
  for (int y = 0; y < h; ++y) {
    const int *row = &indices[size_t(y) * size_t(w)];
    // Indices 3 and 10 side by side become the byte 0xA3. The masks keep an index above 15 from
    // spilling into its neighbour.
    for (int b = 0; b < w / 2; ++b) out.push_back(uint8_t((row[2 * b] & 15) | (row[2 * b + 1] & 15) << 4));
  }
  return out;
}

// Mip levels need whole bytes per row and whole rows at every level.
std::string checkLevelsFit(int width, int height, int psm, int mipCount) {
  int bits = gstBitsPerPixel(psm);
  for (int m = 0; m <= mipCount; ++m) {
    int w = width >> m, h = height >> m;
    if (w < 1 || h < 1) return "level " + std::to_string(m) + " has no texels";
    if ((int64_t(w) * bits) % 8 != 0) return "level " + std::to_string(m) + " rows are not whole bytes";
    // This looks at the level before, since that is the one being halved. A 6 x 6 32-bit image
    // with two mip levels goes 6, 3, 1 and fails at m = 2, because level 1 is 3 wide.
    if (m > 0 && ((width >> (m - 1)) % 2 != 0 || (height >> (m - 1)) % 2 != 0))
      return "level " + std::to_string(m - 1) + " does not halve evenly";
  }
  return {};
}

// The palette fields keep their zero defaults, which suits a direct-colour image; indexedGst fills
// them in afterwards.
GstImage gstHeader(int width, int height, int psm, int mipCount, int16_t flags) {
  GstImage image;
  image.width = int16_t(width);
  image.height = int16_t(height);
  image.psm = int16_t(psm);
  image.flags = flags;
  image.mipCount = int16_t(mipCount);
  return image;
}

}  // namespace

int gstBitsPerPixel(int psm) {
  switch (psm) {
    case kPsmCT32: return 32;
    case kPsmCT24: return 24;
    case kPsmCT16:
    case kPsmCT16S: return 16;
    case kPsmT8:
    case kPsmT8H: return 8;
    case kPsmT4:
    case kPsmT4HL:
    case kPsmT4HH: return 4;
    // Zero doubles as the mark of an unknown mode, and both checkGst and readGst rely on it to
    // reject one.
    default: return 0;
  }
}

bool gstIndexed(int psm) { return gstBitsPerPixel(psm) == 8 || gstBitsPerPixel(psm) == 4; }

size_t gstLevelBytes(int width, int height, int psm, int level) {
  size_t rowBytes = size_t(width > 0 ? width : 0) * size_t(gstBitsPerPixel(psm)) / 8;
  size_t rows = size_t(height > 0 ? height : 0);
  // Shifting the row's bytes equals shifting its texels only when every level halves evenly, as
  // checkLevelsFit demands. A 16 x 8 image at 16 bits takes 32 x 8 = 256 bytes, then 16 x 4 = 64,
  // then 8 x 2 = 16.
  return (rowBytes >> level) * (rows >> level);
}

size_t gstFileSize(int width, int height, int psm, int mipCount, int paletteKind, int paletteEntries,
                   int paletteLayout) {
  // For example, a 16 x 16 T8 image with two mip levels and a 256-entry 32-bit palette takes 32 +
  // 1024 + 256 + 64 + 16 = 1392 bytes.
  size_t size = kGstHeaderBytes;
  if (paletteKind == 1) size += size_t(paletteEntries) * paletteEntryBytes(paletteLayout);
  for (int m = 0; m <= mipCount; ++m) size += gstLevelBytes(width, height, psm, m);
  return size;
}

uint32_t gstColor32(Rgba c) {
  uint32_t a = (c.a >> 1) + (c.a & 1);  // 255 becomes 128, the GS's opaque
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | a << 24;
}

uint16_t gstColor16(Rgba c) {
  // Each channel loses its low three bits and alpha becomes one bit, set from 128 up. Opaque (255,
  // 226, 80) gives 31, 28 and 10, packed as 0xAB9F.
  return uint16_t((c.r >> 3) | (c.g >> 3) << 5 | (c.b >> 3) << 10 | (c.a >= 128 ? 0x8000 : 0));
}

std::string checkGst(const GstImage &image) {
  if (gstBitsPerPixel(image.psm) == 0) return "pixel storage mode " + std::to_string(image.psm) + " is not a texture mode";
  if (image.width < 1 || image.height < 1) return "no texels";
  // The mip count has to be in range before checkLevelsFit uses it as a shift.
  if (image.mipCount < 0 || image.mipCount > kGstMaxMips) return "mip count outside 0..6";
  if (image.flags & ~3) return "flags other than colour key and alpha";
  std::string fit = checkLevelsFit(image.width, image.height, image.psm, image.mipCount);
  if (!fit.empty()) return fit;
  if (gstIndexed(image.psm)) {
    int want = gstBitsPerPixel(image.psm) == 8 ? 256 : 16;
    if (image.paletteKind != 1 || image.paletteEntries != want || !validPalette(image.paletteEntries, image.paletteLayout))
      return "an indexed image needs a palette of " + std::to_string(want) + " entries";
    if (image.palette.size() != size_t(image.paletteEntries)) return "palette entries do not match its count";
  } else if (image.paletteKind == 1) {
    return "a direct-colour image with a palette";
  }
  // The count is compared first because the loop below indexes levels up to mipCount.
  if (image.levels.size() != size_t(image.mipCount) + 1) return "levels do not match the mip count";
  for (int m = 0; m <= image.mipCount; ++m)
    if (image.levels[size_t(m)].size() != gstLevelBytes(image.width, image.height, image.psm, m))
      return "level " + std::to_string(m) + " has the wrong size";
  return {};
}

// The order of these fields fixes the offsets readGst uses: palette kind at 4, mode at 12, mip
// count at 22.
Bytes encodeGst(const GstImage &image) {
  Bytes out;
  putText(out, "GST1", 4);
  put16(out, uint16_t(image.paletteKind));
  put16(out, uint16_t(image.width));
  put16(out, uint16_t(image.height));
  put16(out, 0);
  put16(out, uint16_t(image.psm));
  put16(out, uint16_t(image.flags));
  put16(out, uint16_t(image.paletteEntries));
  put16(out, 0);
  put16(out, uint16_t(image.paletteLayout));
  put16(out, uint16_t(image.mipCount));
  putText(out, "", 8);
  if (image.paletteKind == 1) {
    size_t n = image.palette.size();
    for (size_t pos = 0; pos < n; ++pos) {
      // Stored position pos receives logical entry csm1(pos), so position 8 holds entry 16. Since
      // csm1 undoes itself, readGst applies the same call to restore the order; 16-entry palettes
      // are stored straight.
      uint32_t v = image.palette[n == 256 ? size_t(csm1(int(pos))) : pos];
      if (image.paletteLayout == kPalette16) put16(out, uint16_t(v));
      else put32(out, v);
    }
  }
  for (const Bytes &level : image.levels) out.insert(out.end(), level.begin(), level.end());
  return out;
}

// On failure the image may be left partly filled, so use it only when the result is true.
bool readGst(const Bytes &file, GstImage &image, std::string &problem) {
  image = GstImage{};
  if (file.size() < kGstHeaderBytes || std::memcmp(file.data(), "GST1", 4) != 0) {
    problem = "no GST1 header";
    return false;
  }
  image.paletteKind = get16(file, 4);
  image.width = get16(file, 6);
  image.height = get16(file, 8);
  image.psm = get16(file, 12);
  image.flags = get16(file, 14);
  image.paletteEntries = get16(file, 16);
  image.paletteLayout = get16(file, 20);
  image.mipCount = get16(file, 22);
  if (gstBitsPerPixel(image.psm) == 0 || image.width < 1 || image.height < 1 || image.mipCount < 0 ||
      image.mipCount > kGstMaxMips || (image.paletteKind == 1 && !validPalette(image.paletteEntries, image.paletteLayout))) {
    problem = "header out of range";
    return false;
  }
  size_t want = gstFileSize(image.width, image.height, image.psm, image.mipCount, image.paletteKind,
                            image.paletteEntries, image.paletteLayout);
  // The exact match also refuses trailing bytes, and it is what keeps the unchecked palette and
  // level reads below within the file.
  if (file.size() != want) {
    problem = std::to_string(file.size()) + " bytes where the header says " + std::to_string(want);
    return false;
  }
  size_t at = kGstHeaderBytes;
  if (image.paletteKind == 1) {
    size_t n = size_t(image.paletteEntries), bytes = paletteEntryBytes(image.paletteLayout);
    image.palette.resize(n);
    for (size_t pos = 0; pos < n; ++pos, at += bytes) {
      // Going through uint16_t stops sign extension: 0x8000 would otherwise become 0xFFFF8000.
      uint32_t v = bytes == 2 ? uint32_t(uint16_t(get16(file, at))) : get32(file, at);
      image.palette[n == 256 ? size_t(csm1(int(pos))) : pos] = v;
    }
  }
  for (int m = 0; m <= image.mipCount; ++m) {
    size_t n = gstLevelBytes(image.width, image.height, image.psm, m);
    image.levels.emplace_back(file.begin() + long(at), file.begin() + long(at + n));
    at += n;
  }
  problem = checkGst(image);
  return problem.empty();
}

GstImage directGst(int width, int height, int psm, int mipCount, int16_t flags,
                   const std::function<Rgba(int x, int y)> &texel) {
  GstImage image = gstHeader(width, height, psm, mipCount, flags);
  std::vector<Rgba> level(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) level[size_t(y) * size_t(width) + size_t(x)] = texel(x, y);
  for (int m = 0; m <= mipCount; ++m) {
    image.levels.push_back(storeDirect(level, psm));
    // Halving works on the full 8-bit colours, not the stored words, so 16-bit rounding does not
    // build up from level to level. The last level is not halved further.
    if (m < mipCount) level = halve(level, width >> m, height >> m);
  }
  return image;
}

GstImage indexedGst(int width, int height, int psm, int mipCount, int16_t flags, const std::vector<Rgba> &colors,
                    const std::function<int(int x, int y)> &index) {
  GstImage image = gstHeader(width, height, psm, mipCount, flags);
  image.paletteKind = 1;
  image.paletteEntries = int16_t(gstBitsPerPixel(psm) == 8 ? 256 : 16);
  image.paletteLayout = kPalette32;
  image.palette.assign(size_t(image.paletteEntries), 0);
  // Colours beyond the palette's size are ignored, and entries without a colour stay 0.
  for (size_t i = 0; i < colors.size() && i < image.palette.size(); ++i) image.palette[i] = gstColor32(colors[i]);
  for (int m = 0; m <= mipCount; ++m) {
    // Each level samples the base image again through the shifts: texel (3, 1) of level 2 takes
    // the index at (12, 4). Averaging indices would pick unrelated palette entries.
    int w = width >> m, h = height >> m;
    std::vector<int> level(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) level[size_t(y) * size_t(w) + size_t(x)] = index(x << m, y << m);
    image.levels.push_back(storeIndexed(level, w, h, psm));
  }
  return image;
}

Rgba mix(Rgba a, Rgba b, float t) {
  // Adding 0.5 before the cast rounds to nearest: 226 towards 112 at t = 1/7 is 209.71 and gives
  // 210. Keep t within 0..1 so the result fits a byte.
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace dm
