// Pose evaluation: a body cross-fading between two clips, each behind its mirror, as a body does
// during every segue. One iteration is one 22-bone pose.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/animation/AnimBlend.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimMirror.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimPrimitive.h"
#include "tools/discmaker/ani_writer.h"

namespace {

constexpr int kBones = 22;
const BonePair kPairs[] = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};

// A gait-like clip: every bone swings on its own phase, with a key every `step` frames.
dm::AniClip Swing(int length, int step, float amplitude) {
    dm::AniClip c;
    c.length = length;
    c.translateByte = 3;
    for (int f = 0; f <= length; f++) c.posKeys.push_back({f, 0.0f, 40.0f, f == length ? 0.0f : 7.0f});
    for (int b = 0; b < kBones; b++) {
        std::vector<dm::AniRotKey> keys;
        for (int f = 0;; f += step) {
            if (f > length) f = length;
            const float a = amplitude * std::sin(6.2831853f * f / length + 0.3f * b) / 2;
            keys.push_back({f, std::sin(a), 0.0f, 0.0f, std::cos(a)});
            if (f == length) break;
        }
        c.curves.push_back(keys);
    }
    return c;
}

void BM_BlendTwoMirroredClips(benchmark::State &state) {
    dm::AniLibraryWriter writer(1, kBones);
    writer.add(0, Swing(30, 3, 0.8f), {});
    writer.add(1, Swing(36, 2, 0.5f), {});
    std::vector<uint8_t> package;
    writer.write(package);
    uint32_t offset, size;
    std::memcpy(&offset, &package[4 + 44 + 4], 4);
    std::memcpy(&size, &package[4 + 44 + 8], 4);
    ClipLibrary library(&package[offset], size);

    AnimPoseStack *saved = AnimPoseStack::s_activeStack;
    AnimPoseStack::s_activeStack = AnimPoseStack::Create(kBones, 16, nullptr);
    AnimPrimitive out(kBones), in(kBones);
    out.SetClip(library.GetAnimationClip(0), kBones);
    in.SetClip(library.GetAnimationClip(1), kBones);
    AnimMirror outMirror(&out), inMirror(&in);
    outMirror.SetBoneMirrorPairs(8, kPairs);
    inMirror.SetBoneMirrorPairs(8, kPairs);
    AnimBlend blend(&outMirror, &inMirror);
    blend.m_autoWeight = 1;
    blend.Start(0.4f, true, 0.0f, 0.0f);
    AnimPose *pose = AnimPose::Create(kBones);

    float t = 0.0f;
    for (auto _ : state) {
        blend.Evaluate(t, *pose);
        benchmark::DoNotOptimize(pose->Rotation(13));
        t += 1.0f / 30;
        if (t > 1.2f) t -= 1.2f;  // back to the start now and then: the cache is rebuilt
    }
    state.counters["poses/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);

    AnimPose::Destroy(pose);
    AnimPoseStack::Destroy(AnimPoseStack::s_activeStack);
    AnimPoseStack::s_activeStack = saved;
}
BENCHMARK(BM_BlendTwoMirroredClips);

}  // namespace
