// The key-map parser over any text.
#include "platform/host/input_keyboard.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(keymap) {
  const fuzz::MemoryMark mark;
  {
    std::string error;
    (void)host::parseKeyMap(fuzz::text(data, size), error);
  }
  mark.expectUnchanged("the key-map parser");
}
