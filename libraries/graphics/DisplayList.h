// A GIF packet recorded by the direct renderer and kept in main memory, replayed later by the
// vector-unit renderer. It remembers where it refers to graphics memory (a texture's addresses, a
// frame block for the display's buffer or for a render surface) so that a replay follows textures
// and render targets the surface cache has moved since the recording.
#pragma once

#include <cstdint>

#include "libraries/graphics/DmaChannel.h"

class IeDisplayList {
 public:
  enum VramType : int16_t {
    VramTexture = 1,        // a TEX0_1 write, MIPTBP1_1 and MIPTBP2_1 after it when mip-mapped; an IeBitmap
    VramDisplayBuffer = 2,  // the 5-quadword frame block of a restored render surface; the IeDisplay
    VramRenderSurface = 3,  // a frame block drawing into a bitmap; the target IeBitmap
  };
  struct VramRef {
    int16_t type;
    int16_t offset;  // quadwords into the packet
    void *object;
  };
  static constexpr int kMaxRefs = 16;

  // The name appears in the messages about the list.
  explicit IeDisplayList(const char *name = "display list") : m_name(name) {}
  ~IeDisplayList() { release(); }
  IeDisplayList(const IeDisplayList &) = delete;
  IeDisplayList &operator=(const IeDisplayList &) = delete;

  // Frees the packet; the list is empty.
  void release();
  // A 17th reference would leave a stale address in the replay: it stops the program with a
  // message naming the list.
  void addVramRef(VramType type, short offset, void *object);
  // Rewrites every referenced register value for where graphics memory holds its object now.
  void updateVramRefs();

  // Takes over a packet of n quadwords (main memory, 128-byte aligned, from eeMemalign).
  void adopt(qwordU *packet, int n);

  qwordU *packet() const { return m_packet; }
  int size() const { return m_size; }
  bool empty() const { return !m_packet || m_size == 0; }
  int refCount() const { return m_refCount; }
  // Changes with every packet the list takes over or frees, and is never given twice: two reads
  // that agree saw the same recording.
  uint64_t serial() const { return m_serial; }
  // The recording repaints every level of its target it draws into in full (a base over the whole
  // of its first level, then each level below from the one above), so that what it leaves there
  // does not depend on what was there before. Cleared with the packet.
  void markWhole() { m_whole = true; }
  bool whole() const { return m_whole; }
  const VramRef &ref(int i) const { return m_refs[i]; }
  const char *name() const { return m_name; }

 private:
  static uint64_t nextSerial() { return ++s_serials; }
  static inline uint64_t s_serials = 0;

  qwordU *m_packet = nullptr;
  uint16_t m_size = 0;
  uint16_t m_refCount = 0;
  bool m_whole = false;
  uint64_t m_serial = nextSerial();
  VramRef m_refs[kMaxRefs] = {};
  const char *m_name;
};
