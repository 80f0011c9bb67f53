// A turntable scene read by the model reader from a model file the disc tool's writers made: a
// pre-lit cube, a dynamically lit sphere and a flat strip grid, textured, under the frame viewer's
// four lights; a card set of crowd figures; a thin-line-fog band; the cube and sphere mirrored below
// y = 0. Drawn by the vector-unit renderer and compared with its golden; the same bytes on 1 and 16
// raster threads.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/mathlib.h"
#include "platform/ee/heap.h"
#include "tests/libraries/graphics/model_fixtures.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/support/golden_png.h"
#include "tests/support/scene_lights.h"

namespace {

using dm::IesMesh;
using model_test::at;
using model_test::plainMaterial;

// Primitive kinds as the model file stores them. A primitive entry here holds the kind, a zero,
// its first index and its index count; a group entry holds the material name, the triangle count
// and the primitive count.
constexpr int16_t kList = 1, kStrip = 2;

// A cube of half size h, a colour a face (components x 1), as a triangle list.
IesMesh cube(float h) {
  // Corners run counter-clockwise seen from outside, starting at the lower left, so the six faces
  // share one winding and one set of UVs.
  static const int faces[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},   {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},   {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
      {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},   {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
  };
  static const dm::V4 colours[6] = {{1, 0.3f, 0.3f, 1}, {0.3f, 1, 0.3f, 1}, {0.3f, 0.3f, 1, 1},
                                    {1, 1, 0.3f, 1},    {0.3f, 1, 1, 1},    {1, 0.3f, 1, 1}};
  // Splits a face into two triangles along the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const dm::V2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  IesMesh m;
  m.flags = 1;  // reflective
  m.format = dm::kIesPosition | dm::kIesColor | dm::kIesUV;
  for (int f = 0; f < 6; ++f)
    for (int k : order) {
      // Taken before the push, so the index names the vertex about to be added. Corners are not
      // shared between faces because each face has its own colour: 6 x 6 = 36 vertices.
      m.indices.push_back(int32_t(m.positions.size()));
      m.positions.push_back({h * float(faces[f][k][0]), h * float(faces[f][k][1]), h * float(faces[f][k][2])});
      m.colors.push_back(colours[f]);
      m.uvs.push_back(uv[k]);
    }
  m.groups = {{"cubeMat", 12, 1}};
  m.primitives = {{kList, 0, 0, 36}};
  return m;
}

// A sphere of radius r, one strip a ring.
IesMesh sphere(float r, int rings, int segments) {
  IesMesh m;
  m.flags = 1;
  m.format = dm::kIesPosition | dm::kIesNormal | dm::kIesUV;
  // Both loops include their last value. The column at j = segments repeats the first one's
  // positions but carries u = 2, so the texture does not run backwards across the seam; 10 rings
  // of 20 segments take 11 x 21 = 231 vertices.
  for (int i = 0; i <= rings; ++i)
    for (int j = 0; j <= segments; ++j) {
      const float polar = kPi * float(i) / float(rings), around = 2 * kPi * float(j) / float(segments);
      // Of unit length, so it serves as the normal and, times r, as the position.
      const dm::V3 n{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
      m.positions.push_back({n.x * r, n.y * r, n.z * r});
      m.normals.push_back(n);
      m.uvs.push_back({2.0f * float(j) / float(segments), float(i) / float(rings)});
    }
  for (int i = 0; i < rings; ++i) {
    const int16_t first = int16_t(m.indices.size());
    for (int j = 0; j <= segments; ++j) {
      // The strip zigzags between ring i and the one below it: with 20 segments the first starts
      // 0, 21, 1, 22 and has 42 indices, which make 40 triangles.
      m.indices.push_back(i * (segments + 1) + j);
      m.indices.push_back((i + 1) * (segments + 1) + j);
    }
    m.primitives.push_back({kStrip, 0, first, int16_t(2 * (segments + 1))});
  }
  // The count includes the triangles of no area where a ring's edge shrinks to a pole.
  m.groups = {{"sphereMat", rings * 2 * segments, rings}};
  return m;
}

// A rippled grid of n x n quads two units wide, one strip a row, positions and UVs (drawn flat).
IesMesh grid(int n) {
  IesMesh m;
  m.format = dm::kIesPosition | dm::kIesUV;
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) {
      const float x = -1 + 2 * float(c) / float(n), z = -1 + 2 * float(r) / float(n);
      // The sine and cosine keep the height within 0.25 of the grid's own plane.
      m.positions.push_back({x, 0.25f * std::sin(3 * x) * std::cos(3 * z), z});
      m.uvs.push_back({float(c) / float(n), float(r) / float(n)});
    }
  for (int r = 0; r < n; ++r) {
    const int16_t first = int16_t(m.indices.size());
    for (int c = 0; c <= n; ++c) {
      // With n = 8 a row holds 9 vertices, so the first strip runs 9, 0, 10, 1 and so on: 18
      // indices, 16 triangles.
      m.indices.push_back((r + 1) * (n + 1) + c);
      m.indices.push_back(r * (n + 1) + c);
    }
    m.primitives.push_back({kStrip, 0, first, int16_t(2 * (n + 1))});
  }
  m.groups = {{"gridMat", 2 * n * n, n}};
  return m;
}

// Two thin bands across the floor in front of the shapes: positions only, one strip each.
IesMesh lineBand() {
  IesMesh m;
  for (int b = 0; b < 2; ++b) {
    const int16_t first = int16_t(m.indices.size());
    // The bands lie at z = 2.5 and 3.3 and are 0.04 deep. From the camera in SetUp that is a
    // little under one pixel row of a 640 x 448 picture, thin enough for the thin-line fog to act
    // on them.
    const float z = 2.5f + 0.8f * float(b), w = 0.02f;
    for (int k = 0; k <= 12; ++k) {
      const float x = -7 + 14 * float(k) / 12;
      m.indices.push_back(int32_t(m.positions.size()));
      m.positions.push_back({x, 0.01f, z - w});
      m.indices.push_back(int32_t(m.positions.size()));
      m.positions.push_back({x, 0.01f, z + w});
    }
    // 13 columns of two points give 26 indices and 24 triangles, hence the 48 in the group.
    m.primitives.push_back({kStrip, 0, first, 26});
  }
  m.groups = {{"lineMat", 48, 2}};
  return m;
}

// A row of crowd figures behind the shapes: each card two base points, raised by the program.
IesMesh crowd(int cards) {
  IesMesh m;
  m.format = dm::kIesPosition | dm::kIesColor;
  m.groups = {{"", 0, 0}};
  // Cards need no index list: the count is in base points, two for each card, and the group names
  // no material.
  m.primitives = {{4, 0, 0, int16_t(2 * cards)}};
  for (int i = 0; i < cards; ++i) {
    // Twelve cards stand 1.5 apart and are 1.2 wide, which leaves gaps of 0.3 between them.
    const float x = -9 + 18 * float(i) / float(cards);
    // Steps through 0.6, 0.8 and 1.0, so neighbouring figures can be told apart.
    const float shade = 0.6f + 0.4f * float(i % 3) / 2;
    m.positions.push_back({x, 0, -8});
    m.positions.push_back({x + 1.2f, 0, -8});
    for (int k = 0; k < 2; ++k) m.colors.push_back({shade, shade, shade, 1});
  }
  return m;
}

// SetUp writes the textures and the model, loads them under m_root and prepares the renderer,
// lights and camera; draw can then be called repeatedly, each call making one complete frame.
class Turntable : public model_test::ModelOnDisc, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    putTexture("TURNTABLE/check.gst", dm::directGst(32, 32, dm::kPsmCT24, 0, 0, [](int x, int y) {
                 return ((x / 8 + y / 8) % 2) ? dm::Rgba{240, 240, 240, 255} : dm::Rgba{60, 90, 200, 255};
               }));
    putTexture("TURNTABLE/figure.gst", dm::directGst(16, 32, dm::kPsmCT32, 0, 0, [](int x, int y) {
                 // A head of radius about 5.5 around (8, 8) over a body 9 texels wide; elsewhere
                 // the alpha is 0.
                 const bool body = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 30 || (y > 14 && x > 3 && x < 13);
                 return body ? dm::Rgba{200, 160, 120, 128} : dm::Rgba{0, 0, 0, 0};
               }));
    dm::IesMaterial line = plainMaterial();
    line.diffuse = {1, 1, 1};
    // The cube, sphere and grid hang from "table" and turn with it, while the bands and the crowd
    // hang from the root and stay put. The cube's underside is at 1.3 - 1 = 0.3 and the sphere's
    // at 1.4 - 1.2 = 0.2, so both stay clear of their mirror images below y = 0.
    put("turntable", {
        dm::iesTexture("checkTex", "TURNTABLE/check.gst", 3),
        dm::iesTexture("figureTex", "TURNTABLE/figure.gst", 0),
        dm::iesMaterial("cubeMat", plainMaterial("checkTex")),
        dm::iesMaterial("sphereMat", plainMaterial("checkTex")),
        dm::iesMaterial("gridMat", plainMaterial("checkTex")),
        dm::iesMaterial("lineMat", line),
        dm::iesTransform("table", "root", at(0, 0, 0)),
        dm::iesTransform("cubeAt", "table", at(-4, 1.3f, 0)),
        dm::iesMesh("cubeShape", "cubeAt", cube(1)),
        dm::iesTransform("sphereAt", "table", at(0, 1.4f, 0)),
        dm::iesMesh("sphereShape", "sphereAt", sphere(1.2f, 10, 20)),
        dm::iesTransform("gridAt", "table", at(4, 0.8f, 0)),
        dm::iesMesh("gridShape", "gridAt", grid(8)),
        dm::iesMesh("lineShape", "root", lineBand()),
        dm::iesMesh("crowdShape", "root", crowd(12)),
    });
    m_model = std::make_unique<IeModel>(path("turntable"));
    ASSERT_TRUE(m_model->load(&m_root, false));
    IeShader *lines = m_model->findShader("lineMat");
    ASSERT_NE(lines, nullptr);
    lines->setShadeSource(IeShader::ShadeFlat);
    lines->enableThinlineFog(true);
    lines->enableFog(true);
    lines->setFogColor({0.2f, 0.2f, 0.3f});
    // The crowd's pictures: every slot of the card table names the figure.
    m_figure = IeTexture::findBitmap("TURNTABLE/figure.gst");
    ASSERT_NE(m_figure, nullptr);
    m_figureTexture = new IeTexture(m_figure);
    m_figureTexture->incRefCount();
    m_cardTable = static_cast<uint64_t *>(ee::eeMemalign(64, 32 * sizeof(uint64_t)));
    // The table pointer is static and shared by the card sets, so the old one is kept for
    // TearDown.
    m_savedTable = IeCardSet::s_textureTable;
    IeCardSet::s_textureTable = m_cardTable;

    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    testsupport::setSceneLights(m_lights);
    m_cam.setLocation(Vec3(0, 5, 13));
    m_cam.setUpVector(Vec3::UNIT_Y);
    const Vec3 d = Vec3(0, 1, 0) - Vec3(0, 5, 13);
    // Aims from the eye at (0, 1, 0), scaled to unit length: (0, -4, -13) over about 13.6.
    m_cam.setDirection(d * (1.0f / d.length()));
    m_cam.setHorizontalFov(60);
    m_cam.setAspectRatio(640.0f / 448.0f);
    m_cam.setNearPlaneDistance(0.5f);
    m_cam.setFarPlaneDistance(200.0f);
    m_cam.update();
  }
  void TearDown() override {
    // Queued packets refer to the model, the textures and the card table, so the queue is emptied
    // before those go. The check covers a SetUp that stopped at an assertion before making the
    // renderer.
    if (m_vu) m_vu->flushQueue(true);
    m_vu.reset();
    IeCardSet::s_textureTable = m_savedTable;
    ee::eeFree(m_cardTable);
    if (m_figureTexture) m_figureTexture->decRefCount();
    // Runs from the last slot down, so detaching a child cannot disturb the slots still to be
    // visited.
    for (int i = m_root.slotCount() - 1; i >= 0; --i) scene_test::destroyTree(m_root.detachChildAt(i));
    m_model.reset();
    tearDownRig();
    model_test::ModelOnDisc::TearDown();
  }
  // The table turned by angle (radians) about y.
  gs::Picture draw(float angle, int cull) {
    auto *table = dynamic_cast<IeTransform *>(m_model->findNode("table"));
    // The test draws twice at 0.5 and expects identical bytes, so this has to set the angle rather
    // than add to it.
    table->rotate(Euler(0, angle, 0, 0));
    // Node transforms come first, since the bounds are worked out from them.
    m_root.update();
    m_root.updateBounds();
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    m_cam.setRenderView(&r);
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(&r, i);
    m_figureTexture->cache();
    // TEX0 holds the texture's place in graphics memory, which can change between frames, so the
    // table is refilled after cache has put the figure there.
    for (int i = 0; i < 32; ++i) m_cardTable[i] = m_figureTexture->registersInUse().tex0;
    // Set after start, which puts the cull mode back to none.
    r.m_cullMode = cull;
    m_root.draw(&r);
    r.finished();
    // finished does not by itself mean the queue has been read, so the picture is taken after this
    // wait.
    IeRenderVU::vifQueue().wait();
    return show();
  }

  IeTransform m_root;
  std::unique_ptr<IeModel> m_model;
  std::unique_ptr<IeRenderVU> m_vu;
  IeBitmap *m_figure = nullptr;
  IeTexture *m_figureTexture = nullptr;
  uint64_t *m_cardTable = nullptr, *m_savedTable = nullptr;
  IeLight m_lights[4];
  IeCamera m_cam;
};

TEST_F(Turntable, MatchesItsGoldenAndDrawsTheSameOnSixteenThreads) {
  const gs::Picture p = draw(0.5f, IeRenderVU::FaceCullNone);
  EXPECT_TRUE(golden::matchesGolden("renderVU_turntable", p.rgba, p.width, p.height));
  gs::setRasterThreads(16);
  const gs::Picture sixteen = draw(0.5f, IeRenderVU::FaceCullNone);
  // The thread count belongs to the GS and not to this fixture, so it goes back to 1 before the
  // comparison.
  gs::setRasterThreads(1);
  EXPECT_EQ(p.rgba, sixteen.rgba);
}

}  // namespace
