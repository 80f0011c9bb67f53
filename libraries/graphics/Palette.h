#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"

// The colour look-up table of an indexed bitmap: 16 or 256 entries of 32-bit
// colour, 24-bit colour in 32-bit words, or 16-bit colour. A 256-entry table
// is stored in the GS's CSM1 order (index bits 3 and 4 swapped), a 16-entry
// one in plain order; either way the entries are the bytes a CLUT upload
// sends.
class IePalette : public IeObject {
 public:
  enum Layout : int32_t { Layout32 = 0, Layout24 = 1, Layout16 = 2 };
  // State bits.
  static constexpr uint32_t kDirty = 1;  // changed since the last upload

  // A count other than 16 or 256, or a layout outside 0..2, leaves the
  // palette empty (no entries, byte size 0).
  IePalette(int entries, int layout);
  ~IePalette() override;

  int entryCount() const { return m_entryCount; }
  int layout() const { return m_layout; }
  int bitsPerEntry() const { return m_bitsPerEntry; }
  int byteSize() const { return m_byteSize; }
  uint8_t *entries() const { return m_entries; }
  uint32_t flags() const { return m_state; }
  void markDirty() { m_state |= kDirty; }

 private:
  int32_t m_entryCount = 0;
  int32_t m_layout = 0;
  int32_t m_bitsPerEntry = 0;
  uint32_t m_state = 0;
  int32_t m_byteSize = 0;
  uint8_t *m_entries = nullptr;  // 128-byte aligned, in main memory for the upload
};
