// The fuzzer's entry into the one target linked into this program.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const fuzz::Target target = [] {
    if (fuzz::targets().size() != 1) {
      std::fprintf(stderr, "a fuzz program holds exactly one target (%zu here)\n", fuzz::targets().size());
      std::abort();
    }
    return fuzz::targets()[0];
  }();
  fuzz::runInput(target, data, size);
  return 0;
}
