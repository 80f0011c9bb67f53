// Gamepads through SDL's game-controller interface, as pressure-sensitive analog controllers with
// two motors. Buttons go by position: south cross, east circle, west square, north triangle;
// shoulders L1/R1; the triggers are L2/R2 past half travel, their pressure the travel; back SELECT,
// start START, stick clicks L3/R3. Sticks map -32768..32767 to 0..255, 128 centred, y down.
// A gamepad plugged in takes the first free controller in the live order (below); pulled out, it
// leaves its controller disconnected. The motors: the big one drives the low-frequency rumble
// (value x 257), the small one the high-frequency rumble (full or off), until the next change.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/iop/paddevices.h"

namespace host {

// The order live devices take controllers: the two console ports first, so that one or two devices
// need no multitap; a third brings in port 0's multitap.
class LiveSlots {
 public:
  static constexpr int kOrder[iop::PadSockets] = {0, 4, 1, 2, 3, 5, 6, 7};
  // The first free controller, now taken, or -1 when all eight are.
  int take();
  void give(int socket);

 private:
  bool m_taken[iop::PadSockets] = {};
};

// One reading of a gamepad's controls.
struct GamepadReading {
  bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
  int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
};
iop::PadInput gamepadControls(const GamepadReading &reading);

class Gamepads {
 public:
  explicit Gamepads(LiveSlots &slots) : m_slots(slots) {}
  ~Gamepads();
  Gamepads(const Gamepads &) = delete;
  Gamepads &operator=(const Gamepads &) = delete;

  // Device added and removed events.
  void handleEvent(const SDL_Event &event);
  // Every gamepad's controls into its controller.
  void update();
  // scePadSetActDirect's values, for the gamepad of that controller.
  void rumble(int socket, iop::PadMotors motors);
  int count() const { return int(m_pads.size()); }

 private:
  struct Pad {
    SDL_GameController *controller;
    SDL_JoystickID instance;
    int socket;
  };
  LiveSlots &m_slots;
  std::vector<Pad> m_pads;
};

}  // namespace host
