// Matrix products and quaternion interpolations, the inner work of every
// world-matrix update and animation blend.
#include <benchmark/benchmark.h>

#include <vector>

#include "libraries/math/Mat4.h"
#include "libraries/math/Quat.h"

namespace {

std::vector<Mat4> sampleMatrices(int n) {
  std::vector<Mat4> out;
  for (int i = 0; i < n; ++i)
    out.emplace_back(Vec3(float(i), 2.0f, -float(i)), Euler(0.01f * i, 0.3f, -0.02f * i, i % 6), 1.0f);
  return out;
}

std::vector<Quat> sampleQuats(int n) {
  std::vector<Quat> out;
  for (int i = 0; i < n; ++i) out.emplace_back(0.05f * i, Vec3(0.6f, 0.0f, 0.8f));
  return out;
}

void BM_Mat4Product(benchmark::State &state) {
  const std::vector<Mat4> a = sampleMatrices(256), b = sampleMatrices(257);
  std::vector<Mat4> out(256);
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) mulMat4(out[i], a[i], b[i + 1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Mat4Product);

// A chain: each product feeds the next, as down a transform hierarchy.
void BM_Mat4ProductChain(benchmark::State &state) {
  const std::vector<Mat4> a = sampleMatrices(256);
  for (auto _ : state) {
    Mat4 acc = Mat4::IDENTITY;
    for (const Mat4 &m : a) acc = m * acc;
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Mat4ProductChain);

// 256 interpolations between neighbouring rotations with one of the two
// interpolators.
template <Quat (Quat::*Interpolate)(float, const Quat &) const>
void BM_QuatInterpolate(benchmark::State &state) {
  const std::vector<Quat> q = sampleQuats(257);
  std::vector<Quat> out(256);
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) out[i] = (q[i].*Interpolate)(0.37f, q[i + 1]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_QuatInterpolate<&Quat::slerp>)->Name("BM_QuatSlerp");
BENCHMARK(BM_QuatInterpolate<&Quat::slerpex>)->Name("BM_QuatSlerpex");

}  // namespace
