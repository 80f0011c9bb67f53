// A mesh group's placements streamed through a double-buffered cache unit by the group's own draw,
// drawn by the real renderer: every placement shows the picture chosen for it, although all share
// one material whose texture switch flips between its two register blocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/MeshGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/mesh_fixtures.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

constexpr int kPictures = 4;
// Channels are either full or zero and no two pictures share a colour, so a test of each channel
// against the middle value identifies the picture.
constexpr uint8_t kColours[kPictures][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

class MeshGroupPixels : public rendgs_test::RenderGSTest {
 protected:
  // The base class goes first because the renderer needs its display as a target.
  void SetUp() override {
    RenderGSTest::SetUp();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
  }
  // Queued work is flushed while the renderer still exists, and the renderer goes before the base
  // class takes the rig down.
  void TearDown() override {
    m_vu->flushQueue(true);
    m_vu.reset();
    RenderGSTest::TearDown();
  }
  std::unique_ptr<IeRenderVU> m_vu;
};

TEST_F(MeshGroupPixels, EachPlacementShowsItsOwnStreamedPicture) {
  auto *sw = new IeTextureSwitch(kPictures);
  // The test's own reference keeps the switch alive after the material lets go of it, until the
  // last line.
  sw->incRefCount();
  for (int i = 0; i < kPictures; ++i) {
    auto *b = new IeBitmap(8, 8, gs::PSMCT32, 0, 0);
    for (int t = 0; t < 64; ++t) {
      uint8_t *p = b->pixels() + 4 * t;
      // Alpha 128 is 1.0 to the GS, so the texels are fully opaque.
      p[0] = kColours[i][0], p[1] = kColours[i][1], p[2] = kColours[i][2], p[3] = 128;
    }
    sw->attachBitmapAt(b, i);
  }
  IeShader material(IeShader::ShaderType(2));
  material.setTexture(sw);
  // A square facing the camera, textured once over.
  IeMesh *square = mesh_test::listMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                       {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}}, {0, 1, 2, 3, 4, 5}, &material);
  // Bounds come from the position array, which building frees unless the mesh is told to keep it,
  // so the order matters.
  square->computeModelBounds();
  square->buildVertexBuffer();
  IeMeshGroup group;
  group.setSourceNode(square);
  const float xs[kPictures] = {-4.5f, -1.5f, 1.5f, 4.5f};
  for (float x : xs) group.addInstance(Vec3(x, 0, 10), 0.0f, Vec3(0, 1, 0), Vec3(1, 1, 1));
  // No placement has the picture of its own number, so a draw that used the placement index
  // instead would fail.
  const int pictures[kPictures] = {2, 0, 3, 1};
  group.setInstanceShader(0, &material, sw, pictures);
  IeCacheUnit unit;
  unit.addTexture(sw);
  // The last argument asks for two halves: one can be filled while the other is drawn from.
  ASSERT_TRUE(unit.reserve(1, 1, true));
  ASSERT_TRUE(unit.alloc());

  IeCamera cam;
  cam.setLocation(Vec3(0, 0, 0));
  cam.setUpVector(Vec3::UNIT_Y);
  cam.setDirection(Vec3::UNIT_Z);
  cam.setHorizontalFov(60);
  cam.setAspectRatio(640.0f / 448.0f);
  cam.update();
  // The search for the next picture looks at visible placements, so visibility has to be settled
  // before it.
  ASSERT_TRUE(group.checkVisibilityOfInstances(cam));
  m_display->vsync();
  m_display->flip();
  IeRenderVU &r = *m_vu;
  r.start();
  cam.setRenderView(&r);
  // This prepares the first placement's picture; the draw then prepares each following one itself.
  ASSERT_TRUE(group.cacheNextVisibleTextures(0, &unit, &cam));
  group.draw(&r, &unit, &cam, nullptr);
  r.finished();
  // The picture may be read back only once the queued packets have been consumed.
  IeRenderVU::vifQueue().wait();
  const gs::Picture p = show();
  unit.flush();
  for (int i = 0; i < kPictures; ++i) {
    // Camera x is world -x: the first placement is on the right.
    const int x = int(320 - xs[i] / 10 * r.projection()(0, 0)), y = 224;
    // Red is the lowest byte of the pixel, then green, then blue.
    const uint32_t px = p.rgba[size_t(y) * p.width + size_t(x)];
    const int want = pictures[i];
    EXPECT_EQ((px & 0xFF) > 0x80, kColours[want][0] > 0x80) << "placement " << i;
    EXPECT_EQ((px >> 8 & 0xFF) > 0x80, kColours[want][1] > 0x80) << "placement " << i;
    EXPECT_EQ((px >> 16 & 0xFF) > 0x80, kColours[want][2] > 0x80) << "placement " << i;
  }
  // The material lives until the end of the test, so it gives up the switch before the last
  // reference is dropped.
  material.setTexture(nullptr);
  delete square;
  sw->decRefCount();
}

}  // namespace
