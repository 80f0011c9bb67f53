// A double-buffered queue of GIF or VIF packets for one drain: the processor fills one half while
// DMA reads the other.
//
// Calling protocol: reserve(n) returns room for n quadwords and moves the write pointer past them,
// but does not count them; the caller adds the quadwords it really wrote to m_count. packetEnd (and
// so flush, kickOffDma and insertTag) puts the write pointer back at the start of the half plus the
// count, dropping what was reserved and not counted. In chain mode every half ends with an END tag,
// for which a quadword is always kept free; a reservation never exceeds the half (less two
// quadwords in chain mode: the packet's tag and the END tag).
#pragma once
#include "libraries/graphics/DmaChannel.h"

class IeDmaDrainQueue : public IeDmaDrain {
 public:
  enum DmaMode {
    DmaModeNormal = 0,  // a half goes as one plain transfer
    DmaModeChain = 1,   // a half is a DMA chain of tagged packets
  };

  // A null buffer makes the queue allocate both halves (2 × size quadwords) itself.
  IeDmaDrainQueue(IeDmaDrain::Channel channel, unsigned int size, void *buffer);
  virtual ~IeDmaDrainQueue();
  IeDmaDrainQueue(const IeDmaDrainQueue &) = delete;
  IeDmaDrainQueue &operator=(const IeDmaDrainQueue &) = delete;

  void setMode(DmaMode mode) { m_mode = mode; }
  void flush();
  void flushNoDma();
  qwordU *reserve(unsigned int n);
  void packetBegin();
  void packetEnd();
  qwordU *insertTag(unsigned long tag);
  virtual void kickOffDma(qwordU *half);

  DmaMode m_mode;
  qwordU *m_half[2];     // the second starts right after the first
  qwordU *m_write;       // next free quadword in the current half
  qwordU *m_openPacket;  // tag of the packet being filled, or null
  unsigned int m_size;   // quadwords a half
  unsigned int m_count;  // quadwords committed in the current half, tags included
  int m_current;         // the half being filled
  int m_ownsBuffer;

 private:
  qwordU *halfEnd() const { return m_half[m_current] + m_size; }
};
