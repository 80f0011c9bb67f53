/*
 * Answers the controller calls from the sockets in padUnit, whose state also moves on with each
 * device poll. scePadInit has to succeed before scePadPortOpen can, and the open port then needs
 * two polls before its pad can be read. The helpers answering, found and ready are ever stricter
 * tests, and calls that need a pad pick the one that fits. Mode, alignment and pressure calls
 * start a request, whose outcome shows later in scePadGetState and scePadGetReqState.
 */
#include "platform/iop/libpad.h"

#include <cstring>
#include <string>

#include "platform/host/faults.h"
#include "platform/host/input.h"
#include "platform/host/trace.h"
#include "platform/iop/padsocket.h"

using namespace iop;

namespace {

constexpr uint32_t kFindPolls = 2;  // polls from plug-in (or port open) until the pad is found

// The socket behind a call, when the library runs, the port is open and a pad is there to answer.
PadSocket *answering(int port, int slot) {
  PadSocket *s = padSocket(port, slot);
  if (!padUnit().padEnabled || !s || !s->open || !s->present || !padReachable(port, slot)) return nullptr;
  return s;
}

// pollPads counts foundPolls up while the port is open, so a count of 0 or 1 gives nullptr and 2
// or more gives the socket.
PadSocket *found(int port, int slot) {
  PadSocket *s = answering(port, slot);
  return s && s->foundPolls >= kFindPolls ? s : nullptr;
}

// Found and not busy with a request: ready to accept a new one.
PadSocket *ready(int port, int slot) {
  PadSocket *s = found(port, slot);
  return s && s->request == PadRequest::None ? s : nullptr;
}

int indexOf(int port, int slot) { return port * 4 + slot; }

// "pad N refuse CALL [count]" in the fault file.
bool refused(int port, int slot, const char *call) {
  std::string n = std::to_string(indexOf(port, slot));
  return host::faults().take("pad", {n, "refuse", call});
}

int modeCount(const PadSocket &s) { return s.type == PadType::Digital ? 1 : 2; }
int modeAt(const PadSocket &s, int i) { return i == 0 ? 4 : 7; }

int actuatorCount(int port, int slot, const PadSocket &s) {
  std::string n = std::to_string(indexOf(port, slot));
  if (s.type == PadType::Digital || host::faults().find("pad", {n, "no-actuators"})) return 0;
  return 2;
}

bool hasPressureMode(int port, int slot, const PadSocket &s) {
  std::string n = std::to_string(indexOf(port, slot));
  return s.type == PadType::Pressure && !host::faults().find("pad", {n, "no-pressure"});
}

std::string bytes(const unsigned char *d, int n) {
  std::string t = "{";
  for (int i = 0; i < n; ++i) t += (i ? ", " : "") + std::to_string(d[i]);
  return t + "}";
}

}  // namespace

int scePadInit(int mode) {
  PadUnit &u = padUnit();
  int r = 0;
  if (u.padEnabled) {
    u.padInitialised = true;
    host::inputStart();
    r = 1;
  }
  host::trace("scePadInit(%d) -> %d", mode, r);
  return r;
}

int scePadEnd() {
  PadUnit &u = padUnit();
  int r = u.padInitialised ? 1 : 0;
  u.padInitialised = false;
  for (PadSocket &s : u.sockets) s.open = false;
  host::trace("scePadEnd() -> %d", r);
  return r;
}

int scePadPortOpen(int port, int slot, void *buffer) {
  PadUnit &u = padUnit();
  PadSocket *s = padSocket(port, slot);
  int r = 0;
  // The socket test has to precede mtapOpen[port], because a non-null socket proves that port is 0
  // or 1. The refusal is tested last, so it is used up only by a call that would otherwise
  // succeed. No pad has to be present: an empty socket can be opened and filled later.
  if (u.padEnabled && u.padInitialised && s && buffer && (slot == 0 || (u.mtapEnabled && u.mtapOpen[port])) &&
      !refused(port, slot, "PortOpen")) {
    s->open = true;
    s->buffer = buffer;
    // The search starts over on each open, even for a pad that was found before.
    s->foundPolls = 0;
    s->lastState = -1;
    s->readTraced = false;
    r = 1;
  }
  host::trace("scePadPortOpen(%d, %d) -> %d", port, slot, r);
  return r;
}

int scePadPortClose(int port, int slot) {
  PadSocket *s = padSocket(port, slot);
  int r = 0;
  if (padUnit().padEnabled && s && s->open) {
    s->open = false;
    s->buffer = nullptr;
    s->request = PadRequest::None;
    r = 1;
  }
  host::trace("scePadPortClose(%d, %d) -> %d", port, slot, r);
  return r;
}

int scePadGetState(int port, int slot) {
  // Every round of controller reads starts with controller 0: that is where the PC's input is
  // sampled (or the input script advanced) for the frame.
  if (port == 0 && slot == 0) host::inputRound();
  PadSocket *s = padSocket(port, slot);
  int st;
  // A closed port hides a missing pad, and a running request shows only once the pad is found.
  // With a pad on an open port, foundPolls 1 gives state 1 and foundPolls 2 gives 6, or 5 while a
  // request runs.
  if (!padUnit().padEnabled || !s || !s->open) {
    st = PadStatePortClosed;
  } else if (!answering(port, slot)) {
    st = PadStateDisconnected;
  } else {
    std::string n = std::to_string(indexOf(port, slot));
    if (host::faults().take("pad", {n, "error"})) st = PadStateError;
    else if (s->foundPolls < kFindPolls) st = PadStateFindPad;
    else if (s->request != PadRequest::None) st = PadStateExecuting;
    else st = PadStateStable;
  }
  // Polled every frame: traced only when the answer changes.
  if (s && st != s->lastState) {
    s->lastState = st;
    host::trace("scePadGetState(%d, %d) -> %d", port, slot, st);
  }
  return st;
}

int scePadGetReqState(int port, int slot) {
  PadSocket *s = answering(port, slot);
  // A pad that is unplugged or out of reach reports failed, and a running request hides the result
  // of the one before it.
  int r = !s ? PadReqFailed : s->request != PadRequest::None ? PadReqBusy : s->reqState;
  host::trace("scePadGetReqState(%d, %d) -> %d", port, slot, r);
  return r;
}

int scePadInfoMode(int port, int slot, int term, int offs) {
  PadSocket *s = found(port, slot);
  int r = 0;
  if (s) {
    // A pad with two modes gives 2 at offs -1, 4 at offs 0 and 7 at offs 1; a digital pad gives 1,
    // 4 and 0.
    if (term == PadInfoCurrentId) r = offs == 0 ? s->mode : 0;
    else if (term == PadInfoIdTable) r = offs == -1 ? modeCount(*s) : (offs >= 0 && offs < modeCount(*s)) ? modeAt(*s, offs) : 0;
  }
  host::trace("scePadInfoMode(%d, %d, %d, %d) -> %d", port, slot, term, offs, r);
  return r;
}

// offs is an index into the mode table, not a mode: 1 asks for mode 7, and on a digital pad it is
// out of range and gives 0. A result of 1 means accepted, not done, as the mode changes when the
// request finishes.
int scePadSetMainMode(int port, int slot, int offs, int lock) {
  PadSocket *s = ready(port, slot);
  int r = 0;
  if (s && offs >= 0 && offs < modeCount(*s) && !refused(port, slot, "SetMainMode")) {
    padStartRequest(indexOf(port, slot), *s, PadRequest::MainMode, modeAt(*s, offs));
    r = 1;
  }
  host::trace("scePadSetMainMode(%d, %d, %d, %d) -> %d", port, slot, offs, lock, r);
  return r;
}

int scePadInfoAct(int port, int slot, int actno, int term) {
  PadSocket *s = found(port, slot);
  int n = s ? actuatorCount(port, slot, *s) : 0;
  // Only the number of actuators is asked for; details of one actuator are not modelled.
  int r = actno == -1 ? n : 0;
  host::trace("scePadInfoAct(%d, %d, %d, %d) -> %d", port, slot, actno, term, r);
  return r;
}

int scePadSetActAlign(int port, int slot, const unsigned char *data) {
  PadSocket *s = ready(port, slot);
  int r = 0;
  if (s && data && actuatorCount(port, slot, *s) > 0 && !refused(port, slot, "SetActAlign")) {
    padStartRequest(indexOf(port, slot), *s, PadRequest::ActAlign);
    r = 1;
  }
  // The trace prints six values, so a non-null data has to hold at least six bytes.
  host::trace("scePadSetActAlign(%d, %d, %s) -> %d", port, slot, data ? bytes(data, 6).c_str() : "null", r);
  return r;
}

int scePadSetActDirect(int port, int slot, const unsigned char *data) {
  PadSocket *s = found(port, slot);
  int r = 0;
  if (s && data && actuatorCount(port, slot, *s) > 0) {
    // The values apply at once without a request, which is why found is enough here and a running
    // request does not block them.
    s->motors = PadMotors{data[0], data[1]};
    PadUnit &u = padUnit();
    if (u.rumbleSink) u.rumbleSink(indexOf(port, slot), s->motors, u.rumbleContext);
    r = 1;
  }
  host::trace("scePadSetActDirect(%d, %d, %s) -> %d", port, slot, data ? bytes(data, 6).c_str() : "null", r);
  return r;
}

int scePadInfoPressMode(int port, int slot) {
  PadSocket *s = found(port, slot);
  int r = s && hasPressureMode(port, slot, *s) ? 1 : 0;
  host::trace("scePadInfoPressMode(%d, %d) -> %d", port, slot, r);
  return r;
}

int scePadEnterPressMode(int port, int slot) {
  PadSocket *s = ready(port, slot);
  int r = 0;
  // Pressure data needs the analog mode.
  if (s && s->mode == 7 && hasPressureMode(port, slot, *s) && !refused(port, slot, "EnterPressMode")) {
    padStartRequest(indexOf(port, slot), *s, PadRequest::PressMode);
    r = 1;
  }
  host::trace("scePadEnterPressMode(%d, %d) -> %d", port, slot, r);
  return r;
}

int scePadRead(int port, int slot, unsigned char *data) {
  PadSocket *s = found(port, slot);
  if (!data) return 0;
  if (!s) {
    // Clearing the flag gets the first read after the gap traced even if its bytes equal the last
    // ones.
    if (PadSocket *any = padSocket(port, slot)) any->readTraced = false;
    return 0;
  }
  unsigned char d[PadReadBytes] = {};
  const PadInput &in = s->input;
  uint8_t id = padTerminalId(*s);
  d[1] = id;
  // Buttons go out high byte first and inverted: left alone, 0x8000, becomes 0x7f and then 0xff.
  d[2] = uint8_t(~(in.buttons >> 8));
  d[3] = uint8_t(~in.buttons);
  bool analog = s->mode == 7;
  d[4] = analog ? in.rightX : 0x80;
  d[5] = analog ? in.rightY : 0x80;
  d[6] = analog ? in.leftX : 0x80;
  d[7] = analog ? in.leftY : 0x80;
  // The pressures fill bytes 8 to 19 under id 0x79 only; otherwise the zeroes of the initialiser
  // stay, as they do in bytes 20 to 31 of every read.
  if (id == 0x79) std::memcpy(d + 8, in.pressure, PadPressures);
  std::memcpy(data, d, sizeof d);
  // Read every frame: traced only when the data changes.
  if (!s->readTraced || std::memcmp(d, s->lastRead, sizeof d) != 0) {
    s->readTraced = true;
    std::memcpy(s->lastRead, d, sizeof d);
    // Three characters for each of the 20 bytes that can be non-zero; the last space, at index 59,
    // becomes the terminator.
    char hex[3 * 20 + 1];
    for (int i = 0; i < 20; ++i) std::snprintf(hex + 3 * i, 4, "%02x ", d[i]);
    hex[3 * 20 - 1] = 0;
    host::trace("scePadRead(%d, %d) -> %d [%s]", port, slot, PadReadBytes, hex);
  }
  return PadReadBytes;
}
