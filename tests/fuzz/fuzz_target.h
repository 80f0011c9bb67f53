// Fuzz targets: each feeds arbitrary bytes to one of the system's readers, as the coverage-guided
// fuzzer (one program a target, built by `make fuzz`) and the regression replay in the test binary
// both do. A target file registers its reader with HOOP_FUZZ_TARGET; it uses no test framework.
//
// Besides what the sanitizers catch, a target reports a finding of its own when a refused file
// leaves memory behind: the pool's top or the heap's block count not where they were.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "libraries/utilities/filepath.h"

namespace fuzz {

using Run = void (*)(const uint8_t *data, size_t size);

struct Target {
  const char *name;
  Run run;
};
inline void PrintTo(const Target &target, std::ostream *os) { *os << target.name; }

// Every target linked into this program, in registration order.
std::vector<Target> &targets();

// Runs one input through a target. Memory left behind is confirmed by running the input again: the
// first use of a reader may grow a table that lives on (a registry's capacity), a leak recurs.
void runInput(const Target &target, const uint8_t *data, size_t size);

struct Register {
  Register(const char *name, Run run) { targets().push_back({name, run}); }
};

// A fault that is not a crash. A fuzz run stops on it (abort, so the fuzzer keeps the input); the
// replay turns it into a test failure through the handler it sets.
void finding(const std::string &what);
using FindingHandler = void (*)(const std::string &what);
void setFindingHandler(FindingHandler handler);

// The memory pool's top and the heap's live block count when made; leftBehind() says what moved.
class MemoryMark {
 public:
  MemoryMark();
  // Empty when both are where they were.
  std::string leftBehind() const;
  // A finding when something was left behind by the refused input (what names the reader).
  void expectUnchanged(const char *what) const;

 private:
  unsigned char *m_poolTop;
  size_t m_blocks;
};

// A locator of the bytes in memory, for the readers that open files by locator.
inline FilePath memoryPath(const void *data, size_t size) {
  FilePath p("", "");
  p.m_kind = FilePath::kMemory;
  p.m_a = reinterpret_cast<uintptr_t>(data);
  p.m_b = size;
  return p;
}

// Bytes as text, for the text readers.
inline std::string text(const uint8_t *data, size_t size) { return std::string(reinterpret_cast<const char *>(data), size); }

}  // namespace fuzz

#define HOOP_FUZZ_TARGET(name)                                              \
  static void hoopFuzz_##name(const uint8_t *data, size_t size);            \
  static const fuzz::Register hoopFuzzRegister_##name(#name, hoopFuzz_##name); \
  static void hoopFuzz_##name(const uint8_t *data, size_t size)
