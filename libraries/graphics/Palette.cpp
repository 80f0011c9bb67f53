#include "libraries/graphics/Palette.h"

#include "platform/ee/heap.h"

IePalette::IePalette(int entries, int layout) {
  if ((entries != 16 && entries != 256) || layout < Layout32 || layout > Layout16) return;
  const int entryBytes = layout == Layout16 ? 2 : 4;
  m_entries = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(entries * entryBytes)));
  if (!m_entries) return;
  m_entryCount = entries;
  m_layout = layout;
  m_bitsPerEntry = layout == Layout32 ? 32 : (layout == Layout24 ? 24 : 16);
  m_byteSize = entries * entryBytes;
}

IePalette::~IePalette() { ee::eeFree(m_entries); }
