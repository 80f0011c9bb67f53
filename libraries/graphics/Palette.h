#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"

// The colour look-up table of an indexed bitmap: 16 or 256 entries of 32-bit
// colour, 24-bit colour in 32-bit words, or 16-bit colour. A 256-entry table
// is stored in the GS's CSM1 order (index bits 3 and 4 swapped), a 16-entry
// one in plain order; either way the entries are the bytes a CLUT upload
// sends. Entry access takes logical indices.
class IePalette : public IeObject {
 public:
  enum Layout : int32_t { Layout32 = 0, Layout24 = 1, Layout16 = 2 };
  // State bits.
  static constexpr uint32_t kDirty = 1;   // changed since the last upload
  static constexpr uint32_t kLoaded = 2;  // sent by the last upload

  // A count other than 16 or 256, or a layout outside 0..2, leaves the
  // palette empty (no entries, byte size 0).
  IePalette(int entries, int layout);
  // The same count and layout, the entries copied.
  IePalette(const IePalette &other);
  ~IePalette() override;

  // False (and nothing changes) for a bad count or layout.
  bool create(int entries, int layout);
  // 0 past the count.
  unsigned getEntry(int i) const;
  // Ignored past the count; marks the palette dirty.
  void setEntry(int i, unsigned value);
  // count values of the entry size from src at logical first..; nothing
  // unless they fit.
  void setEntries(int first, int count, const void *src);
  // The state after an upload: dirty becomes loaded (false), loaded becomes
  // clean (true), clean stays clean (false).
  bool cached();

  int entryCount() const { return m_entryCount; }
  int layout() const { return m_layout; }
  int bitsPerEntry() const { return m_bitsPerEntry; }
  int byteSize() const { return m_byteSize; }
  uint8_t *entries() const { return m_entries; }
  uint32_t flags() const { return m_state; }
  void markDirty() {
    m_state |= kDirty;
    m_contentSerial = nextContentSerial();
  }
  // Sent again with the next upload, the entries unchanged.
  void markForUpload() { m_state |= kDirty; }
  // Changes whenever the entries may have; no two palettes ever share a value.
  uint64_t contentSerial() const { return m_contentSerial; }

  // Index bits 3 and 4 swapped: where logical index i of a 256-entry table is stored, and (the swap
  // being its own inverse) which logical index stored position i holds.
  static constexpr int csm1(int i) { return (i & ~0x18) | (i & 0x8) << 1 | (i & 0x10) >> 1; }

 private:
  // Where logical index i is stored.
  int position(int i) const { return m_entryCount == 256 ? csm1(i) : i; }
  int entryBytes() const { return m_layout == Layout16 ? 2 : 4; }

  int32_t m_entryCount = 0;
  int32_t m_layout = 0;
  int32_t m_bitsPerEntry = 0;
  uint32_t m_state = 0;
  int32_t m_byteSize = 0;
  uint8_t *m_entries = nullptr;  // 128-byte aligned, in main memory for the upload
  uint64_t m_contentSerial = nextContentSerial();
  static uint64_t nextContentSerial() { return ++s_contentSerials; }
  static inline uint64_t s_contentSerials = 0;
};
