/*
 * Checks the GST texture loader by encoding images in memory, loading them into an IeBitmap and
 * comparing sizes, pixels, palette and cursor position with what was encoded. image() picks an
 * indexed or a direct builder by pixel mode, and File lays a FileBuf over the encoded bytes so
 * that offset() tells how far the loader read. The checks rely on a 32-byte header, then the
 * palette if there is one, then the levels from largest to smallest. Further tests feed cut,
 * altered or randomly damaged files, and a disc fixture loads by name from a folder or a package.
 */
#include "libraries/graphics/GstFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/heap.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"

namespace {

using dm::Bytes;

// A texel pattern that differs at every texel and level.
dm::Rgba texel(int x, int y) { return {uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(255 - x)}; }
// Steps of 3 across and 5 down make neighbouring texels differ, so a shifted row or column shows
// up; the mask keeps the index within one byte.
int index(int x, int y) { return (x * 3 + y * 5) & 255; }

// Red equals the entry number, so up to 256 entries stay distinct. Blue wraps: entry 100 gives
// 300, stored as 44.
std::vector<dm::Rgba> colors(int n) {
  std::vector<dm::Rgba> c;
  for (int i = 0; i < n; ++i) c.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 255});
  return c;
}

dm::GstImage image(int w, int h, int psm, int mips) {
  if (dm::gstIndexed(psm)) return dm::indexedGst(w, h, psm, mips, 0, colors(dm::gstBitsPerPixel(psm) == 8 ? 256 : 16), index);
  return dm::directGst(w, h, psm, mips, 0, texel);
}

// The encoded file with a buffer over it.
struct File {
  // bytes is declared before buf and is therefore built first, which buf needs because it takes
  // the address of that storage. Holding a copy also lets callers pass a temporary.
  explicit File(const Bytes &b) : bytes(b), buf(reinterpret_cast<char *>(bytes.data()), unsigned(bytes.size())) {}
  size_t offset() const { return size_t(buf.m_cursor - buf.m_data); }
  Bytes bytes;
  FileBuf buf;
};

// Level 0 is the bitmap's own pixels and level n is mip(n - 1). Shifting both sizes gives the
// level's extent: a 32 by 16 image of 32 bits has 128 >> 1 = 64 bytes in each of 8 rows at level
// 1. This holds only while the row bytes and height halve evenly.
Bytes levelOf(const IeBitmap &b, int level) {
  int rowBytes = b.rowBytes() >> level, rows = b.height() >> level;
  const uint8_t *p = level == 0 ? b.pixels() : b.mip(level - 1);
  return Bytes(p, p + size_t(rowBytes) * size_t(rows));
}

// The bitmap must have a palette; the pointer is not checked here.
Bytes paletteOf(const IeBitmap &b) {
  const IePalette *p = b.palette();
  return Bytes(p->entries(), p->entries() + p->byteSize());
}

// The stored palette bytes of an encoded file.
Bytes storedPalette(const Bytes &file, int bytes) { return Bytes(file.begin() + 32, file.begin() + 32 + bytes); }

TEST(GstFile, EveryPixelFamilyLoadsWholeAndReduced) {
  struct Case {
    int psm, bits, paletteBytes;
  } cases[] = {{dm::kPsmCT32, 32, 0},    {dm::kPsmCT24, 24, 0},     {dm::kPsmCT16, 16, 0},
               {dm::kPsmCT16S, 16, 0},   {dm::kPsmT8, 8, 1024},     {dm::kPsmT8H, 8, 1024},
               {dm::kPsmT4, 4, 64},      {dm::kPsmT4HL, 4, 64},     {dm::kPsmT4HH, 4, 64}};
  for (const Case &c : cases) {
    dm::GstImage img = image(32, 16, c.psm, 2);
    ASSERT_EQ(dm::checkGst(img), "");
    Bytes bytes = dm::encodeGst(img);
    ASSERT_EQ(bytes.size(), dm::gstFileSize(32, 16, c.psm, 2, img.paletteKind, img.paletteEntries, img.paletteLayout));
    // reduction, expected width, mips, the file level the base comes from
    struct Load {
      // A positive reduction drops levels from the large end: 1 turns 32 by 16 with two mips into
      // 16 by 8 with one. A negative one keeps the base and drops the smallest levels: -1 leaves
      // 32 by 16 with one mip.
      int reduction, width, mips, firstLevel;
    } loads[] = {{0, 32, 2, 0}, {1, 16, 1, 1}, {2, 8, 0, 2}, {-1, 32, 1, 0}, {-2, 32, 0, 0}};
    for (const Load &l : loads) {
      SCOPED_TRACE("psm " + std::to_string(c.psm) + " reduction " + std::to_string(l.reduction));
      File f(bytes);
      IeBitmap b;
      ASSERT_TRUE(IeGstFile::loadBitmapReduced(&f.buf, &b, l.reduction));
      EXPECT_EQ(b.width(), l.width);
      EXPECT_EQ(b.height(), l.width / 2);
      EXPECT_EQ(b.psm(), c.psm);
      EXPECT_EQ(b.bitsPerPixel(), c.bits);
      // Rows carry no padding: 8 texels of 24 bits take 24 bytes, and 8 texels of 4 bits take 4.
      EXPECT_EQ(b.rowBytes(), l.width * c.bits / 8);
      EXPECT_EQ(b.mipCount(), l.mips);
      EXPECT_NE(b.flags() & IeBitmap::Dirty, 0u);
      for (int m = 0; m <= l.mips; ++m) EXPECT_EQ(levelOf(b, m), img.levels[size_t(l.firstLevel + m)]) << "level " << m;
      // Levels not kept stay unread at the end of the file.
      size_t unread = 0;
      // For reduction -1 the loop starts at 0 + 1 + 1 = 2 and counts one unread level; for
      // reduction 1 it starts at 3 and counts none, since skipped large levels are passed by the
      // cursor.
      for (int m = l.firstLevel + l.mips + 1; m <= 2; ++m) unread += img.levels[size_t(m)].size();
      EXPECT_EQ(f.offset(), bytes.size() - unread);
      if (c.paletteBytes) {
        ASSERT_NE(b.palette(), nullptr);
        // The comparison is byte for byte, so the loader has to keep the palette entries in their
        // stored order.
        EXPECT_EQ(paletteOf(b), storedPalette(bytes, c.paletteBytes));
      } else {
        EXPECT_EQ(b.palette(), nullptr);
      }
    }
  }
}

TEST(GstFile, AReducedLoadPassesOverTheLargestLevelAndReadsTheRest) {
  Bytes bytes = dm::encodeGst(image(64, 64, dm::kPsmCT32, 2));
  File f(bytes);
  IeBitmap b;
  ASSERT_TRUE(IeGstFile::loadBitmapReduced(&f.buf, &b, 1));
  EXPECT_EQ(b.width(), 32);
  EXPECT_EQ(b.mipCount(), 1);
  // 16384 bytes passed over, then 32 rows of 128 bytes and 16 rows of 64.
  EXPECT_EQ(f.offset(), 32u + 16384 + 32 * 128 + 16 * 64);
  EXPECT_EQ(std::memcmp(b.pixels(), bytes.data() + 32 + 16384, 32 * 128), 0);
}

TEST(GstFile, AReductionBeyondTheMipLevelsStopsAtTheSmallestLevel) {
  Bytes bytes = dm::encodeGst(image(64, 64, dm::kPsmCT32, 1));
  // With a single mip there is only one level to drop, so 2 and 5 act like 1, and -3 acts like -1.
  for (int reduction : {2, 5, -3}) {
    SCOPED_TRACE(reduction);
    File f(bytes);
    IeBitmap b;
    ASSERT_TRUE(IeGstFile::loadBitmapReduced(&f.buf, &b, reduction));
    EXPECT_EQ(b.width(), reduction > 0 ? 32 : 64);
    EXPECT_EQ(b.mipCount(), 0);
    size_t base = reduction > 0 ? 32 + 64 * 64 * 4 : 32;
    EXPECT_EQ(std::memcmp(b.pixels(), bytes.data() + base, size_t(b.pixelBytes())), 0);
  }
}

TEST(GstFile, AFourBitImageSevenWideHasRowsOfThreeBytes) {
  dm::GstImage img = dm::indexedGst(7, 2, dm::kPsmT4, 0, 0, colors(16), index);
  File f(dm::encodeGst(img));
  IeBitmap b;
  ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  // Seven texels of 4 bits are 28 bits, and 28 / 8 rounds down to 3. Encoder and loader must round
  // alike, or the second row would start at the wrong byte.
  EXPECT_EQ(b.rowBytes(), 3);
  EXPECT_EQ(levelOf(b, 0), img.levels[0]);
  EXPECT_EQ(f.offset(), f.bytes.size());
}

TEST(GstFile, AMatchingPaletteIsReusedAndADifferentLayoutReplacesIt) {
  dm::GstImage img = image(16, 16, dm::kPsmT8, 0);
  Bytes bytes = dm::encodeGst(img);
  IeBitmap b;
  {
    File f(bytes);
    ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  }
  IePalette *first = b.palette();
  {
    File f(bytes);
    ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  }
  // Comparing addresses shows that the palette object itself was kept; the load still marks it
  // dirty.
  EXPECT_EQ(b.palette(), first);
  EXPECT_NE(first->flags() & IePalette::kDirty, 0u);

  // The same bitmap then meets a file whose 256 entries are 16-bit: its palette
  // is read at 2 bytes an entry into a palette of that layout, and the pixels
  // after it are where the file has them.
  dm::GstImage half = img;
  // Only the stored form of the palette changes, so img.levels[0] still describes the pixels.
  // Taking 1024 palette bytes instead of 256 * 2 = 512 would run into the 256 pixel bytes, which
  // the pixel and offset checks would catch.
  half.paletteLayout = dm::kPalette16;
  Bytes halfBytes = dm::encodeGst(half);
  File f(halfBytes);
  ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  ASSERT_NE(b.palette(), nullptr);
  EXPECT_EQ(b.palette()->layout(), IePalette::Layout16);
  EXPECT_EQ(b.palette()->byteSize(), 512);
  EXPECT_EQ(levelOf(b, 0), img.levels[0]);
  EXPECT_EQ(f.offset(), halfBytes.size());
}

TEST(GstFile, AnIndexedFileWithoutAPaletteKeepsTheBitmapsPalette) {
  IeBitmap b;
  {
    File f(dm::encodeGst(image(16, 16, dm::kPsmT8, 0)));
    ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  }
  IePalette *kept = b.palette();
  dm::GstImage bare = image(16, 16, dm::kPsmT8, 0);
  // With kind 0 the file brings no palette. The load then counts as a success and must leave the
  // palette pointer alone while it replaces the pixels.
  bare.paletteKind = 0;
  File f(dm::encodeGst(bare));
  ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  EXPECT_EQ(b.palette(), kept);
  EXPECT_EQ(levelOf(b, 0), bare.levels[0]);
}

TEST(GstFile, ABitmapWithoutMainMemoryPixelsReadsOnlyTheHeader) {
  dm::GstImage img = image(16, 16, dm::kPsmCT32, 0);
  for (int16_t flags : {int16_t(0x100), int16_t(0x400), int16_t(0x800)}) {
    SCOPED_TRACE(flags);
    img.flags = flags;
    File f(dm::encodeGst(img));
    IeBitmap b;
    // The load succeeds although there are no pixels to read; the cursor stopping at 32 shows that
    // nothing past the header was consumed.
    ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
    EXPECT_EQ(b.pixelBytes(), 0);
    EXPECT_EQ(b.pixels(), nullptr);
    EXPECT_EQ(f.offset(), 32u);
  }
}

TEST(GstFile, TheHeaderFlagsReachOnlyTheLowSixteenBits) {
  dm::GstImage img = image(8, 8, dm::kPsmCT32, 0);
  // As a signed 16-bit value this is negative, and widening it with its sign would give
  // 0xFFFF8001, setting upper flag bits that the file never meant.
  img.flags = int16_t(0x8001);
  File f(dm::encodeGst(img));
  IeBitmap b;
  ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  // Bit 31 is masked out of the comparison, so this check says nothing about it.
  EXPECT_EQ(b.flags() & 0x7FFFFFFFu, 0x8001u | IeBitmap::HasAlpha);  // not borrowed, pixels its own
  EXPECT_NE(b.pixels(), nullptr);
}

TEST(GstFile, AHeaderMipCountAboveSixReadsTheSixLevelsABitmapHas) {
  dm::GstImage img = image(256, 256, dm::kPsmT8, 6);
  img.mipCount = 9;  // the file holds six
  File f(dm::encodeGst(img));
  IeBitmap b;
  ASSERT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
  EXPECT_EQ(b.mipCount(), 6);
  // Level 6 is 256 >> 6 = 4 texels on a side, 16 bytes, and is the last data in the file. A loader
  // that believed the count of 9 would look for more.
  EXPECT_EQ(levelOf(b, 6), img.levels[6]);
  EXPECT_EQ(f.offset(), f.bytes.size());
}

TEST(GstFile, AReductionPastTheLevelsABitmapHoldsStaysInRange) {
  dm::GstImage img = image(64, 64, dm::kPsmCT32, 2);
  img.mipCount = 40;  // more levels than any shift of the sizes can pass over
  File f(dm::encodeGst(img));
  IeBitmap b;
  // Six levels take 16384 + 4096 + 1024 + 256 + 64 + 16 bytes, while the file ends after the first
  // three.
  EXPECT_FALSE(IeGstFile::loadBitmapReduced(&f.buf, &b, 40));  // six levels passed over: past the data
}

// A file of the bitmap's shape whose flags say it holds no pixels: the bitmap frees the ones it had
// instead of forgetting that they are its own.
TEST(GstFile, FlagsWithoutPixelsFreeTheBitmapsOwnPixels) {
  for (int flag : {int(IeBitmap::NoPixels), int(IeBitmap::FrameBuffer0), int(IeBitmap::FrameBuffer1)}) {
    SCOPED_TRACE(flag);
    dm::GstImage img = image(16, 8, dm::kPsmCT32, 2);
    img.flags = int16_t(flag);
    File f(dm::encodeGst(img));
    // The count is taken before the bitmap exists and compared after it is destroyed, so pixels
    // dropped without being freed would remain as extra live blocks.
    const size_t blocks = ee::eeHeapStats().liveBlocks;
    {
      // Size, mode and mip count match the file, so this bitmap already owns memory of the right
      // shape when the flags say there should be none.
      IeBitmap b(16, 8, dm::kPsmCT32, 0, 2);
      EXPECT_TRUE(IeGstFile::loadBitmap(&f.buf, &b));
      EXPECT_EQ(b.pixels(), nullptr);
    }
    EXPECT_EQ(ee::eeHeapStats().liveBlocks, blocks);
  }
}

TEST(GstFile, BadHeadersLeaveTheBitmapAsItWas) {
  Bytes good = dm::encodeGst(image(8, 8, dm::kPsmCT32, 0));
  // 31 bytes is one short of a full header, the closest a file can come without having one.
  Bytes wrongMagic = good, shortHeader(good.begin(), good.begin() + 31);
  wrongMagic[3] = '2';
  for (const Bytes &bytes : {wrongMagic, shortHeader}) {
    // The bitmap starts with a size and mode unlike those of the file, so any field written before
    // the header is accepted would show.
    IeBitmap b(4, 4, dm::kPsmCT16, 0, 0);
    File f(bytes);
    EXPECT_FALSE(IeGstFile::loadBitmap(&f.buf, &b));
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.psm(), dm::kPsmCT16);
    EXPECT_NE(b.pixels(), nullptr);
  }
}

TEST(GstFile, ShortDataAndBadFieldsFail) {
  dm::GstImage t8 = image(16, 16, dm::kPsmT8, 1);
  // The whole file is 32 + 1024 + 256 + 64 = 1376 bytes: header, palette, base level and one mip.
  // The cuts below each end inside a different part of it.
  Bytes good = dm::encodeGst(t8);
  auto cut = [&](size_t keep) { return Bytes(good.begin(), good.begin() + long(keep)); };
  // Header fields are 16-bit with the low byte first, so -16 is written as 0xF0, 0xFF.
  auto header = [&](int offset, int16_t value) {
    Bytes b = good;
    b[size_t(offset)] = uint8_t(value);
    b[size_t(offset) + 1] = uint8_t(value >> 8);
    return b;
  };
  struct Case {
    const char *what;
    Bytes bytes;
    int reduction;
  } cases[] = {
      {"palette cut short", cut(32 + 1000), 0},
      {"base level cut short", cut(32 + 1024 + 200), 0},
      {"mip level cut short", cut(good.size() - 1), 0},
      {"the level passed over cut short", cut(32 + 1024 + 100), 1},
      {"palette count neither 16 nor 256", header(16, 100), 0},
      {"palette layout unknown", header(20, 3), 0},
      {"a mode no bitmap takes", header(12, 5), 0},
      {"a negative width", header(6, -16), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    File f(c.bytes);
    IeBitmap b;
    EXPECT_FALSE(IeGstFile::loadBitmapReduced(&f.buf, &b, c.reduction));
  }
}

class GstOnDisc : public ::testing::Test {
 protected:
  // The package and the path are static and outlive each test, so they are reset here; otherwise
  // later loads by name would use them.
  void TearDown() override {
    IeGstFile::setGstPack(nullptr);
    IeGstFile::s_path.clear();
  }
  testdisc::TempDisc disc;
};

TEST_F(GstOnDisc, NamedFilesComeFromThePackageWhenOneIsSet) {
  Bytes plain = dm::encodeGst(image(8, 8, dm::kPsmCT32, 0));
  Bytes packed = dm::encodeGst(image(16, 16, dm::kPsmCT16, 0));
  disc.writeData("TEX/a.gst", plain);
  Bytes pkg;
  ASSERT_TRUE(dm::writePackage({{"b.gst", packed}}, pkg));
  // The package is used in place through a pointer into this buffer, so pkg must stay alive and
  // unmoved while names are looked up in it.
  FileBuf pkgBuf(reinterpret_cast<char *>(pkg.data()), unsigned(pkg.size()));
  const Package *package = reinterpret_cast<const Package *>(pkgBuf.m_data);

  IeBitmap b;
  // The folder is put before the file name, and its backslash matches the file written with a
  // forward slash.
  IeGstFile::s_path = "TEX\\";
  EXPECT_TRUE(IeGstFile("a.gst").load(&b));
  EXPECT_EQ(b.width(), 8);
  IeGstFile::setGstPack(package);
  EXPECT_FALSE(IeGstFile("a.gst").load(&b));  // not in the package; the disc is not asked
  EXPECT_EQ(b.width(), 8);
  // The entry is found under its bare name although s_path is still set.
  EXPECT_TRUE(IeGstFile("b.gst").loadReduced(&b, 0));
  EXPECT_EQ(b.width(), 16);
}

TEST_F(GstOnDisc, NamesThatLeaveTheDataRootAreRefused) {
  // This is a sound file placed outside the data root, so a name that escaped the root would load
  // and fail the test.
  disc.write("OUTSIDE.gst", dm::encodeGst(image(8, 8, dm::kPsmCT32, 0)));
  disc.writeData("IN/OK.gst", dm::encodeGst(image(8, 8, dm::kPsmCT32, 0)));
  IeBitmap b;
  // A good name in a subfolder loads first, which shows that the refusals below are due to the
  // names.
  EXPECT_TRUE(IeGstFile("IN/OK.gst").load(&b));
  for (const char *name : {"../OUTSIDE.gst", "IN/../../OUTSIDE.gst", "..\\OUTSIDE.gst", "/OUTSIDE.gst",
                           "\\OUTSIDE.gst", "host:OUTSIDE.gst"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IeGstFile(name).load(&b));
  }
}

// Seeded random damage to sound files of every family: each load either
// succeeds or fails, and never reads or writes outside its buffers (the
// sanitizer run checks the memory).
TEST(GstFile, RandomDamageNeverBreaksTheReader) {
  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  std::mt19937 rng(20240613);
  std::vector<Bytes> seeds;
  for (int psm : {dm::kPsmCT32, dm::kPsmCT24, dm::kPsmCT16, dm::kPsmT8, dm::kPsmT4})
    seeds.push_back(dm::encodeGst(image(16, 8, psm, 2)));
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = seeds[rng() % seeds.size()];
    switch (rng() % 4) {
      case 0:  // flip bits anywhere
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) bytes[rng() % bytes.size()] ^= uint8_t(1u << (rng() % 8));
        break;
      case 1:  // a random header field
        // Offsets 4 to 30 in steps of two are the low bytes of the header fields, and the next
        // line hits a high byte. The two draws are separate and may land in different fields. The
        // first four bytes, the magic, are spared.
        bytes[4 + 2 * (rng() % 14)] = uint8_t(rng());
        bytes[5 + 2 * (rng() % 14)] = uint8_t(rng());
        break;
      case 2:  // cut short
        // The new length runs from 0 to one less than the old, so an empty file can occur.
        bytes.resize(rng() % bytes.size());
        break;
      default:  // grow with noise
        for (int i = 0, n = int(rng() % 64); i < n; ++i) bytes.push_back(uint8_t(rng()));
        break;
    }
    File f(bytes);
    IeBitmap b;
    // The bitmap has the shape of one of the seeds, so both reuse and replacement of its memory
    // are exercised.
    if (round % 2) b.create(16, 8, dm::kPsmT8, 0, 2);  // sometimes a bitmap with memory already
    int reduction = int(rng() % 7) - 3;
    if (IeGstFile::loadBitmapReduced(&f.buf, &b, reduction) && b.pixels()) {
      // The product is widened to 64 bits because damaged sizes could overflow an int.
      EXPECT_LE(int64_t(b.rowBytes()) * b.height(), b.pixelBytes());
      EXPECT_LE(f.offset(), bytes.size());
    }
  }
}

}  // namespace
