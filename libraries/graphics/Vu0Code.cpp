#include "libraries/graphics/Vu0Code.h"

#include <xmmintrin.h>

#include <cstring>

#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"

namespace {

constexpr uint32_t kImageInstrs = 85;
constexpr uint32_t kImageQwc = 43;  // 85 instructions of 64 bits, padded to a quadword

// p x M for the 4-quadword matrix at qwAddr, all four components.
inline void transformPoint(ee::Vu &vu, uint32_t qwAddr, const float p[4], float out[4]) {
  const float *r0 = vu.floats(qwAddr), *r1 = vu.floats(qwAddr + 1), *r2 = vu.floats(qwAddr + 2),
              *r3 = vu.floats(qwAddr + 3);
  for (int c = 0; c < 4; ++c) out[c] = p[0] * r0[c] + p[1] * r1[c] + p[2] * r2[c] + p[3] * r3[c];
}

// n x R for the 3x3 part of the matrix at qwAddr.
inline void rotateVector(ee::Vu &vu, uint32_t qwAddr, const float n[4], float out[3]) {
  const float *r0 = vu.floats(qwAddr), *r1 = vu.floats(qwAddr + 1), *r2 = vu.floats(qwAddr + 2);
  for (int c = 0; c < 3; ++c) out[c] = n[0] * r0[c] + n[1] * r1[c] + n[2] * r2[c];
}

}  // namespace

const qwordU *IeVu0Code() {
  static qwordU *s_image = [] {
    auto *q = static_cast<qwordU *>(ee::eeMemalign(64, (1 + kImageQwc) * sizeof(qwordU)));
    std::memset(q, 0, (1 + kImageQwc) * sizeof(qwordU));
    q[0] = ee::dmaTagQword(ee::DMA_END, kImageQwc, 0, ee::vifCode(ee::VIF_NOP),
                           ee::vifCode(ee::VIF_MPG, kImageInstrs, 0));
    return q;
  }();
  return s_image;
}

void IeVu0MulMatrixArray(ee::Vu &vu) {
  const uint32_t first = vu.vi[1], second = vu.vi[2], out = vu.vi[3];
  for (uint32_t i = 0, n = vu.vi[10]; i < n; ++i) {
    float product[4][4];
    for (uint32_t r = 0; r < 4; ++r) transformPoint(vu, second + 4 * i, vu.floats(first + 4 * i + r), product[r]);
    for (uint32_t r = 0; r < 4; ++r) std::memcpy(vu.floats(out + 4 * i + r), product[r], sizeof product[r]);
  }
}

// The same products as transformPoint, all four lanes in one register: each lane sums its four
// products in the same order (x, y, z, w).
inline __m128 transformPointX(ee::Vu &vu, uint32_t qwAddr, __m128 p) {
  __m128 x = _mm_mul_ps(_mm_shuffle_ps(p, p, 0x00), _mm_load_ps(vu.floats(qwAddr)));
  x = _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0x55), _mm_load_ps(vu.floats(qwAddr + 1))));
  x = _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0xAA), _mm_load_ps(vu.floats(qwAddr + 2))));
  return _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0xFF), _mm_load_ps(vu.floats(qwAddr + 3))));
}

// One vertex of IeVu0SkinDeform: bones[0..3] as vi1..vi4, p, n and w as vf1..vf3; pos and nrm as
// vf4 and vf5 come out.
inline void skinVertex(ee::Vu &vu, const uint16_t bones[4], __m128 p, __m128 n, __m128 w, __m128 &pos,
                       __m128 &nrm) {
  pos = transformPointX(vu, bones[0], p);
  if (bones[1] != kVu0NoBone) {
    pos = _mm_mul_ps(pos, _mm_shuffle_ps(w, w, 0x00));
    pos = _mm_add_ps(pos, _mm_mul_ps(_mm_shuffle_ps(w, w, 0x55), transformPointX(vu, bones[1], p)));
    if (bones[2] != kVu0NoBone) {
      pos = _mm_add_ps(pos, _mm_mul_ps(_mm_shuffle_ps(w, w, 0xAA), transformPointX(vu, bones[2], p)));
      if (bones[3] != kVu0NoBone)
        pos = _mm_add_ps(pos, _mm_mul_ps(_mm_shuffle_ps(w, w, 0xFF), transformPointX(vu, bones[3], p)));
    }
  }
  // The normal through the 3x3 part: the same three products a lane, w then set to 1.
  const uint32_t m = bones[0];
  __m128 r = _mm_mul_ps(_mm_shuffle_ps(n, n, 0x00), _mm_load_ps(vu.floats(m)));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(n, n, 0x55), _mm_load_ps(vu.floats(m + 1))));
  r = _mm_add_ps(r, _mm_mul_ps(_mm_shuffle_ps(n, n, 0xAA), _mm_load_ps(vu.floats(m + 2))));
  nrm = _mm_shuffle_ps(r, _mm_unpackhi_ps(r, _mm_set1_ps(1.0f)), _MM_SHUFFLE(1, 0, 1, 0));
}

void IeVu0SkinDeform(ee::Vu &vu) {
  __m128 pos, nrm;
  skinVertex(vu, vu.vi + 1, _mm_load_ps(vu.vf[1]), _mm_load_ps(vu.vf[2]), _mm_load_ps(vu.vf[3]), pos, nrm);
  _mm_store_ps(vu.vf[4], pos);
  _mm_store_ps(vu.vf[5], nrm);
}

void IeVu0SkinDeformVertices(ee::Vu &vu, qwordU *positions, qwordU *normals, const qwordU *weights,
                             const uint8_t *bones, int n) {
  uint16_t b[4] = {};
  __m128 p = _mm_setzero_ps(), nr = p, w = p, pos = p, nrm = p;
  for (int k = 0; k < n; ++k, bones += 4) {
    for (int i = 0; i < 4; ++i) b[i] = bones[i];
    p = _mm_loadu_ps(reinterpret_cast<const float *>(positions[k].w));
    nr = _mm_loadu_ps(reinterpret_cast<const float *>(normals[k].w));
    w = _mm_loadu_ps(reinterpret_cast<const float *>(weights[k].w));
    skinVertex(vu, b, p, nr, w, pos, nrm);
    _mm_storeu_ps(reinterpret_cast<float *>(positions[k].w), pos);
    _mm_storeu_ps(reinterpret_cast<float *>(normals[k].w), nrm);
  }
  if (n <= 0) return;
  // The registers as the last call leaves them.
  std::memcpy(vu.vi + 1, b, sizeof b);
  _mm_store_ps(vu.vf[1], p);
  _mm_store_ps(vu.vf[2], nr);
  _mm_store_ps(vu.vf[3], w);
  _mm_store_ps(vu.vf[4], pos);
  _mm_store_ps(vu.vf[5], nrm);
}

void IeVu0ClusterDeform(ee::Vu &vu) {
  const float *p = vu.vf[1], *n = vu.vf[2];
  const float w = vu.vf[3][0], rest = 1.0f - w;
  float q[4], r[3];
  transformPoint(vu, vu.vi[1], p, q);
  rotateVector(vu, vu.vi[1], n, r);
  for (int c = 0; c < 4; ++c) vu.vf[4][c] = w * q[c] + rest * p[c];
  for (int c = 0; c < 3; ++c) vu.vf[5][c] = w * r[c] + rest * n[c];
  vu.vf[5][3] = n[3];
}

static ee::MicroProgramEntry s_mulMatrixArray(0, kVu0MulMatrixArrayAddr, &IeVu0MulMatrixArray);
static ee::MicroProgramEntry s_skinDeform(0, kVu0SkinDeformAddr, &IeVu0SkinDeform);
static ee::MicroProgramEntry s_clusterDeform(0, kVu0ClusterDeformAddr, &IeVu0ClusterDeform);
