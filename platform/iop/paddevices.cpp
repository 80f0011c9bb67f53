/*
 * Holds the state of the sockets and moves it on: pads are plugged in, retyped and removed by
 * socket number, while the libraries reach the same sockets by port and slot. A registration
 * object hooks pollPads into the device polls and ties both libraries to their modules and to
 * restarts. A request goes from padStartRequest through pollPads, which counts its latency down,
 * to finishRequest, which applies it and leaves the result in reqState.
 */
#include "platform/iop/paddevices.h"

#include <string>

#include "platform/host/faults.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"
#include "platform/iop/iopcontrol.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/padsocket.h"

namespace iop {
namespace {

void finishRequest(int index, PadSocket &s) {
  std::string n = std::to_string(index);
  // The fault is taken at the end of the latency, so a request that is going to fail still looks
  // busy until then.
  if (host::faults().take("pad", {n, "reqstate", "fail"})) {
    s.reqState = 1;  // PadReqFailed: the pad keeps its mode
  } else {
    if (s.request == PadRequest::MainMode) {
      s.mode = s.requestMode;
      // A main mode request drops pressure data even when the mode was already 7, so pressure mode
      // has to be requested again afterwards.
      s.pressMode = false;
    } else if (s.request == PadRequest::PressMode) {
      s.pressMode = true;
    }
    s.reqState = 0;  // PadReqComplete
  }
  s.request = PadRequest::None;
}

// One poll: pads being looked for get nearer to found, running requests nearer to done.
void pollPads(void *) {
  PadUnit &u = padUnit();
  for (int i = 0; i < PadSockets; ++i) {
    PadSocket &s = u.sockets[i];
    if (!s.present) continue;
    // The count stops at its top value, since wrapping to 0 would make a found pad look newly
    // plugged in.
    if (s.open && s.foundPolls < 0xFFFFFFFFu) ++s.foundPolls;
    if (s.request != PadRequest::None) {
      // A latency of 1 reaches 0 and finishes within this same poll; a latency of 3 takes three
      // polls.
      if (s.requestPolls > 0) --s.requestPolls;
      if (s.requestPolls == 0) finishRequest(i, s);
    }
  }
}

// The controller libraries run once their modules are loaded, and stop with a restart of the I/O
// processor.
struct Registration {
  Registration() {
    host::addPollHook(pollPads, nullptr);
    iop::onModuleLoad("PADMAN.IRX", [] { enablePadLibrary(true); });
    iop::onModuleLoad("MTAPMAN.IRX", [] { enableMultitapLibrary(true); });
    iop::onReboot([] {
      enablePadLibrary(false);
      enableMultitapLibrary(false);
    });
  }
} s_registration;

bool validSocket(int socket) { return socket >= 0 && socket < PadSockets; }

PadSocket &socketAt(int socket) { return padUnit().sockets[socket]; }

PadSocket s_nowhere;  // what out-of-range sockets read and write

}  // namespace

PadUnit &padUnit() {
  static PadUnit u;
  return u;
}

void padStartRequest(int index, PadSocket &s, PadRequest request, int mode) {
  std::string n = std::to_string(index);
  s.request = request;
  s.requestMode = mode;
  s.requestPolls = uint32_t(host::faults().value("pad", {n, "request-latency"}, 1));
  // With a latency of 0 no poll is awaited: the request is finished before this function returns.
  if (s.requestPolls == 0) finishRequest(index, s);
}

PadSocket *padSocket(int port, int slot) {
  if (port < 0 || port > 1 || slot < 0 || slot > 3) return nullptr;
  return &padUnit().sockets[port * 4 + slot];
}

bool multitapAttached(int port) {
  if (port < 0 || port > 1) return false;
  PadUnit &u = padUnit();
  std::string n = std::to_string(port);
  // The absent fault wins over every setting, even On. Under Auto, a pad in socket 5, which is
  // port 1 slot 1, is enough for port 1 to report a multitap.
  if (host::faults().find("mtap", {n, "absent"})) return false;
  switch (u.multitap[port]) {
    case MultitapSetting::On: return true;
    case MultitapSetting::Off: return false;
    case MultitapSetting::Auto: break;
  }
  for (int slot = 1; slot < 4; ++slot)
    if (u.sockets[port * 4 + slot].present) return true;
  return false;
}

bool padReachable(int port, int slot) {
  if (!padSocket(port, slot)) return false;
  if (slot == 0) return true;
  return padUnit().mtapEnabled && padUnit().mtapOpen[port] && multitapAttached(port);
}

uint8_t padTerminalId(const PadSocket &s) {
  if (s.mode != 7) return 0x41;
  return s.pressMode ? 0x79 : 0x73;
}

std::string_view padTypeName(PadType type) {
  switch (type) {
    case PadType::Digital: return "digital";
    case PadType::Analog: return "analog";
    case PadType::Pressure: return "pressure";
  }
  return "?";
}

std::optional<PadType> padTypeFromName(std::string_view name) {
  for (PadType t : {PadType::Digital, PadType::Analog, PadType::Pressure})
    if (padTypeName(t) == name) return t;
  return std::nullopt;
}

// Expects a single bit: a mask of two, such as 0x3000, matches no case and gives -1.
int padPressureIndex(uint16_t buttonBit) {
  switch (buttonBit) {
    case 0x2000: return PressRight;
    case 0x8000: return PressLeft;
    case 0x1000: return PressUp;
    case 0x4000: return PressDown;
    case 0x0010: return PressTriangle;
    case 0x0020: return PressCircle;
    case 0x0040: return PressCross;
    case 0x0080: return PressSquare;
    case 0x0004: return PressL1;
    case 0x0008: return PressR1;
    case 0x0001: return PressL2;
    case 0x0002: return PressR2;
    default: return -1;
  }
}

void padConnect(int socket, PadType type) {
  if (!validSocket(socket)) return;
  PadSocket &s = socketAt(socket);
  if (s.present) {
    if (s.type != type) padRetype(socket, type);
    return;
  }
  s.present = true;
  s.type = type;
  s.input = PadInput{};
  s.mode = 4;
  s.pressMode = false;
  s.motors = PadMotors{};
  // A port that is already open has to search for the new pad, so reads give no data until two
  // more polls have passed.
  s.foundPolls = 0;
  s.request = PadRequest::None;
  s.reqState = 0;
  host::trace("pad %d connected (%s)", socket, std::string(padTypeName(type)).c_str());
}

void padDisconnect(int socket) {
  if (!validSocket(socket)) return;
  PadSocket &s = socketAt(socket);
  if (!s.present) return;
  s.present = false;
  s.input = PadInput{};
  s.request = PadRequest::None;
  s.motors = PadMotors{};
  host::trace("pad %d disconnected", socket);
}

void padRetype(int socket, PadType type) {
  if (!validSocket(socket)) return;
  PadSocket &s = socketAt(socket);
  if (!s.present) {
    padConnect(socket, type);
    return;
  }
  // foundPolls and input are left alone, so a pad that was already found can be read straight away
  // as the new type. A running request is dropped below, or a pending change to mode 7 could reach
  // a digital pad.
  s.type = type;
  s.mode = type == PadType::Digital ? 4 : 7;
  s.pressMode = false;
  s.motors = PadMotors{};
  s.request = PadRequest::None;
  s.reqState = 0;
  host::trace("pad %d retyped (%s)", socket, std::string(padTypeName(type)).c_str());
}

bool padPresent(int socket) { return validSocket(socket) && socketAt(socket).present; }

PadType padType(int socket) { return validSocket(socket) ? socketAt(socket).type : PadType::Digital; }

PadInput &padInput(int socket) {
  if (!validSocket(socket)) {
    // Cleared on every such call, so what one caller wrote to an invalid socket is not seen by the
    // next.
    s_nowhere.input = PadInput{};
    return s_nowhere.input;
  }
  return socketAt(socket).input;
}

void padSetMultitap(int port, MultitapSetting setting) {
  if (port < 0 || port > 1) return;
  padUnit().multitap[port] = setting;
}

MultitapSetting padMultitapSetting(int port) {
  return port >= 0 && port <= 1 ? padUnit().multitap[port] : MultitapSetting::Auto;
}

PadMotors padMotors(int socket) { return validSocket(socket) ? socketAt(socket).motors : PadMotors{}; }

void setPadRumbleSink(PadRumbleSink sink, void *context) {
  padUnit().rumbleSink = sink;
  padUnit().rumbleContext = context;
}

void enablePadLibrary(bool on) {
  PadUnit &u = padUnit();
  u.padEnabled = on;
  if (!on) {
    u.padInitialised = false;
    // Only the library's side is cleared; pads stay plugged in and keep their type and mode.
    for (PadSocket &s : u.sockets) {
      s.open = false;
      s.buffer = nullptr;
      s.request = PadRequest::None;
    }
  }
}

void enableMultitapLibrary(bool on) {
  PadUnit &u = padUnit();
  u.mtapEnabled = on;
  if (!on)
    for (bool &o : u.mtapOpen) o = false;
}

bool padLibraryEnabled() { return padUnit().padEnabled; }

void padResetAll() {
  PadUnit &u = padUnit();
  // Assigned in place, so pointers to the sockets stay valid. The poll, load and restart hooks are
  // not part of the unit and stay registered.
  u = PadUnit{};
}

}  // namespace iop
