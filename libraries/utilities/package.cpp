/*
 * Looks up files inside a package in memory, checking each access against a registry of known
 * blocks. Owners keep the registry current through Declare, Withdraw, Transfer and Release. A
 * look-up goes through count, which finds the block with roomAt and checks the table, and then
 * through entry, which checks the single file; entry relies on count having succeeded.
 */
#include "libraries/utilities/package.h"

#include <cstring>
#include <vector>

#include "libraries/utilities/bytes.h"
#include "platform/ee/kernel.h"

namespace {

constexpr uint32_t kEntryBytes = 44;
constexpr uint32_t kNameOffset = 16;
constexpr uint32_t kNameBytes = 28;

struct Block {
  const void *owner;  // null once released
  const char *start;
  uint32_t size;
};

std::vector<Block> &blocks() {
  static std::vector<Block> b;
  return b;
}

// Bytes from p to the end of the newest declared block that holds p; false when none does.
bool roomAt(const char *p, uint32_t &room) {
  const std::vector<Block> &b = blocks();
  // Searched from the back, as Declare appends: where blocks overlap, the latest wins. An empty
  // block matches at its start alone, so count can report it as too short and not as unknown.
  for (size_t i = b.size(); i-- > 0;) {
    if (p >= b[i].start && (p < b[i].start + b[i].size || (p == b[i].start && b[i].size == 0))) {
      room = uint32_t(b[i].start + b[i].size - p);
      return true;
    }
  }
  return false;
}

uint32_t consoleAddrOf(const void *p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

void Package::Declare(const void *owner, const void *block, uint32_t size) {
  Withdraw(owner);
  // Blocks that started inside the new one are gone (their memory has been taken again).
  const char *start = static_cast<const char *>(block);
  std::vector<Block> &b = blocks();
  for (size_t i = b.size(); i-- > 0;)
    if (!b[i].owner && b[i].start >= start && b[i].start < start + size) b.erase(b.begin() + long(i));
  b.push_back({owner, start, size});
}

void Package::Withdraw(const void *owner) {
  if (!owner) return;
  std::vector<Block> &b = blocks();
  // Going backwards keeps the remaining indices valid after an erase.
  for (size_t i = b.size(); i-- > 0;)
    if (b[i].owner == owner) b.erase(b.begin() + long(i));
}

void Package::Transfer(const void *from, const void *to) {
  // Drops the new owner's earlier block first, keeping one block per owner.
  Withdraw(to);
  for (Block &b : blocks())
    if (b.owner == from) b.owner = to;
}

void Package::Release(const void *owner) {
  for (Block &b : blocks())
    if (b.owner == owner) b.owner = nullptr;
}

int Package::count() const {
  uint32_t room;
  if (!roomAt(bytes(), room)) {
    scePrintf("Package %08x: not a loaded file\n", consoleAddrOf(this));
    return 0;
  }
  if (room < 4) {
    scePrintf("Package %08x: %u bytes hold no file count\n", consoleAddrOf(this), room);
    return 0;
  }
  int32_t n = ulGetS32(bytes());
  if (n <= 0) return 0;
  // Dividing the room avoids an overflow in n * 44. In 100 bytes, (100 - 4) / 44 allows 2 entries,
  // so a count of 3 is refused.
  if (uint32_t(n) > (room - 4) / kEntryBytes) {
    scePrintf("Package %08x: a table of %d files does not fit in %u bytes\n", consoleAddrOf(this), n, room);
    return 0;
  }
  return n;
}

bool Package::entry(int i, Entry &out) const {
  uint32_t room;
  roomAt(bytes(), room);  // count() has found the block
  const char *e = bytes() + 4 + uint32_t(i) * kEntryBytes;
  uint32_t offset = ulGetU32(e + 4), size = ulGetU32(e + 8);
  // Testing the offset first keeps room - offset from wrapping. With 100 bytes of room, offset 90
  // and size 20 fail because only 10 bytes remain.
  if (offset > room || size > room - offset) {
    scePrintf("Package %08x: file %d (offset %u, %u bytes) lies outside the package's %u bytes\n",
              consoleAddrOf(this), i, offset, size, room);
    return false;
  }
  out.data = const_cast<char *>(bytes()) + offset;
  out.size = size;
  // An unterminated name leaves the file reachable by index but not by name.
  out.name = std::memchr(e + kNameOffset, 0, kNameBytes) ? e + kNameOffset : nullptr;
  return true;
}

void Package::GetFile(int i, char *&data, unsigned int &size) const {
  data = nullptr;
  size = 0;
  Entry e;
  if (i >= 0 && i < count() && entry(i, e)) {
    data = e.data;
    size = e.size;
  }
}

void Package::GetFile(const char *name, char *&data, unsigned int &size) const {
  data = nullptr;
  size = 0;
  if (!name) return;
  int n = count();
  for (int i = 0; i < n; ++i) {
    Entry e;
    // The loop goes on after a match, so a later duplicate replaces it; the overload returning a
    // pointer stops at the first.
    if (entry(i, e) && e.name && std::strcmp(e.name, name) == 0) {
      data = e.data;
      size = e.size;
    }
  }
}

char *Package::GetFile(int i) const {
  char *data;
  unsigned int size;
  GetFile(i, data, size);
  return data;
}

char *Package::GetFile(const char *name) const {
  if (!name) return nullptr;
  int n = count();
  for (int i = 0; i < n; ++i) {
    Entry e;
    if (entry(i, e) && e.name && std::strcmp(e.name, name) == 0) return e.data;
  }
  return nullptr;
}
