// A package: one file that holds many named files, read into memory whole and used in place.
//
// Image (little-endian, offsets from the package's first byte):
//   0        file count n (signed; 0 or less: no files)
//   4 + 44i  entry i: reserved word, offset of the file's first byte, its size in bytes, reserved
//            word, file name (28 bytes, NUL-terminated)
//
// A Package is the block itself: a FileBuf's data is taken as a Package directly, and the files are
// handed out as pointers into the same block. Nothing in the image says how long the block is, so the
// package asks the block registry below: every opened FileBuf declares its memory there, and a look-up
// on a block that is not declared, whose file table does not fit, whose entry lies outside the block or
// whose name is not terminated finds nothing and says why. A corrupt package thus reads nothing outside
// its block.
#pragma once
#include <cstdint>

class Package {
 public:
  Package() = delete;
  Package(const Package &) = delete;
  Package &operator=(const Package &) = delete;

  // Entry i's data and size; both 0 when i is not an entry.
  void GetFile(int i, char *&data, unsigned int &size) const;
  // The last entry named exactly name (case-sensitive); both 0 when there is none.
  void GetFile(const char *name, char *&data, unsigned int &size) const;
  // Entry i's data, or null.
  char *GetFile(int i) const;
  // The first entry named exactly name, or null.
  char *GetFile(const char *name) const;

  // The block registry. A block is declared by its owner (one entry per owner; declaring again moves
  // it); Withdraw forgets the owner's block, Transfer hands it to a new owner, Release keeps the block
  // known with no owner (memory that lives on). The newest block starting at an address wins.
  static void Declare(const void *owner, const void *block, uint32_t size);
  static void Withdraw(const void *owner);
  static void Transfer(const void *from, const void *to);
  static void Release(const void *owner);

 private:
  struct Entry {
    char *data;
    uint32_t size;
    const char *name;  // null when the name is not terminated
  };
  // Entry i, checked against the block; false (with a message) when it is not a usable entry.
  bool entry(int i, Entry &out) const;
  // The number of entries whose table fits the block; 0 (with a message) for an unknown block.
  int count() const;
  const char *bytes() const { return reinterpret_cast<const char *>(this); }
};
