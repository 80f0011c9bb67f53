/*
 * Exercises the renderer's state with no display attached and no picture drawn: the tests make
 * their own IeRenderVU, change its state through setters, public fields or stack calls, and read
 * the outcome back. Most outcomes come from the renderer's getters, but the horizontal bias lands
 * in the poly group and the draw counters in IePolyGroup's statics. Those counters and
 * IeCamera::s_activeCamera outlive a single test, so a test that points the camera at a local
 * object has to put the old one back.
 */
#include "libraries/graphics/RenderVU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "platform/host/trace.h"
#include "tests/libraries/graphics/mesh_fixtures.h"

namespace {

TEST(IeRenderVU, ModelStackComposesPushes) {
  IeRenderVU r;
  const Mat4 a(Mat4::Translate, 1, 2, 3), b(Mat4::Scale, 2, 2, 2);
  EXPECT_EQ(r.modelTop(), Mat4::IDENTITY);
  r.pushModelTransform(a);
  r.pushModelTransform(b);
  // Vectors are rows, so b * a scales (1, 1, 1) to (2, 2, 2) and then moves it to (3, 4, 5); a * b
  // would give (4, 6, 8).
  EXPECT_EQ(r.modelTop(), b * a);  // the newer matrix applies first
  Mat4 out;
  EXPECT_TRUE(r.popModelTransform(out));
  EXPECT_EQ(out, b * a);
  EXPECT_EQ(r.modelTop(), a);
  r.popModelTransform();
  // Loaded with a known matrix first, so that a failed pop writing to its output would show.
  out = b;
  EXPECT_FALSE(r.popModelTransform(out));
  EXPECT_EQ(out, b);
  r.popModelTransform();  // an empty stack stays empty
  EXPECT_EQ(r.modelDepth(), 0);
}

// Pushes past the depth are counted, not stored, and the pops still pair.
TEST(IeRenderVU, ModelStackOverflowIsHarmless) {
  host::TraceCapture cap;
  IeRenderVU r;
  const Mat4 t(Mat4::Translate, 1, 0, 0);
  for (int i = 0; i < IeRenderVU::kModelStackDepth + 3; ++i) r.pushModelTransform(t);
  EXPECT_EQ(r.modelDepth(), IeRenderVU::kModelStackDepth + 3);
  // Each stored push moves x by 1, so the top's x equals the number of matrices really stored; the
  // three extra pushes leave it alone.
  EXPECT_EQ(r.modelTop().translation(), Vec3(float(IeRenderVU::kModelStackDepth), 0, 0));
  // Three pushes overflow, yet one trace line is expected.
  EXPECT_EQ(cap.linesStartingWith("OUT model matrix stack full").size(), 1u);
  // These pops take back the three pushes that were counted without being stored, so the top moves
  // at the fourth pop.
  for (int i = 0; i < 3; ++i) r.popModelTransform();
  EXPECT_EQ(r.modelTop().translation(), Vec3(float(IeRenderVU::kModelStackDepth), 0, 0));
  r.popModelTransform();
  EXPECT_EQ(r.modelTop().translation(), Vec3(float(IeRenderVU::kModelStackDepth - 1), 0, 0));
}

// A render target that counts its own draws.
class RenderedTexture : public IeTexture {
 public:
  explicit RenderedTexture(IeBitmap *b) : IeTexture(b) {}
  void draw(IeRenderVU *) override { ++draws; }
  int draws = 0;
};

TEST(IeRenderVU, SetShaderChangesOnlyOnANewMaterial) {
  IeBitmap *target = new IeBitmap(64, 64, 0, IeBitmap::RenderTarget, 0);
  RenderedTexture texture(target);
  // The texture is a local object, so the test keeps a reference of its own while the shader takes
  // and drops others.
  texture.incRefCount();
  IeShader a(IeShader::ShaderType(2)), b(IeShader::ShaderType(2));
  a.setTexture(&texture);
  IeRenderVU r;
  r.setShader(&a);
  r.setShader(&a);
  EXPECT_EQ(texture.draws, 1);
  EXPECT_EQ(r.shader(), &a);
  EXPECT_EQ(r.texture(), &texture);
  // A shader without a texture clears the current one, which makes the return to a a new material
  // and draws the target a second time.
  r.setShader(&b);
  EXPECT_EQ(r.texture(), nullptr);
  r.setShader(&a);
  EXPECT_EQ(texture.draws, 2);
  a.setTexture(nullptr);
}

TEST(IeRenderVU, StartResetsTheFrameState) {
  IeRenderVU r;
  IeShader s(IeShader::ShaderType(2));
  r.setShader(&s);
  // The fields get values that differ from those start gives them, so a field it skipped would
  // fail below.
  r.m_cullMode = IeRenderVU::FaceCullFront;
  r.m_reflection = 1;
  r.m_reflectionsAllowed = 0;
  r.m_clipping = 0;
  r.m_uvOffsetMode = 1;
  IePolyGroup::s_drawnObjects = IePolyGroup::s_drawnFaces = IePolyGroup::s_drawnVertices = 3;
  r.start();
  EXPECT_EQ(r.shader(), nullptr);
  EXPECT_EQ(r.m_cullMode, IeRenderVU::FaceCullNone);
  EXPECT_EQ(r.m_reflection, 0);
  EXPECT_EQ(r.m_reflectionsAllowed, 1);
  EXPECT_EQ(r.m_clipping, 1);
  EXPECT_EQ(r.m_uvOffsetMode, 0);
  EXPECT_EQ(IePolyGroup::s_drawnObjects + IePolyGroup::s_drawnFaces + IePolyGroup::s_drawnVertices, 0);
}

TEST(IeRenderVU, HorizontalBiasFromTheViewOrTheCamera) {
  mesh_test::Material m(64, 64);
  IeMesh *floor = mesh_test::floorTriangle(&m.shader);
  floor->buildVertexBuffer();
  IeRenderVU r;
  // A level view: b = 1, then (1 - 0.7) x 6 + 0.7 = 2.5 levels.
  r.updateHzLodBias(false);
  // The bias is held in sixteenths of a level: 2.5 x 16 = 40.
  EXPECT_EQ(floor->polyGroup(0)->horizontalBias(), 40);
  // Looking straight down: b = 0.
  Mat4 down;
  // World y now feeds camera depth in full, which is what a view along the vertical gives.
  down(1, 2) = 1.0f;
  r.setViewTransform(down);
  r.updateView();
  r.updateHzLodBias(false);
  EXPECT_EQ(floor->polyGroup(0)->horizontalBias(), 0);
  // From the active camera's position, straight above the group.
  IeCamera *saved = IeCamera::s_activeCamera;
  IeCamera cam;
  cam.setLocation(Vec3(0, 50, 0));
  cam.update();
  IeCamera::s_activeCamera = &cam;
  r.updateHzLodBias(true);
  EXPECT_EQ(floor->polyGroup(0)->horizontalBias(), int16_t(int(0.5f * 16.0f)));
  // cam dies with this test, so the static pointer must not keep its address.
  IeCamera::s_activeCamera = saved;
  delete floor;
}

// TEST_1: ATE bit 0, ATST bits 1-3, AREF 4-11, AFAIL 12-13, ZTST 17-18;
// ZBUF_1: ZMSK bit 32.
int depthTest(const IeRenderVU &r) { return int((r.testRegister() >> 17) & 3); }
// ZMSK is a mask: a set bit stops depth writes, hence the negation.
bool depthWrites(const IeRenderVU &r) { return !((r.zbufRegister() >> 32) & 1); }

TEST(IeRenderVU, DepthBufferKeepsTheTestItSwitchedOff) {
  IeRenderVU r;
  EXPECT_EQ(r.testRegister(), IeRenderVU::kDefaultTest);
  r.setDepthTest(IeRenderVU::DepthGEqual);
  r.enableDepthBuffer(false);
  // The GS depth test is switched off by letting every pixel pass and masking the writes.
  EXPECT_EQ(depthTest(r), IeRenderVU::DepthAlways);
  EXPECT_FALSE(depthWrites(r));
  r.enableDepthBuffer(true);
  EXPECT_EQ(depthTest(r), IeRenderVU::DepthGEqual);
  EXPECT_TRUE(depthWrites(r));
  // With ALWAYS set by hand, switching off keeps the test saved before.
  r.setDepthTest(IeRenderVU::DepthAlways);
  r.enableDepthBuffer(false);
  r.enableDepthBuffer(true);
  EXPECT_EQ(depthTest(r), IeRenderVU::DepthGEqual);
}

TEST(IeRenderVU, AlphaTestFields) {
  IeRenderVU r;
  r.enableAlphaTest(true);
  r.setAlphaTest(IeRenderVU::AlphaGreater, 0.5f, IeRenderVU::FailFrameOnly);
  // 0.5 becomes 64 because 128 stands for 1.0 in GS alpha; the four fields add up to 1 + 12 + 1024
  // + 4096 = 0x140D.
  EXPECT_EQ(r.testRegister() & 0x3FFF, 1u | (6u << 1) | (64u << 4) | (1u << 12));
  r.enableAlphaTest(false);
  EXPECT_EQ(r.testRegister() & 1, 0u);
  EXPECT_EQ(depthTest(r), IeRenderVU::DepthGreater);  // untouched
}

TEST(IeRenderVU, SurfacesViewportAndOffsets) {
  IeRenderVU r;
  IeBitmap *target = new IeBitmap(512, 256, 0, IeBitmap::RenderTarget, 0);
  r.setRenderSurface(target, 0);
  EXPECT_EQ(r.renderSurface(), target);
  // The right and bottom edges are inclusive, so a 512 x 256 surface ends at 511, 255.
  EXPECT_EQ(r.viewport(), (RectI{0, 0, 511, 255}));
  r.setViewport(RectI{64, 0, 128, 64});
  r.restoreRenderSurface();
  EXPECT_EQ(r.renderSurface(), nullptr);
  EXPECT_EQ(r.viewport(), IeRenderVU::kDisplayViewport);
  r.setPrimOffset(Vec2(-96, 32));
  // The offset is added to the centre of the GS primitive space, 2048: 2048 - 96 = 1952 and 2048 +
  // 32 = 2080.
  EXPECT_EQ(r.primTransform().translation(), Vec3(1952, 2080, 0));
  r.setTextureOffsets(Vec2(0.25f, 0.5f));
  EXPECT_EQ(r.textureOffsets(), Vec2(0.25f, 0.5f));
  delete target;
}

}  // namespace
