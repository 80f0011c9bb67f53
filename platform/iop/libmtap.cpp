/*
 * Answers the multitap calls from flags in the shared pad unit; the port flags set here decide
 * whether scePadPortOpen and padReachable accept slots 1 to 3, so a multitap port has to be opened
 * before its extra pads.
 */
#include "platform/iop/libmtap.h"

#include "platform/host/trace.h"
#include "platform/iop/padsocket.h"

using namespace iop;

int sceMtapInit() {
  int r = padUnit().mtapEnabled ? 1 : 0;
  host::trace("sceMtapInit() -> %d", r);
  return r;
}

int sceMtapPortOpen(int port) {
  PadUnit &u = padUnit();
  int r = 0;
  if (u.mtapEnabled && port >= 0 && port <= 2) {
    u.mtapOpen[port] = true;
    r = 1;
  }
  host::trace("sceMtapPortOpen(%d) -> %d", port, r);
  return r;
}

int sceMtapPortClose(int port) {
  PadUnit &u = padUnit();
  int r = 0;
  if (u.mtapEnabled && port >= 0 && port <= 2 && u.mtapOpen[port]) {
    u.mtapOpen[port] = false;
    r = 1;
  }
  host::trace("sceMtapPortClose(%d) -> %d", port, r);
  return r;
}

int sceMtapGetConnection(int port) {
  PadUnit &u = padUnit();
  // Port 2 can be open and still gives 0 here.
  int r = u.mtapEnabled && port >= 0 && port <= 1 && u.mtapOpen[port] && multitapAttached(port) ? 1 : 0;
  host::trace("sceMtapGetConnection(%d) -> %d", port, r);
  return r;
}
