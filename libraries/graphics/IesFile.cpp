/*
 * Opens a model or animation file for its reader and hands back the buffer already past the
 * checked header. The caller owns that buffer and must delete it; each failure after the open
 * deletes it here.
 */
#include "libraries/graphics/IesFile.h"

#include <cstdint>

#include "libraries/graphics/DataName.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"

namespace {

constexpr uint32_t kSignature = 0x31534549;  // "IES1"
constexpr int kHeaderBytes = 72;

// Path words carry string pointers as integers; a null one becomes empty text, because a
// std::string must not be assigned from null.
const char *text(uintptr_t word) {
  const char *s = reinterpret_cast<const char *>(word);
  return s ? s : "";
}

}  // namespace

FileBuf *ieOpenIesFile(const FilePath &path, const std::string &bareFolder, const char *extension, const char *what,
                       const char *notValid, std::string &folder, std::string &name) {
  FilePath p = path;
  if (p.m_kind == FilePath::kPath) {
    folder = text(p.m_a);
    name = text(p.m_b);
    if (name.find('/') == std::string::npos && !bareFolder.empty()) folder = bareFolder;
    // A dot anywhere counts, even in a folder part: "a.b/c" gets no extension.
    if (name.find('.') == std::string::npos) name += extension;
    // Only the completed name is tested here, not the folder.
    if (!ieNameInsideDataRoot(name)) return nullptr;
    p = FilePath(name.c_str(), folder.c_str());
  }
  FileBuf *file = new FileBuf(p);
  if (!file->Opened()) {
    delete file;
    return nullptr;
  }
  if (p.m_kind == FilePath::kPath) scePrintf("loading %s... %s\n", what, name.c_str());
  if (p.m_kind == FilePath::kSectors) scePrintf("loading sector... %u\n", unsigned(p.m_a));
  uint8_t header[kHeaderBytes];
  if (file->Read(header, kHeaderBytes) == kHeaderBytes && ulGetU32(header) == kSignature) return file;
  if (p.m_kind == FilePath::kPath) scePrintf("%s\n", notValid);
  delete file;
  return nullptr;
}
