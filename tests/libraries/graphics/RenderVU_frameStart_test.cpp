// What a new frame of the vector-unit renderer sends again after the direct renderer has drawn in
// between (the overlay, the menus): its tests and buffers, never the colour clamp, whose shadow is
// the wrap setting. Sent, it made every lit colour past 255 wrap round to a dark or a wrong hue.
#include <gtest/gtest.h>

#include <memory>

#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/gs/gs.h"
#include "platform/gs/regs.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

class VuFrameStart : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
  }
  void TearDown() override {
    m_vu.reset();
    tearDownRig();
  }
  // Everything queued reaches the GS.
  void drain() {
    IeRenderVU::vifQueue().wait();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
  }
  std::unique_ptr<IeRenderVU> m_vu;
};

TEST_F(VuFrameStart, KeepsTheColourClampAndSendsItsOwnTestsAgain) {
  // The direct renderer's frame leaves the GS clamping and its own depth test behind.
  drain();
  gs::writeRegister(gs::COLCLAMP, 1);
  gs::writeRegister(gs::TEST_1, 0x30000);

  m_vu->start();
  const uint32_t dirty = m_vu->dirtyBits();
  EXPECT_EQ(dirty & IeRenderVU::DirtyColclamp, 0u);
  for (uint32_t bit : {IeRenderVU::DirtyTest, IeRenderVU::DirtyZbuf, IeRenderVU::DirtyPrmodecont,
                       IeRenderVU::DirtyScissor, IeRenderVU::DirtyDthe})
    EXPECT_NE(dirty & bit, 0u) << bit;
  m_vu->pushState();
  m_vu->finished();
  drain();
  EXPECT_EQ(gs::readRegister(gs::COLCLAMP) & 1, 1u);
  EXPECT_EQ(gs::readRegister(gs::TEST_1), m_vu->registers().test);
}

}  // namespace
