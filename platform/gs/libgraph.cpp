#include "platform/gs/libgraph.h"

#include "platform/host/clock.h"
#include "platform/host/poll.h"

int sceGsSyncV(int mode) {
  (void)mode;
  host::vblankClock().advanceField();
  host::pollDevices();
  return int(host::vblankClock().field() & 1);
}
