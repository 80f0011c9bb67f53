// The crowd drawn from the disc's arena: the cards show their members' pictures where the stands
// are, facing the court, and a section seen from behind is not drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/Crowds.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/temp_disc.h"

namespace {

class CrowdPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    m_pack = std::make_unique<FileBuf>(std::string("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    ASSERT_TRUE(m_pack->Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_pack->m_data));
    m_model.emplace(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
    ASSERT_TRUE(m_model->load(&m_root, false));
    IeGstFile::setGstPack(nullptr);
    m_root.rotate(-1.57079633f, Vec3(0, 1, 0));  // as the arena viewer turns it
    m_root.update();
    m_root.updateBounds();
    Crowds::Init(m_display.get());
    ASSERT_TRUE(Crowds::LoadTextures(FilePath("CROWDP1.TEX", "COURTS\\CROWD\\"),
                                     FilePath("CROWDTM.TEX", "COURTS\\CROWD\\"), Crowds::Set0, 11));
    Crowds::SetSections(&m_root, 100, 0);
  }
  void TearDown() override {
    if (m_vu) m_vu->flushQueue(true);
    m_vu.reset();
    Crowds::Shutdown();
    for (int i = m_root.slotCount() - 1; i >= 0; --i) scene_test::destroyTree(m_root.detachChildAt(i));
    m_model.reset();
    RenderGSTest::TearDown();
  }
  // The crowd alone, from `eye` looking toward `at` (world frame: the court's length on x).
  gs::Picture frame(const Vec3 &eye, const Vec3 &at) {
    IeCamera &cam = BaseViewer::s_camera;
    const Vec3 d = at - eye;
    cam.setLocation(eye);
    cam.setUpVector(Vec3::UNIT_Y);
    cam.setDirection(d * (1.0f / d.length()));
    cam.setHorizontalFov(60);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.setNearPlaneDistance(0.5f);
    cam.setFarPlaneDistance(500.0f);
    cam.update();
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    cam.setRenderView(&r);
    Crowds::Draw(&r);
    r.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  static int coloured(const gs::Picture &p) {
    int n = 0;
    for (uint32_t v : p.rgba) n += (v & 0xFFFFFF) != 0;
    return n;
  }

  testdisc::DiscInUse use{HOOP_TEST_DISC};
  std::unique_ptr<IeRenderVU> m_vu;
  std::unique_ptr<FileBuf> m_pack;
  std::optional<IeModel> m_model;
  IeTransform m_root;
};

TEST_F(CrowdPixels, TheStandsShowTheMembersFromTheCourtOnly) {
  ASSERT_GE(Crowds::s_numSections, 3);
  // Out of the model's own drawing: only the crowd draws them.
  for (int i = 0; i < Crowds::s_numSections; ++i) {
    IeCardSet *section = Crowds::s_crowdSection[i];
    ASSERT_NE(section->parent(), nullptr);
    const IeNodeSet *parent = section->parent();
    bool held = false;
    for (int s = 0; s < parent->slotCount(); ++s) held = held || parent->childAt(s) == section;
    EXPECT_FALSE(held);
  }
  IeCardSet *far = nullptr;
  for (int i = 0; i < Crowds::s_numSections; ++i)
    if (Crowds::s_crowdSection[i]->name() == "E_CROWDShape") far = Crowds::s_crowdSection[i];
  ASSERT_NE(far, nullptr);
  // From mid-court toward the far stands: people in many shirt colours up the rows.
  const gs::Picture front = frame(Vec3(0, 10, 0), Vec3(0, 20, 60));
  EXPECT_TRUE(far->visible());
  EXPECT_GT(coloured(front), 640 * 448 / 20);
  std::vector<uint32_t> colours;
  for (uint32_t v : front.rgba)
    if ((v & 0xFFFFFF) && std::find(colours.begin(), colours.end(), v & 0xF0F0F0) == colours.end())
      colours.push_back(v & 0xF0F0F0);
  EXPECT_GT(colours.size(), 8u);
  // Toward the bench side, whose stands are empty: nothing.
  EXPECT_EQ(coloured(frame(Vec3(0, 10, 0), Vec3(0, 20, -60))), 0);
  // From behind the far stands, looking back at the court: their cards' backs are not drawn.
  frame(Vec3(0, 40, 130), Vec3(0, 10, 0));
  EXPECT_FALSE(far->visible());
}

}  // namespace
