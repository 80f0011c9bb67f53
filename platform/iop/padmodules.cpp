// The controller and multitap libraries answer once their modules are loaded, and stop answering
// when the I/O processor restarts (which unloads every module).
#include "platform/iop/iopcontrol.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/paddevices.h"

namespace {

struct PadModules {
  PadModules() {
    iop::onModuleLoad("PADMAN.IRX", [] { iop::enablePadLibrary(true); });
    iop::onModuleLoad("MTAPMAN.IRX", [] { iop::enableMultitapLibrary(true); });
    iop::onReboot([] {
      iop::enablePadLibrary(false);
      iop::enableMultitapLibrary(false);
    });
  }
} s_padModules;

}  // namespace
