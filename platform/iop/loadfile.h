// Loading of I/O processor modules, and the registry of the modules this platform can run.
//
// A module is known by its file name without the version ("PADMAN.IRX"). Loading one needs its file
// on the disc (or host), and the modules it depends on already loaded; a load runs the module's load
// hooks, through which a stand-in starts its services (the sound driver registers its servers).
//
// Faults ("module" area): "NAME fail N" makes the next N loads of that module fail.
#pragma once
#include <string>

// The module's id (>= 0), -1 when its file is missing, unknown or the load failed, -2 when a module it
// needs is not loaded.
int sceSifLoadModule(const char *path, int argLength, const char *args);

namespace iop {

using ModuleLoadHook = void (*)();
// Runs the hook whenever the named module has loaded.
void onModuleLoad(const char *module, ModuleLoadHook hook);
bool moduleLoaded(const char *module);
// Unloads every module (a restart of the I/O processor).
void unloadAllModules();

}  // namespace iop
