/*
 * Routes register reads and writes to the handlers of the unit that claimed the address, trying
 * the ranges in the order they were claimed.
 */
#include "platform/ee/hwreg.h"

#include <algorithm>
#include <vector>

#include "platform/ee/kernel.h"

namespace ee {
namespace {

struct Range {
  uint32_t base, size;
  HwReadFn read;
  HwWriteFn write;
};

// A function-local static, so a claim made from another file's static constructor finds the list
// already built.
std::vector<Range> &ranges() {
  static std::vector<Range> r;
  return r;
}

const Range *decode(uint32_t addr) {
  // The unsigned subtraction tests both bounds: an address below base wraps to a huge offset and
  // fails.
  for (const Range &r : ranges())
    if (addr - r.base < r.size) return &r;
  return nullptr;
}

void reportUnmapped(uint32_t addr, const char *what) {
  static std::vector<uint32_t> reported;
  if (std::find(reported.begin(), reported.end(), addr) != reported.end()) return;
  reported.push_back(addr);
  scePrintf("hardware register %08x is not emulated (%s ignored)\n", addr, what);
}

}  // namespace

void mapHwRegisters(uint32_t base, uint32_t size, HwReadFn read, HwWriteFn write) {
  ranges().push_back({base, size, read, write});
}

uint32_t hwRead32(uint32_t addr) {
  if (const Range *r = decode(addr)) return r->read(addr);
  reportUnmapped(addr, "read");
  return 0;
}

void hwWrite32(uint32_t addr, uint32_t value) {
  if (const Range *r = decode(addr)) return r->write(addr, value);
  reportUnmapped(addr, "write");
}

}  // namespace ee
