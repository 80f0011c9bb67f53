/*
 * Models module loading as bookkeeping: a load checks the name, the file and the dependencies,
 * records the name and calls the hooks registered for it through onModuleLoad. Nothing is loaded
 * on a module's behalf, so callers have to go in dependency order: PADMAN.IRX before SIO2MAN.IRX
 * gives -2.
 */
#include "platform/iop/loadfile.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/host/faults.h"
#include "platform/host/trace.h"
#include "platform/iop/vdisc.h"

namespace {

struct KnownModule {
  const char *name;
  // Unused entries are null, and the dependency check skips them.
  const char *needs[2];
};

// What each module needs loaded before it.
const KnownModule kModules[] = {
    {"SIO2MAN.IRX", {}},
    {"MTAPMAN.IRX", {"SIO2MAN.IRX"}},
    {"PADMAN.IRX", {"SIO2MAN.IRX"}},
    {"MCMAN.IRX", {"SIO2MAN.IRX"}},
    {"MCSERV.IRX", {"MCMAN.IRX"}},
    {"LIBSD.IRX", {}},
    {"KYVSND.IRX", {"LIBSD.IRX"}},
};

std::set<std::string> &loaded() {
  static std::set<std::string> s;
  return s;
}

// Built on first use, because static constructors in other files register hooks before main runs.
std::multimap<std::string, iop::ModuleLoadHook> &hooks() {
  static std::multimap<std::string, iop::ModuleLoadHook> h;
  return h;
}

int s_nextId = 1;

}  // namespace

int sceSifLoadModule(const char *path, int argLength, const char *args) {
  (void)args;
  iop::DevicePath dp;
  if (!iop::parseDevicePath(path, dp)) {
    host::trace("sceSifLoadModule(%s, %d) -> -1 (bad path)", path ? path : "(null)", argLength);
    return -1;
  }
  std::string name = dp.parts.back();
  for (char &c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const KnownModule *known = nullptr;
  for (const KnownModule &m : kModules)
    if (name == m.name) known = &m;
  if (!known || iop::resolveDevicePath(path).empty()) {
    host::trace("sceSifLoadModule(%s, %d) -> -1 (%s)", path, argLength, known ? "no such file" : "unknown module");
    return -1;
  }
  for (const char *need : known->needs) {
    if (need && !loaded().count(need)) {
      host::trace("sceSifLoadModule(%s, %d) -> -2 (needs %s)", path, argLength, need);
      return -2;
    }
  }
  // Tested last, so the fault is used up only by a load that would otherwise succeed.
  if (host::faults().take("module", {name, "fail"})) {
    host::trace("sceSifLoadModule(%s, %d) -> -1 (fault)", path, argLength);
    return -1;
  }
  loaded().insert(name);
  int id = s_nextId++;
  host::trace("sceSifLoadModule(%s, %d) -> %d", path, argLength, id);
  auto range = hooks().equal_range(name);
  // The hooks are copied out first, so one that registers another for the same module does not
  // lengthen the run under way.
  std::vector<iop::ModuleLoadHook> run;
  for (auto it = range.first; it != range.second; ++it) run.push_back(it->second);
  for (iop::ModuleLoadHook h : run) h();
  return id;
}

namespace iop {

void onModuleLoad(const char *module, ModuleLoadHook hook) { hooks().emplace(module, hook); }

bool moduleLoaded(const char *module) { return loaded().count(module) != 0; }

// The hooks are kept, so loading a module again runs them again; ids carry on from the last one.
void unloadAllModules() { loaded().clear(); }

}  // namespace iop
