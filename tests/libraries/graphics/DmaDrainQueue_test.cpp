/*
 * Checks the double-buffered queue that collects GIF packets in one half while the other can be
 * sent. Callers reserve space, fill it and add what they used to m_count; a flush sends the
 * current half and switches to the other. In chain mode the data is wrapped in DMA tags and closed
 * by an END tag, while normal mode sends the bare quadwords. A GsLog records the register writes
 * that arrive, which shows both what was sent and when.
 */
#include "libraries/graphics/DmaDrainQueue.h"

#include <gtest/gtest.h>

#include "platform/ee/hwreg.h"
#include "tests/platform/ee/transport_util.h"

namespace {

using namespace transport_test;
using ee::dmaTagQword;

// First word of a DMA tag with a quadword count of zero; the count is ORed into the low bits, as
// in kCnt | 4.
constexpr uint32_t kCnt = 0x10000000, kEnd = 0x70000000;

class DmaDrainQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTransport(); }
  void TearDown() override { resetTransport(); }

  // Writes a GIF packet of n A+D writes (FOGCOL = first, first + 1, ...) and counts it.
  static void addPacket(IeDmaDrainQueue &q, uint32_t n, uint32_t first, uint32_t reserveExtra = 0) {
    qwordU *p = q.reserve(n + 1 + reserveExtra);
    p[0] = adTag(n);
    for (uint32_t i = 0; i < n; ++i) p[1 + i] = gs::makeAd(0x3D, first + i);
    // reserve() does not count what is written, so the caller must. Only counted quadwords stay in
    // the packet.
    q.m_count += n + 1;
  }
  static std::vector<uint64_t> values(const GsLog &log) {
    std::vector<uint64_t> v;
    for (const auto &w : log.writes) v.push_back(w.second);
    return v;
  }
};

TEST_F(DmaDrainQueueTest, FlushOfAnEmptyQueueSwitchesNothingAndSendsNothing) {
  IeDmaDrainQueue q(IeDmaDrain::GIF, 16, nullptr);
  q.setMode(IeDmaDrainQueue::DmaModeChain);
  // Writing a one clears the channel's completion bit. A transfer started by flush() would set it
  // again.
  ee::hwWrite32(ee::D_STAT, 1u << ee::DMA_GIF);
  q.flush();
  EXPECT_EQ(q.m_current, 0);
  EXPECT_EQ(q.m_write, q.m_half[0]);
  EXPECT_EQ(ee::hwRead32(ee::D_STAT) & (1u << ee::DMA_GIF), 0u);
}

TEST_F(DmaDrainQueueTest, ReservationAtTheEndSendsTheHalfWithItsPacketClosed) {
  Packet buffer(16);
  IeDmaDrainQueue q(IeDmaDrain::GIF, 8, buffer.data());
  q.setMode(IeDmaDrainQueue::DmaModeChain);
  GsLog log;
  addPacket(q, 3, 10);  // CNT tag + 4 quadwords: 5 of the 8 used
  EXPECT_TRUE(log.writes.empty());
  addPacket(q, 2, 20);  // would reach the end: half 0 goes first
  EXPECT_EQ(values(log), (std::vector<uint64_t>{10, 11, 12}));
  EXPECT_EQ(buffer[0].w[0], kCnt | 4);
  EXPECT_EQ(buffer[5].w[0], kEnd);
  EXPECT_EQ(buffer[5].w[3], 0x06000000u);  // VIF code MSKPATH3 with the mask off
  EXPECT_EQ(q.m_current, 1);
  EXPECT_EQ(q.m_openPacket, q.m_half[1]);
  q.flush();
  EXPECT_EQ(values(log), (std::vector<uint64_t>{10, 11, 12, 20, 21}));
  // The second half starts at index 8. Its tag counts 3 quadwords: the GIF tag and two writes.
  EXPECT_EQ(buffer[8].w[0], kCnt | 3);
  EXPECT_EQ(q.m_current, 0);
}

TEST_F(DmaDrainQueueTest, UncountedReservationIsDroppedFromThePacket) {
  IeDmaDrainQueue q(IeDmaDrain::GIF, 32, nullptr);
  q.setMode(IeDmaDrainQueue::DmaModeChain);
  addPacket(q, 5, 1, 4);  // reserves 10, counts 6
  // One packet tag plus the 10 reserved quadwords. Closing the packet moves the pointer back to 1
  // + 6 = 7.
  EXPECT_EQ(q.m_write, q.m_half[0] + 11);
  q.packetEnd();
  EXPECT_EQ(q.m_write, q.m_half[0] + 7);
  EXPECT_EQ(q.m_half[0][0].w[0], kCnt | 6);
  GsLog log;
  q.flush();
  EXPECT_EQ(values(log), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
}

TEST_F(DmaDrainQueueTest, InsertedTagsAndTheEndTagStayInsideTheHalf) {
  Packet image;
  image.add(adTag(1));
  image.add(gs::makeAd(0x3D, 99));
  Packet buffer(17);
  // A guard just past the two halves of 8, which shows up an END tag written too far.
  buffer[16] = ee::Qword{{0xCCCCCCCC, 0xCCCCCCCC, 0xCCCCCCCC, 0xCCCCCCCC}};
  IeDmaDrainQueue q(IeDmaDrain::GIF, 8, buffer.data());
  q.setMode(IeDmaDrainQueue::DmaModeChain);
  GsLog log;
  q.m_current = 1;  // fill the second half, whose end is the end of the buffer
  q.m_write = q.m_half[1];
  addPacket(q, 4, 1);  // 6 quadwords with the packet tag
  // A REF tag makes the channel fetch the 2 quadwords from the image itself, so 99 arrives without
  // being copied into the half.
  const uint64_t ref = ee::dmaTag(ee::DMA_REF, 2, image.addr());
  q.insertTag(ref);  // the 7th
  q.insertTag(ref);  // no room for it and the END tag: the half goes first
  EXPECT_EQ(values(log), (std::vector<uint64_t>{1, 2, 3, 4, 99}));
  // Seven quadwords fill indices 8 to 14, so the END tag takes the very last place.
  EXPECT_EQ(buffer[15].w[0], kEnd);
  EXPECT_EQ(buffer[16].w[0], 0xCCCCCCCCu);
  q.flush();
  EXPECT_EQ(values(log), (std::vector<uint64_t>{1, 2, 3, 4, 99, 99}));
  EXPECT_EQ(buffer[16].w[0], 0xCCCCCCCCu);
}

TEST_F(DmaDrainQueueTest, NormalModeSendsTheHalfAsOnePlainTransfer) {
  IeDmaDrainQueue q(IeDmaDrain::GIF, 16, nullptr);
  // Through the uncached alias, writes reach memory without a cache flush before the DMA reads
  // them.
  EXPECT_EQ(ee::consoleAddr(q.m_half[0]) & ee::kUncachedAlias, ee::kUncachedAlias);
  GsLog log;
  addPacket(q, 2, 7);
  addPacket(q, 1, 9);
  // Normal mode opens no tagged packet, so both packets lie back to back and go out as 5
  // quadwords.
  EXPECT_EQ(q.m_openPacket, nullptr);
  q.flush();
  EXPECT_EQ(values(log), (std::vector<uint64_t>{7, 8, 9}));
  EXPECT_EQ(q.m_current, 1);
  // flushNoDma switches halves without a transfer.
  addPacket(q, 1, 50);
  q.flushNoDma();
  EXPECT_EQ(q.m_current, 0);
  // The value 50 was counted but never reached the GS.
  EXPECT_EQ(log.writes.size(), 3u);
}

// With its packet tag and the END tag, a reservation of 7 needs 9 quadwords. Switching halves
// cannot help, as even an empty one holds 8.
TEST_F(DmaDrainQueueTest, ReservationLargerThanAHalfStopsTheProgram) {
  EXPECT_DEATH(
      {
        messagesToStderr();
        IeDmaDrainQueue q(IeDmaDrain::GIF, 8, nullptr);
        q.setMode(IeDmaDrainQueue::DmaModeChain);
        q.reserve(7);
      },
      "a reservation of 7 quadwords does not fit a half of 8");
}

}  // namespace
