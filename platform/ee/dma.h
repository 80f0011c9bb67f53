// The main processor's DMA controller: channels 0 (VIF0), 1 (VIF1), 2 (GIF), 8 (from scratchpad)
// and 9 (to scratchpad), their register blocks, the controller registers and the memory FIFO ring.
//
// Registers are reached through ee::hwRead32 / ee::hwWrite32 at their console addresses. A transfer
// runs, start to finish, when its channel's CHCR is written with STR set; STR reads as clear and the
// channel's D_STAT bit as set when it has ended. Two things can hold a started channel part-way:
//  - the memory FIFO: while D_CTRL.MFD names VIF1 or the GIF, that channel's chain reads its tags and
//    their following data from the ring RBOR/RBSR and waits whenever it has caught up with the
//    from-scratchpad channel, which writes into the ring (and waits while the ring is full);
//  - PATH3 masking: the GIF channel waits at a GIF packet boundary while VIF1's MSKPATH3 is set. Each
//    time VIF1 opens PATH3 one waiting packet goes through; whatever still waits when VIF1's transfer
//    returns with PATH3 open goes through then.
// A transfer that would read or write outside main memory or the scratchpad, meets a tag it cannot
// follow, or runs through more than a million tags without an end stops with a message naming the
// channel; the channel then reads as ended and D_STAT.BEIS is set.
//
// With a trace, each start and each end of a transfer is one line ("DMA <channel> start ...", "end").
//
// Faults ("dma" area of the fault file):
//   dma busy <channel> <polls>   after each start, the channel still reads as running (CHCR.STR set,
//                                its D_STAT bit clear) for that many reads.
#pragma once
#include <cstdint>

#include "platform/ee/types.h"

namespace ee {

enum DmaChannelId : int { DMA_VIF0 = 0, DMA_VIF1 = 1, DMA_GIF = 2, DMA_FROM_SPR = 8, DMA_TO_SPR = 9 };
constexpr int kDmaChannels = 10;

// Register blocks in channel order, and the registers' offsets inside a block.
inline constexpr uint32_t kDmaChannelBase[kDmaChannels] = {0x10008000, 0x10009000, 0x1000A000, 0x1000B000,
                                                    0x1000B400, 0x1000C000, 0x1000C400, 0x1000C800,
                                                    0x1000D000, 0x1000D400};
inline constexpr uint32_t Dn_CHCR = 0x00;
inline constexpr uint32_t Dn_MADR = 0x10;
inline constexpr uint32_t Dn_QWC = 0x20;
inline constexpr uint32_t Dn_TADR = 0x30;
inline constexpr uint32_t Dn_ASR0 = 0x40;
inline constexpr uint32_t Dn_ASR1 = 0x50;
inline constexpr uint32_t Dn_SADR = 0x80;

// Controller registers.
inline constexpr uint32_t D_CTRL = 0x1000E000;
inline constexpr uint32_t D_STAT = 0x1000E010;
inline constexpr uint32_t D_PCR = 0x1000E020;
inline constexpr uint32_t D_SQWC = 0x1000E030;
inline constexpr uint32_t D_RBSR = 0x1000E040;
inline constexpr uint32_t D_RBOR = 0x1000E050;
inline constexpr uint32_t D_STADR = 0x1000E060;

// CHCR fields. TAG (bits 16-31) holds the upper half of the last tag's first word.
inline constexpr uint32_t CHCR_DIR = 1u << 0;  // 1: from memory towards the peripheral
inline constexpr uint32_t CHCR_MOD_MASK = 3u << 2;
inline constexpr uint32_t CHCR_MOD_CHAIN = 1u << 2;
inline constexpr uint32_t CHCR_MOD_INTERLEAVE = 2u << 2;
inline constexpr uint32_t CHCR_ASP_SHIFT = 4;  // call-stack depth, 0 to 2
inline constexpr uint32_t CHCR_ASP_MASK = 3u << 4;
inline constexpr uint32_t CHCR_TTE = 1u << 6;  // tag transfer: a tag's upper 64 bits go to the VIF before its data
inline constexpr uint32_t CHCR_TIE = 1u << 7;  // a tag with IRQ set ends the transfer after its data
inline constexpr uint32_t CHCR_STR = 1u << 8;

// D_CTRL fields.
inline constexpr uint32_t D_CTRL_DMAE = 1u << 0;
inline constexpr uint32_t D_CTRL_MFD_MASK = 3u << 2;
inline constexpr uint32_t D_CTRL_MFD_VIF1 = 2u << 2;
inline constexpr uint32_t D_CTRL_MFD_GIF = 3u << 2;

// D_STAT: bits 0-9 one per channel (set when its transfer ends, cleared by writing 1), bits 16-25
// their interrupt masks (toggled by writing 1).
inline constexpr uint32_t D_STAT_SIS = 1u << 13;   // stall
inline constexpr uint32_t D_STAT_MEIS = 1u << 14;  // the memory FIFO's reader found the ring empty
inline constexpr uint32_t D_STAT_BEIS = 1u << 15;  // a transfer stopped on a bad address, tag or chain

// Source-chain tag: QWC bits 0-15, ID bits 28-30, IRQ bit 31, ADDR bits 32-62, SPR bit 63.
enum DmaTagId : uint32_t {
  DMA_REFE = 0,  // data at ADDR, then the chain ends
  DMA_CNT = 1,   // data follows the tag; the next tag follows the data
  DMA_NEXT = 2,  // data follows the tag; the next tag is at ADDR
  DMA_REF = 3,   // data at ADDR; the next tag follows this one
  DMA_REFS = 4,  // REF with stall control
  DMA_CALL = 5,  // data follows; the address after it is pushed (two deep) and the chain goes to ADDR
  DMA_RET = 6,   // data follows; the chain returns to the pushed address, or ends when none is left
  DMA_END = 7,   // data follows, then the chain ends
};

// Bit 31 of MADR, TADR and a tag's address word: the address is in the scratchpad (offset in bits 4-13).
constexpr uint32_t kDmaSprBit = 0x80000000u;

constexpr uint64_t dmaTag(DmaTagId id, uint32_t qwc, uint32_t addr = 0, bool irq = false) {
  return uint64_t(qwc & 0xFFFF) | (uint64_t(id) << 28) | (uint64_t(irq) << 31) | (uint64_t(addr) << 32);
}
// A tag quadword; with tag transfer its upper half carries two VIF codes.
constexpr Qword dmaTagQword(DmaTagId id, uint32_t qwc, uint32_t addr = 0, uint32_t vifCode0 = 0,
                            uint32_t vifCode1 = 0) {
  const uint64_t t = dmaTag(id, qwc, addr);
  return Qword{{uint32_t(t), uint32_t(t >> 32), vifCode0, vifCode1}};
}

// The processor's DMA-completion condition (what a coprocessor-0 branch tests): true when every
// channel selected in D_PCR bits 0-9 has its D_STAT bit set.
bool cpCond0();

// The power-on state: every channel idle with clear registers, D_CTRL = DMAE, the rest 0.
void dmacReset();

// For VIF1: PATH3 has just been opened (MSKPATH3 with the mask off).
void dmacPath3Opened();

}  // namespace ee
