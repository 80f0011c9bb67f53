// The court lines drawn: seen from above the key, each line lands where it is built and in its own
// colour, and the mirrored half shows the other end.
#include <gtest/gtest.h>

#include <memory>

#include "game/viewer/court/CourtLines.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

constexpr float kEyeHeight = 20.0f;

class CourtLinesPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    m_vu.reset();
    RenderGSTest::TearDown();
  }
  // Straight down from (eyeX, 20, 0): screen right is +x, screen down +z.
  gs::Picture frame(CourtLines &lines, float eyeX) {
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    r.setViewTransform(Mat4{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, -eyeX, 0, kEyeHeight, 1});
    r.setViewFrustumPerspective(60, 44, 1, 1000);
    r.updateView();
    lines.draw(&r, nullptr);
    r.setFrameBufferMask(0);
    r.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  // The colour at the window point of floor point (x, z), 0 off the picture.
  static uint32_t at(const gs::Picture &p, float eyeX, float x, float z) {
    const int px = int(320 + (x - eyeX) / kEyeHeight * 554.26f), py = int(224 + z / kEyeHeight * 554.42f);
    if (px < 0 || py < 0 || px >= int(p.width) || py >= int(p.height)) return 0;
    return p.rgba[size_t(py) * p.width + size_t(px)] & 0xFFFFFF;
  }

  std::unique_ptr<IeRenderVU> m_vu;
};

TEST_F(CourtLinesPixels, EachLineLandsWhereItIsBuiltInItsColour) {
  CourtLines::CourtColorData colors;
  colors.color[2] = ColorRGB(1.0f, 0.0f, 0.0f);   // lane lines
  colors.color[14] = ColorRGB(0.0f, 1.0f, 0.0f);  // free-throw line
  colors.color[5] = ColorRGB(0.0f, 0.0f, 1.0f);   // the restricted arc takes the dashed circle's
  CourtLines lines(11, 0, &colors);
  struct Case {
    float eyeX, x, z;
    uint32_t colour;
  } const cases[] = {
      {38.0f, 38.0f, 6.0f, 0x0000FF},    // lane line, +z
      {38.0f, 38.0f, -6.0f, 0x0000FF},   // lane line, -z
      {38.0f, 28.0f, 0.0f, 0x00FF00},    // free-throw line
      {38.0f, 37.75f, 0.0f, 0xFF0000},   // restricted arc, nearest mid-court
      {38.0f, 38.0f, 3.0f, 0},           // inside the lane: bare
      {38.0f, 38.0f, 7.0f, 0},           // between the lane lines
      {-38.0f, -38.0f, 6.0f, 0x0000FF},  // the mirrored half
      {-38.0f, -28.0f, 0.0f, 0x00FF00},
  };
  float eye = 1e9f;
  gs::Picture p;
  for (const Case &c : cases) {
    if (c.eyeX != eye) p = frame(lines, eye = c.eyeX);
    const uint32_t got = at(p, c.eyeX, c.x, c.z);
    SCOPED_TRACE(testing::Message() << "eye " << c.eyeX << " at (" << c.x << ", " << c.z << ") got " << std::hex << got);
    if (c.colour == 0) {
      EXPECT_EQ(got, 0u);
    } else {
      // The dominant channel is the line's (the edges blend towards the fade colour, black here).
      for (int ch = 0; ch < 3; ++ch) {
        const uint32_t v = got >> (8 * ch) & 0xFF;
        if (c.colour >> (8 * ch) & 0xFF)
          EXPECT_GE(v, 0x80u) << "channel " << ch;
        else
          EXPECT_LT(v, 0x40u) << "channel " << ch;
      }
    }
  }
}

}  // namespace
