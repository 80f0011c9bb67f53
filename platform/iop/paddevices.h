// What is plugged into the controller ports: eight sockets, controller i on port i / 4, slot i % 4
// (slots 1..3 only through a multitap). The PC's input (platform/host/input.h) plugs devices in and
// sets their buttons and sticks; the controller and multitap libraries (libpad.h, libmtap.h) read them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace iop {

constexpr int PadSockets = 8;

enum class PadType : uint8_t {
  Digital,     // id 0x41 only: no analog mode, no actuators, no pressure
  Analog,      // modes {digital, analog}: id 0x41, then 0x73; two actuators; no pressure data
  Pressure,    // as Analog, plus pressure-sensitive buttons: id 0x79 in pressure mode
};
std::string_view padTypeName(PadType type);  // "digital", "analog", "pressure"
std::optional<PadType> padTypeFromName(std::string_view name);

// Button pressures in the order the pad reports them (pressure data bytes 8..19).
enum PadPressure { PressRight, PressLeft, PressUp, PressDown, PressTriangle, PressCircle, PressCross,
                   PressSquare, PressL1, PressR1, PressL2, PressR2, PadPressures };
// The pressure index of a button bit of the button word, or -1 for a button without pressure.
int padPressureIndex(uint16_t buttonBit);

// The controls of one device. Button bits as in every button word (L2 0x1 ... left 0x8000), set while
// pressed; sticks 0..255 with 128 centred and y growing downward.
struct PadInput {
  uint16_t buttons = 0;
  uint8_t rightX = 128, rightY = 128, leftX = 128, leftY = 128;
  uint8_t pressure[PadPressures] = {};
  bool operator==(const PadInput &) const = default;
};

// Plugs a freshly powered controller into the socket (it starts in digital mode). Plugging the same
// type into an occupied socket does nothing; another type is a retype.
void padConnect(int socket, PadType type);
void padDisconnect(int socket);
// Another kind of controller in an occupied socket while the library is reading it: the new one
// answers at once, an analog one with its analog switch on (id 0x73). An empty socket is connected.
void padRetype(int socket, PadType type);
bool padPresent(int socket);
PadType padType(int socket);
PadInput &padInput(int socket);

// A port's multitap: Auto is attached while a controller sits in slot 1..3 of that port.
enum class MultitapSetting : uint8_t { Auto, On, Off };
void padSetMultitap(int port, MultitapSetting setting);
MultitapSetting padMultitapSetting(int port);
bool multitapAttached(int port);

// The last actuator values sent with scePadSetActDirect to a socket: small motor, big motor.
struct PadMotors {
  uint8_t small = 0, big = 0;
  bool operator==(const PadMotors &) const = default;
};
PadMotors padMotors(int socket);
// Where scePadSetActDirect's values go on the PC (gamepad rumble).
using PadRumbleSink = void (*)(int socket, PadMotors motors, void *context);
void setPadRumbleSink(PadRumbleSink sink, void *context);

// Loading PADMAN.IRX enables the controller library, MTAPMAN.IRX the multitap library (through the
// module registry's load hooks); a restart of the I/O processor disables both (every port closes).
void enablePadLibrary(bool on);
void enableMultitapLibrary(bool on);
bool padLibraryEnabled();

// Back to power-on: nothing plugged in, every port closed, both libraries disabled, no rumble sink.
void padResetAll();

}  // namespace iop
