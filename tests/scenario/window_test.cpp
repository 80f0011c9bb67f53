// The menus driven from a window, as a player drives them: once from the keyboard (key events) and
// once from a gamepad (SDL's virtual game controller). Needs a display (an X server such as Xvfb);
// skipped without one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "game/ai/gamestate.h"
#include "platform/host/input.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class WindowMenus : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    host::mutableSettings().headless = false;
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
  }
  void TearDown() override {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    host::setInputSource(nullptr);
    ShellTest::TearDown();
  }

  void live(const char *input) {
    std::string error;
    std::unique_ptr<host::InputSource> source = host::makeInputSource(input, error);
    ASSERT_TRUE(source) << error;
    host::setInputSource(std::move(source));
  }

  // What the menus show: the top screen's title, and whether the game is paused.
  std::string look() {
    const char *top = g_menuSystem.TopTitle();
    return std::string(top ? top : "-") + (GameState.IsGamePaused() ? " paused" : "");
  }

  // The controllers screen: right joins the home side, cross starts the match; START then opens
  // the pause menu, triangle resumes. `tap(frame, button)` presses one of them at a frame.
  void driveTheMenus(const std::function<void(uint64_t, const char *)> &tap) {
    std::string seen;
    tap(30, "right");
    tap(50, "cross");
    tap(330, "start");
    tap(360, "triangle");
    at(20, [&] { seen += look() + ";"; });
    at(320, [&] { seen += look() + ";"; });
    at(350, [&] { seen += look() + ";"; });
    at(380, [&] { seen += look() + ";"; });
    launch(false);
    EXPECT_EQ(run(400), 400u);
    EXPECT_EQ(seen, "controllers paused;-;pause menu paused;-;");
  }
};

TEST_F(WindowMenus, TheKeyboard) {
  live("keyboard");
  const std::map<std::string, SDL_Scancode> keys = {{"right", SDL_SCANCODE_RIGHT},
                                                    {"cross", SDL_SCANCODE_SPACE},
                                                    {"start", SDL_SCANCODE_RETURN},
                                                    {"triangle", SDL_SCANCODE_V}};
  driveTheMenus([&](uint64_t frame, const char *button) {
    const SDL_Scancode code = keys.at(button);
    auto key = [code](Uint32 type) {
      SDL_Event e;
      SDL_zero(e);
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = code;
      e.key.keysym.sym = SDL_GetKeyFromScancode(code);
      SDL_PushEvent(&e);
    };
    at(frame, [key] { key(SDL_KEYDOWN); });
    at(frame + 3, [key] { key(SDL_KEYUP); });
  });
}

TEST_F(WindowMenus, TheGamepad) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = "virtual pad";
  const int index = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick *joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  live("gamepad");
  const std::map<std::string, SDL_GameControllerButton> buttons = {{"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                                                                   {"cross", SDL_CONTROLLER_BUTTON_A},
                                                                   {"start", SDL_CONTROLLER_BUTTON_START},
                                                                   {"triangle", SDL_CONTROLLER_BUTTON_Y}};
  driveTheMenus([&](uint64_t frame, const char *button) {
    const int b = buttons.at(button);
    at(frame, [=] { SDL_JoystickSetVirtualButton(joystick, b, 1); });
    at(frame + 3, [=] { SDL_JoystickSetVirtualButton(joystick, b, 0); });
  });
  SDL_JoystickClose(joystick);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
