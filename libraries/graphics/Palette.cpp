/*
 * Allocates a colour table, reads and writes its entries by logical index and tracks whether it
 * has to be uploaded. Entry access turns the index into a stored position and moves two or four
 * bytes there. A write marks the table dirty and renews its content serial, and cached() then
 * moves the state on by one step per call.
 */
#include "libraries/graphics/Palette.h"

#include <cstring>

#include "libraries/utilities/bytes.h"
#include "platform/ee/heap.h"

IePalette::IePalette(int entries, int layout) { create(entries, layout); }

IePalette::IePalette(const IePalette &other) : IeObject() {
  if (create(other.m_entryCount, other.m_layout) && other.m_entries)
    std::memcpy(m_entries, other.m_entries, size_t(m_byteSize));
}

IePalette::~IePalette() { ee::eeFree(m_entries); }

bool IePalette::create(int entries, int layout) {
  if ((entries != 16 && entries != 256) || layout < Layout32 || layout > Layout16) return false;
  const int bytes = entries * (layout == Layout16 ? 2 : 4);
  auto *memory = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(bytes)));
  // The old table is freed only after the new one exists, so a failed allocation leaves the
  // palette unchanged.
  if (!memory) return false;
  std::memset(memory, 0, size_t(bytes));
  ee::eeFree(m_entries);
  m_entries = memory;
  m_entryCount = entries;
  m_layout = layout;
  m_bitsPerEntry = layout == Layout32 ? 32 : (layout == Layout24 ? 24 : 16);
  m_byteSize = bytes;
  m_state = 0;
  m_contentSerial = nextContentSerial();
  return true;
}

unsigned IePalette::getEntry(int i) const {
  if (i < 0 || i >= m_entryCount) return 0;
  // In a 256-entry table of 32-bit colour, logical index 8 is stored at position 16, which is byte
  // 64.
  const uint8_t *p = m_entries + position(i) * entryBytes();
  return entryBytes() == 2 ? ulGetU16(p) : ulGetU32(p);
}

void IePalette::setEntry(int i, unsigned value) {
  if (i < 0 || i >= m_entryCount) return;
  uint8_t *p = m_entries + position(i) * entryBytes();
  if (entryBytes() == 2)
    ulPutU16(p, uint16_t(value));
  else
    ulPutU32(p, value);
  markDirty();
}

void IePalette::setEntries(int first, int count, const void *src) {
  if (!src || first < 0 || count < 0 || first + count > m_entryCount) return;
  const auto *s = static_cast<const uint8_t *>(src);
  const int n = entryBytes();
  // Copied singly because neighbouring logical indices may be stored apart: 7 stays at 7, 8 goes
  // to 16.
  for (int k = 0; k < count; ++k) std::memcpy(m_entries + position(first + k) * n, s + k * n, size_t(n));
  markDirty();
}

bool IePalette::cached() {
  if (m_state & kDirty) {
    m_state = (m_state & ~kDirty) | kLoaded;
    return false;
  }
  if (m_state & kLoaded) {
    m_state &= ~kLoaded;
    return true;
  }
  return false;
}
