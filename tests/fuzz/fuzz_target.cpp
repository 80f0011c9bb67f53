/*
 * Holds the registered targets and runs an input through one of them, deciding whether it gave its
 * memory back. A mark made inside the target compares the pool's top and the block count; a first
 * mismatch only raises a flag, which makes runInput repeat the input, and a mismatch in that
 * second run becomes a finding. The flags are shared statics, so runs must not overlap.
 */
#include "tests/fuzz/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

#include "libraries/utilities/memalloc.h"
#include "platform/ee/heap.h"

namespace fuzz {

namespace {

void stopOnFinding(const std::string &what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

FindingHandler s_handler = stopOnFinding;
bool s_confirming = false;  // the second run of an input that left memory behind
bool s_leftMemory = false;

}  // namespace

std::vector<Target> &targets() {
  // Local to the function because targets register from static constructors in other source files,
  // which may run before this file's own statics are set up.
  static std::vector<Target> s_targets;
  return s_targets;
}

void runInput(const Target &target, const uint8_t *data, size_t size) {
  s_confirming = s_leftMemory = false;
  target.run(data, size);
  if (!s_leftMemory) return;
  s_confirming = true;
  target.run(data, size);
  s_confirming = false;
}

void finding(const std::string &what) { s_handler(what); }
// Null brings back the handler that aborts.
void setFindingHandler(FindingHandler handler) { s_handler = handler ? handler : stopOnFinding; }

MemoryMark::MemoryMark() : m_poolTop(SimpleMemAllocator::g_pbyHeapCur), m_blocks(ee::eeHeapStats().liveBlocks) {}

std::string MemoryMark::leftBehind() const {
  std::string out;
  if (SimpleMemAllocator::g_pbyHeapCur != m_poolTop)
    out += "the pool's top moved by " + std::to_string(SimpleMemAllocator::g_pbyHeapCur - m_poolTop) + " bytes";
  const size_t blocks = ee::eeHeapStats().liveBlocks;
  if (blocks != m_blocks) {
    if (!out.empty()) out += "; ";
    out += "the heap holds " + std::to_string(long(blocks) - long(m_blocks)) + " more blocks";
  }
  return out;
}

void MemoryMark::expectUnchanged(const char *what) const {
  const std::string moved = leftBehind();
  if (moved.empty()) return;
  if (!s_confirming)
    s_leftMemory = true;
  else
    finding(std::string(what) + " left memory behind: " + moved);
}

}  // namespace fuzz
