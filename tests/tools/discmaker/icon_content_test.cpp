// The floor icons' and the free-throw bubbles' textures on the disc the build wrote, read as the
// court viewer and the free-throw display read them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/support/temp_disc.h"

namespace {

class DiscIcons : public ::testing::Test {
 protected:
  ~DiscIcons() override { IeGstFile::setGstPack(nullptr); }
  void use(const char *path) {
    m_file = std::make_unique<FileBuf>(std::string(path));
    ASSERT_TRUE(m_file->Opened()) << path;
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_file->m_data));
  }
  // The alpha of texel (x, y), 0..128 as the GS counts it.
  static uint32_t alpha(const IeBitmap &b, int x, int y) { return b.getPixel(x, y) >> 24; }

  testdisc::DiscInUse m_disc{HOOP_TEST_DISC};
  std::unique_ptr<FileBuf> m_file;
};

TEST_F(DiscIcons, EveryIconTextureIsThereAndClearAtItsCorners) {
  use("COURTS\\COMMON\\ICONS.TEX");
  for (const char *name : {"X.gst", "Circle.gst", "R2.gst", "Square.gst", "Triangle.gst", "OffStar.gst", "DefStar.gst",
                           "Spinner.gst", "Replay.gst", "ReplayOuter.gst"}) {
    SCOPED_TRACE(name);
    IeBitmap b;
    ASSERT_TRUE(IeGstFile(name).load(&b));
    ASSERT_GE(b.width(), 32);
    const int w = b.width(), h = b.height();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
      EXPECT_EQ(alpha(b, x, y), 0u) << x << "," << y;
    int shown = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) shown += alpha(b, x, y) > 64;
    EXPECT_GT(shown, w * h / 50);
  }
}

TEST_F(DiscIcons, TheFreeThrowPackHoldsTheBubbleAndTheRing) {
  use("COURTS\\COMMON\\FREETHRW.TEX");
  IeBitmap ball, ring;
  ASSERT_TRUE(IeGstFile("ftBall.gst").load(&ball));
  ASSERT_TRUE(IeGstFile("ftRing.gst").load(&ring));
  const int c = ball.width() / 2;
  EXPECT_GT(alpha(ball, c, c), 0u);  // a faint body
  EXPECT_EQ(alpha(ball, 0, 0), 0u);
  EXPECT_EQ(alpha(ring, c, c), 0u);  // the ring is open in the middle
  EXPECT_GT(alpha(ring, c, ring.height() / 10), 64u);
}

}  // namespace
