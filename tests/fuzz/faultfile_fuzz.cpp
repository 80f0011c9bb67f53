// The fault-file parser over any text; the directives it keeps are looked up as the system does.
#include "platform/host/faults.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(faultfile) {
  const fuzz::MemoryMark mark;
  {
    host::Faults faults;
    if (faults.loadText(fuzz::text(data, size)).empty()) {
      (void)faults.value("pool", {"limit"}, 0);
      (void)faults.find("pad", {"*", "refuse", "*"});
      for (int i = 0; i < 100 && faults.take("cd", {"read-refuse", "*"}); ++i) {
      }
    }
  }
  mark.expectUnchanged("the fault-file parser");
}
