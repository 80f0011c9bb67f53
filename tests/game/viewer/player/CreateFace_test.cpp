// A created player's face painted on the GS from the created-player files the disc tool writes, read
// back and quantised against the skin tone's palette; and the quantiser on a palette of its own.
#include "game/viewer/player/CreateFace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "libraries/utilities/package.h"
#include "platform/gs/regs.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/created_content.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"

namespace {

// Bytes kept in memory for as long as the test runs: as a package, or as the one member of an
// outer package (a file the painter reads by locator).
struct MemFile {
  explicit MemFile(const dm::Bytes &bytes, bool wrap) {
    dm::Bytes out = bytes;
    if (wrap) {
      out.clear();
      EXPECT_TRUE(dm::writePackage({{"FILE", bytes}}, out));
    }
    mem = std::make_unique<char[]>(out.size());
    std::memcpy(mem.get(), out.data(), out.size());
    // A file buffer over the memory makes it a loaded block that locators may name.
    buf = std::make_unique<FileBuf>(mem.get(), unsigned(out.size()));
  }
  Package *package() const { return reinterpret_cast<Package *>(mem.get()); }
  FilePath path() const { return FilePath(package(), 0); }
  std::unique_ptr<char[]> mem;
  std::unique_ptr<FileBuf> buf;
};

// 256 colours at least 36 apart: eight reds by eight greens by four blues.
uint32_t spreadColour(int i) { return uint32_t((i & 7) * 36 | ((i >> 3) & 7) * 36 << 8 | (i >> 6) * 85 << 16 | 0x80u << 24); }

// A skin-tone file of one image over that palette: index (x + 3y) & 255 at (x, y).
dm::Bytes spreadSkin() {
  std::vector<dm::Rgba> colours;
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = spreadColour(i);
    colours.push_back({uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255});
  }
  return dm::encodeGst(dm::indexedGst(256, 256, dm::kPsmT8, 0, 0, colours, [](int x, int y) { return (x + 3 * y) & 255; }));
}

class Faces : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_savedFaceTex = CreateFace::s_faceTex;
    CreateFace::s_faceTex = nullptr;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
  }
  void TearDown() override {
    for (CreateFace *f : {m_face, m_half})
      if (f) f->decRefCount();
    for (IeBitmap *b : m_made) b->decRefCount();
    CreateFace::s_faceTex = m_savedFaceTex;
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeTextureDecal::s_renderBitmap = nullptr;
    tearDownRig();
  }
  CreateFace *painter(bool half) {
    CreateFace *&f = half ? m_half : m_face;
    f = new CreateFace(half);
    f->Init();
    return f;
  }
  IeBitmap *kept(IeBitmap *b) {
    if (b) b->incRefCount(), m_made.push_back(b);
    return b;
  }
  // Level k of an 8-bit texture through its palette, the last row first (the crown on top).
  static std::vector<uint32_t> colours(const IeBitmap *b, int k, int &w, int &h) {
    w = b->width() >> k, h = b->height() >> k;
    const uint8_t *px = k == 0 ? b->pixels() : b->mip(k - 1);
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out[size_t(h - 1 - y) * size_t(w) + size_t(x)] = b->palette()->getEntry(px[size_t(y) * size_t(w) + size_t(x)]) | 0xFF000000u;
    return out;
  }

  CreateFace *m_face = nullptr, *m_half = nullptr;
  IeTextureDecal *m_savedFaceTex = nullptr;
  std::vector<IeBitmap *> m_made;
};

TEST_F(Faces, AnExactPaletteColourGivesItsLogicalIndex) {
  MemFile skin(spreadSkin(), true);
  CreateFace *f = painter(false);
  f->SetSkinTone(0, skin.path());
  ASSERT_NE(f->facePalette(), nullptr);
  // 8 and 16 are stored at each other's place: the logical index comes back, not the stored one.
  for (int i : {0, 1, 7, 8, 16, 24, 100, 255}) {
    int16_t err[4] = {};
    EXPECT_EQ(f->bestLutEntry(spreadColour(i), err), i) << i;
    EXPECT_EQ(err[0] | err[1] | err[2], 0) << i;
  }
  // A colour off an entry by (2, -3, 1) comes back to it, err the entry less the colour.
  int16_t err[4] = {};
  const uint32_t c = spreadColour(8 + 2 * 8 + 64);
  EXPECT_EQ(f->bestLutEntry(c + 2 - (3 << 8) + (1 << 16), err), 8 + 16 + 64);
  EXPECT_EQ(err[0], -2);
  EXPECT_EQ(err[1], 3);
  EXPECT_EQ(err[2], -1);
}

TEST_F(Faces, BucketsAreOrderedByCountAndTheFirstCloseEntryWins) {
  // Two near colours in one cell (distance 9) and a crowd elsewhere.
  std::vector<dm::Rgba> colours(256, dm::Rgba{200, 200, 200, 255});
  colours[3] = {10, 10, 10, 255};
  colours[4] = {13, 10, 10, 255};
  MemFile skin(dm::encodeGst(dm::indexedGst(256, 256, dm::kPsmT8, 0, 0, colours, [](int, int) { return 0; })), true);
  CreateFace *f = painter(false);
  f->SetSkinTone(0, skin.path());
  ASSERT_EQ(f->orderedBuckets().size(), 2u);
  EXPECT_EQ(f->orderedBuckets()[0]->count, 254);
  EXPECT_EQ(f->orderedBuckets()[0]->id, 333);
  EXPECT_EQ(f->orderedBuckets()[1]->first, 254);
  // (13, 10, 10) is exactly entry 4, but entry 3 comes first and lies within distance 10.
  int16_t err[4] = {};
  EXPECT_EQ(f->bestLutEntry(13 | 10 << 8 | 10 << 16, err), 3);
  EXPECT_EQ(err[0], -3);
}

TEST_F(Faces, ThePaintedSkinQuantisesBackToItsIndices) {
  MemFile skin(spreadSkin(), true);
  CreateFace *f = painter(false);
  f->SetSkinTone(5, skin.path());  // tone 5 is image 0
  f->PaintFace();
  IeBitmap *tx = kept(f->makeIndexTx(false));
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(tx->width(), 256);
  EXPECT_EQ(tx->mipCount(), 3);
  EXPECT_EQ(tx->psm(), gs::PSMT8);
  int wrong = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) wrong += tx->getPixel(x, y) != unsigned((x + 3 * y) & 255);
  EXPECT_EQ(wrong, 0);
  // Reused, the same texture comes back with the face's palette.
  EXPECT_EQ(f->makeIndexTx(true), tx);
  EXPECT_EQ(tx->palette()->getEntry(8), spreadColour(8));
}

TEST_F(Faces, TheHalfFlagGivesAHalfSizeTextureWithTwoMips) {
  MemFile skin(dm::createdSkinTones(), true);
  CreateFace *f = painter(true);
  f->SetSkinTone(2, skin.path());
  f->PaintFace();
  IeBitmap *tx = kept(f->makeIndexTx(false));
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(tx->width(), 128);
  EXPECT_EQ(tx->height(), 128);
  EXPECT_EQ(tx->mipCount(), 2);
  // Without reuse every face is a texture of its own.
  IeBitmap *second = kept(f->makeIndexTx(false));
  EXPECT_NE(second, tx);
}

TEST_F(Faces, ASkinToneThatCannotBeReadPaintsNothing) {
  struct Case {
    dm::Bytes bytes;
    const char *what;
  } cases[] = {
      {dm::Bytes(1000, 0), "too short for one image"},
      {dm::encodeGst(dm::directGst(256, 256, dm::kPsmCT32, 0, 0, [](int, int) { return dm::Rgba{}; })), "not 8-bit"},
      {dm::encodeGst(dm::indexedGst(128, 128, dm::kPsmT8, 0, 0, std::vector<dm::Rgba>(256), [](int, int) { return 0; })),
       "not 256 x 256"},
  };
  for (const Case &c : cases) {
    MemFile skin(c.bytes, true);
    CreateFace *f = painter(false);
    f->SetSkinTone(0, skin.path());
    f->PaintFace();
    EXPECT_EQ(f->makeIndexTx(false), nullptr) << c.what;
    f->decRefCount();
    m_face = nullptr;
  }
}

// The disc tool's created-player files: skin tone 1 with hair style 5 in brown, a beard (facial
// hair 1) and the nose strip, painted, quantised and shown level by level.
TEST_F(Faces, ACreatedFaceGolden) {
  MemFile skin(dm::createdSkinTones(), true), hair(dm::createdHair(), false), fhair(dm::createdFacialHair(), false);
  CreateFace *f = painter(false);
  f->SetSkinTone(1, skin.path());
  f->SetFacialHair(1, 1, fhair.package());
  f->SetNoseStrip(true, fhair.package());
  f->SetHair(5, 1, hair.package());
  f->PaintFace();
  IeBitmap *tx = kept(f->makeIndexTx(false));
  ASSERT_NE(tx, nullptr);
  // Level 0 on the left, levels 1 to 3 down its right.
  const uint32_t sheetW = 256 + 128, sheetH = 256;
  std::vector<uint32_t> sheet(size_t(sheetW) * sheetH, 0xFF000000u);
  int y0 = 0;
  for (int k = 0; k < 4; ++k) {
    int w, h;
    const std::vector<uint32_t> px = colours(tx, k, w, h);
    const int x0 = k == 0 ? 0 : 256;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) sheet[size_t(y0 * (k > 0) + y) * sheetW + size_t(x0 + x)] = px[size_t(y) * size_t(w) + size_t(x)];
    if (k > 0) y0 += h;
  }
  EXPECT_TRUE(golden::matchesGolden("created_face", sheet, sheetW, sheetH));
}

TEST_F(Faces, TheSameHairTwiceIsNotReadAgain) {
  MemFile skin(dm::createdSkinTones(), true), hair(dm::createdHair(), false);
  CreateFace *f = painter(false);
  f->SetSkinTone(0, skin.path());
  f->SetHair(2, 0, hair.package());
  // The same style and colour with no package keeps the image read before; another style cannot
  // be read without one.
  auto crown = [&]() {
    f->PaintFace();
    IeBitmap *tx = kept(f->makeIndexTx(false));
    return tx ? tx->palette()->getEntry(tx->getPixel(128, 250)) & 0xFFFFFF : 0u;
  };
  const uint32_t black = 20 | 18 << 8 | 16 << 16;
  f->SetHair(2, 0, nullptr);
  const uint32_t withHair = crown();
  f->SetHair(3, 0, nullptr);
  const uint32_t without = crown();
  auto near = [](uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d += std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF));
    return d < 60;
  };
  EXPECT_TRUE(near(withHair, black)) << std::hex << withHair;
  EXPECT_FALSE(near(without, black)) << std::hex << without;
}

// The disc tool's created-player files, whole and damaged (bytes overwritten at random, or cut
// short), through the created-player fuzz target: each runs clean, here and under the sanitizers.
TEST(CreatedFiles, DamagedCopiesRunClean) {
  const fuzz::Target *target = nullptr;
  for (const fuzz::Target &t : fuzz::targets())
    if (std::string(t.name) == "created") target = &t;
  ASSERT_NE(target, nullptr);
  static std::string s_what;
  fuzz::setFindingHandler([](const std::string &what) { ADD_FAILURE() << s_what << ": " << what; });
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const struct {
    const char *name;
    dm::Bytes bytes;
  } files[] = {{"skin tones", dm::createdSkinTones()},
               {"hair", dm::createdHair()},
               {"facial hair", dm::createdFacialHair()},
               {"tattoo parts", dm::createdTattooParts()}};
  for (const auto &f : files) {
    for (int k = 0; k < 12; ++k) {
      dm::Bytes b = f.bytes;
      if (k > 0 && k % 4 == 0) {
        b.resize(next() % b.size());
      } else if (k > 0) {
        for (int n = 0; n < 16; ++n) {
          // Mostly the headers and tables at the front, where damage matters.
          const size_t at = (n % 2 ? next() % std::min<size_t>(b.size(), 4096) : next() % b.size());
          b[at] = uint8_t(next() >> 24);
        }
      }
      s_what = std::string(f.name) + " copy " + std::to_string(k);
      if (!b.empty()) fuzz::runInput(*target, b.data(), b.size());
    }
  }
  fuzz::setFindingHandler(nullptr);
}

}  // namespace
