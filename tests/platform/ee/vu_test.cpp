#include "platform/ee/vu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/ee/transport_util.h"

namespace {

using namespace transport_test;
using ee::vifCode;

// Test programs sit high in micro memory, clear of the system's own images.
constexpr uint32_t kFirst = 0x3E00, kSecond = 0x3E40, kVu0Program = 0xF00;
std::vector<std::string> g_calls;

void first(ee::Vu &vu) {
  g_calls.push_back("first top=" + std::to_string(vu.top) + " itop=" + std::to_string(vu.itop));
  vu.tpc = kSecond / 8;
}
void second(ee::Vu &vu) { g_calls.push_back("second top=" + std::to_string(vu.top)); }
void vu0Sum(ee::Vu &vu) {
  // vi1, vi2: data addresses; the sum of their x components goes to vf4.x.
  vu.vf[4][0] = vu.floats(vu.vi[1])[0] + vu.floats(vu.vi[2])[0];
}

const ee::MicroProgramEntry s_second(1, kSecond, second);

class VuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTransport();
    g_calls.clear();
    ee::vu1().registerProgram(kFirst, first);
    ee::vu0().registerProgram(kVu0Program, vu0Sum);
  }
  void TearDown() override { resetTransport(); }

  static bool feed1(std::vector<uint32_t> w) { return ee::vif1().feed(w.data(), uint32_t(w.size())); }
  // MPG of eight instructions at a byte address.
  static std::vector<uint32_t> mpg(uint32_t byteAddr) {
    std::vector<uint32_t> w = {vifCode(ee::VIF_MPG, 8, byteAddr / 8)};
    w.resize(1 + 16, 0x1234);
    return w;
  }
};

TEST_F(VuTest, CallsRunRegisteredProgramsAndMscntContinuesWhereTheLastEnded) {
  std::vector<uint32_t> w = mpg(kFirst);
  const std::vector<uint32_t> w2 = mpg(kSecond);
  w.insert(w.end(), w2.begin(), w2.end());
  w.insert(w.end(), {vifCode(ee::VIF_BASE, 0, 10), vifCode(ee::VIF_OFFSET, 0, 100), vifCode(ee::VIF_ITOP, 0, 7),
                     vifCode(ee::VIF_MSCAL, 0, kFirst / 8), vifCode(ee::VIF_MSCNT), vifCode(ee::VIF_MSCNT)});
  ASSERT_TRUE(feed1(w));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first top=10 itop=7", "second top=110", "second top=10"}));
}

TEST_F(VuTest, CallsToCodeNeverLoadedOrNeverRegisteredAreReported) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(feed1({vifCode(ee::VIF_MSCALF, 0, kFirst / 8)}));
  std::vector<uint32_t> w = mpg(0x3800);
  w.push_back(vifCode(ee::VIF_MSCAL, 0, 0x3800 / 8));
  ASSERT_TRUE(feed1(w));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_NE(out.find("VU1: micro address 0x3e00 called before its code was loaded"), std::string::npos) << out;
  EXPECT_NE(out.find("VU1: no microprogram is registered at micro address 0x3800"), std::string::npos) << out;
}

TEST_F(VuTest, Vu0ProgramReadsTheRegistersTheProcessorSets) {
  std::vector<uint32_t> w = mpg(kVu0Program);
  ASSERT_TRUE(ee::vif0().feed(w.data(), uint32_t(w.size())));
  ee::vu0().floats(3)[0] = 1.5f;
  ee::vu0().floats(9)[0] = 2.25f;
  ee::vu0().vi[1] = 3;
  ee::vu0().vi[2] = 9;
  ee::vu0().start(kVu0Program / 8);
  EXPECT_EQ(ee::vu0().vf[4][0], 3.75f);
  EXPECT_EQ(ee::vu0().vf[0][3], 1.0f);
}

// The entry a caller runs over many inputs: the program start would run, tpc set as start sets it,
// and nothing (reported, tpc left) where start would run nothing.
TEST_F(VuTest, AnEntryIsWhatAStartWouldRun) {
  ee::Vu &vu = ee::vu0();
  testing::internal::CaptureStdout();
  EXPECT_EQ(vu.entry(kVu0Program / 8), nullptr);
  EXPECT_EQ(vu.tpc, 0u);
  std::vector<uint32_t> w = mpg(kVu0Program);
  ASSERT_TRUE(ee::vif0().feed(w.data(), uint32_t(w.size())));
  EXPECT_EQ(vu.entry(kVu0Program / 8 + 1), nullptr);  // loaded, nothing registered there
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("VU0: micro address 0x0f00 called before its code was loaded"), std::string::npos) << out;
  EXPECT_NE(out.find("VU0: no microprogram is registered at micro address 0x0f08"), std::string::npos) << out;
  EXPECT_EQ(vu.entry(kVu0Program / 8), &vu0Sum);
  EXPECT_EQ(vu.tpc, kVu0Program / 8);
}

TEST_F(VuTest, XgkickSendsThePacketFromVu1MemoryOverPath1) {
  ee::vu1().at(1023) = adTag(1);
  ee::vu1().at(0) = gs::makeAd(0x3D, 0x445566);  // the packet wraps at the end of memory
  GsLog log;
  ee::vu1().xgkick(1023);
  ASSERT_EQ(log.writes.size(), 1u);
  EXPECT_EQ(log.writes[0], (std::pair<uint8_t, uint64_t>{0x3D, 0x445566}));
}

}  // namespace
