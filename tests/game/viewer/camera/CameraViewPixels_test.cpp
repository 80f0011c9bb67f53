// A camera view stepped for a few seconds hands the renderer its eye, direction, up and field of
// view: a marker drawn at the view's target lands in the middle of the drawn picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/camera/CameraView.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace {

// A view looking at a point the test moves, like the game camera following the ball.
class MovingTarget : public CameraView {
 public:
  void UpdateTarget(Vec3 &t) override { t = target; }
  Vec3 target;
};

class CameraViewPixels : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_flags = BaseViewer::s_stateFlags;
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    m_shader = std::make_unique<IeShader>(IeShader::ShaderType(2));
    m_shader->setShadeMode(IeShader::Flat);
    m_shader->setShadeSource(IeShader::ShadeFlat);
    m_shader->setAmbientColor(ColorRGB(1, 0, 0));
    m_shader->setDiffuseColor(ColorRGB(1, 0, 0));
    IeCamera &c = BaseViewer::s_camera;
    m_saved = {c.location(), c.direction(), c.upVector(), c.horizontalFov()};
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    IeCamera &c = BaseViewer::s_camera;
    c.setLocation(m_saved.location);
    c.setDirection(m_saved.direction);
    c.setUpVector(m_saved.up);
    c.setHorizontalFov(m_saved.hfov);
    c.update();
    BaseViewer::s_stateFlags = m_flags;
    m_vu.reset();
    tearDownRig();
  }
  // A red square of 2 ft facing the camera at the point (feet), drawn from the scene camera.
  gs::Picture drawMarker(const Vec3 &at) {
    const IeCamera &c = BaseViewer::s_camera;
    const Vec3 right = c.direction().cross(c.upVector()).normalizedOrZero() * 1.0f;
    const Vec3 up = right.cross(c.direction()).normalizedOrZero() * 1.0f;
    const Vec3 corners[4] = {at + right + up, at - right + up, at + right - up, at - right - up};
    QuadMesh marker(corners, 2, 2, 1, 1, m_shader.get(), ColorRGBA(1, 0, 0, 1), false, false);
    m_display->vsync();
    m_display->flip();
    m_vu->start();
    BaseViewer::s_camera.setRenderView(m_vu.get());
    m_vu->m_cullMode = IeRenderVU::FaceCullNone;
    marker.draw(m_vu.get());
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }

  std::unique_ptr<IeRenderVU> m_vu;
  std::unique_ptr<IeShader> m_shader;
  uint64_t m_flags = 0;
  struct {
    Vec3 location, direction, up;
    float hfov;
  } m_saved{};
};

TEST_F(CameraViewPixels, AMarkerAtTheTargetSitsInThePictureCentre) {
  for (int preset : {0, 3, 5, 7, 8}) {
    SCOPED_TRACE(preset);
    MovingTarget view;
    for (int row = 0; row <= 8; ++row) view.AddInstance(CameraView::s_CamTable[row]);
    view.target = {0, 40, 0};
    view.Select(preset);
    view.ComputeDelta(true);
    // Three seconds after a ball that moves round the court.
    for (int f = 0; f < 90; ++f) {
      const float a = f * 0.05f;
      view.target = {300 * std::sin(a), 40 + 30 * std::fabs(std::sin(3 * a)), 150 * std::cos(a)};
      view.Update(false, true);
    }
    const gs::Picture p = drawMarker(CameraView::s_finalPhys.m_target * (1.0f / 12.0f));
    double sx = 0, sy = 0;
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x) {
        const uint32_t v = p.rgba[size_t(y) * p.width + x];
        if ((v & 0xFF) > 128 && (v >> 8 & 0xFF) < 64) sx += x, sy += y, ++n;
      }
    ASSERT_GT(n, 16) << "the marker is drawn";
    // Pixel centres: the picture's middle lies between pixels 319 and 320, and 223 and 224.
    EXPECT_NEAR(sx / n, 319.5, 1.0);
    EXPECT_NEAR(sy / n, 223.5, 1.0);
    if (preset == 0) {
      std::vector<uint32_t> rgba = p.rgba;
      EXPECT_TRUE(golden::matchesGolden("camera_target_marker", rgba, p.width, p.height));
    }
  }
}

}  // namespace
