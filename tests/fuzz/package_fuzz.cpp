// A package image as a file read from the disc: in a pool block, looked up by index and by name,
// and every file handed out touched at both ends (the sanitizers see a read outside the block).
#include <cstring>

#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/package.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void touch(const char *data, unsigned int size, const char *block, size_t blockSize) {
  if (!data) return;
  if (data < block || data + size > block + blockSize) fuzz::finding("a package file handed out outside its block");
  if (size) {
    volatile char first = data[0], last = data[size - 1];
    (void)first, (void)last;
  }
}

}  // namespace

HOOP_FUZZ_TARGET(package) {
  if (size == 0 || size > (16u << 20)) return;
  const fuzz::MemoryMark mark;
  char *block = static_cast<char *>(SimpleMemAllocator::Allocate(unsigned(size)));
  std::memcpy(block, data, size);
  {
    FileBuf buf(block, unsigned(size));
    const Package *package = reinterpret_cast<const Package *>(buf.m_data);
    char *file;
    unsigned int bytes;
    for (int i = -1; i < 64; ++i) {
      package->GetFile(i, file, bytes);
      touch(file, bytes, block, size);
      if (package->GetFile(i) != file) fuzz::finding("a package's two look-ups by index disagree");
    }
    for (const char *name : {"a", "b", "", "0", "1"}) {
      package->GetFile(name, file, bytes);
      touch(file, bytes, block, size);
      (void)package->GetFile(name);
    }
    // A nested package is read the same way, bounded by its parent.
    package->GetFile(0, file, bytes);
    if (file && bytes >= 4) {
      FileBuf inner(package, 0);
      if (inner.Opened()) {
        const Package *nested = reinterpret_cast<const Package *>(inner.m_data);
        for (int i = 0; i < 8; ++i) {
          nested->GetFile(i, file, bytes);
          touch(file, bytes, block, size);
        }
      }
    }
  }
  SimpleMemAllocator::Destroy(block);
  mark.expectUnchanged("the package reader");
}
