// Pieces shared by the skeleton, skin and cluster tests: the vector-unit-0 programs loaded as the
// renderer loads them, a small articulated skeleton, and matrix comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/vu.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/platform/ee/transport_util.h"

namespace deform_test {

// DMA, VIFs and vector units at power-on, then the vector-unit-0 image sent on VIF0.
inline void loadVu0Programs() {
  transport_test::resetTransport();
  IeDmaDrain vif0(IeDmaDrain::VIF0);
  vif0.sendChain(const_cast<qwordU *>(IeVu0Code()));
  vif0.sync();
}

inline Mat4 vu0Matrix(uint32_t qwAddr) {
  Mat4 m;
  for (uint32_t r = 0; r < 4; ++r) std::memcpy(&m.m[4 * r], ee::vu0().floats(qwAddr + r), 16);
  return m;
}

inline void expectMatNear(const Mat4 &a, const Mat4 &b, float tol = 1e-4f, const std::string &what = "") {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " element " << i;
}

// A skeleton of n joints: joint j hangs on joint (j - 1) / 2, each offset and oriented a little
// differently, so that every matrix of the chain is distinct. The bind pose is taken, then every
// joint is turned a little (the current pose).
inline IeSkeleton *buildSkeleton(int n, bool pose = true) {
  auto *skel = new IeSkeleton;
  skel->setName("body");
  IeJoint *joints[64] = {};
  for (int j = 0; j < n; ++j) {
    auto *joint = new IeJoint(j);
    joint->setName("joint" + std::to_string(j));
    joint->setTranslation(Vec3(0.1f * float(j % 5), 1.0f, 0.05f * float(j % 3)));
    joint->orient(Vec3(0.01f * float(j), 0.02f, -0.03f * float(j % 4)), j % 6);
    joints[j] = joint;
    if (j == 0)
      skel->addRootJoint(joint);
    else {
      joints[(j - 1) / 2]->attachChild(joint);
      skel->addJoint(joint);
    }
  }
  skel->setBindPose();
  if (pose) {
    for (int j = 0; j < n; ++j) joints[j]->rotate(Vec3(0.1f, 0.05f * float(j % 7), -0.02f * float(j)), 0);
    skel->update();
  }
  return skel;
}

}  // namespace deform_test
