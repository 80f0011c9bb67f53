#include "libraries/graphics/DmaChannel.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ee/hwreg.h"
#include "tests/platform/ee/transport_util.h"

namespace {

using namespace transport_test;
using ee::dmaTagQword;
using ee::vifCode;

class DmaChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTransport(); }
  void TearDown() override { resetTransport(); }
};

size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(DmaChannelTest, DrainsDeliverPlainAndChainedTransfers) {
  GsLog log;
  // Plain transfer on the GIF from the scratchpad (handed over with the scratchpad bit).
  auto *spr = reinterpret_cast<ee::Qword *>(ee::scratchpad() + 0x400);
  spr[0] = adTag(1);
  spr[1] = gs::makeAd(0x3D, 1);
  IeDmaDrain gif(IeDmaDrain::GIF);
  gif.send(spr, 2);
  gif.sync();
  EXPECT_EQ(readChannel(ee::DMA_GIF, ee::Dn_MADR), ee::kDmaSprBit | 0x420);

  // Chain without tag transfer on the GIF, through the uncached alias.
  Packet chain;
  chain.add(dmaTagQword(ee::DMA_END, 2));
  chain.add(adTag(1));
  chain.add(gs::makeAd(0x3D, 2));
  gif.sendChainNoTag(ee::hostPtr(chain.addr() | ee::kUncachedAlias, 16));
  gif.sync();

  // Chain with tag transfer on VIF1: the tag's VIF code sends its data on over PATH2. The send arms
  // the completion condition, and the wait disarms it.
  Packet vifChain;
  vifChain.add(dmaTagQword(ee::DMA_END, 2, 0, 0, vifCode(ee::VIF_DIRECT, 0, 2)));
  vifChain.add(adTag(1));
  vifChain.add(gs::makeAd(0x3D, 3));
  IeDmaDrain vif1(IeDmaDrain::VIF1);
  vif1.sendChain(vifChain.data());
  EXPECT_EQ(ee::hwRead32(ee::D_PCR), 2u);
  vif1.sync();
  EXPECT_EQ(ee::hwRead32(ee::D_PCR), 0u);

  ASSERT_EQ(log.writes.size(), 3u);
  for (uint64_t k = 0; k < 3; ++k) EXPECT_EQ(log.writes[k].second, k + 1);
}

TEST_F(DmaChannelTest, ScratchpadPairMovesChainsInAndDataOut) {
  Packet chain;
  chain.add(dmaTagQword(ee::DMA_CNT, 1));
  chain.add(11, 12, 13, 14);
  chain.add(dmaTagQword(ee::DMA_END, 1));
  chain.add(21, 22, 23, 24);
  IeDmaScratchPad pad;
  uint8_t *half = ee::scratchpad() + 0x2000;
  pad.sendChain(half, chain.data());
  pad.sync();
  Packet out(2);
  pad.receive(out.data(), half, 2);
  pad.sync();
  EXPECT_EQ(out[0].w[3], 14u);
  EXPECT_EQ(out[1].w[0], 21u);
}

struct RingCase {
  const char *name;
  int channel;
  int qwc;
  uint32_t misalign;  // bytes added to a 16 KB-aligned ring
  bool accepted;
  uint32_t rbsr;
};

const RingCase kRings[] = {
    {"largest_power_of_two_below", IeDmaDrain::VIF1, 1000, 0, true, 0x1FF0},
    {"aligned_to_its_size_only", IeDmaDrain::VIF1, 1000, 0x2000, true, 0x1FF0},
    {"misaligned", IeDmaDrain::VIF1, 1000, 0x1000, false, 0},
    {"renderer_ring", IeDmaDrain::GIF, 1024, 0, true, 0x3FF0},
    {"vif0_cannot_drain", IeDmaDrain::VIF0, 1024, 0, false, 0},
    {"empty_ring", IeDmaDrain::VIF1, 0, 0, false, 0},
};

class DmaRingTest : public DmaChannelTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(DmaRingTest, DrainMfifoSizesAndChecksTheRing) {
  const RingCase &c = GetParam();
  Packet buffer(2048, 16384);
  uint8_t *ring = reinterpret_cast<uint8_t *>(buffer.data()) + c.misalign;
  IeDmaDrain drain(IeDmaDrain::Channel(c.channel));
  void *r = drain.drainMFIFO(ring, c.qwc);
  if (!c.accepted) {
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(ee::hwRead32(ee::D_CTRL) & ee::D_CTRL_MFD_MASK, 0u);  // nothing started
    return;
  }
  EXPECT_EQ(r, ring);
  EXPECT_EQ(ee::hwRead32(ee::D_RBSR), c.rbsr);
  EXPECT_EQ(ee::hwRead32(ee::D_RBOR), ee::consoleAddr(ring));
  EXPECT_EQ(ee::hwRead32(ee::D_CTRL) & ee::D_CTRL_MFD_MASK,
            c.channel == IeDmaDrain::VIF1 ? ee::D_CTRL_MFD_VIF1 : ee::D_CTRL_MFD_GIF);
  EXPECT_TRUE(readChannel(c.channel, ee::Dn_CHCR) & ee::CHCR_STR);  // waiting for the first feed
  drain.drainMFIFODone();
  EXPECT_EQ(ee::hwRead32(ee::D_CTRL) & ee::D_CTRL_MFD_MASK, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rings, DmaRingTest, ::testing::ValuesIn(kRings),
                         [](const auto &info) { return std::string(info.param.name); });

struct FullCase {
  const char *name;
  uint32_t write, feed, read;  // ring offsets in quadwords (1024-quadword ring), feed size
  bool full;
};

const FullCase kFull[] = {
    {"empty_even_for_a_large_feed", 300, 5000, 300, false},
    {"behind_the_reader_with_room", 100, 99, 200, false},
    {"behind_the_reader_reaching_it", 100, 100, 200, true},
    {"ahead_of_the_reader_with_room", 900, 323, 200, false},
    {"ahead_of_the_reader_wrapping_onto_it", 900, 324, 200, true},
};

class DmaFullTest : public DmaChannelTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(DmaFullTest, IsMfifoFullComparesWriterAndReader) {
  const FullCase &c = GetParam();
  const uint32_t ring = 0x01000000;
  ee::hwWrite32(ee::D_RBSR, 0x3FF0);
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_MADR, ring + 16 * c.write);
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_QWC, c.feed);
  writeChannel(ee::DMA_VIF1, ee::Dn_TADR, ring + 16 * c.read);
  IeDmaScratchPad pad;
  IeDmaDrain drain(IeDmaDrain::VIF1);
  EXPECT_EQ(pad.isMFIFOFull(drain), c.full);
}

INSTANTIATE_TEST_SUITE_P(Positions, DmaFullTest, ::testing::ValuesIn(kFull),
                         [](const auto &info) { return std::string(info.param.name); });

// The stream the memory FIFO tests feed: packets of 250 quadwords, each a CNT tag whose DIRECT sends
// a GIF IMAGE packet of 248 numbered quadwords.
std::vector<ee::Qword> imageStream(uint32_t packets) {
  std::vector<ee::Qword> s;
  uint32_t n = 0;
  for (uint32_t p = 0; p < packets; ++p) {
    s.push_back(dmaTagQword(ee::DMA_CNT, 249, 0, 0, vifCode(ee::VIF_DIRECT, 0, 249)));
    s.push_back(gs::makeGifTag(248, true, false, 0, gs::GIF_IMAGE, 0, 0));
    for (int i = 0; i < 248; ++i, ++n) s.push_back(ee::Qword{{n, ~n, n * 3, 0x5A5A5A5A}});
  }
  return s;
}

// Feeds the stream through the scratchpad halves in pieces of `piece` quadwords.
void feedStream(IeDmaScratchPad &pad, IeDmaDrain &drain, const std::vector<ee::Qword> &s, size_t piece) {
  for (size_t at = 0, k = 0; at < s.size(); at += piece, ++k) {
    const size_t n = std::min(piece, s.size() - at);
    uint8_t *half = ee::scratchpad() + (k & 1) * 0x2000;
    pad.sync();
    std::memcpy(half, s.data() + at, n * 16);
    pad.sourceMFIFO(drain, half, int(n));
  }
}

TEST_F(DmaChannelTest, MemoryFifoCarriesPacketsRoundTheRingInOrder) {
  Packet ring(1024, 16384);
  IeDmaDrain vif1(IeDmaDrain::VIF1);
  IeDmaScratchPad pad;
  ASSERT_EQ(vif1.drainMFIFO(ring.data(), 1024), ring.data());
  // 14 packets of 250 in feeds of 300: packets straddle feeds and the end of the ring, which the
  // stream passes three times.
  const std::vector<ee::Qword> stream = imageStream(14);
  GsLog log;
  feedStream(pad, vif1, stream, 300);

  // The renderer's stop: an END tag that opens PATH3 and flushes.
  auto *end = reinterpret_cast<ee::Qword *>(ee::scratchpad());
  pad.sync();
  *end = dmaTagQword(ee::DMA_END, 0, 0, vifCode(ee::VIF_MSKPATH3), vifCode(ee::VIF_FLUSHA));
  pad.sourceMFIFO(vif1, end, 1);
  pad.sync();
  vif1.sync();
  vif1.drainMFIFODone();

  ASSERT_EQ(log.image.size(), 14u * 248);
  for (uint32_t i = 0; i < log.image.size(); ++i) {
    ASSERT_EQ(log.image[i].w[0], i);
    ASSERT_EQ(log.image[i].w[1], ~i);
  }
  EXPECT_EQ(readChannel(ee::DMA_VIF1, ee::Dn_TADR), ring.addr((14 * 250) % 1024));
  EXPECT_EQ(ee::hwRead32(ee::D_STAT) & ee::D_STAT_BEIS, 0u);
}

// Death tests run before the others, while no rasteriser thread exists for the forked child's exit
// handlers to wait for.
class DmaChannelDeathTest : public DmaChannelTest {};

TEST_F(DmaChannelDeathTest, MemoryFifoThatStaysFullEndsTheProgramWithAFailure) {
  EXPECT_EXIT(
      {
        messagesToStderr();
        Packet ring(1024, 16384);
        IeDmaDrain vif1(IeDmaDrain::VIF1);
        IeDmaScratchPad pad;
        vif1.drainMFIFO(ring.data(), 1024);
        writeChannel(ee::DMA_VIF1, ee::Dn_CHCR, 0);  // the reader stops reading
        feedStream(pad, vif1, imageStream(5), 300);
      },
      ::testing::ExitedWithCode(1),
      "DMA channel 8 MFIFO full!\n(.|\n)*- MFIFO Buffer \\([0-9a-f]{8}\\) ------\n(.|\n)*- Scratch Pad  \\(70000000\\)");
}

TEST_F(DmaChannelTest, LostSyncIsReportedWithADumpEveryTwentyMillionPolls) {
  Packet chain;
  chain.add(dmaTagQword(ee::DMA_END, 0));
  IeDmaDrain gif(IeDmaDrain::GIF);
  // Busy for two budgets of polls, plus the read of CHCR that each dump makes.
  host::faults().loadText("dma busy 2 40000002\n");
  gif.sendChainNoTag(chain.data());
  testing::internal::CaptureStdout();
  gif.sync();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "DMA channel 2 sync lost!\n"), 2u) << out.substr(0, 2000);
  EXPECT_EQ(count(out, "- TADR Buffer ------\n"), 2u);
  EXPECT_EQ(count(out, "- MADR Buffer ------\n"), 2u);
  EXPECT_EQ(count(out, "- ASR0 Buffer ------\n"), 2u);
  EXPECT_NE(out.find("GIF   stat="), std::string::npos);
  EXPECT_NE(out.find("chcr=70000105 madr="), std::string::npos);

  // The completion-condition wait of VIF1 reports in the same way.
  IeDmaDrain vif1(IeDmaDrain::VIF1);
  host::faults().loadText("dma busy 1 20000000\n");
  vif1.sendChain(chain.data());
  testing::internal::CaptureStdout();
  vif1.sync();
  const std::string out1 = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out1, "DMA channel 1 sync lost!\n"), 1u);
  EXPECT_NE(out1.find("VIF1  stat="), std::string::npos);
  EXPECT_EQ(ee::hwRead32(ee::D_PCR), 0u);
}

}  // namespace
