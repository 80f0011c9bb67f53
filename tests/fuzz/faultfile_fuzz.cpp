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
      while (faults.take("cd", {"read-refuse", "*"})) {
      }
    }
  }
  mark.expectUnchanged("the fault-file parser");
}
