#include "libraries/graphics/Vu0Code.h"
#include "libraries/graphics/vu0fn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "tests/libraries/graphics/deform_fixtures.h"

using namespace deform_test;

namespace {

// Four bone matrices at vector-unit-0 addresses 0, 4, 8 and 12.
const Mat4 kBones[4] = {
    Mat4(Mat4::ZRotate, 1.5707963f) * Mat4(Mat4::Translate, 1, 0, 0),
    Mat4(Mat4::Translate, 0, 2, 0),
    Mat4(Mat4::Scale, 2, 2, 2),
    Mat4(Mat4::XRotate, 0.5f) * Mat4(Mat4::Translate, 0, 0, 3),
};

class Vu0Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    loadVu0Programs();
    for (uint32_t b = 0; b < 4; ++b)
      for (uint32_t r = 0; r < 4; ++r) std::memcpy(ee::vu0().floats(4 * b + r), &kBones[b].m[4 * r], 16);
  }
  void TearDown() override { transport_test::resetTransport(); }

  static void setVf(int reg, const Vec4 &v) { std::memcpy(ee::vu0().vf[reg], &v, 16); }
  static Vec4 vf(int reg) {
    Vec4 v;
    std::memcpy(&v, ee::vu0().vf[reg], 16);
    return v;
  }
};

void expectVec4Near(const Vec4 &a, const Vec4 &b, const char *what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << what << " component " << i;
}

TEST_F(Vu0Programs, SkinDeformBlendsTheBonesBeforeTheFirstEmptyByte) {
  const Vec4 p(1, 2, 3, 1), n(0, 1, 0, 1);
  struct Case {
    const char *what;
    uint16_t bytes[4];
    Vec4 weights;
    int bones[4];  // the matrices that take part (-1: none); the weight is ignored for one
  } cases[] = {
      {"one bone, weight not applied", {0, 0xFF, 0xFF, 0xFF}, Vec4(0.3f, 0, 0, 0), {0, -1, -1, -1}},
      {"two halves", {4, 0, 0xFF, 0xFF}, Vec4(0.5f, 0.5f, 0, 0), {1, 0, -1, -1}},
      {"three bones", {0, 4, 8, 0xFF}, Vec4(0.5f, 0.3f, 0.2f, 0), {0, 1, 2, -1}},
      {"four bones", {12, 8, 4, 0}, Vec4(0.4f, 0.3f, 0.2f, 0.1f), {3, 2, 1, 0}},
      {"an empty second byte ends the list", {8, 0xFF, 0, 4}, Vec4(0.6f, 0.2f, 0.1f, 0.1f), {2, -1, -1, -1}},
      {"an empty third byte", {0, 12, 0xFF, 4}, Vec4(0.7f, 0.3f, 0, 0.5f), {0, 3, -1, -1}},
  };
  for (const Case &c : cases) {
    ee::Vu &vu = ee::vu0();
    for (int k = 0; k < 4; ++k) vu.vi[k + 1] = c.bytes[k];
    setVf(1, p);
    setVf(2, n);
    setVf(3, c.weights);
    vu.start(kVu0SkinDeformAddr / 8);

    Vec4 expected = p * kBones[c.bones[0]];
    if (c.bones[1] >= 0) {
      expected = expected * c.weights[0];
      for (int k = 1; k < 4 && c.bones[k] >= 0; ++k) expected += (p * kBones[c.bones[k]]) * c.weights[k];
    }
    expectVec4Near(vf(4), expected, c.what);
    const Vec3 rotated = transformVector(Vec3(n.x, n.y, n.z), kBones[c.bones[0]]);
    expectVec4Near(vf(5), Vec4(rotated.x, rotated.y, rotated.z, 1.0f), c.what);
  }
}

// The skin's batched deformation against the program called once a vertex: the same bits for every
// run of bones (one to four, an empty byte anywhere), and the registers left as the last call leaves them.
TEST_F(Vu0Programs, SkinDeformOverManyVerticesGivesEachCallsBits) {
  const uint8_t bones[][4] = {{0, 0xFF, 0xFF, 0xFF}, {4, 0, 0xFF, 0xFF}, {0, 4, 8, 0xFF}, {12, 8, 4, 0},
                              {8, 0xFF, 0, 4},       {0, 12, 0xFF, 4},  {4, 4, 4, 4},      {12, 0xFF, 0xFF, 0}};
  constexpr int kN = int(std::size(bones));
  alignas(16) qwordU pos[kN], nrm[kN], weights[kN];
  alignas(16) float expectPos[kN][4], expectNrm[kN][4];
  ee::Vu &vu = ee::vu0();
  for (int k = 0; k < kN; ++k) {
    const float f = float(k);
    const float p[4] = {1.0f + f, -2.0f * f, 0.25f + f, 1.0f}, n[4] = {0.6f, -0.8f + 0.1f * f, 0.1f * f, 0.0f},
                w[4] = {0.4f + 0.01f * f, 0.3f, 0.2f - 0.01f * f, 0.1f};
    std::memcpy(pos[k].w, p, 16);
    std::memcpy(nrm[k].w, n, 16);
    std::memcpy(weights[k].w, w, 16);
    for (int b = 0; b < 4; ++b) vu.vi[b + 1] = bones[k][b];
    std::memcpy(vu.vf[1], p, 16);
    std::memcpy(vu.vf[2], n, 16);
    std::memcpy(vu.vf[3], w, 16);
    vu.start(kVu0SkinDeformAddr / 8);
    std::memcpy(expectPos[k], vu.vf[4], 16);
    std::memcpy(expectNrm[k], vu.vf[5], 16);
  }
  float expectRegs[5][4];
  std::memcpy(expectRegs, vu.vf[1], sizeof expectRegs);
  uint16_t expectVi[4];
  std::memcpy(expectVi, vu.vi + 1, sizeof expectVi);
  std::memset(vu.vf[1], 0, sizeof expectRegs);
  std::memset(vu.vi + 1, 0, sizeof expectVi);

  IeVu0SkinDeformVertices(vu, pos, nrm, weights, &bones[0][0], kN);
  for (int k = 0; k < kN; ++k) {
    EXPECT_EQ(std::memcmp(pos[k].w, expectPos[k], 16), 0) << "position " << k;
    EXPECT_EQ(std::memcmp(nrm[k].w, expectNrm[k], 16), 0) << "normal " << k;
  }
  EXPECT_EQ(std::memcmp(vu.vf[1], expectRegs, sizeof expectRegs), 0) << "vf1..vf5";
  EXPECT_EQ(std::memcmp(vu.vi + 1, expectVi, sizeof expectVi), 0) << "vi1..vi4";

  // No vertices: nothing written, the registers untouched.
  vu.vi[1] = 77;
  IeVu0SkinDeformVertices(vu, pos, nrm, weights, &bones[0][0], 0);
  EXPECT_EQ(vu.vi[1], 77);
}

TEST_F(Vu0Programs, ClusterDeformMovesByTheWeightOfTheWay) {
  const Vec4 p(1, 2, 3, 1), n(0, 0, 1, 1);
  for (float w : {0.0f, 0.25f, 1.0f}) {
    ee::Vu &vu = ee::vu0();
    vu.vi[1] = 12;
    setVf(1, p);
    setVf(2, n);
    setVf(3, Vec4(w, 0, 0, 0));
    vu.start(kVu0ClusterDeformAddr / 8);
    const Vec4 moved = p * kBones[3];
    const Vec3 turned = transformVector(Vec3(0, 0, 1), kBones[3]);
    expectVec4Near(vf(4), moved * w + p * (1 - w), "position");
    expectVec4Near(vf(5), Vec4(turned.x, turned.y, turned.z, 1) * w + n * (1 - w), "normal");
  }
}

TEST_F(Vu0Programs, MatrixArrayMultipliesPairsInPlace) {
  vu0MulMatrixArray(0, 8, 2);  // 0 x 8 into 0, 4 x 12 into 4
  expectMatNear(vu0Matrix(0), kBones[0] * kBones[2]);
  expectMatNear(vu0Matrix(4), kBones[1] * kBones[3]);
  expectMatNear(vu0Matrix(8), kBones[2]);
}

}  // namespace

// The same bits in each lane, or NaN in both (which NaN comes out of two depends on the order of
// an add's operands, which the compiler may swap).
bool sameBits(const float *a, const float *b) {
  for (int e = 0; e < 4; ++e)
    if (std::memcmp(a + e, b + e, 4) != 0 && !(std::isnan(a[e]) && std::isnan(b[e]))) return false;
  return true;
}

// The deformation against the same sums worked one component at a time (each a sum of products in
// the order x, y, z, w): the same bits, for awkward values too (NaN, infinities, signed zeros,
// denormals, weights that sum past 1) and for a matrix that wraps past the end of data memory.
TEST_F(Vu0Programs, SkinDeformGivesTheBitsOfTheScalarSums) {
  ee::Vu &vu = ee::vu0();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float odd[] = {0.1f, -0.0f, 1e-40f, 3.3e7f, -7.3f, 1.0f / 3.0f, 0.7f, -1e-3f, 12345.678f, 2.5e-3f, 0.9f};
  for (uint32_t q = 16; q < vu.memQwc(); ++q)
    for (uint32_t e = 0; e < 4; ++e) vu.floats(q)[e] = odd[(q * 3 + e) % std::size(odd)];
  vu.floats(201)[1] = inf;  // one matrix with an infinity and a NaN
  vu.floats(202)[2] = nan;
  for (uint32_t e = 0; e < 4; ++e)  // a matrix of ones: sums that cancel show the order of the adds
    for (uint32_t r = 0; r < 4; ++r) vu.floats(208 + r)[e] = r == 3 ? 0.5f : 1.0f;
  auto point = [&](uint32_t m, const float p[4], float out[4]) {
    for (uint32_t c = 0; c < 4; ++c)
      out[c] = p[0] * vu.floats(m)[c] + p[1] * vu.floats(m + 1)[c] + p[2] * vu.floats(m + 2)[c] +
               p[3] * vu.floats(m + 3)[c];
  };
  struct Case {
    uint16_t bytes[4];
    float p[4], n[4], w[4];
  } cases[] = {
      {{0, 0xFF, 0xFF, 0xFF}, {1, 2, 3, 1}, {0, 1, 0, 7}, {0.3f, 0, 0, 0}},
      {{4, 0, 0xFF, 0xFF}, {1.5f, -2, 1e-40f, 1}, {0.6f, 0.8f, -0.0f, 1}, {0.5f, 0.5f, 9, 9}},
      {{0, 4, 8, 0xFF}, {-0.0f, 0, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.3f, 0.2f, 0}},
      {{12, 8, 4, 0}, {10, 20, 30, 1}, {0, 0, 1, 0}, {0.4f, 0.3f, 0.2f, 0.1f}},
      {{20, 40, 60, 80}, {1, -1, 2, 1}, {0.5f, 0.25f, 0.125f, 0}, {0.7f, 0.7f, 0.7f, 0.7f}},
      {{100, 0xFF, 0, 4}, {nan, 1, 2, 1}, {inf, 0, 0, 1}, {1, 1, 1, 1}},
      {{200, 24, 0xFF, 0xFF}, {1, 2, 3, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.5f, 0.5f, 0, 0}},
      {{208, 0xFF, 0xFF, 0xFF}, {1, 1e8f, -1e8f, 1}, {1, 1e8f, -1e8f, 0}, {1, 0, 0, 0}},
      {{28, 32, 36, 44}, {0.3f, -1.7f, 2.9f, 1}, {0.6f, -0.8f, 0.1f, 0}, {0.35f, 0.3f, 0.2f, 0.15f}},
      {{254, 252, 16, 0xFF}, {3, 1e30f, -1e30f, 1}, {1, 0, 0, 1}, {0.25f, 0.75f, -0.5f, 2}},
  };
  for (const Case &c : cases) {
    for (int k = 0; k < 4; ++k) vu.vi[k + 1] = c.bytes[k];
    std::memcpy(vu.vf[1], c.p, 16);
    std::memcpy(vu.vf[2], c.n, 16);
    std::memcpy(vu.vf[3], c.w, 16);
    vu.start(kVu0SkinDeformAddr / 8);
    float pos[4], q[4], nrm[4];
    point(c.bytes[0], c.p, pos);
    if (c.bytes[1] != kVu0NoBone) {
      for (float &x : pos) x *= c.w[0];
      for (int k = 1; k < 4 && c.bytes[k] != kVu0NoBone; ++k) {
        point(c.bytes[k], c.p, q);
        for (int e = 0; e < 4; ++e) pos[e] += c.w[k] * q[e];
      }
    }
    for (uint32_t e = 0; e < 3; ++e)
      nrm[e] = c.n[0] * vu.floats(c.bytes[0])[e] + c.n[1] * vu.floats(c.bytes[0] + 1u)[e] +
               c.n[2] * vu.floats(c.bytes[0] + 2u)[e];
    nrm[3] = 1.0f;
    EXPECT_TRUE(sameBits(vu.vf[4], pos)) << "bones " << c.bytes[0] << " " << c.bytes[1];
    EXPECT_TRUE(sameBits(vu.vf[5], nrm)) << "bones " << c.bytes[0] << " " << c.bytes[1];
  }
}
