/*
 * Turns SDL game controllers into the controls of the controller sockets. Device events open or
 * close a controller and take or give back a socket from the slots shared with the keyboard; each
 * update polls the open controllers and overwrites their sockets with a converted reading. Rumble
 * runs the other way, from a socket number to the controller that holds it. The pad list ties
 * these together, and an entry keeps its SDL handle and its slot until removal or destruction.
 */
#include "platform/host/input_gamepad.h"

#include <algorithm>

#include "platform/host/trace.h"

namespace host {
namespace {

struct ButtonMap {
  SDL_GameControllerButton from;
  uint16_t to;
};
constexpr ButtonMap kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 0x0040},             {SDL_CONTROLLER_BUTTON_B, 0x0020},
    {SDL_CONTROLLER_BUTTON_X, 0x0080},             {SDL_CONTROLLER_BUTTON_Y, 0x0010},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0004},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0008},
    {SDL_CONTROLLER_BUTTON_BACK, 0x0100},          {SDL_CONTROLLER_BUTTON_START, 0x0800},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0200},     {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0400},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x1000},       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x2000},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x4000},     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x8000},
};

// Moves the signed range up to 0..65535 and keeps the high byte: -32768 gives 0, 0 gives 128 and
// 32767 gives 255.
uint8_t stickByte(int16_t v) { return uint8_t((int(v) + 32768) >> 8); }
// Negative travel counts as none; dropping seven bits takes 16384 to 128 and 32767 to 255.
uint8_t travelByte(int16_t v) { return uint8_t(std::max(0, int(v)) >> 7); }

// Longest rumble SDL keeps up; the motors are always switched off explicitly before that.
constexpr Uint32 kRumbleMs = 0xFFFF;

}  // namespace

int LiveSlots::take() {
  for (int s : kOrder)
    if (!m_taken[s]) {
      m_taken[s] = true;
      return s;
    }
  return -1;
}

// The range test makes giving back -1, the result of a failed take, do nothing.
void LiveSlots::give(int socket) {
  if (socket >= 0 && socket < iop::PadSockets) m_taken[socket] = false;
}

iop::PadInput gamepadControls(const GamepadReading &r) {
  iop::PadInput in;
  for (const ButtonMap &b : kButtons)
    if (r.buttons[b.from]) in.buttons |= b.to;
  int16_t l2 = r.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT], r2 = r.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
  if (l2 > 16384) in.buttons |= 0x0001;
  if (r2 > 16384) in.buttons |= 0x0002;
  in.leftX = stickByte(r.axes[SDL_CONTROLLER_AXIS_LEFTX]);
  in.leftY = stickByte(r.axes[SDL_CONTROLLER_AXIS_LEFTY]);
  in.rightX = stickByte(r.axes[SDL_CONTROLLER_AXIS_RIGHTX]);
  in.rightY = stickByte(r.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
  for (uint16_t bit = 1; bit; bit = uint16_t(bit << 1))
    if (int k = iop::padPressureIndex(bit); k >= 0) in.pressure[k] = (in.buttons & bit) ? 255 : 0;
  // Has to follow the loop, which fills pressures with 0 or 255 from the button bits; the triggers
  // get their real travel instead.
  in.pressure[iop::PressL2] = travelByte(l2);
  in.pressure[iop::PressR2] = travelByte(r2);
  return in;
}

Gamepads::~Gamepads() {
  for (Pad &p : m_pads) {
    iop::padDisconnect(p.socket);
    m_slots.give(p.socket);
    SDL_GameControllerClose(p.controller);
  }
}

// An added event carries a device index to open, a removed event an instance id. The id is
// therefore asked of the opened controller and stored, so that removal can find the entry.
void Gamepads::handleEvent(const SDL_Event &e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    SDL_GameController *c = SDL_GameControllerOpen(e.cdevice.which);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // The same device can be announced twice (once at start-up, once by the hot-plug scan).
    if (std::any_of(m_pads.begin(), m_pads.end(), [&](const Pad &p) { return p.instance == id; })) {
      // SDL counts the opens of a device, so this undoes only the open just made and the listed
      // pad stays usable.
      SDL_GameControllerClose(c);
      return;
    }
    int socket = m_slots.take();
    if (socket < 0) {  // all eight controllers in use
      SDL_GameControllerClose(c);
      return;
    }
    m_pads.push_back({c, id, socket});
    iop::padConnect(socket, iop::PadType::Pressure);
    host::trace("gamepad \"%s\" is controller %d", SDL_GameControllerName(c), socket);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = std::find_if(m_pads.begin(), m_pads.end(), [&](const Pad &p) { return p.instance == e.cdevice.which; });
    if (it == m_pads.end()) return;
    iop::padDisconnect(it->socket);
    m_slots.give(it->socket);
    SDL_GameControllerClose(it->controller);
    host::trace("gamepad left controller %d", it->socket);
    m_pads.erase(it);
  }
}

void Gamepads::update() {
  for (const Pad &p : m_pads) {
    GamepadReading r;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      r.buttons[b] = SDL_GameControllerGetButton(p.controller, SDL_GameControllerButton(b));
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      r.axes[a] = SDL_GameControllerGetAxis(p.controller, SDL_GameControllerAxis(a));
    iop::padInput(p.socket) = gamepadControls(r);
  }
}

// Multiplying by 257 spreads a byte over 16 bits, so 255 gives 65535. A socket without a gamepad,
// such as the keyboard's, matches no entry and the call does nothing.
void Gamepads::rumble(int socket, iop::PadMotors motors) {
  for (const Pad &p : m_pads)
    if (p.socket == socket)
      SDL_GameControllerRumble(p.controller, Uint16(motors.big * 257), motors.small ? 0xFFFF : 0,
                               motors.big || motors.small ? kRumbleMs : 0);
}

}  // namespace host
