// The people around the court against golden pictures from set cameras: the scorer's table with
// both announcers, a baseline with photographers and bystanders, a referee with his shadow; the
// same bytes on 1 and 16 rasteriser threads.
#include <gtest/gtest.h>

#include <string>

#include "game/viewer/cdloc.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/extras/courtside_scene.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using discscene::View;

// The name doubles as the golden picture's name. Only the direction from eye to target counts,
// since aim() scales it to unit length: for the baseline that is (34, -6, -2) before scaling.
const View kTable{"courtside_table", {0, 7, -22}, {0, 3, -37}, 50};
const View kBaseline{"courtside_baseline", {20, 9, 8}, {54, 3, 6}, 70};
const View kReferee{"courtside_referee", {32, 9, 14}, {44, 2, 8}, 45};

class CourtsideFrame : public modeltest::DiscModelTest, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    setUpRig();
    m_rig = true;
    LoadAll(true);
    BaseViewer::s_rendVU.setDisplayTarget(m_display.get());
    BaseViewer::s_rendVU.initialize();
    std::string why;
    ASSERT_TRUE(m_scene.load(why)) << why;
  }
  // GoogleTest runs this even when the ASSERT in SetUp fails, so a scene that loaded only in part
  // is unloaded here too, before the rig goes.
  void TearDown() override {
    if (m_rig) {
      m_scene.unload();
      tearDownRig();
    }
    modeltest::DiscModelTest::TearDown();
  }
  gs::Picture frame(const View &v) {
    discscene::aim(BaseViewer::s_camera, v);
    m_display->vsync();
    m_display->flip();
    m_scene.draw(BaseViewer::s_rendVU, BaseViewer::s_camera);
    // Drawing goes through a queue, so it must drain before the picture is read back.
    IeRenderVU::vifQueue().wait();
    return show();
  }

  bool m_rig = false;
  courtside::Scene m_scene;
};

TEST_F(CourtsideFrame, TheTableTheBaselineAndAReferee) {
  for (const View &v : {kTable, kBaseline, kReferee}) {
    SCOPED_TRACE(v.name);
    const gs::Picture p = frame(v);
    // EXPECT lets the remaining views still be compared after one mismatch.
    EXPECT_TRUE(golden::matchesGolden(v.name, p.rgba, p.width, p.height));
  }
  // Both pictures come from one view with only the thread count changed between them, and must
  // match byte for byte.
  const gs::Picture one = frame(kBaseline);
  gs::setRasterThreads(16);
  const gs::Picture sixteen = frame(kBaseline);
  gs::setRasterThreads(1);
  EXPECT_EQ(one.rgba, sixteen.rgba);
}

}  // namespace
