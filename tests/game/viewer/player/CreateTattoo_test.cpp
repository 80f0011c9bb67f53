/*
 * Builds tattoo textures from three kinds of part (left, right and band) and reads single texels
 * and palette entries back to see where each came from. The parts are synthetic: an index tells
 * the column or row it was taken from, and a colour tells its part, so one value proves both
 * source and placement. The fixture loads a package made in memory and supplies a 64 x 64 output,
 * which the tests pass to BuildTattoo, often several times over. The package's memory has to stay
 * in place from the load until the unload.
 */
#include "game/viewer/player/CreateTattoo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "platform/gs/regs.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"

namespace {

// Palette entry i of every part: a colour that names the part (red 1 left, 2 right, 3 band) and i.
dm::Rgba partColour(int part, int i) { return {uint8_t(part), uint8_t(i), 7, 128}; }

// The palette has all 256 entries whichever indices the texels use, so a test can check entries
// that no texel names.
dm::Bytes part(int which, int w, int h, const std::function<int(int, int)> &index) {
  std::vector<dm::Rgba> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(partColour(which, i));
  return dm::encodeGst(dm::indexedGst(w, h, dm::kPsmT8, 0, 0, colours, index));
}

// A tattoo package: left parts 0-20 (index 1 + x, plus the part number in the first row's last
// texel), right parts (85 + x), bands (170 + y); part 3 of the left ones is damaged.
dm::Bytes tattooPackage() {
  std::vector<dm::PackageItem> items;
  for (int i = 0; i < 21; ++i) {
    // The marks run from 60 to 80, clear of the plain values 1 to 32 and still below 85, where the
    // right part's share of the palette starts.
    dm::Bytes b = part(1, 32, 32, [i](int x, int y) { return y == 0 && x == 31 ? 60 + i : 1 + x; });
    // Cut short rather than left out, so the parts after it keep their positions: left parts at 0
    // to 20, right at 21 to 41, bands at 42 to 54.
    if (i == 3) b.resize(40);
    items.push_back({"L", b});
  }
  for (int i = 0; i < 21; ++i) items.push_back({"R", part(2, 32, 32, [](int x, int) { return 85 + x; })});
  for (int i = 0; i < 13; ++i) items.push_back({"B", part(3, 64, 32, [](int, int y) { return 170 + y; })});
  dm::Bytes out;
  EXPECT_TRUE(dm::writePackage(items, out));
  return out;
}

class Tattoos : public ::testing::Test {
 protected:
  void SetUp() override {
    dm::Bytes inner = tattooPackage(), outer;
    // The tattoo package becomes member 0 of an outer one, because LoadTattooData takes a locator
    // rather than a pointer.
    ASSERT_TRUE(dm::writePackage({{"TATTOO", inner}}, outer));
    m_mem.reset(new char[outer.size()]);
    std::memcpy(m_mem.get(), outer.data(), outer.size());
    // The buffer over this memory has to exist before the load below, which reaches the package
    // through it.
    m_buf = std::make_unique<FileBuf>(m_mem.get(), unsigned(outer.size()));
    ASSERT_TRUE(CreateTattoo::LoadTattooData(FilePath(reinterpret_cast<Package *>(m_mem.get()), 0)));
    m_out = std::make_unique<IeBitmap>(64, 64, gs::PSMT8, 0, 0);
    m_out->attachPalette(new IePalette(256, IePalette::Layout32));
  }
  // Unloading comes first, while the buffer and the memory under it still exist.
  void TearDown() override {
    CreateTattoo::UnloadTattooData();
    m_buf.reset();
  }
  unsigned at(int x, int y) const { return m_out->getPixel(x, y); }

  std::unique_ptr<char[]> m_mem;
  std::unique_ptr<FileBuf> m_buf;
  std::unique_ptr<IeBitmap> m_out;
};

// Output rows 0 to 31 hold the band and rows 32 to 63 the left and right parts, each 32 wide.
// Mirrored, output x 32 takes the right part's column 31, hence 85 + 31 = 116; unmirrored, that
// value is at x 63.
TEST_F(Tattoos, PartsFillTheirQuartersAndMirrorWithinTheirHalves) {
  EXPECT_TRUE(CreateTattoo::TattooDataLoaded());
  struct Case {
    bool mirror;
    int x, y;
    unsigned want;
    const char *what;
  } cases[] = {
      {true, 0, 33, 32, "mirrored: x 0 takes the left part's column 31"},
      {true, 0, 32, 60 + 2, "mirrored: x 0 of the first row takes left part 2's marked texel"},
      {true, 31, 33, 1, "mirrored: x 31 takes its column 0"},
      {true, 32, 40, 85 + 31, "mirrored right half"},
      {true, 0, 5, 175, "the band is never mirrored"},
      {false, 0, 33, 1, "left part as it is"},
      {false, 31, 32, 60 + 2, "left part 2's marked texel"},
      {false, 63, 63, 85 + 31, "right part as it is"},
      {false, 10, 31, 170 + 31, "band's last row"},
  };
  for (const Case &c : cases) {
    CreateTattoo::BuildTattoo(m_out.get(), 2, 0, 5, c.mirror);
    EXPECT_EQ(at(c.x, c.y), c.want) << c.what;
  }
  // Each third of the palette comes from its own part.
  const IePalette *pal = m_out->palette();
  EXPECT_EQ(pal->getEntry(0), dm::gstColor32(partColour(1, 0)));
  EXPECT_EQ(pal->getEntry(84), dm::gstColor32(partColour(1, 84)));
  EXPECT_EQ(pal->getEntry(85), dm::gstColor32(partColour(2, 85)));
  EXPECT_EQ(pal->getEntry(170), dm::gstColor32(partColour(3, 170)));
  EXPECT_EQ(pal->getEntry(255), dm::gstColor32(partColour(3, 255)));
  EXPECT_TRUE(m_out->flags() & IeBitmap::Dirty);
}

// One output serves every case, so a part that can't be used must have its area cleared, not
// skipped: the band case reads (5, 5), where the builds before it put 175. Left index 21 is one
// past its kind although the package does have an item at position 21, the first right part.
TEST_F(Tattoos, AMissingOrDamagedPartLeavesItsAreaClear) {
  struct Case {
    int left, band, right;
    int x, y;
    const char *what;
  } cases[] = {
      {21, 0, 0, 5, 40, "left index past the parts"},
      {-1, 0, 0, 5, 40, "no left part"},
      {3, 0, 0, 5, 40, "damaged left part"},
      {0, 13, 0, 5, 5, "band index past the bands"},
      {0, 0, 21, 40, 40, "right index past the parts"},
  };
  for (const Case &c : cases) {
    CreateTattoo::BuildTattoo(m_out.get(), c.left, c.band, c.right, false);
    EXPECT_EQ(at(c.x, c.y), 0u) << c.what;
  }
  CreateTattoo::BuildTattoo(m_out.get(), 3, 0, 0, false);
  EXPECT_EQ(m_out->palette()->getEntry(10), 0u);
  // Output x 40 is column 8 of the right part, so 85 + 8 = 93.
  EXPECT_EQ(at(40, 40), 85u + 8) << "the other parts still come";
}

TEST_F(Tattoos, AnOutputOfAnotherShapeIsLeftAlone) {
  IeBitmap small(32, 32, gs::PSMT8, 0, 0);
  small.attachPalette(new IePalette(256, IePalette::Layout32));
  small.setPixel(0, 0, 9);
  CreateTattoo::BuildTattoo(&small, 0, 0, 0, false);
  EXPECT_EQ(small.getPixel(0, 0), 9u);
  CreateTattoo::BuildTattoo(nullptr, 0, 0, 0, false);
  // TearDown unloads once more after this, so a second unload has to be harmless.
  CreateTattoo::UnloadTattooData();
  EXPECT_FALSE(CreateTattoo::TattooDataLoaded());
  // A non-zero texel set beforehand shows that the build clears it.
  m_out->setPixel(40, 40, 4);
  CreateTattoo::BuildTattoo(m_out.get(), 0, 0, 0, false);
  EXPECT_EQ(at(40, 40), 0u) << "without the package every part is missing";
}

}  // namespace
