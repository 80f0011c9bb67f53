/*
 * Fills a buffer from the file system, from disc sectors, from a loaded package or from memory the
 * caller gives, and reads it back through a cursor. The constructors turn a locator into one of
 * the Open calls or into openRange, and takeMemory finds room for the two kinds of real read. An
 * opening counts as successful only once m_cursor is set, which is why the Open paths clear it
 * first and set it last. Package is told of each opened range and of its move, detachment or end,
 * with the buffer's own address as the handle.
 */
#include "libraries/utilities/filebuf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/viewer/cdloc.h"
#include "libraries/utilities/kyvsnd.h"
#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/iop/fileio.h"
#include "platform/iop/libcdvd.h"

char FileBuf::s_root[128] = "host:";

namespace {

constexpr unsigned int kSector = 2048;
constexpr int kReadAttempts = 4;

// The address as the console prints it (the low 32 bits of a main-memory pointer).
unsigned int printedAddr(const void *p) { return unsigned(reinterpret_cast<uintptr_t>(p)); }

// A null word becomes an empty string because building a std::string from a null pointer is
// undefined.
const char *text(uintptr_t word) {
  const char *s = reinterpret_cast<const char *>(word);
  return s ? s : "";
}

// The bytes a memory or package locator names (kinds 2, 3 and 4); null when there are none.
void blockOf(const FilePath &path, char *&data, unsigned int &size) {
  // Cleared first, so that a null package or another kind comes out as no data, which openRange
  // refuses.
  data = nullptr;
  size = 0;
  if (path.m_kind == FilePath::kMemory) {
    data = reinterpret_cast<char *>(path.m_a);
    size = unsigned(path.m_b);
    return;
  }
  const Package *package = reinterpret_cast<const Package *>(path.m_a);
  if (!package) return;
  if (path.m_kind == FilePath::kPackageName) package->GetFile(text(path.m_b), data, size);
  // The cast through intptr_t undoes the one in FilePath's constructor, so a negative index
  // arrives unchanged.
  if (path.m_kind == FilePath::kPackageIndex) package->GetFile(int(intptr_t(path.m_b)), data, size);
}

}  // namespace

FileBuf::FileBuf(char *data, unsigned int size) : m_data(data), m_cursor(data), m_size(size) { declare(); }

FileBuf::FileBuf(const std::string &path) { Open(path); }

// FilePath takes a non-const Package, hence the cast; blockOf reads it back as const.
FileBuf::FileBuf(const Package *package, const char *name)
    : FileBuf(FilePath(const_cast<Package *>(package), name)) {}

FileBuf::FileBuf(const Package *package, int index) : FileBuf(FilePath(const_cast<Package *>(package), index)) {}

FileBuf::FileBuf(const FilePath &path) {
  switch (path.m_kind) {
    case FilePath::kPath:
      Open(std::string(text(path.m_a)) + text(path.m_b));
      break;
    case FilePath::kSectors:
      Open(unsigned(GetNewGameFileSector(path.m_a)), unsigned(path.m_b));
      break;
    case FilePath::kMemory:
    case FilePath::kPackageName:
    case FilePath::kPackageIndex: {
      char *data;
      unsigned int size;
      blockOf(path, data, size);
      openRange(data, size, 0, size);
      break;
    }
    default:
      break;
  }
}

FileBuf::FileBuf(const FilePath &path, unsigned int offset, unsigned int length) {
  switch (path.m_kind) {
    case FilePath::kPath:
      Open(std::string(text(path.m_a)) + text(path.m_b), offset, length);
      break;
    case FilePath::kSectors: {
      unsigned int fileSize = unsigned(path.m_b);
      // Compared by subtraction because offset + length could wrap around in 32 bits and pass as a
      // small number.
      if (offset > fileSize || length > fileSize - offset) break;
      unsigned long first = GetNewGameFileSector(path.m_a);
      // Tested before the offset is added: with offset 4096 the sum would be sector 2, which Open
      // would accept.
      if (first == 0) break;  // not on the disc
      // The whole sectors that hold the range; the cursor then steps into the first.
      uint64_t bytes = (uint64_t(offset % kSector) + length + kSector - 1) & ~uint64_t(kSector - 1);
      if (bytes > 0xFFFFFFFFu) break;
      // Offset 5000 and length 3000 start 904 bytes into the third sector; 904 + 3000 rounds up to
      // 4096, so two sectors are read from first + 2 and the cursor moves on by 904.
      Open(unsigned(first + offset / kSector), unsigned(bytes));
      if (Opened()) m_cursor += offset % kSector;
      break;
    }
    case FilePath::kMemory:
    case FilePath::kPackageName:
    case FilePath::kPackageIndex: {
      char *data;
      unsigned int size;
      blockOf(path, data, size);
      openRange(data, size, offset, length);
      break;
    }
    default:
      break;
  }
}

FileBuf::~FileBuf() { release(); }

FileBuf::FileBuf(FileBuf &&other) noexcept
    : m_data(other.m_data), m_cursor(other.m_cursor), m_size(other.m_size), m_owned(other.m_owned) {
  // The source is emptied after the handover, so its destructor has no block to destroy.
  Package::Transfer(&other, this);
  other.m_data = other.m_cursor = nullptr;
  other.m_size = 0;
  other.m_owned = 0;
}

FileBuf &FileBuf::operator=(FileBuf &&other) noexcept {
  // Without this test a self-move would release the block and then keep a pointer to it.
  if (this != &other) {
    release();
    m_data = other.m_data;
    m_cursor = other.m_cursor;
    m_size = other.m_size;
    m_owned = other.m_owned;
    Package::Transfer(&other, this);
    other.m_data = other.m_cursor = nullptr;
    other.m_size = 0;
    other.m_owned = 0;
  }
  return *this;
}

void FileBuf::release() {
  if (m_owned && m_data) SimpleMemAllocator::Destroy(m_data);
  Package::Withdraw(this);
  m_data = m_cursor = nullptr;
  m_size = 0;
  m_owned = 0;
}

void FileBuf::declare() {
  if (m_cursor) Package::Declare(this, m_data, m_size);
}

// A refused range changes nothing, so a buffer under construction stays unopened. m_owned is left
// alone, so the memory still belongs to the package or the caller.
void FileBuf::openRange(char *start, unsigned int size, unsigned int offset, unsigned int length) {
  if (!start || offset > size || length > size - offset) return;
  m_data = m_cursor = start + offset;
  m_size = length;
  declare();
}

int FileBuf::Read(void *dst, int n) {
  // An unopened buffer (a short read leaves data without a cursor) reads nothing.
  if (!m_data || !m_cursor || n <= 0) return 0;
  // With 10 bytes left, a request for 16 copies 10 and the next one returns 0.
  size_t left = size_t(m_data + m_size - m_cursor);
  size_t count = size_t(n) < left ? size_t(n) : left;
  std::memcpy(dst, m_cursor, count);
  m_cursor += count;
  return int(count);
}

char *FileBuf::Seek(int offset, SeekType from) {
  if (!m_cursor) return nullptr;
  int64_t base;
  switch (from) {
    case SeekStart: base = 0; break;
    case SeekCursor: base = m_cursor - m_data; break;
    case SeekEnd: base = m_size; break;
    default: return nullptr;
  }
  // Summed in 64 bits so that no offset can overflow. In 100 bytes, -120 from the end gives -20
  // and lands on 0, while +20 from a cursor at 90 gives 110 and lands on 100, where Read returns
  // 0.
  int64_t at = base + offset;
  if (at < 0) at = 0;
  if (at > int64_t(m_size)) at = m_size;
  m_cursor = m_data + at;
  return m_cursor;
}

// Clearing m_owned is what stops release from destroying the block. The result is the start of the
// data, wherever the cursor stands, and the buffer can still read it.
char *FileBuf::Detach() {
  m_owned = 0;
  Package::Release(this);
  return m_data;
}

bool FileBuf::takeMemory(unsigned int count, const std::string &what) {
  if (m_data) {
    if (m_size < count) return false;
    m_size = count;
    return true;
  }
  // The room is measured before Allocate is called, so a request that is too large is reported and
  // refused here.
  unsigned char *top = SimpleMemAllocator::g_pbyHeapCur, *end = SimpleMemAllocator::End();
  size_t room = top < end ? size_t(end - top) : 0;
  if (count > room) {
    scePrintf("FileBuf: %s needs %u bytes, the memory pool has %u\n", what.c_str(), count, unsigned(room));
    return false;
  }
  m_data = static_cast<char *>(SimpleMemAllocator::Allocate(count));
  m_size = count;
  m_owned = 1;
  return true;
}

void FileBuf::Open(const std::string &path) { openFile(path, false, 0, 0); }

void FileBuf::Open(const std::string &path, unsigned int offset, unsigned int length) {
  openFile(path, true, offset, length);
}

void FileBuf::openFile(const std::string &path, bool ranged, unsigned int offset, unsigned int length) {
  Package::Withdraw(this);
  m_cursor = nullptr;
  std::string full = std::string(s_root) + path;
  int fd = sceOpen(full.c_str(), SCE_RDONLY);
  if (fd < 0) return;
  // The length is found by seeking to the end, so a second seek must come before the read. An
  // empty file, or a failed seek, counts as length 0 and is not opened.
  int length0 = sceLseek(fd, 0, SCE_SEEK_END);
  unsigned int fileLength = length0 > 0 ? unsigned(length0) : 0;
  unsigned int count = fileLength;
  bool fits = fileLength > 0;
  if (fits && ranged) {
    fits = offset <= fileLength && length <= fileLength - offset;
    count = length;
  }
  // The seek stands before takeMemory, so a failed seek takes nothing from the pool.
  if (!fits || sceLseek(fd, ranged ? int(offset) : 0, SCE_SEEK_SET) < 0 || !takeMemory(count, full)) {
    sceClose(fd);
    return;
  }
  scePrintf("FileBuf: %s   addr: %08x\n", full.c_str(), printedAddr(m_data));
  // A short read leaves the buffer unopened (the memory stays taken until the buffer goes).
  if (sceRead(fd, m_data, int(count)) == int(count)) m_cursor = m_data;
  sceClose(fd);
  declare();
}

void FileBuf::Open(unsigned int sector, unsigned int bytes) {
  Package::Withdraw(this);
  m_cursor = nullptr;
  // Found sector 0 is a file the disc lacks.
  if (sector == 0 || bytes == 0 || bytes > 0xFFFFFFFFu - (kSector - 1)) return;
  // The drive transfers whole sectors: the memory must hold them all.
  unsigned int whole = (bytes + kSector - 1) & ~(kSector - 1);
  // Noted before takeMemory fills m_data, so that the failure path can tell a block taken by this
  // call from memory that was already there.
  bool fresh = !m_data;
  if (!takeMemory(whole, "sectors")) return;
  // Back to the true length: 5000 bytes take three sectors, 6144 bytes of memory, but only 5000
  // can be read through the cursor.
  m_size = bytes;
  sceCdRMode mode = {3, SCECdSpinNom, SCECdSecS2048, 0};
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    snd_StreamSafeCdSync(0);
    if (!snd_StreamSafeCdRead(sector, whole / kSector, m_data, &mode)) continue;
    snd_StreamSafeCdSync(0);
    // A read that was accepted and then failed in the drive counts as a failed attempt.
    if (snd_StreamSafeCdGetError() != 0) continue;
    m_cursor = m_data;
    declare();
    return;
  }
  scePrintf(">>> problem in FileBuf::Open()\n ");
  if (fresh && m_owned) SimpleMemAllocator::Destroy(m_data);
  m_data = m_cursor = nullptr;
  m_size = 0;
  m_owned = 0;
}

// Longer roots are cut to 127 characters. The root is put before the path with no separator added,
// so it must end with its own.
void FileBuf::SetFileSysRoot(const char *root) {
  std::snprintf(s_root, sizeof s_root, "%s", root ? root : "");
}

const char *FileBuf::GetFileSysRoot() { return s_root; }

void FileBuf::SetupGameFileSectors() {
  for (MapFileEntry &e : mapFile) {
    // Reset for each entry, so that one the lookup leaves untouched is recorded as 0, not with the
    // sector of the entry before it.
    unsigned int sector = 0;
    GetSectorLocation(e.path, sector);
    e.found = sector;
  }
}

// Only an exact key matches; a sector inside a file gives 0, so offsets are added after the
// translation.
unsigned long FileBuf::GetNewGameFileSector(unsigned long key) {
  for (const MapFileEntry &e : mapFile)
    if (e.key == key) return e.found;
  return 0;
}
