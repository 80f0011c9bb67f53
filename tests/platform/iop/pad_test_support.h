// For controller tests: the controllers back to power-on, both libraries loaded, nothing but the
// test driving the sockets, no faults, free-running time.
#pragma once
#include "platform/host/faults.h"
#include "platform/host/input.h"
#include "platform/host/settings.h"
#include "platform/iop/paddevices.h"

inline void resetControllers() {
  host::mutableSettings().realTime = false;
  host::faults().clear();
  iop::padResetAll();
  host::setInputSource(nullptr);
  iop::enablePadLibrary(true);
  iop::enableMultitapLibrary(true);
}
