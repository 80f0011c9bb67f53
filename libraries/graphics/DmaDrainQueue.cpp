#include "libraries/graphics/DmaDrainQueue.h"

#include <cstdlib>

#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"

namespace {

constexpr qwordU kPacketTag = ee::dmaTagQword(ee::DMA_CNT, 0);
// Closes a chain; on a VIF channel its second code opens PATH3 again.
constexpr qwordU kEndTag = ee::dmaTagQword(ee::DMA_END, 0, 0, 0, ee::vifCode(ee::VIF_MSKPATH3));

}  // namespace

IeDmaDrainQueue::IeDmaDrainQueue(IeDmaDrain::Channel channel, unsigned int size, void *buffer)
    : IeDmaDrain(channel), m_mode(DmaModeNormal), m_openPacket(nullptr), m_size(size), m_count(0), m_current(0),
      m_ownsBuffer(buffer == nullptr) {
  if (!buffer) {
    // Taken 128-byte aligned and used through the uncached alias, so DMA sees every write.
    uint8_t *cached = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(size) * 2 * sizeof(qwordU)));
    buffer = cached + ee::kUncachedAlias;
  }
  m_half[0] = static_cast<qwordU *>(buffer);
  m_half[1] = m_half[0] + size;
  m_write = m_half[0];
}

IeDmaDrainQueue::~IeDmaDrainQueue() {
  if (m_ownsBuffer) ee::eeFree(reinterpret_cast<uint8_t *>(m_half[0]) - ee::kUncachedAlias);
}

void IeDmaDrainQueue::packetBegin() {
  if (m_mode != DmaModeChain) return;
  *m_write = kPacketTag;
  m_openPacket = m_write++;
  ++m_count;
}

void IeDmaDrainQueue::packetEnd() {
  if (!m_openPacket) return;
  m_write = m_half[m_current] + m_count;
  m_openPacket->w[0] |= uint32_t(m_write - m_openPacket - 1);
  m_openPacket = nullptr;
}

qwordU *IeDmaDrainQueue::reserve(unsigned int n) {
  const bool chain = m_mode == DmaModeChain;
  if (n + (chain ? 2u : 0u) > m_size) {
    scePrintf("DMA queue: a reservation of %u quadwords does not fit a half of %u\n", n, m_size);
    std::abort();
  }
  // In chain mode a new packet needs its tag too; the END tag's quadword stays free either way.
  const unsigned int tag = chain && !m_openPacket ? 1u : 0u;
  if (m_write + tag + n >= halfEnd()) flush();
  if (!m_openPacket) packetBegin();
  qwordU *p = m_write;
  m_write += n;
  return p;
}

qwordU *IeDmaDrainQueue::insertTag(unsigned long tag) {
  packetEnd();
  const unsigned int room = m_mode == DmaModeChain ? 2u : 1u;  // the tag, and the END tag after it
  if (m_write + room > halfEnd()) flush();
  *m_write++ = qwordU{{uint32_t(tag), uint32_t(tag >> 32), 0, 0}};
  ++m_count;
  return m_write;
}

void IeDmaDrainQueue::flush() {
  if (m_count) {
    kickOffDma(m_half[m_current]);
    m_current ^= 1;
  }
  m_openPacket = nullptr;
  m_count = 0;
  m_write = m_half[m_current];
}

void IeDmaDrainQueue::flushNoDma() {
  if (m_count) {
    m_openPacket = nullptr;
    m_current ^= 1;
  }
  m_count = 0;
  m_write = m_half[m_current];
}

void IeDmaDrainQueue::kickOffDma(qwordU *half) {
  if (m_mode == DmaModeChain) {
    packetEnd();
    *m_write++ = kEndTag;
    ++m_count;
    sync();  // the other half's transfer
    if (m_channel == GIF)
      sendChainNoTag(half);
    else
      sendChain(half);
    return;
  }
  sync();
  send(half, int(m_count));
}
