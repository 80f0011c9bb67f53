// The engine's keyframe animation: timed track lookups as a frame loop makes them (a little later each
// frame, so the cached segment is found in one or two comparisons) against lookups in random order
// (a rescan from key 0 whenever time goes back), and one frame of a facial animation of 12 channels.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/KeyTrack.h"
#include "libraries/graphics/Transform.h"

namespace {

constexpr int kKeys = 60;

IePosAnim track() {
  IePosAnim t(kKeys);
  for (int k = 0; k < kKeys; ++k) t.addPosKey(float(k) / 10, Vec3(float(k), float(k % 7), 0));
  return t;
}

void BM_TimedTrackFrameByFrame(benchmark::State &state) {
  IePosAnim t = track();
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 30;
    if (time > t.endTime()) time = 0;
    benchmark::DoNotOptimize(t.lerp(time));
  }
}
BENCHMARK(BM_TimedTrackFrameByFrame);

void BM_TimedTrackRandomTimes(benchmark::State &state) {
  IePosAnim t = track();
  std::mt19937 rng(7);
  std::vector<float> times(1024);
  for (float &x : times) x = std::uniform_real_distribution<float>(0, t.endTime())(rng);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.lerp(times[i++ & 1023]));
}
BENCHMARK(BM_TimedTrackRandomTimes);

void BM_FixedTrack(benchmark::State &state) {
  IeRotAnimFixed t(1.0f / 30, kKeys);
  for (int k = 0; k < kKeys; ++k) t.addRotKey(Quat(float(k) / 30, Vec3::UNIT_Y));
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 60;
    if (time > 2) time = 0;
    benchmark::DoNotOptimize(t.slerp(time));
  }
}
BENCHMARK(BM_FixedTrack);

// One frame of a looping head animation: 12 transforms, each with a position and a rotation track.
void BM_AnimationFrame(benchmark::State &state) {
  IeTransform root;
  std::vector<IeTransform> nodes(12);
  std::vector<IePosAnim> pos(12, IePosAnim(0));
  std::vector<IeRotAnim> rot(12, IeRotAnim(0));
  IeAnimation anim;
  for (size_t n = 0; n < nodes.size(); ++n) {
    root.attachChild(&nodes[n]);
    for (int k = 0; k < 8; ++k) {
      pos[n].addPosKey(float(k) / 4, Vec3(float(n), float(k), 0));
      rot[n].addRotKey(float(k) / 4, Quat(float(k) / 8, Vec3::UNIT_X));
    }
    anim.addTransformAnim(&pos[n], &nodes[n]);
    anim.addTransformAnim(&rot[n], &nodes[n]);
  }
  anim.setPlayMode(IeAnimation::PlayLoop, 0);
  anim.setMorphFrames(0, 0, 1.0f);
  anim.start(0);
  float time = 0;
  for (auto _ : state) {
    time += 1.0f / 30;
    anim.act(time);
  }
  for (size_t n = 0; n < nodes.size(); ++n) root.detachChild(&nodes[n]);
}
BENCHMARK(BM_AnimationFrame);

}  // namespace
