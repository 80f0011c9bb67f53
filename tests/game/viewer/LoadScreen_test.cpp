#include "game/viewer/LoadScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/main/gameinit.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/cdloc.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Surface.h"
#include "libraries/utilities/filebuf.h"
#include "platform/gs/display.h"
#include "tests/support/golden_png.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/frontend_content.h"
#include "tools/discmaker/package_writer.h"

namespace {

constexpr int kW = 640, kH = 448;

// A loading screen of the test's own on the game's display, the bar's column count back at 0.
class LoadingScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.UpdateBar(0);
    g_gameViewer.InitDisplay(true);
  }
  void TearDown() override {
    screen.Finish();
    screen.UpdateBar(0);
    delete screen.m_bar;
    screen.m_bar = nullptr;
  }

  void show(FilePath path) {
    screen.Load(&BaseViewer::s_display, path);
    screen.Start();
  }
  // Pixels of the kept frame buffer, read back from graphics memory.
  std::vector<uint16_t> frameBuffer() {
    std::vector<uint16_t> px(size_t(kW) * kH);
    EXPECT_TRUE(screen.m_surface && screen.m_surface->read(px.data()));
    return px;
  }
  // Uploads sent by the call (each takes one packet of the upload ring).
  static int uploadsDuring(const std::function<void()> &f) {
    const int before = IeSurface::s_nextLoadPacket;
    f();
    return (IeSurface::s_nextLoadPacket - before + IeSurface::kLoadPackets) % IeSurface::kLoadPackets;
  }
  static uint16_t color16(dm::Rgba c) { return dm::gstColor16(c); }

  LoadScreen screen;
};

// The disc's picture: the bar grows in columns 208.. of rows 400..407, over the background.
TEST_F(LoadingScreen, TheBarFromTheDiscCoversItsColumnsAndLeavesTheBackground) {
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  FileBuf::SetupGameFileSectors();
  show(pathLoadGm);
  ASSERT_NE(screen.m_surface, nullptr);
  // The buffer kept is the one now on screen.
  EXPECT_NE(screen.m_surface, BaseViewer::s_display.drawnFrame());
  for (int p : {5, 10, 15, 20, 28, 35, 60, 70, 80, 90, 92, 94, 95, 100}) screen.UpdateBar(p);
  EXPECT_EQ(LoadScreen::BarColumns(), 220);

  const dm::GstImage bar = dm::loadBarImage();
  const std::vector<uint16_t> px = frameBuffer();
  const std::vector<uint16_t> background = [] {
    const dm::GstImage img = dm::loadScreenImage({102, 0, 153, 255}, {102, 153, 255, 255});
    const uint8_t *b = img.levels[0].data();
    std::vector<uint16_t> out(size_t(kW) * kH);
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint16_t(b[2 * i] | b[2 * i + 1] << 8);
    return out;
  }();
  for (int y = 400; y < 408; ++y) {
    const uint16_t want = uint16_t(bar.levels[0][size_t(2 * (y - 400))] | bar.levels[0][size_t(2 * (y - 400) + 1)] << 8);
    for (int x = 208; x <= 427; ++x) ASSERT_EQ(px[size_t(y) * kW + x] & 0x7FFF, want & 0x7FFF) << x << "," << y;
    EXPECT_EQ(px[size_t(y) * kW + 428], background[size_t(y) * kW + 428]) << y;
    EXPECT_EQ(px[size_t(y) * kW + 207], background[size_t(y) * kW + 207]) << y;
  }
  // Away from the bar the whole picture is the disc's.
  for (int y : {0, 100, 399, 408, 447})
    for (int x : {0, 320, 639}) EXPECT_EQ(px[size_t(y) * kW + x], background[size_t(y) * kW + x]) << x << "," << y;
}

TEST_F(LoadingScreen, EachNewColumnIsOneUploadAndALowerPercentageDrawsNothing) {
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  FileBuf::SetupGameFileSectors();
  show(pathLoadGm);
  struct Step {
    int percent, uploads, columns;
  } steps[] = {
      {0, 0, 0},       // nothing yet
      {50, 110, 110},
      {95, 99, 209},   // 95 x 220 / 100
      {100, 11, 220},  // columns 209 to 219
      {100, 0, 220},
      {50, 0, 110},    // lowers the count only
      {60, 22, 132},   // redraws from there
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.percent);
    EXPECT_EQ(uploadsDuring([&] { screen.UpdateBar(s.percent); }), s.uploads);
    EXPECT_EQ(LoadScreen::BarColumns(), s.columns);
  }
}

// A package without the background, a damaged one and none at all: the screen stays black (the bar
// alone where only it is there) and nothing fails.
TEST_F(LoadingScreen, AMissingOrDamagedPictureLeavesTheScreenBlack) {
  testdisc::TempDisc disc;
  dm::Bytes barOnly, both;
  dm::writePackage({{"ldbar.gst", dm::encodeGst(dm::loadBarImage())}}, barOnly);
  dm::writePackage({{"loadscreen.gst", dm::encodeGst(dm::loadScreenImage({255, 0, 0, 255}, {0, 0, 255, 255}))},
                    {"ldbar.gst", dm::encodeGst(dm::loadBarImage())}},
                   both);
  dm::Bytes damaged = both;
  for (size_t i = 4; i < 60 && i < damaged.size(); ++i) damaged[i] = 0xFF;  // the file table
  dm::Bytes cut(both.begin(), both.begin() + long(both.size() / 2));      // the picture cut short
  disc.writeData("DATAFE/BARONLY.TEX", barOnly);
  disc.writeData("DATAFE/DAMAGED.TEX", damaged);
  disc.writeData("DATAFE/CUT.TEX", cut);
  struct Case {
    const char *file;
    bool bar;
  } cases[] = {{"BARONLY.TEX", true}, {"DAMAGED.TEX", false}, {"CUT.TEX", false}, {"NONE.TEX", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    screen.UpdateBar(0);
    show(FilePath(c.file, "DATAFE\\"));
    screen.UpdateBar(100);
    const std::vector<uint16_t> px = frameBuffer();
    screen.Finish();
    size_t lit = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inBar = x >= 208 && x <= 427 && y >= 400 && y <= 407;
        if (px[size_t(y) * kW + x] & 0x7FFF) {
          ++lit;
          EXPECT_TRUE(inBar) << x << "," << y;
          if (!inBar) return;
        }
      }
    EXPECT_EQ(lit, c.bar ? 220u * 8u : 0u);
  }
}

// A bar image that would reach past the frame buffer is not uploaded.
TEST_F(LoadingScreen, APictureOfAnotherSizeOrFormatIsNotUploaded) {
  testdisc::TempDisc disc;
  dm::Bytes pack;
  dm::writePackage({{"loadscreen.gst", dm::encodeGst(dm::directGst(64, 64, dm::kPsmCT32, 0, 0, [](int, int) {
                       return dm::Rgba{255, 255, 255, 255};
                     }))},
                    {"ldbar.gst", dm::encodeGst(dm::directGst(1, 64, dm::kPsmCT16, 0, 0, [](int, int) {
                       return dm::Rgba{255, 255, 255, 255};
                     }))}},
                   pack);
  disc.writeData("DATAFE/ODD.TEX", pack);
  show(FilePath("ODD.TEX", "DATAFE\\"));
  EXPECT_EQ(uploadsDuring([&] { screen.UpdateBar(100); }), 0);
  for (uint16_t p : frameBuffer()) ASSERT_EQ(p & 0x7FFF, 0);
}

// What the screen shows when loading ends: the disc's loading picture with the full bar.
TEST_F(LoadingScreen, GoldenTheLoadingPictureWithTheFullBar) {
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  FileBuf::SetupGameFileSectors();
  show(pathLoadGm);
  for (int p : {5, 10, 15, 20, 28, 35, 60, 70, 80, 90, 92, 94, 95, 100}) screen.UpdateBar(p);
  screen.Finish();
  gs::Picture pic;
  gs::scanOut(pic, 0);
  EXPECT_TRUE(golden::matchesGolden("loadscreen", pic.rgba, pic.width, pic.height));
}

}  // namespace
