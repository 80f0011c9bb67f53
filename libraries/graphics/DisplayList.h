// A GIF packet recorded by the direct renderer, replayed in the vector-unit renderer's stream. The
// recording side belongs to the direct renderer; this holds the packet and its size.
#pragma once
#include "libraries/graphics/DmaChannel.h"

class IeDisplayList {
 public:
  IeDisplayList() = default;
  // The packet (in main memory, read by DMA) and its size in quadwords.
  IeDisplayList(qwordU *packet, int qwc) : m_packet(packet), m_size(qwc) {}
  qwordU *packet() const { return m_packet; }
  int size() const { return m_size; }
  // Patches the graphics-memory addresses the packet refers to (none are recorded yet).
  void updateVramRefs() {}

 private:
  qwordU *m_packet = nullptr;
  int m_size = 0;
};
