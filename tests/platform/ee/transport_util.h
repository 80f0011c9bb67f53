// Test helpers for the graphics transport: a GS write log and packet buffers in main memory.
#pragma once
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/types.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"
#include "platform/gs/gif.h"
#include "platform/host/faults.h"

namespace transport_test {

// Every GS register write and image quadword while it exists.
struct GsLog : gs::GifObserver {
  std::vector<std::pair<uint8_t, uint64_t>> writes;
  std::vector<ee::Qword> image;
  GsLog() { gs::setGifObserver(this); }
  ~GsLog() override { gs::setGifObserver(nullptr); }
  void gsWrite(uint8_t reg, uint64_t value) override { writes.emplace_back(reg, value); }
  void gsImage(const ee::Qword *q, uint32_t qwc) override { image.insert(image.end(), q, q + qwc); }
};

// DMA, both VIFs, both VUs and the GIF back to their power-on state.
inline void resetTransport() {
  host::faults().clear();
  ee::dmacReset();
  ee::vif0().reset();
  ee::vif1().reset();
  ee::vu0().reset();
  ee::vu1().reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
}

// Quadwords in main memory, appended in order; addr(i) is the console address of quadword i.
class Packet {
 public:
  explicit Packet(size_t capacity = 1024, size_t align = 64)
      : m_q(static_cast<ee::Qword *>(ee::eeMemalign(align, capacity * 16))), m_cap(capacity) {
    std::memset(m_q, 0, capacity * 16);
  }
  ~Packet() { ee::eeFree(m_q); }
  Packet(const Packet &) = delete;
  Packet &operator=(const Packet &) = delete;

  size_t add(const ee::Qword &q) {
    m_q[m_n] = q;
    return m_n++;
  }
  size_t add(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) { return add(ee::Qword{{w0, w1, w2, w3}}); }
  ee::Qword &operator[](size_t i) { return m_q[i]; }
  ee::Qword *data() { return m_q; }
  size_t size() const { return m_n; }
  uint32_t addr(size_t i = 0) const { return ee::consoleAddr(m_q + i); }

 private:
  ee::Qword *m_q;
  size_t m_cap;
  size_t m_n = 0;
};

inline void writeChannel(int channel, uint32_t offset, uint32_t value) {
  ee::hwWrite32(ee::kDmaChannelBase[channel] + offset, value);
}
inline uint32_t readChannel(int channel, uint32_t offset) { return ee::hwRead32(ee::kDmaChannelBase[channel] + offset); }

// Inside a death test: the system's messages go to standard output; send them where the test looks.
inline void messagesToStderr() { dup2(2, 1); }

// Starts a source chain at tag address `tadr` (CHCR chain, from memory, optional tag transfer).
inline void startChain(int channel, uint32_t tadr, bool tagTransfer) {
  writeChannel(channel, ee::Dn_QWC, 0);
  writeChannel(channel, ee::Dn_TADR, tadr);
  writeChannel(channel, ee::Dn_CHCR,
               ee::CHCR_STR | ee::CHCR_MOD_CHAIN | ee::CHCR_DIR | (tagTransfer ? ee::CHCR_TTE : 0));
}

// An A+D packet of n register writes as one GIF tag plus n quadwords.
inline ee::Qword adTag(uint32_t n, bool eop = true) {
  return gs::makeGifTag(n, eop, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
}

}  // namespace transport_test
