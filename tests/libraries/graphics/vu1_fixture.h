// Runs object packets through the real VIF1 channel, the vector-unit-1 programs and the GIF, and
// keeps what reached the GS.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/graphics/Vu1Code.h"
#include "platform/gs/regs.h"
#include "tests/platform/ee/transport_util.h"

namespace vu1_test {

// One GS vertex as the GS was handed it.
struct GsVertex {
  int x, y;      // window pixels x 16
  uint32_t z;
  int fog;
  bool kick;     // XYZF2 (true) or XYZF3
  uint64_t rgbaq, st;
};

struct Vu1Fixture : ::testing::Test {
  transport_test::GsLog *log = nullptr;
  IeDmaDrain vif1{IeDmaDrain::VIF1};

  void SetUp() override {
    transport_test::resetTransport();
    vif1.sendChain(const_cast<qwordU *>(IeVu1Code()));
    vif1.sync();
    static IeVifInitPacket *s_init = new (ee::eeMemalign(64, sizeof(IeVifInitPacket))) IeVifInitPacket();
    vif1.sendChain(s_init);
    vif1.sync();
    log = new transport_test::GsLog;
  }
  void TearDown() override { delete log; }

  // Camera constants, then the object packet's quadwords (which call the vertex packet), then END.
  void run(const Mat4 &worldToScreen, const Mat4 &worldToClip, const qwordU *object, int qwc) {
    transport_test::Packet chain(64 + size_t(qwc));
    IeCameraInitPacket camera;
    camera.set(worldToScreen, worldToClip);
    for (const qwordU &q : camera.q) chain.add(q);
    for (int i = 0; i < qwc; ++i) chain.add(object[i]);
    chain.add(ee::dmaTagQword(ee::DMA_END, 0));
    vif1.sendChain(chain.data());
    vif1.sync();
  }

  std::vector<GsVertex> vertices() const {
    std::vector<GsVertex> out;
    uint64_t rgbaq = 0, st = 0;
    for (auto [reg, v] : log->writes) {
      if (reg == gs::RGBAQ) rgbaq = v;
      if (reg == gs::ST) st = v;
      if (reg == gs::XYZF2 || reg == gs::XYZF3)
        out.push_back({int(v & 0xFFFF), int((v >> 16) & 0xFFFF), uint32_t((v >> 32) & 0xFFFFFF),
                       int(v >> 56), reg == gs::XYZF2, rgbaq, st});
    }
    return out;
  }
};

// Window = world x 1 + 2048 (so x 16 in the GS), clip volume +-1000 in x and y.
inline Mat4 screenOf(float scale = 1.0f) {
  return Mat4{scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, 2048, 2048, 100, 1};
}
inline Mat4 clipOf(float extent = 1000.0f) {
  return Mat4{1 / extent, 0, 0, 0, 0, 1 / extent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
}

}  // namespace vu1_test
