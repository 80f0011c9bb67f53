// The overlay's pieces drawn through the real renderer: the display's fonts from the disc tool's
// POP.TEX, the overlay images from its OVERLAY.TEX as the current texture package, and a backdrop
// to draw over. The shared tag and arrow images are dropped afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/NameTag.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/graphics/GstFile.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tools/discmaker/osd_content.h"
#include "tools/discmaker/overlay_content.h"

namespace overlay_test {

class OverlayRig : public osd_test::OsdState, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    OsdState::SetUp();
    setUpRig();
    m_savedTarget = BaseViewer::s_rendGS.displayTarget();
    m_frameRate = BaseViewer::s_frameRate;
    BaseViewer::s_frameRate = 30;
    BaseViewer::s_rendGS.setDisplayTarget(m_display.get());
    BaseViewer::s_rendGS.initialize();
    m_pop = osd_test::LoadDiscDisplay();
    m_overlay = std::make_unique<osd_test::LoadedPackage>(dm::overlayTextures());
    NameTag::ReleaseImages();
    Arrow::ReleaseImages();
    IeGstFile::setGstPack(m_overlay->get());
  }
  void TearDown() override {
    IeGstFile::setGstPack(nullptr);
    NameTag::ReleaseImages();
    Arrow::ReleaseImages();
    OSD::Shutdown();
    BaseViewer::s_frameRate = m_frameRate;
    BaseViewer::s_rendGS.setDisplayTarget(m_savedTarget);
    tearDownRig();
    OsdState::TearDown();
  }
 public:
  // A new frame with a court-coloured backdrop and a darker band.
  void backdrop() {
    m_display->vsync();
    m_display->flip();
    OSD::BeginDraw();
    PolyBank &bank = *OSD::g_ppolybank;
    bank.SetTextureEnv();
    BaseViewer::s_rendGS.setDepthTest(IeRenderGS::DepthAlways);
    const auto quad = [&](int x0, int y0, int x1, int y1) {
      QuadCoords q;
      q.p[0] = {int16_t(x0), int16_t(y0)}, q.p[1] = {int16_t(x1), int16_t(y0)};
      q.p[2] = {int16_t(x0), int16_t(y1)}, q.p[3] = {int16_t(x1), int16_t(y1)};
      bank.DrawF4(q);
    };
    bank.m_color = {110, 80, 45, 128};
    quad(0, 0, 640, 448);
    bank.m_color = {60, 45, 30, 128};
    quad(0, 300, 640, 448);
    OSD::EndDraw();
  }
  gs::Picture shown() { return show(); }

 protected:
  std::unique_ptr<osd_test::LoadedPackage> m_pop, m_overlay;
  IeDisplay *m_savedTarget = nullptr;
  int m_frameRate = 60;
};

}  // namespace overlay_test
