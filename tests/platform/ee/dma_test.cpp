/*
 * Builds DMA chains in main memory, starts them by register writes, and checks what reaches the
 * GS, VU1 memory and the scratchpad and what state the channels are left in. The CHCR write comes
 * last because it starts the transfer, which runs inside that write; results can be read straight
 * after it, unless a masked PATH3 holds the GIF channel. A GsLog sees only the writes made while
 * it exists, so it is created before the start. All the transport state is global, so the fixture
 * resets it around each test.
 */
#include "platform/ee/dma.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ee/hwreg.h"
#include "tests/platform/ee/transport_util.h"

namespace {

using namespace transport_test;
using ee::dmaTagQword;
using ee::vifCode;

// Test microprograms live high in VU1 micro memory, clear of the renderer's image.
constexpr uint32_t kSetupAddr = 0x3F00, kBatchAddr = 0x3F80;
// Filled by testBatch and cleared in SetUp. It is a global because the registered programs are
// plain functions that receive nothing but the VU.
std::vector<uint32_t> g_batchTops;

// A set-up routine in the renderer's manner: it ends, and the next MSCNT continues in the batch code.
void testSetup(ee::Vu &vu) { vu.tpc = kBatchAddr / 8; }
// Notes which buffer the batch was started on, then kicks the GIF packet at that address, which is
// how the batch's register writes get to the log.
void testBatch(ee::Vu &vu) {
  g_batchTops.push_back(vu.top);
  vu.xgkick(vu.top);
}

class DmaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTransport();
    g_batchTops.clear();
    ee::vu1().registerProgram(kSetupAddr, testSetup);
    ee::vu1().registerProgram(kBatchAddr, testBatch);
  }
  // Also clears loaded faults and the PATH3 mask, which would otherwise hold up transfers in a
  // later test.
  void TearDown() override { resetTransport(); }
};

// The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// ad(0x80, 0x8000) gives 0x0000008000008000.
uint64_t ad(uint32_t hi, uint32_t lo) { return uint64_t(hi) << 32 | lo; }

TEST_F(DmaTest, HandBuiltVif1ChainReachesTheGsAndVu1Memory) {
  // Two primitives, each a RET packet that unpacks its batch (GIF tag + two A+D writes) to TOPS,
  // marks its index and continues the program.
  Packet prim[2];
  const uint64_t fog[2] = {ad(0, 0x102030), ad(0, 0x405060)}, texa[2] = {ad(0x80, 0x8000), ad(0x81, 0x8001)};
  for (int k = 0; k < 2; ++k) {
    // The unpack code rides in the tag's upper half, so it reaches the VIF only when the chain is
    // started with tag transfer. Of the 4 quadwords, 3 are the unpack's data and the last holds
    // the MARK and MSCNT codes.
    prim[k].add(dmaTagQword(ee::DMA_RET, 4, 0, 0, ee::vifUnpack(ee::UNPACK_V4_32, 3, 0, false, true)));
    prim[k].add(adTag(2));
    prim[k].add(gs::makeAd(0x3D, fog[k]));   // FOGCOL
    prim[k].add(gs::makeAd(0x3B, texa[k]));  // TEXA
    prim[k].add(vifCode(ee::VIF_MARK, 0, k), vifCode(ee::VIF_MSCNT), 0, 0);
  }
  Packet chain;
  // DIRECT's count of 3 matches the tag's 3 quadwords: a GIF tag and two register writes.
  chain.add(dmaTagQword(ee::DMA_CNT, 3, 0, vifCode(ee::VIF_FLUSHE), vifCode(ee::VIF_DIRECT, 0, 3)));
  chain.add(adTag(2));
  chain.add(gs::makeAd(0x18, ad(0x7200, 0x6C00)));  // XYOFFSET_1
  chain.add(gs::makeAd(0x40, ad(0x1BF, 0x27F)));    // SCISSOR_1
  // MPG counts 64-bit instructions and addresses them in units of 8 bytes: 32 instructions are 256
  // bytes, or the 16 quadwords of this tag, loaded from 0x3F00 / 8 = 0x7E0.
  chain.add(dmaTagQword(ee::DMA_CNT, 16, 0, 0, vifCode(ee::VIF_MPG, 32, kSetupAddr / 8)));
  for (int i = 0; i < 16; ++i) chain.add(0x000002FF, 0x8000033C, 0x000002FF, 0x8000033C);
  // STCYCL with equal cycle lengths makes the later unpacks write consecutive addresses. MSCALF
  // runs testSetup, which leaves the program counter at the batch code for the first MSCNT.
  chain.add(dmaTagQword(ee::DMA_CNT, 1, 0, vifCode(ee::VIF_STCYCL, 0, 0x0404), vifCode(ee::VIF_MSCALF, 0, kSetupAddr / 8)));
  // These follow the set-up start, so that start does not use up a buffer: the first batch unpacks
  // to 30 and the second to 30 + 512 = 542.
  chain.add(vifCode(ee::VIF_BASE, 0, 30), vifCode(ee::VIF_OFFSET, 0, 512), 0, 0);
  chain.add(dmaTagQword(ee::DMA_CALL, 0, prim[0].addr()));
  chain.add(dmaTagQword(ee::DMA_CALL, 0, prim[1].addr()));
  chain.add(dmaTagQword(ee::DMA_END, 0));

  GsLog log;
  startChain(ee::DMA_VIF1, chain.addr(), true);

  EXPECT_FALSE(readChannel(ee::DMA_VIF1, ee::Dn_CHCR) & ee::CHCR_STR);
  // The 2u is channel 1's completion bit; it must be set while the bus error bit stays clear.
  EXPECT_EQ(ee::hwRead32(ee::D_STAT) & (ee::D_STAT_BEIS | 2u), 2u);
  const std::vector<std::pair<uint8_t, uint64_t>> expected = {
      {0x18, ad(0x7200, 0x6C00)}, {0x40, ad(0x1BF, 0x27F)}, {0x3D, fog[0]}, {0x3B, texa[0]}, {0x3D, fog[1]}, {0x3B, texa[1]}};
  EXPECT_EQ(log.writes, expected);
  EXPECT_EQ(g_batchTops, (std::vector<uint32_t>{30, 542}));
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(0, std::memcmp(ee::vu1().at(30 + 512 * k + i).w, prim[k][1 + i].w, 16)) << k << " " << i;
  EXPECT_EQ(ee::hwRead32(ee::VIF1_BASE_ADDR + ee::VIFn_MARK), 1u);
  // Two batch starts have swapped the buffers twice, so TOPS is back at the first one.
  EXPECT_EQ(ee::hwRead32(ee::VIF1_BASE_ADDR + ee::VIFn_TOPS), 30u);
  EXPECT_EQ(ee::vu1().microAt(kSetupAddr / 8 + 31), 0x8000033C000002FFull);
}

// A GIF packet that writes FOGCOL = k.
void addFog(Packet &p, uint64_t k) {
  p.add(adTag(1));
  p.add(gs::makeAd(0x3D, k));
}

TEST_F(DmaTest, EachTagKindTakesItsDataAndGoesOnWhereItShould) {
  // Each addFog call adds two quadwords, so the tags ask for 2 and the packets in d start at 0, 2
  // and 4. The values 1 to 9 are numbered in the order they should arrive, whichever buffer holds
  // them; 99 marks data that must not be sent.
  Packet m, sub, sub2, d;
  for (uint64_t k : {3, 4, 9}) addFog(d, k);  // REF, REFS and REFE data at d0, d2, d4
  m.add(dmaTagQword(ee::DMA_CNT, 2));
  addFog(m, 1);
  // NEXT sends the data behind its own tag first, then jumps to quadword 8, past the 99 at 6 and
  // 7.
  m.add(dmaTagQword(ee::DMA_NEXT, 2, m.addr(8)));  // m3
  addFog(m, 2);
  addFog(m, 99);  // m6, m7: skipped by the NEXT
  m.add(dmaTagQword(ee::DMA_REF, 2, d.addr(0)));   // m8
  m.add(dmaTagQword(ee::DMA_REFS, 2, d.addr(2)));  // m9
  // CALL also sends its own data before it jumps. The return address is the quadword after that
  // data: 10 + 1 + 2 = 13.
  m.add(dmaTagQword(ee::DMA_CALL, 2, sub.addr()));  // m10
  addFog(m, 5);
  m.add(dmaTagQword(ee::DMA_REFE, 2, d.addr(4)));  // m13: returned to here; the chain ends
  m.add(dmaTagQword(ee::DMA_CNT, 2));
  addFog(m, 99);
  sub.add(dmaTagQword(ee::DMA_CALL, 2, sub2.addr()));  // two deep
  addFog(sub, 6);
  sub.add(dmaTagQword(ee::DMA_RET, 2));
  addFog(sub, 8);
  // This RET sends 7 and goes back to the RET in sub, which sends 8 and goes back to m13. That
  // gives 5, 6, 7, 8, 9.
  sub2.add(dmaTagQword(ee::DMA_RET, 2));
  addFog(sub2, 7);

  GsLog log;
  startChain(ee::DMA_GIF, m.addr(), false);
  std::vector<uint64_t> fog;
  for (const auto &w : log.writes) fog.push_back(w.second);
  EXPECT_EQ(fog, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The ASP field holds the depth of the call stack, so it must be 0 again after both returns.
  EXPECT_EQ((readChannel(ee::DMA_GIF, ee::Dn_CHCR) & ee::CHCR_ASP_MASK), 0u);
  EXPECT_FALSE(ee::hwRead32(ee::D_STAT) & ee::D_STAT_BEIS);

  // With TIE set, a tag's IRQ bit ends the chain after its data.
  log.writes.clear();
  Packet irq;
  // The tag is built by hand to set its IRQ bit. Its low word is enough, because a CNT tag uses no
  // address.
  irq.add(ee::Qword{{uint32_t(ee::dmaTag(ee::DMA_CNT, 2, 0, true)), 0, 0, 0}});
  addFog(irq, 1);
  irq.add(dmaTagQword(ee::DMA_END, 2));
  addFog(irq, 99);
  // The same register order as startChain, written out here because startChain has no way to set
  // TIE.
  writeChannel(ee::DMA_GIF, ee::Dn_QWC, 0);
  writeChannel(ee::DMA_GIF, ee::Dn_TADR, irq.addr());
  writeChannel(ee::DMA_GIF, ee::Dn_CHCR, ee::CHCR_STR | ee::CHCR_MOD_CHAIN | ee::CHCR_DIR | ee::CHCR_TIE);
  ASSERT_EQ(log.writes.size(), 1u);
  EXPECT_FALSE(readChannel(ee::DMA_GIF, ee::Dn_CHCR) & ee::CHCR_STR);
}

// One broken chain and the text it must produce. Mode bits in chcrExtra replace chain mode, and
// message needs to be only a part of the output.
struct ChainFault {
  const char *name;
  int channel;
  uint32_t chcrExtra;
  // Builds the chain in p; returns TADR.
  uint32_t (*build)(Packet &p);
  const char *message;
};

const ChainFault kChainFaults[] = {
    {"tag outside memory", ee::DMA_VIF1, ee::CHCR_TTE, [](Packet &) { return 0x50000000u; },
     "DMA channel 1 (VIF1): address 50000000 + 1 quadwords is outside main memory"},
    {"scratchpad address without its bit", ee::DMA_GIF, 0, [](Packet &) { return 0x70000000u; },
     "DMA channel 2 (GIF): address 70000000 + 1 quadwords is outside main memory"},
    {"REF data running past the end of memory", ee::DMA_GIF, 0,
     [](Packet &p) {
       // Only 0x40 bytes, or 4 quadwords, remain before the end of memory, and the tag asks for 8.
       p.add(dmaTagQword(ee::DMA_REF, 8, ee::kMainMemorySize - 0x40));
       return p.addr();
     },
     "address 0fffffc0 + 8 quadwords is outside main memory"},
    {"CALL three deep", ee::DMA_VIF1, ee::CHCR_TTE,
     [](Packet &p) {
       // Each CALL carries no data and points to the next quadword, so the third one needs a third
       // return address and the END is not reached.
       for (int i = 0; i < 3; ++i) p.add(dmaTagQword(ee::DMA_CALL, 0, p.addr(i + 1)));
       p.add(dmaTagQword(ee::DMA_END, 0));
       return p.addr();
     },
     "CALL nested deeper than two"},
    {"NEXT that loops", ee::DMA_GIF, 0,
     [](Packet &p) {
       // The tag points to itself and moves no data, so only the runaway check can end this chain.
       p.add(dmaTagQword(ee::DMA_NEXT, 0, p.addr()));
       return p.addr();
     },
     "DMA channel 2 (GIF): runaway chain"},
    {"CALL on the to-scratchpad channel", ee::DMA_TO_SPR, 0,
     [](Packet &p) {
       // The address in the message is the tag's low word: CALL is id 5 in bits 28 to 30, with a
       // count of 0.
       p.add(dmaTagQword(ee::DMA_CALL, 0, p.addr(1)));
       p.add(dmaTagQword(ee::DMA_END, 0));
       return p.addr();
     },
     "DMA channel 9 (toSPR): tag 50000000"},
    {"tag inside a VIF code's data", ee::DMA_VIF1, ee::CHCR_TTE,
     [](Packet &p) {
       // The unpack wants two V4-32 vectors, 8 words, but the tag brings only 4, so the next tag
       // arrives while the VIF still waits for data.
       p.add(dmaTagQword(ee::DMA_CNT, 1, 0, 0, ee::vifUnpack(ee::UNPACK_V4_32, 2, 0)));
       p.add(1, 2, 3, 4);
       p.add(dmaTagQword(ee::DMA_END, 1));
       p.add(5, 6, 7, 8);
       return p.addr();
     },
     "VIF1: DMA tag inside the data of VIF code 6c020000"},
    {"interleave mode", ee::DMA_FROM_SPR, ee::CHCR_MOD_INTERLEAVE, [](Packet &p) { return p.addr(); },
     "interleave mode is not supported"},
};

class DmaChainFaultTest : public DmaTest, public ::testing::WithParamInterface<ChainFault> {};

TEST_P(DmaChainFaultTest, StopsWithAMessageNamingTheChannel) {
  const ChainFault &f = GetParam();
  Packet p;
  const uint32_t tadr = f.build(p);
  // Zero masks no errors, so the VIF case reports its mismatch instead of running on.
  ee::vif1().writeReg(ee::VIFn_ERR, 0);
  // Capture has to begin before the CHCR write, since the message is printed during it.
  testing::internal::CaptureStdout();
  writeChannel(f.channel, ee::Dn_QWC, 0);
  writeChannel(f.channel, ee::Dn_TADR, tadr);
  // Chain mode is left out when the case brings its own mode, because OR-ing the two would merge
  // their bits into another mode value.
  const uint32_t mode = f.chcrExtra & ee::CHCR_MOD_MASK ? 0 : ee::CHCR_MOD_CHAIN;
  writeChannel(f.channel, ee::Dn_CHCR, ee::CHCR_STR | ee::CHCR_DIR | mode | f.chcrExtra);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(f.message), std::string::npos) << out;
  EXPECT_NE(out.find("transfer stopped"), std::string::npos) << out;
  EXPECT_FALSE(readChannel(f.channel, ee::Dn_CHCR) & ee::CHCR_STR);
  EXPECT_TRUE(ee::hwRead32(ee::D_STAT) & ee::D_STAT_BEIS);
}

INSTANTIATE_TEST_SUITE_P(Chains, DmaChainFaultTest, ::testing::ValuesIn(kChainFaults),
                         [](const auto &info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores: "CALL three
                           // deep" becomes "CALL_three_deep".
                           for (char &c : n)
                             if (!isalnum(uint8_t(c))) c = '_';
                           return n;
                         });

TEST_F(DmaTest, ScratchpadAddressesWrapInsideTheScratchpad) {
  uint8_t *spr = ee::scratchpad();
  // To scratchpad: a chain of 4 quadwords written at offset 0x3FE0 ends up at 0x3FE0, 0x3FF0, 0, 0x10.
  Packet to;
  to.add(dmaTagQword(ee::DMA_CNT, 3));
  for (uint32_t i = 1; i <= 3; ++i) to.add(i, i, i, i);
  to.add(dmaTagQword(ee::DMA_END, 1));
  to.add(4, 4, 4, 4);
  // Two quadwords fit from 0x3FE0 up to the end at 0x4000, so the third wraps to 0. The chain runs
  // without tag transfer, so its tags take no room among the data.
  writeChannel(ee::DMA_TO_SPR, ee::Dn_SADR, 0x3FE0);
  startChain(ee::DMA_TO_SPR, to.addr(), false);
  const uint32_t offsets[] = {0x3FE0, 0x3FF0, 0x0000, 0x0010};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(spr[offsets[i]], i + 1) << i;

  // From scratchpad to main memory, starting at the last quadword.
  Packet back(2);
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_MADR, back.addr());
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_SADR, 0x3FF0);
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_QWC, 2);
  writeChannel(ee::DMA_FROM_SPR, ee::Dn_CHCR, ee::CHCR_STR);
  // Relies on the transfer above: 0x3FF0 holds its second quadword, and the wrap to offset 0 finds
  // its third.
  EXPECT_EQ(back[0].w[0], 2u);
  EXPECT_EQ(back[1].w[0], 3u);

  // A REF with the scratchpad bit reads the packet from there.
  Packet gif;
  const ee::Qword tag = adTag(1);
  std::memcpy(spr + 0x100, &tag, 16);
  const ee::Qword w = gs::makeAd(0x3D, 0x123456);
  std::memcpy(spr + 0x110, &w, 16);
  // The scratchpad is marked by this bit plus an offset; its console address 0x70000000 is
  // refused, as the fault table shows.
  gif.add(dmaTagQword(ee::DMA_REF, 2, ee::kDmaSprBit | 0x100));
  gif.add(dmaTagQword(ee::DMA_END, 0));
  GsLog log;
  startChain(ee::DMA_GIF, gif.addr(), false);
  ASSERT_EQ(log.writes.size(), 1u);
  EXPECT_EQ(log.writes[0].second, 0x123456u);
}

TEST_F(DmaTest, MaskedPath3LetsOnePacketThroughEachTimeVif1OpensIt) {
  Packet gif;
  for (uint32_t k = 0; k < 3; ++k) {
    // Each tag carries a whole GIF packet, closed by the end-of-packet flag that adTag sets by
    // default. The mask takes effect between packets, so one opening lets exactly one of these
    // through.
    gif.add(dmaTagQword(ee::DMA_CNT, 2));
    gif.add(adTag(1));
    gif.add(gs::makeAd(0x3D, k));
  }
  gif.add(dmaTagQword(ee::DMA_END, 0));
  GsLog log;
  gs::gifSetMaskPath3(true);
  startChain(ee::DMA_GIF, gif.addr(), false);
  EXPECT_TRUE(log.writes.empty());
  EXPECT_TRUE(readChannel(ee::DMA_GIF, ee::Dn_CHCR) & ee::CHCR_STR);

  // A sync point: PATH3 opened and masked again.
  Packet sync;
  // Both codes ride in the END tag: the first opens PATH3 and the second masks it again.
  sync.add(dmaTagQword(ee::DMA_END, 0, 0, vifCode(ee::VIF_MSKPATH3), vifCode(ee::VIF_MSKPATH3, 0, 0x8000)));
  startChain(ee::DMA_VIF1, sync.addr(), true);
  ASSERT_EQ(log.writes.size(), 1u);
  EXPECT_TRUE(readChannel(ee::DMA_GIF, ee::Dn_CHCR) & ee::CHCR_STR);

  // A half that ends with PATH3 open lets the rest through.
  Packet end;
  end.add(dmaTagQword(ee::DMA_END, 0, 0, 0, vifCode(ee::VIF_MSKPATH3)));
  startChain(ee::DMA_VIF1, end.addr(), true);
  ASSERT_EQ(log.writes.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(log.writes[k].second, k);
  EXPECT_FALSE(readChannel(ee::DMA_GIF, ee::Dn_CHCR) & ee::CHCR_STR);
}

TEST_F(DmaTest, CompletionConditionFollowsTheSelectedChannels) {
  Packet p;
  p.add(dmaTagQword(ee::DMA_END, 0));
  ee::hwWrite32(ee::D_PCR, 1u << ee::DMA_GIF);
  // Writing a 1 clears the channel's completion bit, so the condition starts out false for the one
  // channel selected in D_PCR.
  ee::hwWrite32(ee::D_STAT, 1u << ee::DMA_GIF);
  EXPECT_FALSE(ee::cpCond0());
  startChain(ee::DMA_GIF, p.addr(), false);
  EXPECT_TRUE(ee::cpCond0());

  // A channel held busy by the fault file reads as running for that many polls.
  host::faults().loadText("dma busy 2 3\n");
  startChain(ee::DMA_GIF, p.addr(), false);
  // Each poll uses up one of the three busy readings set for channel 2, so the fourth call is the
  // first to see it finished.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(ee::cpCond0()) << i;
  EXPECT_TRUE(ee::cpCond0());
}

// Each channel's registers sit in the first 0x100 bytes of its block: TADR and MADR written there read
// back from that channel alone; the rest of a block, the gaps between blocks and the addresses just
// outside the channels' range read 0 and change nothing.
TEST_F(DmaTest, ChannelRegistersAreFoundByTheirBlock) {
  // All channels are written before one is read back, each with its own values (channel 1 gets
  // 0x2000 and 0x40), so a write that lands in the wrong block shows up.
  for (int c = 0; c < ee::kDmaChannels; ++c) {
    ee::hwWrite32(ee::kDmaChannelBase[c] + ee::Dn_TADR, 0x1000u * uint32_t(c + 1));
    ee::hwWrite32(ee::kDmaChannelBase[c] + ee::Dn_MADR, 0x20u * uint32_t(c + 1));
  }
  for (int c = 0; c < ee::kDmaChannels; ++c) {
    SCOPED_TRACE(c);
    const uint32_t base = ee::kDmaChannelBase[c];
    EXPECT_EQ(ee::hwRead32(base + ee::Dn_TADR), 0x1000u * uint32_t(c + 1));
    EXPECT_EQ(ee::hwRead32(base + ee::Dn_MADR), 0x20u * uint32_t(c + 1));
    for (uint32_t off : {0x100u, 0x110u, 0x200u, 0x3F0u}) {
      ee::hwWrite32(base + off, 0xFFFFFFF0u);
      EXPECT_EQ(ee::hwRead32(base + off), 0u) << std::hex << off;
    }
  }
  for (uint32_t addr : {0x10008000u - 0x10, 0x1000B800u, 0x1000BC00u, 0x1000CC00u, 0x1000D800u, 0x1000DC10u})
    EXPECT_EQ(ee::hwRead32(addr), 0u) << std::hex << addr;
  // Read again after the stray accesses, to show that none of them changed a real register.
  for (int c = 0; c < ee::kDmaChannels; ++c) {
    EXPECT_EQ(ee::hwRead32(ee::kDmaChannelBase[c] + ee::Dn_TADR), 0x1000u * uint32_t(c + 1)) << c;
    EXPECT_EQ(ee::hwRead32(ee::kDmaChannelBase[c] + ee::Dn_MADR), 0x20u * uint32_t(c + 1)) << c;
  }
}

}  // namespace
