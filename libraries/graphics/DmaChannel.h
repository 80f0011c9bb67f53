// DMA channels of the main processor as the render back end uses them: a channel that can wait for
// its transfer, drains that send towards VIF0, VIF1 and the GIF (plain, chained, and as the reader of
// a memory FIFO ring), and the scratchpad channel pair.
#pragma once
#include <cstdint>

#include "platform/ee/dma.h"
#include "platform/ee/types.h"

// The 128-bit unit of every DMA transfer, buffer and packet.
using qwordU = ee::Qword;

class IeDmaChannel {
 public:
  explicit IeDmaChannel(int channel);

  // Waits until the channel's transfer has ended. A wait that goes on prints "sync lost" with a full
  // state dump every 20,000,000 polls, and keeps waiting.
  void sync();
  // Prints the channel's state; what: 1 TADR, 2 MADR, 4 ASR0, 8 ASR1 buffers.
  void dumpState(int what);

  int channel() const { return m_channel; }

  // Register blocks of channels 0 to 9.
  static constexpr const uint32_t (&s_dmaChannel)[10] = ee::kDmaChannelBase;

 protected:
  uint32_t reg(uint32_t offset) const;
  void setReg(uint32_t offset, uint32_t value);
  void bind(int channel);

  int m_channel;
  uint32_t m_registers;  // console address of the channel's register block
};

class IeDmaDrain : public IeDmaChannel {
 public:
  enum Channel { VIF0 = 0, VIF1 = 1, GIF = 2 };

  explicit IeDmaDrain(Channel channel);

  void send(void *data, int qwc);   // one plain transfer
  void sendChain(void *tag);        // source chain; each tag's upper half goes to the VIF
  void sendChainNoTag(void *tag);   // source chain without tag transfer (the GIF)
  // Makes this drain the reader of the memory FIFO ring; the ring address, or null when refused.
  void *drainMFIFO(void *ring, int qwc);
  void drainMFIFODone();

 private:
  void start(uint32_t chcr);
};

class IeDmaScratchPad : public IeDmaChannel {
 public:
  IeDmaScratchPad();

  // Scratchpad to main memory.
  void receive(void *dst, void *spr, int qwc);
  // A DMA chain from main memory into the scratchpad.
  void sendChain(void *sprDst, void *tag);
  // Scratchpad into the memory FIFO ring that the drain reads, once there is room. A ring that stays
  // full for 3,000,000 polls ends the program.
  void sourceMFIFO(IeDmaDrain &drain, void *spr, int qwc);
  // True when a feed of the size in the from-scratchpad QWC would overrun the drain.
  bool isMFIFOFull(IeDmaDrain &drain);
};

// Prints qwc quadwords from addr, one line each: "%08x: %08x %08x %08x %08x".
void printMemory(void *addr, int qwc);
