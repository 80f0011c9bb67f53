/*
 * Stands in for a restart of the I/O processor, done entirely inside sceSifRebootIop: modules are
 * unloaded, then the hooks gathered by onReboot run. sceSifSyncIop therefore waits for nothing and
 * reports success unless a fault is taken.
 */
#include "platform/iop/iopcontrol.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/faults.h"
#include "platform/host/trace.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/vdisc.h"

namespace {

std::vector<iop::RebootHook> &rebootHooks() {
  // Built on first use, so a hook can be registered during static construction.
  static std::vector<iop::RebootHook> h;
  return h;
}

}  // namespace

int sceSifRebootIop(const char *image) {
  const char *shown = image ? image : "(null)";
  if (iop::resolveDevicePath(image).empty()) {
    std::fprintf(stderr, "iop: the kernel image %s is not on the disc (%s)\n", shown,
                 iop::disc().root().c_str());
    host::trace("sceSifRebootIop(%s) -> 0 (no image)", shown);
    std::exit(70);
  }
  // Returns before anything is unloaded or any hook runs, so a failed restart leaves modules and
  // servers as they were.
  if (host::faults().take("iop", {"reboot", "fail"})) {
    host::trace("sceSifRebootIop(%s) -> 0 (fault)", shown);
    return 0;
  }
  iop::unloadAllModules();
  for (iop::RebootHook h : rebootHooks()) h();
  host::trace("sceSifRebootIop(%s) -> 1", shown);
  return 1;
}

int sceSifSyncIop() {
  int r = host::faults().take("iop", {"sync", "fail"}) ? 0 : 1;
  host::trace("sceSifSyncIop() -> %d", r);
  return r;
}

int sceSifInitIopHeap() {
  host::trace("sceSifInitIopHeap() -> 0");
  return 0;
}

namespace iop {

void onReboot(RebootHook hook) { rebootHooks().push_back(hook); }

}  // namespace iop
