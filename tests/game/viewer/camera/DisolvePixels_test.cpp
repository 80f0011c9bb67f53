// The screen dissolve drawn through the real renderer over real frames, and the picture read back:
// the cross-fade from a frozen picture to the live one, the darkening and the fade up from black.
#include <gtest/gtest.h>

#include <memory>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/camera/Disolve.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/Color.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

struct Rgb {
  float r, g, b;
};

class DisolvePixels : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    m_disolve = std::make_unique<Disolve>();
    m_disolve->Init();
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    m_disolve.reset();
    m_vu.reset();
    tearDownRig();
  }
  // A frame cleared to the colour, then the dissolve's step and draw, as the game viewer runs them.
  gs::Picture frame(ColorRGBA colour) {
    m_display->setBackgroundColor(colour);
    m_display->vsync();
    m_display->flip();
    m_vu->start();
    BaseViewer::s_camera.setRenderView(m_vu.get());
    m_disolve->Update();
    m_disolve->Draw(m_vu.get());
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  // The mean colour of a 64 x 64 patch about (x, y), 0..255.
  static Rgb mean(const gs::Picture &p, int cx, int cy) {
    double s[3] = {};
    int n = 0;
    for (int y = cy - 32; y < cy + 32; ++y)
      for (int x = cx - 32; x < cx + 32; ++x) {
        const uint32_t v = p.rgba[size_t(y) * p.width + size_t(x)];
        s[0] += v & 0xFF, s[1] += v >> 8 & 0xFF, s[2] += v >> 16 & 0xFF;
        ++n;
      }
    return {float(s[0] / n), float(s[1] / n), float(s[2] / n)};
  }

  std::unique_ptr<IeRenderVU> m_vu;
  std::unique_ptr<Disolve> m_disolve;
};

constexpr ColorRGBA kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kGrey(0.8f, 0.8f, 0.8f, 1);
// Rounding of 16-bit colour, the 256 x 128 shrink and the stretch back.
constexpr float kSlack = 12.0f;

// Mode 0: the first draw after the start freezes the picture on screen (the red one shown last);
// over live blue frames it fades out, and halfway through a 1-second fade the picture is half of
// each, everywhere on the screen.
TEST_F(DisolvePixels, ACrossFadeHalfwayIsHalfOfEach) {
  frame(kRed);
  m_disolve->SetMode(Disolve::DisolveCapture);
  m_disolve->Start(1.0f, 1.0f, 0.0f);
  const Rgb first = mean(frame(kBlue), 320, 224);  // alpha 29/30
  EXPECT_NEAR(first.r, 255.0f * 29 / 30, kSlack);
  EXPECT_NEAR(first.b, 255.0f / 30, kSlack);
  gs::Picture p;
  for (int f = 2; f <= 15; ++f) p = frame(kBlue);  // alpha 15/30
  for (const auto &[x, y] : {std::pair{320, 224}, std::pair{64, 64}, std::pair{576, 384}}) {
    const Rgb half = mean(p, x, y);
    EXPECT_NEAR(half.r, 127.5f, kSlack) << x << "," << y;
    EXPECT_NEAR(half.g, 0.0f, kSlack) << x << "," << y;
    EXPECT_NEAR(half.b, 127.5f, kSlack) << x << "," << y;
  }
  // Past the end the live picture shows alone.
  for (int f = 16; f <= 31; ++f) p = frame(kBlue);
  const Rgb after = mean(p, 320, 224);
  EXPECT_NEAR(after.r, 0.0f, 1.0f);
  EXPECT_NEAR(after.b, 255.0f, 1.0f);
}

// Modes 3 and 4 over a grey picture: 3 darkens it by alpha as alpha falls from 1; 4 shows it by
// 1 - alpha, from black up.
TEST_F(DisolvePixels, DarkenAndFadeUpFromBlack) {
  const float grey = 0.8f * 255.0f;
  struct Case {
    Disolve::DisolveMode mode;
    float first, half;  // shares of the grey at alpha 29/30 and 15/30
    const char *what;
  } cases[] = {
      {Disolve::DisolveDarken, 29.0f / 30.0f, 0.5f, "mode 3 darkens"},
      {Disolve::DisolveFadeUp, 1.0f / 30.0f, 0.5f, "mode 4 fades up from black"},
  };
  for (const Case &c : cases) {
    m_disolve->SetMode(c.mode);
    m_disolve->Start(1.0f, 1.0f, 0.0f);
    const Rgb first = mean(frame(kGrey), 320, 224);
    EXPECT_NEAR(first.g, grey * c.first, kSlack) << c.what;
    gs::Picture p;
    for (int f = 2; f <= 15; ++f) p = frame(kGrey);
    const Rgb half = mean(p, 320, 224);
    EXPECT_NEAR(half.r, grey * c.half, kSlack) << c.what;
    EXPECT_NEAR(half.g, grey * c.half, kSlack) << c.what;
    for (int f = 16; f <= 31; ++f) p = frame(kGrey);
    EXPECT_NEAR(mean(p, 320, 224).g, grey, 2.0f) << c.what << ": the end leaves the picture alone";
  }
}

}  // namespace
