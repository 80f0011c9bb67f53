// The state shared by the controller and multitap libraries and the sockets (internal to
// platform/iop: the rest of the system uses libpad.h, libmtap.h and paddevices.h).
#pragma once
#include <cstdint>

#include "platform/iop/paddevices.h"

namespace iop {

enum class PadRequest : uint8_t { None, MainMode, ActAlign, PressMode };

struct PadSocket {
  // The device.
  bool present = false;
  PadType type = PadType::Pressure;
  PadInput input;
  int mode = 4;            // current main mode: 4 digital, 7 analog
  bool pressMode = false;  // pressure data on (analog mode only)
  PadMotors motors;

  // The library's view of it.
  bool open = false;
  void *buffer = nullptr;
  uint32_t foundPolls = 0;  // polls since the pad was plugged in or its port opened
  PadRequest request = PadRequest::None;
  int requestMode = 4;      // the mode a MainMode request sets
  uint32_t requestPolls = 0;
  int reqState = 0;         // PadReqComplete, PadReqFailed
  int lastState = -1;       // the last answer of scePadGetState, to trace changes only
  unsigned char lastRead[32] = {};
  bool readTraced = false;
};

struct PadUnit {
  bool padEnabled = false;
  bool mtapEnabled = false;
  bool padInitialised = false;
  bool mtapOpen[3] = {};
  MultitapSetting multitap[2] = {MultitapSetting::Auto, MultitapSetting::Auto};
  PadSocket sockets[PadSockets];
  PadRumbleSink rumbleSink = nullptr;
  void *rumbleContext = nullptr;
};

PadUnit &padUnit();
// The socket of a port and slot, or nullptr when they are out of range.
PadSocket *padSocket(int port, int slot);
// True when the controller in the socket can be reached: a pad in slot 1..3 needs an opened port
// with a multitap attached.
bool padReachable(int port, int slot);
// The terminal id the device answers with in its current mode.
uint8_t padTerminalId(const PadSocket &s);
// Starts a mode, actuator or pressure request on the socket's pad; it completes after the request
// latency (fault "pad N request-latency P", default 1 poll), or fails ("pad N reqstate fail").
void padStartRequest(int index, PadSocket &s, PadRequest request, int mode = 4);

}  // namespace iop
