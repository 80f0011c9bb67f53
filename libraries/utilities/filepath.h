// A locator of a data file: a path below the file-system root, a sector range of the disc layout, a
// block of memory, or a file inside a loaded package. A plain value, copied freely.
//
// The a and b words hold pointers for some kinds, so they are as wide as a pointer here.
#pragma once
#include <cstdint>

class Package;

class FilePath {
 public:
  enum Kind : int {
    kPath = 0,         // a: directory text, b: name text
    kSectors = 1,      // a: start sector (a key of the disc file map), b: size in bytes
    kMemory = 2,       // a: address, b: size in bytes
    kPackageName = 3,  // a: the Package, b: the file name text
    kPackageIndex = 4  // a: the Package, b: the file index
  };

  // Note the order: the directory (second argument) comes first in the path.
  FilePath(const char *name, const char *directory)
      : m_kind(kPath), m_a(reinterpret_cast<uintptr_t>(directory)), m_b(reinterpret_cast<uintptr_t>(name)) {}
  constexpr FilePath(int sector, int size) : m_kind(kSectors), m_a(uint32_t(sector)), m_b(uint32_t(size)) {}
  FilePath(Package *package, const char *name)
      : m_kind(kPackageName), m_a(reinterpret_cast<uintptr_t>(package)), m_b(reinterpret_cast<uintptr_t>(name)) {}
  FilePath(Package *package, int index)
      : m_kind(kPackageIndex), m_a(reinterpret_cast<uintptr_t>(package)), m_b(uintptr_t(intptr_t(index))) {}

  int m_kind;
  uintptr_t m_a;
  uintptr_t m_b;
};
