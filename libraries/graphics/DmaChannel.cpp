/*
 * Drives the console's DMA channels by their registers: plain and chained sends, copies to and
 * from the scratchpad, and a ring in main memory (MFIFO) that one channel fills while another
 * drains it. Starting a transfer returns at once, and sync() is the wait for its end, so callers
 * pair the two. For the ring, drainMFIFO sets the bounds and starts the reader, sourceMFIFO then
 * adds blocks as room appears, and drainMFIFODone switches the ring off. When a wait lasts too
 * long, dumpState prints the registers and the memory around them.
 */
#include "libraries/graphics/DmaChannel.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/gifregs.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"
#include "platform/host/settings.h"

namespace {

// Counts of polls, not times. When its count runs out sync() reports and goes on waiting, while
// sourceMFIFO ends the program.
constexpr int kSyncPolls = 20000000;
constexpr int kMfifoFullPolls = 3000000;

constexpr uint32_t kChcrNormal = ee::CHCR_STR;                                           // 0x100
constexpr uint32_t kChcrSend = ee::CHCR_STR | ee::CHCR_DIR;                              // 0x101
constexpr uint32_t kChcrChain = ee::CHCR_STR | ee::CHCR_MOD_CHAIN | ee::CHCR_DIR;        // 0x105
constexpr uint32_t kChcrChainTag = kChcrChain | ee::CHCR_TTE;                            // 0x145
constexpr uint32_t kPcrVif1 = 1u << ee::DMA_VIF1;  // arms channel 1's completion condition
constexpr uint32_t kPhysMask = 0x0FFFFFF0u;
constexpr uint32_t kMemMask = 0x7FFFFFF0u;
constexpr uint32_t kSprOffsetMask = 0x3FF0u;

// The address the hardware is given for a buffer: a scratchpad address (top nibble 7) with bit 31
// set, anything else as its physical main-memory address.
uint32_t hardwareAddr(const void *p) {
  const uint32_t a = ee::consoleAddr(p);
  // 0x70001230 becomes 0xF0001230, while the uncached 0x20123450 becomes 0x00123450. The low four
  // bits go because DMA addresses whole quadwords.
  if ((a >> 28) == 7) return (a | ee::kDmaSprBit) & ~0xFu;
  return a & kPhysMask;
}

uint32_t sprOffset(const void *p) { return ee::consoleAddr(p) & kSprOffsetMask; }

void printLines(uint32_t addr, const uint32_t *w, int qwc) {
  for (int i = 0; i < qwc; ++i, w += 4)
    scePrintf("%08x: %08x %08x %08x %08x\n", addr + 16 * i, w[0], w[1], w[2], w[3]);
}

// Memory at a console address, for the dumps. A dump looks around an address, into whatever lies
// there, so main memory is read through its uncached alias (which the sanitizer build leaves
// unpoisoned); a quadword outside memory prints as such.
uint32_t unpoisoned(uint32_t addr) {
  return addr < ee::kScratchpadAddr ? ee::physicalAddr(addr) | ee::kUncachedAlias : addr;
}

void printConsoleMemory(uint32_t addr, int qwc) {
  for (int i = 0; i < qwc; ++i, addr += 16) {
    // Clearing bit 31 turns the DMA form of a scratchpad address, 0xF0001230, back into
    // 0x70001230. A dump that starts before address 0 wraps, 0 - 32 giving 0x7FFFFFE0, and meets
    // the same range check as the rest.
    addr &= kMemMask;
    const uint32_t seen = unpoisoned(addr);
    if (ee::validConsoleRange(seen, 16))
      printLines(addr, ee::hostPtrAs<uint32_t>(seen, 4), 1);
    else
      scePrintf("%08x: not in memory\n", addr);
  }
}

uint32_t gifChannelReg(uint32_t offset) { return ee::hwRead32(IeDmaChannel::s_dmaChannel[ee::DMA_GIF] + offset); }

}  // namespace

// Reads without a range check, unlike printConsoleMemory, so the caller answers for 16 x qwc
// readable bytes. The printed addresses are the low 32 bits of the pointer.
void printMemory(void *addr, int qwc) {
  printLines(uint32_t(reinterpret_cast<uintptr_t>(addr)), static_cast<const uint32_t *>(addr), qwc);
}

IeDmaChannel::IeDmaChannel(int channel) { bind(channel); }

void IeDmaChannel::bind(int channel) {
  // The number indexes the table of register addresses, so a bad one has to stop here.
  if (channel < 0 || channel > 9) {
    scePrintf("DMA channel %d does not exist\n", channel);
    std::abort();
  }
  m_channel = channel;
  m_registers = s_dmaChannel[channel];
}

uint32_t IeDmaChannel::reg(uint32_t offset) const { return ee::hwRead32(m_registers + offset); }
void IeDmaChannel::setReg(uint32_t offset, uint32_t value) { ee::hwWrite32(m_registers + offset, value); }

void IeDmaChannel::sync() {
  int budget = kSyncPolls;
  // Counts one poll. At zero it reports, dumps and refills the budget, so a stuck channel is
  // reported repeatedly but sync() does not give up.
  auto lost = [&] {
    if (--budget) return;
    scePrintf("DMA channel %d sync lost!\n", m_channel);
    dumpState(7);
    budget = kSyncPolls;
  };
  if (m_channel == ee::DMA_VIF1 && (ee::hwRead32(ee::D_PCR) & kPcrVif1)) {
    // The completion condition, armed by the send. Its wait reports a lost sync as the register
    // poll does, rather than hanging silently.
    while (!ee::cpCond0()) lost();
    // Disarmed, so that a later transfer started without the condition, as drainMFIFO does, is
    // waited for by its STR bit.
    ee::hwWrite32(ee::D_PCR, 0);
    return;
  }
  while (reg(ee::Dn_CHCR) & ee::CHCR_STR) lost();
}

void IeDmaChannel::dumpState(int what) {
  if (m_channel == ee::DMA_VIF1) {
    auto vif1 = [](uint32_t offset) { return ee::hwRead32(ee::VIF1_BASE_ADDR + offset); };
    const uint32_t stat = vif1(ee::VIFn_STAT);
    if (stat & ee::VIF_STAT_ER0) scePrintf("DMAtag mismatch error.\n");
    if (stat & ee::VIF_STAT_ER1) scePrintf("Undefined VIFcode detected.\n");
    if (stat & ee::VIF_STAT_VGW) scePrintf("Waiting for end of GIF transfer.\n");
    scePrintf("VIF1  stat=%08x code=%08x cycl=%04x num=%d mark=%d \n", stat, vif1(ee::VIFn_CODE),
              vif1(ee::VIFn_CYCLE), int(vif1(ee::VIFn_NUM)), int(vif1(ee::VIFn_MARK)));
    // VIF1 is held up by the GIF here, so the GIF channel's state is printed instead of VIF1's
    // own, and the branch returns without looking at what.
    if (stat & ee::VIF_STAT_VGW) {
      const uint32_t tadr = gifChannelReg(ee::Dn_TADR), asr0 = gifChannelReg(ee::Dn_ASR0);
      scePrintf("GIF   chcr=%08x madr=%08x tadr=%08x asr0=%08x qwc=%d\n", gifChannelReg(ee::Dn_CHCR),
                gifChannelReg(ee::Dn_MADR), tadr, asr0, int(gifChannelReg(ee::Dn_QWC)));
      // The tag registers can be read only while the GIF is paused; the write of 0 further down
      // lets it run on.
      ee::hwWrite32(ee::GIF_CTRL, ee::GIF_CTRL_PSE);
      scePrintf("GIF   stat=%08x  tag=%08x %08x %08x %08x\n", ee::hwRead32(ee::GIF_STAT), ee::hwRead32(ee::GIF_TAG0),
                ee::hwRead32(ee::GIF_TAG0 + 0x10), ee::hwRead32(ee::GIF_TAG0 + 0x20), ee::hwRead32(ee::GIF_TAG0 + 0x30));
      scePrintf("GIF   p3cnt=%08x p3tag=%08x\n", ee::hwRead32(ee::GIF_P3CNT), ee::hwRead32(ee::GIF_P3TAG));
      ee::hwWrite32(ee::GIF_CTRL, 0);
      scePrintf("- GIF BUFFERS ------------------------\n");
      scePrintf("- TADR Buffer ------\n");
      printConsoleMemory(tadr - 32, 16);
      scePrintf("- ASR0 Buffer ------\n");
      printConsoleMemory(asr0 - 128, 24);
      // The packet that the tag before TADR referred to.
      const uint32_t prev = (tadr - 16) & kMemMask;
      scePrintf("- GIF Packet -------\n");
      // Word 1 of a DMA tag is its address field. The tag's own place is checked before it is
      // read, since TADR can hold anything after a failure.
      if (ee::validConsoleRange(prev, 16))
        printConsoleMemory(ee::hostPtrAs<uint32_t>(unpoisoned(prev), 4)[1], 24);
      else
        scePrintf("%08x: not in memory\n", prev);
      return;
    }
  } else if (m_channel == ee::DMA_GIF) {
    ee::hwWrite32(ee::GIF_CTRL, ee::GIF_CTRL_PSE);
    scePrintf("GIF   stat=%08x  tag %08x %08x %08x %08x\n", ee::hwRead32(ee::GIF_STAT), ee::hwRead32(ee::GIF_TAG0),
              ee::hwRead32(ee::GIF_TAG0 + 0x10), ee::hwRead32(ee::GIF_TAG0 + 0x20), ee::hwRead32(ee::GIF_TAG0 + 0x30));
    ee::hwWrite32(ee::GIF_CTRL, 0);
  }
  scePrintf("chcr=%08x madr=%08x tadr=%08x asr0=%08x qwc=%d\n", reg(ee::Dn_CHCR), reg(ee::Dn_MADR), reg(ee::Dn_TADR),
            reg(ee::Dn_ASR0), int(reg(ee::Dn_QWC)));
  // The buffers around the channel's addresses, by the bits of what.
  static const struct {
    int bit;
    const char *title;
    uint32_t offset;
    // Bytes printed ahead of the address, to show what the channel has already passed.
    uint32_t before;
    int qwc;
  } kBuffers[] = {{1, "- TADR Buffer ------\n", ee::Dn_TADR, 32, 16},
                  {2, "- MADR Buffer ------\n", ee::Dn_MADR, 32, 16},
                  {4, "- ASR0 Buffer ------\n", ee::Dn_ASR0, 128, 24},
                  {8, "- ASR1 Buffer ------\n", ee::Dn_ASR1, 128, 24}};
  for (const auto &b : kBuffers) {
    // sync() passes 7 for the TADR, MADR and ASR0 buffers; sourceMFIFO passes 2 for MADR alone.
    if (!(what & b.bit)) continue;
    scePrintf("%s", b.title);
    printConsoleMemory(reg(b.offset) - b.before, b.qwc);
  }
}

IeDmaDrain::IeDmaDrain(Channel channel) : IeDmaChannel(channel) {}

// The callers set the addresses first, since the STR bit in CHCR sets the transfer going. Writing
// a 1 to D_STAT clears the channel's old completion bit; left set, it would make sync() take the
// previous transfer's end for this one's.
void IeDmaDrain::start(uint32_t chcr) {
  // Without pictures the GIF takes its data unread (texture uploads, direct drawing): none is sent.
  if (m_channel == ee::DMA_GIF && !host::settings().pictures) return;
  if (m_channel == ee::DMA_VIF1) ee::hwWrite32(ee::D_PCR, kPcrVif1);
  ee::hwWrite32(ee::D_STAT, 1u << m_channel);
  setReg(ee::Dn_CHCR, chcr);
}

void IeDmaDrain::send(void *data, int qwc) {
  // Only a cached main-memory address, top nibble 0, needs its data written back; uncached and
  // scratchpad writes do not sit in the cache.
  if ((ee::consoleAddr(data) >> 28) == 0) FlushCache(0);
  setReg(ee::Dn_MADR, hardwareAddr(data));
  setReg(ee::Dn_QWC, uint32_t(qwc));
  start(kChcrSend);
}

// QWC has to be 0, or the channel would first move that many quadwords from MADR before reading a
// tag. Nothing is flushed here, so a chain written through the cache must be written back by the
// caller. TTE sends the upper half of each tag along with the data.
void IeDmaDrain::sendChain(void *tag) {
  setReg(ee::Dn_QWC, 0);
  setReg(ee::Dn_TADR, hardwareAddr(tag));
  start(kChcrChainTag);
}

// For data in which the tags must not appear: the same start without TTE.
void IeDmaDrain::sendChainNoTag(void *tag) {
  setReg(ee::Dn_QWC, 0);
  setReg(ee::Dn_TADR, hardwareAddr(tag));
  start(kChcrChain);
}

void *IeDmaDrain::drainMFIFO(void *ring, int qwc) {
  uint32_t mfd;
  if (m_channel == ee::DMA_VIF1)
    mfd = ee::D_CTRL_MFD_VIF1;
  else if (m_channel == ee::DMA_GIF)
    mfd = ee::D_CTRL_MFD_GIF;
  else
    return nullptr;
  // The ring is the largest power of two of quadwords that fits in qwc.
  const uint32_t n = uint32_t(qwc);
  // The highest set bit of the count: 1000 has bit 9, so the ring is 512 quadwords, 8192 bytes,
  // and the mask is 0x1FF0.
  int k = -1;
  for (int b = n > 0xFFFF ? 31 : 15; b >= 0 && k < 0; --b)
    if (n & (1u << b)) k = b;
  // Zero has no set bit, and a negative count shows up as bit 31; both are refused.
  if (k < 0 || qwc < 0) return nullptr;
  const uint64_t ringBytes = uint64_t(16) << k;
  const uint32_t mask = uint32_t(ringBytes - 16);
  const uint32_t addr = ee::consoleAddr(ring);
  // The hardware wraps by masking the address, so the base must be a multiple of the ring's size.
  if ((addr & mask) || !ee::validConsoleRange(addr, ringBytes)) return nullptr;

  ee::hwWrite32(ee::D_CTRL, ee::hwRead32(ee::D_CTRL) | mfd);
  ee::hwWrite32(ee::D_RBOR, addr & kMemMask);
  ee::hwWrite32(ee::D_RBSR, mask);
  // Writer and reader start at the same address, which means an empty ring, so the drain waits
  // until sourceMFIFO supplies data.
  ee::hwWrite32(s_dmaChannel[ee::DMA_FROM_SPR] + ee::Dn_MADR, addr & kMemMask);
  setReg(ee::Dn_QWC, 0);
  setReg(ee::Dn_MADR, 0);
  setReg(ee::Dn_TADR, addr & kMemMask);
  ee::hwWrite32(ee::D_STAT, 1u << m_channel);
  setReg(ee::Dn_CHCR, kChcrChainTag);
  return ring;
}

// Clears the whole ring field, whichever channel was draining, and leaves the other D_CTRL bits
// alone.
void IeDmaDrain::drainMFIFODone() { ee::hwWrite32(ee::D_CTRL, ee::hwRead32(ee::D_CTRL) & ~ee::D_CTRL_MFD_MASK); }

IeDmaScratchPad::IeDmaScratchPad() : IeDmaChannel(ee::DMA_FROM_SPR) {}

void IeDmaScratchPad::receive(void *dst, void *spr, int qwc) {
  // One object serves both scratchpad directions, so each call binds the channel it needs; sync()
  // then waits for the one bound last.
  bind(ee::DMA_FROM_SPR);
  setReg(ee::Dn_MADR, ee::consoleAddr(dst) & kMemMask);
  setReg(ee::Dn_SADR, sprOffset(spr));
  setReg(ee::Dn_QWC, uint32_t(qwc));
  setReg(ee::Dn_CHCR, kChcrNormal);
}

void IeDmaScratchPad::sendChain(void *sprDst, void *tag) {
  bind(ee::DMA_TO_SPR);
  setReg(ee::Dn_QWC, 0);
  setReg(ee::Dn_TADR, ee::consoleAddr(tag) & kMemMask);
  setReg(ee::Dn_SADR, sprOffset(sprDst));
  setReg(ee::Dn_CHCR, kChcrChain);
}

bool IeDmaScratchPad::isMFIFOFull(IeDmaDrain &drain) {
  const uint32_t m = ee::hwRead32(s_dmaChannel[ee::DMA_FROM_SPR] + ee::Dn_MADR);
  const uint32_t q = ee::hwRead32(s_dmaChannel[ee::DMA_FROM_SPR] + ee::Dn_QWC);
  const uint32_t t = ee::hwRead32(s_dmaChannel[drain.channel()] + ee::Dn_TADR);
  // Equal addresses mean empty. For that reason a block that would end exactly on the reader
  // counts as full below: afterwards the two cases would look alike.
  if (m == t) return false;
  if (m < t) return m + 16 * q >= t;
  // The writer is ahead, so it has to wrap before it meets the reader, one ring size further on.
  // In a ring of 0x2000 with the writer at 0x1800 and the reader at 0x400, the limit is 0x2400:
  // 0x80 quadwords end at 0x2000 and fit, 0xC0 end at 0x2400 and do not.
  return m + 16 * q >= t + ((ee::hwRead32(ee::D_RBSR) + 16) & ~0xFu);
}

void IeDmaScratchPad::sourceMFIFO(IeDmaDrain &drain, void *spr, int qwc) {
  bind(ee::DMA_FROM_SPR);
  // Set before the wait, because isMFIFOFull reads QWC to see whether this block fits. MADR is not
  // written: it stands where the last copy ended, beginning at the base from drainMFIFO. An
  // earlier copy must therefore have finished before this call.
  setReg(ee::Dn_QWC, uint32_t(qwc));
  setReg(ee::Dn_SADR, sprOffset(spr));
  for (int polls = 0; isMFIFOFull(drain);) {
    if (++polls <= kMfifoFullPolls) continue;
    scePrintf("DMA channel %d MFIFO full!\n", m_channel);
    dumpState(2);
    drain.dumpState(2);
    const uint32_t tadr = ee::hwRead32(s_dmaChannel[drain.channel()] + ee::Dn_TADR);
    scePrintf("- MFIFO Buffer (%08x) ------\n", tadr);
    printConsoleMemory(tadr - 64, 20);
    const uint32_t half = ee::consoleAddr(spr);
    scePrintf("- Scratch Pad  (%08x) ------\n", half);
    printConsoleMemory(half, 16);
    // Flipping bit 13 gives the same place in the other 8 KB half of the 16 KB scratchpad.
    scePrintf("- Scratch Pad  (%08x) ------\n", half ^ 0x2000);
    printConsoleMemory(half ^ 0x2000, 16);
    // A stuck ring is a failure: the program ends with a non-zero status.
    std::exit(1);
  }
  ee::hwWrite32(ee::D_STAT, 1u << ee::DMA_FROM_SPR);
  setReg(ee::Dn_CHCR, kChcrNormal);
}
