// Where a data file is. Interim: only the disc-sector form the loading screen is given, until the
// file layer is in.
#pragma once
#include <cstdint>

class FilePath {
 public:
  enum Kind { KindPath = 0, KindSectors = 1, KindMemory = 2, KindPackageName = 3, KindPackageIndex = 4 };

  FilePath(int sector, int size) : m_kind(KindSectors), m_a(uintptr_t(sector)), m_b(uintptr_t(size)) {}

  int m_kind;
  uintptr_t m_a;
  uintptr_t m_b;
};
