/*
 * Turns SDL gamepad state into console pad input, first as a plain conversion of a filled-in
 * reading, then end to end with virtual devices. In the end-to-end path SDL events reach Gamepads
 * through a listener, which takes a slot and connects that controller; update then copies buttons
 * and sticks into the pad input, and rumble goes the other way to the device's callback. The
 * events must be pumped before a plug or unplug shows.
 */
#include "platform/host/input_gamepad.h"

#include <gtest/gtest.h>

#include "platform/host/events.h"
#include "platform/host/faults.h"

namespace {

TEST(Gamepad, FaceButtonsGoByPosition) {
  host::GamepadReading r;
  r.buttons[SDL_CONTROLLER_BUTTON_A] = true;  // south
  r.buttons[SDL_CONTROLLER_BUTTON_Y] = true;  // north
  r.buttons[SDL_CONTROLLER_BUTTON_GUIDE] = true;
  iop::PadInput in = host::gamepadControls(r);
  EXPECT_EQ(in.buttons, 0x0040 | 0x0010);  // cross, triangle; the guide button is not a pad button
  EXPECT_EQ(in.pressure[iop::PressCross], 255);
  EXPECT_EQ(in.pressure[iop::PressTriangle], 255);
  EXPECT_EQ(in.pressure[iop::PressCircle], 0);
}

TEST(Gamepad, SticksAndTriggers) {
  host::GamepadReading r;
  r.axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
  r.axes[SDL_CONTROLLER_AXIS_LEFTY] = 32767;
  r.axes[SDL_CONTROLLER_AXIS_RIGHTX] = 0;
  // Sticks go from signed 16 bits to 0..255 with 128 at the centre: (-16384 + 32768) / 256 = 64.
  r.axes[SDL_CONTROLLER_AXIS_RIGHTY] = -16384;
  r.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 16384;   // half travel: not yet pressed
  r.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 32767;
  iop::PadInput in = host::gamepadControls(r);
  EXPECT_EQ(in.leftX, 0);
  EXPECT_EQ(in.leftY, 255);
  EXPECT_EQ(in.rightX, 128);
  EXPECT_EQ(in.rightY, 64);
  EXPECT_EQ(in.buttons, 0x0002);
  // The pressure follows the travel even while the button bit is still clear.
  EXPECT_EQ(in.pressure[iop::PressL2], 128);
  EXPECT_EQ(in.pressure[iop::PressR2], 255);
}

TEST(Gamepad, LiveOrderFillsThePortsFirst) {
  host::LiveSlots slots;
  std::vector<int> taken;
  for (int i = 0; i < 9; ++i) taken.push_back(slots.take());
  // Slots 0 and 4 are the first controllers of the two console ports, so two gamepads land on
  // separate ports; with all eight taken the answer is -1.
  EXPECT_EQ(taken, (std::vector<int>{0, 4, 1, 2, 3, 5, 6, 7, -1}));
  slots.give(4);
  EXPECT_EQ(slots.take(), 4);
}

// Virtual gamepads of SDL's own, plugged in and pulled out, with their motors recorded.
class VirtualGamepad : public ::testing::Test {
 protected:
  // Static because SDL calls rumble as a plain function, with no fixture object to write to.
  static Uint16 s_low, s_high;
  static int rumble(void *, Uint16 low, Uint16 high) {
    s_low = low;
    s_high = high;
    return 0;
  }

  void SetUp() override {
    host::faults().clear();
    iop::padResetAll();
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    // TearDown runs even after a skip in SetUp, and this flag tells it whether there is anything
    // to undo.
    m_sdl = true;
    host::addEventListener(onEvent, this);
  }
  void TearDown() override {
    if (!m_sdl) return;
    // The listener dereferences pads, so it must go before pads is reset.
    host::removeEventListener(onEvent, this);
    pads.reset();
    // Detaching a device shifts the indices after it, hence the walk from the last one down.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    iop::padResetAll();
  }
  static void onEvent(const SDL_Event &e, void *ctx) { static_cast<VirtualGamepad *>(ctx)->pads->handleEvent(e); }

  // Attaches one; returns its device index.
  int plugIn() {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "virtual pad";
    d.Rumble = rumble;
    int index = SDL_JoystickAttachVirtualEx(&d);
    // Delivers the device-added event to the listener, so the gamepad is connected when this
    // returns.
    host::pumpInputEvents();
    return index;
  }

  host::LiveSlots slots;
  // Declared after slots, which its constructor takes; optional so that TearDown can destroy it
  // before SDL shuts down.
  std::optional<host::Gamepads> pads{std::in_place, slots};
  bool m_sdl = false;
};
Uint16 VirtualGamepad::s_low, VirtualGamepad::s_high;

TEST_F(VirtualGamepad, HotPlugButtonsAndRumble) {
  int index = plugIn();
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(pads->count(), 1);
  EXPECT_TRUE(iop::padPresent(0));
  EXPECT_EQ(iop::padType(0), iop::PadType::Pressure);

  SDL_Joystick *j = SDL_JoystickOpen(index);
  ASSERT_NE(j, nullptr);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // Virtual button and axis values become visible to readers at the next joystick update.
  SDL_JoystickUpdate();
  host::pumpInputEvents();
  pads->update();
  EXPECT_EQ(iop::padInput(0).buttons, 0x0040);
  EXPECT_EQ(iop::padInput(0).leftX, 255);

  pads->rumble(0, iop::PadMotors{1, 200});
  // The large motor's 0..255 is spread over 16 bits (255 * 257 = 65535); the small motor is on or
  // off, so 1 gives full strength.
  EXPECT_EQ(s_low, 200 * 257);
  EXPECT_EQ(s_high, 0xFFFF);
  pads->rumble(0, iop::PadMotors{0, 0});
  EXPECT_EQ(s_low, 0);
  EXPECT_EQ(s_high, 0);

  // A second one takes the other console port.
  int second = plugIn();
  ASSERT_GE(second, 0);
  EXPECT_TRUE(iop::padPresent(4));

  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(index);
  host::pumpInputEvents();
  EXPECT_FALSE(iop::padPresent(0));
  EXPECT_TRUE(iop::padPresent(4));
  EXPECT_EQ(pads->count(), 1);

  // Plugged in again, it takes the first free controller.
  plugIn();
  EXPECT_TRUE(iop::padPresent(0));
}

}  // namespace
