// The input-script parser over any text; a parsed script is also written back line by line.
#include "platform/host/input_script.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(inputscript) {
  const fuzz::MemoryMark mark;
  {
    host::InputScriptError error;
    std::optional<host::InputScript> script = host::parseInputScript(fuzz::text(data, size), error);
    if (script)
      for (const host::InputEvent &e : script->events) (void)host::formatInputEvent(e);
  }
  mark.expectUnchanged("the input-script parser");
}
