// The vector-unit-1 programs, fed through the VIF1 channel by real object and vertex packets; what
// they send is read at the GS.
#include "libraries/graphics/Vu1Code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/DynLitPacket.h"
#include "libraries/graphics/FlatShadePacket.h"
#include "libraries/graphics/PreLitPacket.h"
#include "tests/libraries/graphics/vu1_fixture.h"

namespace {

using vu1_test::clipOf;
using vu1_test::screenOf;
using vu1_test::Vu1Fixture;

constexpr int kTriangles = 3, kStrip = 4, kFan = 5;
constexpr int kTexGouraud = 0x18;

// A one-primitive pre-lit packet over the points.
IeVifVertexPacket *preLit(int kind, const std::vector<Vec3> &p, ColorRGBA color = {1, 0.5f, 0, 1}) {
  auto *vp = new IeVifVertexPacket(1, int(p.size()), 0x15, true);
  vp->beginPrimitive(kTexGouraud | kind, int(p.size()));
  const Vec2 uv{0.25f, 0.75f};
  for (const Vec3 &v : p) vp->addVertex(&v, &color, &uv);
  vp->endPrimitive();
  vp->closePacket();
  return vp;
}

std::vector<bool> kicks(const std::vector<vu1_test::GsVertex> &v) {
  std::vector<bool> k;
  for (const auto &x : v) k.push_back(x.kick);
  return k;
}

const std::vector<Vec3> kCcw = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
const std::vector<Vec3> kCw = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}};

// Culling keeps a non-negative window-space cross product with flag bit 0 clear, the opposite with
// it set; cull mode 0 keeps both windings.
TEST_F(Vu1Fixture, PreLitCullSign) {
  struct Case {
    int cull;
    const std::vector<Vec3> *tri;
    bool drawn;
  } cases[] = {{0, &kCcw, true}, {0, &kCw, true},  {1, &kCcw, true},
               {1, &kCw, false}, {2, &kCcw, false}, {2, &kCw, true}};
  for (const Case &c : cases) {
    log->writes.clear();
    std::unique_ptr<IeVifVertexPacket> vp(preLit(kTriangles, *c.tri));
    IePreLitObjPacket obj(vp->cachedAddress());
    obj.selectPipeline(c.cull, true, false);
    run(screenOf(), clipOf(), obj.q, obj.kQwc);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 3u) << c.cull;
    EXPECT_EQ(v[2].kick, c.drawn) << "cull " << c.cull;
  }
}

// Positions to 12.4 window coordinates, colours as sent (x 128), texture coordinates over q.
TEST_F(Vu1Fixture, PreLitVertexValues) {
  std::unique_ptr<IeVifVertexPacket> vp(preLit(kTriangles, {{1.5f, -2, 0}, {10, 0, 3}, {0, 10, 0}}));
  IePreLitObjPacket obj(vp->cachedAddress());
  Mat4 world = Mat4::IDENTITY;
  world(3, 0) = 100;  // the object's own matrix: moved 100 in x
  obj.setWorldMatrix(world);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  const auto v = vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].x, (2048 + 101) * 16 + 8);
  EXPECT_EQ(v[0].y, (2048 - 2) * 16);
  EXPECT_EQ(v[1].z, 103u);
  EXPECT_EQ(v[0].rgbaq & 0xFFFFFFFF, 0x80004080u);
  EXPECT_EQ(v[0].st, gs::makeSt(0.25f, 0.75f));
}

// A triangle with any vertex outside the clip volume is dropped whole; the others stay.
TEST_F(Vu1Fixture, ClippedTrianglesGoWhole) {
  std::unique_ptr<IeVifVertexPacket> vp(
      preLit(kTriangles, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {2000, 0, 0}, {0, 10, 0}}));
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(0, true, false);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  EXPECT_EQ(kicks(vertices()), (std::vector<bool>{true, true, true, true, false, false}));
}

// A fan is drawn as (v0, vk-1, vk): a hub outside the clip volume drops every triangle, and the
// culling sign does not alternate.
TEST_F(Vu1Fixture, FanTestsItsHub) {
  {
    std::unique_ptr<IeVifVertexPacket> vp(preLit(kFan, {{5000, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    IePreLitObjPacket obj(vp->cachedAddress());
    obj.selectPipeline(0, true, false);
    run(screenOf(), clipOf(), obj.q, obj.kQwc);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FALSE(v[2].kick);
    EXPECT_FALSE(v[3].kick);
  }
  log->writes.clear();
  std::unique_ptr<IeVifVertexPacket> vp(preLit(kFan, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(1, true, false);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  EXPECT_EQ(kicks(vertices()), (std::vector<bool>{true, true, true, true}));
}

// A strip of consistently wound triangles keeps every one under culling: the sign alternates.
TEST_F(Vu1Fixture, StripCullingAlternates) {
  std::unique_ptr<IeVifVertexPacket> vp(
      preLit(kStrip, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 20, 0}, {10, 20, 0}}));
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(1, true, false);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  EXPECT_EQ(kicks(vertices()), (std::vector<bool>(6, true)));
  log->writes.clear();
  obj.selectPipeline(2, true, false);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  EXPECT_EQ(kicks(vertices()), (std::vector<bool>{true, true, false, false, false, false}));
}

// The reflection programs draw each batch twice, the second copy mirrored in y = 0 with the same
// colours.
TEST_F(Vu1Fixture, ReflectionDrawsTwice) {
  std::unique_ptr<IeVifVertexPacket> vp(preLit(kTriangles, {{0, 5, 0}, {10, 5, 0}, {0, 15, 0}}));
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(1, true, true);
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  const auto v = vertices();
  ASSERT_EQ(v.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v[3 + size_t(i)].x, v[size_t(i)].x);
    EXPECT_EQ(v[3 + size_t(i)].y - 2048 * 16, -(v[size_t(i)].y - 2048 * 16));
    EXPECT_EQ(v[3 + size_t(i)].rgbaq, v[size_t(i)].rgbaq);
  }
}

// What a dynamically lit vertex packet (its primitive begun and its vertices added) sends to the GS
// under these lights, with white for colours 0 and 1.
std::vector<vu1_test::GsVertex> litVertices(Vu1Fixture &f, IeVifVertexPacket &vp, const qwordU *lights) {
  vp.endPrimitive();
  vp.closePacket();
  IeDynLitObjPacket obj(vp.cachedAddress());
  obj.setLights(lights);
  obj.setColors({1, 1, 1}, {1, 1, 1}, 255.0f);
  obj.selectPipeline(0, true, false);
  f.run(screenOf(), clipOf(), obj.q, obj.kQwc);
  return f.vertices();
}

// Dynamic lighting: ambient x colour 0 plus each light facing the normal x colour 1, saturated at
// 255; lights facing away leave the ambient term and alpha 128.
TEST_F(Vu1Fixture, DynLitColours) {
  struct Case {
    float lightY;     // the light's direction y (down is -1)
    float intensity;  // light colour
    uint32_t expectR;
  } cases[] = {
      {-1, 0.5f, uint32_t(0.5f * 255 + 0.25f * 255)},  // facing: 127.5 + 63.75
      {1, 0.5f, uint32_t(0.25f * 255)},                // facing away: the ambient alone
      {-1, 1.2f, 255},                                 // saturates instead of wrapping
  };
  for (const Case &c : cases) {
    log->writes.clear();
    auto *lights = static_cast<qwordU *>(ee::eeMemalign(64, 8 * sizeof(qwordU)));
    std::memset(lights, 0, 8 * sizeof(qwordU));
    reinterpret_cast<float *>(lights[1].w)[0] = -c.lightY;  // column 0 = minus the direction
    for (int k = 0; k < 3; ++k) reinterpret_cast<float *>(lights[4].w)[k] = c.intensity;
    for (int k = 0; k < 3; ++k) reinterpret_cast<float *>(lights[7].w)[k] = 0.25f;
    reinterpret_cast<float *>(lights[7].w)[3] = 128.0f;
    IeVifVertexPacket vp(1, 3, 0x13, true);
    vp.beginPrimitive(kTexGouraud | kTriangles, 3);
    const Vec3 up{0, 1, 0};
    const Vec2 uv{0, 0};
    for (const Vec3 &p : kCcw) vp.addVertex(&p, &up, &uv);
    const auto v = litVertices(*this, vp, lights);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].rgbaq & 0xFF, c.expectR) << c.lightY << " " << c.intensity;
    EXPECT_EQ((v[0].rgbaq >> 24) & 0xFF, 128u);
    ee::eeFree(lights);
  }
}

// Each vertex is lit by its own normal, whatever its place in the batch (the colours of several
// vertices are worked out together): normals facing the light, away from it, half way and NaN.
TEST_F(Vu1Fixture, DynLitColoursFollowEachVertexsNormal) {
  auto *lights = static_cast<qwordU *>(ee::eeMemalign(64, 8 * sizeof(qwordU)));
  std::memset(lights, 0, 8 * sizeof(qwordU));
  const auto set = [&](int q, int k, float v) { std::memcpy(&lights[q].w[k], &v, 4); };
  set(1, 0, 1.0f);  // the light shines down
  for (int k = 0; k < 3; ++k) set(4, k, 0.5f), set(7, k, 0.25f);
  set(7, 3, 128.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    Vec3 normal;
    uint32_t expectR;
  } cases[] = {
      {{0, 1, 0}, 191},      // facing: 63.75 + 127.5
      {{0, -1, 0}, 63},      // away: the ambient alone
      {{0, 0.5f, 0}, 127},   // half: 63.75 + 63.75
      {{1, 0, 0}, 63},       // edge on: a zero dot adds nothing
      {{0, nan, 0}, 63},     // NaN: not facing
      {{0, 1, 0}, 191},      // the second group of four, and its last, short one
      {{0, -1, 0}, 63},
  };
  const int n = int(std::size(cases));
  IeVifVertexPacket vp(1, n, 0x13, true);
  vp.beginPrimitive(kTexGouraud | kStrip, n);
  const Vec2 uv{0, 0};
  for (int i = 0; i < n; ++i) {
    const Vec3 p{float(i / 2) * 10.0f, float(i & 1) * 10.0f, 0};
    vp.addVertex(&p, &cases[i].normal, &uv);
  }
  const auto v = litVertices(*this, vp, lights);
  ASSERT_EQ(v.size(), size_t(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(v[size_t(i)].rgbaq & 0xFF, cases[i].expectR) << "vertex " << i;
    EXPECT_EQ((v[size_t(i)].rgbaq >> 8) & 0xFF, cases[i].expectR) << "vertex " << i;
    EXPECT_EQ((v[size_t(i)].rgbaq >> 24) & 0xFF, 128u) << "vertex " << i;
  }
  ee::eeFree(lights);
}

// Thin-line fog: the pair's window separation sets F; any clipped vertex drops the pair.
TEST_F(Vu1Fixture, ThinLineFog) {
  struct Case {
    Vec3 a, b;
    int fog;
    bool drawn;
  } cases[] = {
      {{0, 0, 0}, {0, 0.5f, 0}, 127, true},   // half a row apart: 127.5 truncated
      {{0, 0, 0}, {0.2f, 0, 0}, 81, true},    // the floor
      {{0, 0, 0}, {3, 0, 0}, 255, true},      // wide: the line's own colour
      {{0, 0, 0}, {3000, 0, 0}, 255, false},  // outside: ADC on both
  };
  for (const Case &c : cases) {
    log->writes.clear();
    IeVifVertexPacket vp(1, 4, 0x01, true);
    vp.beginPrimitive(kStrip, 4);
    const Vec3 a2 = c.a + Vec3{0, 0, 1}, b2 = c.b + Vec3{0, 0, 1};
    for (const Vec3 *p : {&c.a, &c.b, &a2, &b2}) vp.addVertex(p);
    vp.endPrimitive();
    vp.closePacket();
    IeFlatShadeObjPacket obj(vp.cachedAddress(), false, true);
    obj.selectPipeline(0, true, false, true, true);
    EXPECT_EQ(obj.program(), vu1::kFlatThinlineFog);
    run(screenOf(), clipOf(), obj.q, obj.kQwc);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].fog, c.fog) << c.b.x << "," << c.b.y;
    EXPECT_EQ(v[1].fog, c.fog);
    EXPECT_EQ(v[1].kick, c.drawn);
  }
}

// A full flat textured batch in the second buffer ends inside vector-unit memory: the camera
// matrices at 0..7 are untouched and nothing is refused.
TEST_F(Vu1Fixture, FlatTexturedBatchesStayInMemory) {
  constexpr int n = 78;
  IeVifVertexPacket vp(2, 2 * n, 0x11, true);
  for (int prim = 0; prim < 2; ++prim) {
    vp.beginPrimitive(0x10 | kTriangles, n);
    for (int i = 0; i < n; ++i) {
      const Vec3 p{float(i % 3), float(i / 3), 0};
      const Vec2 uv{0, 0};
      vp.addVertex(&p, &uv);
    }
    vp.endPrimitive();
  }
  vp.closePacket();
  IeFlatShadeObjPacket obj(vp.cachedAddress(), false, false);
  obj.selectPipeline(0, true, true, true, false);
  const int refused = vu1RefusedBatches();
  run(screenOf(), clipOf(), obj.q, obj.kQwc);
  EXPECT_EQ(vu1RefusedBatches(), refused);
  EXPECT_EQ(vertices().size(), size_t(2 * n));
  EXPECT_EQ(ee::vu1().floats(0)[0], 1.0f);
  EXPECT_EQ(ee::vu1().floats(3)[0], 2048.0f);
}

// Cards: two base points raised 8 units make an upright quad of two triangles with the card's
// picture; a card with any corner outside the clip volume is not drawn at all.
TEST_F(Vu1Fixture, CardsWholeOrNotAtAll) {
  auto *table = static_cast<uint64_t *>(ee::eeMemalign(64, 32 * sizeof(uint64_t)));
  for (int i = 0; i < 32; ++i) table[i] = 0x1000ull + uint64_t(i);
  for (float x1 : {10.0f, 5000.0f}) {
    log->writes.clear();
    IeCardVertexPacket vp(1, 2);
    vp.beginPrimitive(2);
    vp.addVertex({0, 0, 0}, {1, 1, 1, 1});
    vp.addVertex({x1, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    vp.addTextureByte(5);
    vp.endPrimitive();
    vp.closePacket();
    IePreLitCardPacket obj(vp.cachedAddress(), table);
    run(screenOf(), clipOf(), obj.q, obj.kQwc);
    const auto v = vertices();
    ASSERT_EQ(v.size(), 4u);
    const bool inside = x1 < 100;
    EXPECT_EQ(kicks(v), (std::vector<bool>{true, true, inside, inside})) << x1;
    EXPECT_EQ(v[1].y, (2048 + 8) * 16);
    EXPECT_EQ(v[0].rgbaq & 0xFFFFFFFF, 0x80808080u);
    EXPECT_EQ(v[2].rgbaq & 0xFFFFFFFF, 0x80404040u);
    uint64_t tex0 = 0, prim = 0;
    for (auto [reg, val] : log->writes) {
      if (reg == gs::TEX0_1) tex0 = val;
      if (reg == gs::PRIM) prim = val;
    }
    EXPECT_EQ(tex0, 0x1005u);
    EXPECT_EQ(prim, 0x5Cu);
  }
  ee::eeFree(table);
}

}  // namespace

namespace {

// The batch programs with 256-bit vectors send the GS and leave in vector-unit memory the same
// bytes as with 128-bit ones: pre-lit and dynamic-lit batches of every length around the
// eight-vertex step, with positions on and off the clip volume's faces, behind the eye (w <= 0), at
// infinity and NaN, and normals facing three lights, facing away, edge on, huge and NaN.
TEST_F(Vu1Fixture, WideVectorsGiveTheSameBytes) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float awkward[][3] = {{1000, 0, 0},  {-1000, 999.9f, 0}, {0, 0, -100},    {3, 4, -100.5f},
                              {inf, 0, 0},   {0, nan, 0},        {1e30f, -1e30f, 0}, {0.1f, -7.25f, 1e-30f},
                              {-0.0f, 0, 0}, {2047, -2047, 5}};
  // w from z in both matrices: vertices behind the eye divide by w <= 0 (z = -100 by 0).
  Mat4 screen = screenOf(), clip = clipOf();
  screen(2, 3) = clip(2, 3) = 0.01f;
  auto *lights = static_cast<qwordU *>(ee::eeMemalign(64, 8 * sizeof(qwordU)));
  const float lightValues[8][4] = {{0.5f, -0.25f, 0.8f, 0}, {0.3f, 0.9f, -0.1f, 0}, {-0.7f, 0.2f, 0.6f, 0},
                                   {0.6f, 0.5f, 0.4f, 0},   {0.9f, 0.1f, 0.2f, 0},  {0.2f, 0.3f, 1.7f, 0},
                                   {0, 0, 0, 0},            {0.1f, 0.15f, 0.2f, 128}};
  std::memcpy(lights, lightValues, sizeof lightValues);
  struct Pipe {
    bool lit;
    int cull;
    bool clip, refl;
    int kind;
  } pipes[] = {{false, 1, true, false, kStrip}, {false, 2, true, false, kFan}, {false, 0, false, false, kTriangles},
               {false, 1, true, true, kStrip},  {true, 1, true, false, kStrip}, {true, 0, false, true, kTriangles}};
  for (const Pipe &pipe : pipes)
    for (int n : {1, 5, 7, 8, 9, 12, 15, 16, 17, 23, 24, 25, 40}) {
      std::vector<Vec3> p, normals;
      for (int i = 0; i < n; ++i) {
        const float *a = awkward[(i * 7 + n) % std::size(awkward)];
        const float *b = awkward[(i * 3 + 1) % std::size(awkward)];
        p.push_back(i % 3 == 0 ? Vec3{a[0], a[1], a[2]} : Vec3{float(i * 13 % 50) - 25, float(i * i % 37), float(i)});
        normals.push_back(i % 4 == 1 ? Vec3{b[0], b[1], b[2]}
                                     : Vec3{float(i % 5) - 2.0f, float(i % 3) - 1.0f, 0.25f * float(i % 7)});
      }
      std::vector<std::pair<uint8_t, uint64_t>> gs[2];
      std::vector<uint8_t> memory[2];
      for (int wide = 0; wide < 2; ++wide) {
        const bool was = vu1SetWideVectors(wide != 0);
        log->writes.clear();
        std::memset(ee::vu1().mem(), 0, size_t(ee::vu1().memQwc()) * 16);
        if (pipe.lit) {
          IeVifVertexPacket vp(1, n, 0x13, true);
          vp.beginPrimitive(kTexGouraud | pipe.kind, n);
          const Vec2 uv{0.5f, 0.25f};
          for (int i = 0; i < n; ++i) vp.addVertex(&p[size_t(i)], &normals[size_t(i)], &uv);
          vp.endPrimitive();
          vp.closePacket();
          IeDynLitObjPacket obj(vp.cachedAddress());
          obj.setLights(lights);
          obj.setColors({1, 0.5f, 0.25f}, {0.75f, 1, 1}, 255.0f);
          obj.selectPipeline(pipe.cull, pipe.clip, pipe.refl);
          run(screen, clip, obj.q, obj.kQwc);
        } else {
          std::unique_ptr<IeVifVertexPacket> vp(preLit(pipe.kind, p));
          IePreLitObjPacket obj(vp->cachedAddress());
          obj.selectPipeline(pipe.cull, pipe.clip, pipe.refl);
          run(screen, clip, obj.q, obj.kQwc);
        }
        vu1SetWideVectors(was);
        gs[wide] = log->writes;
        const auto *m = reinterpret_cast<const uint8_t *>(ee::vu1().mem());
        memory[wide].assign(m, m + size_t(ee::vu1().memQwc()) * 16);
      }
      const std::string what = std::string(pipe.lit ? "lit" : "pre-lit") + " cull " + std::to_string(pipe.cull) +
                               " refl " + std::to_string(pipe.refl) + ", " + std::to_string(n) + " vertices";
      EXPECT_FALSE(gs[0].empty()) << what;
      EXPECT_EQ(gs[1], gs[0]) << what;
      EXPECT_EQ(memory[1], memory[0]) << what;
    }
  ee::eeFree(lights);
}

}  // namespace
