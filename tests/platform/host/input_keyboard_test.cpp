/*
 * Drives the keyboard pad through key names: a key map ties SDL scancodes to controls, setKey
 * records which keys are down, and controls builds the pad input from them. The other tests cover
 * reading a key map from text, its error messages and the help text.
 */
#include "platform/host/input_keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// An unknown name gives SDL_SCANCODE_UNKNOWN, not an error.
int key(const char *name) { return SDL_GetScancodeFromName(name); }

TEST(Keyboard, DefaultMapDrivesButtonsSticksAndPressures) {
  host::KeyboardPad kb(host::defaultKeyMap());
  struct Case {
    std::vector<const char *> keys;
    uint16_t buttons;
    uint8_t lx, ly, rx, ry;
  };
  // Sticks rest at 128, with 0 for left or up and 255 for right or down. A HALF key halves the
  // deflection: 64 or 192 instead of 0 or 255.
  const Case cases[] = {
      {{}, 0, 128, 128, 128, 128},
      {{"Space"}, 0x0040, 128, 128, 128, 128},
      {{"X", "C", "Z", "V"}, 0x0040 | 0x0020 | 0x0080 | 0x0010, 128, 128, 128, 128},
      {{"Q", "E", "1", "3"}, 0x0004 | 0x0008 | 0x0001 | 0x0002, 128, 128, 128, 128},
      {{"Return", "Backspace", "Left Shift", "Right Shift"}, 0x0800 | 0x0100 | 0x0200 | 0x0400, 128, 128, 128, 128},
      {{"Up", "Left"}, 0x1000 | 0x8000, 128, 128, 128, 128},
      {{"W", "D"}, 0, 255, 0, 128, 128},
      {{"W", "S"}, 0, 128, 128, 128, 128},  // opposite keys cancel
      {{"A", "Left Ctrl"}, 0, 64, 128, 128, 128},
      {{"I", "L", "Right Ctrl"}, 0, 128, 128, 192, 64},
      {{"K", "J"}, 0, 128, 128, 0, 255},
  };
  for (const Case &c : cases) {
    // The pad is shared by all the cases, so keys of the previous one must be let go.
    kb.releaseAll();
    for (const char *k : c.keys) kb.setKey(key(k), true);
    iop::PadInput in = kb.controls();
    SCOPED_TRACE(c.keys.empty() ? "none" : c.keys[0]);
    EXPECT_EQ(in.buttons, c.buttons);
    EXPECT_EQ(in.leftX, c.lx);
    EXPECT_EQ(in.leftY, c.ly);
    EXPECT_EQ(in.rightX, c.rx);
    EXPECT_EQ(in.rightY, c.ry);
    // Shifting 0x8000 left gives 0 in 16 bits, which ends the loop after all sixteen buttons. A
    // negative index marks a button without pressure.
    for (uint16_t bit = 1; bit; bit = uint16_t(bit << 1)) {
      if (int k = iop::padPressureIndex(bit); k >= 0) {
        EXPECT_EQ(in.pressure[k], (c.buttons & bit) ? 255 : 0);
      }
    }
  }
  kb.setKey(key("Space"), true);
  kb.setKey(key("Space"), false);
  EXPECT_EQ(kb.controls().buttons, 0);
}

TEST(Keyboard, KeyMapFileReplacesTheDefault) {
  std::string error;
  // Control names may be in lower case, and a key name may contain spaces since it runs to the end
  // of the line.
  auto map = host::parseKeyMap("# my keys\nCROSS  Keypad 2\nlstick_up  T\nHALF Right Alt\n", error);
  ASSERT_TRUE(map) << error;
  host::KeyboardPad kb(*map);
  kb.setKey(key("Space"), true);  // no longer bound
  kb.setKey(key("Keypad 2"), true);
  kb.setKey(key("T"), true);
  kb.setKey(key("Right Alt"), true);
  iop::PadInput in = kb.controls();
  EXPECT_EQ(in.buttons, 0x0040);
  // T alone would give 0; with the HALF key down it stops at 64.
  EXPECT_EQ(in.leftY, 64);
}

TEST(Keyboard, MalformedKeyMapLinesGiveTheirNumber) {
  struct Case {
    const char *text;
    const char *error;
  };
  const Case cases[] = {
      {"CROSS Space\nJUMP J\n", "line 2: unknown control 'JUMP'"},
      {"CROSS NoSuchKey\n", "line 1: unknown key 'NoSuchKey'"},
      {"\n\nCROSS\n", "line 3: 'CROSS' needs a key"},
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_FALSE(host::parseKeyMap(c.text, error)) << c.text;
    // The number counts comment and blank lines too, as the third case shows.
    EXPECT_EQ(error, c.error);
  }
}

TEST(Keyboard, HelpListsTheDefaultMap) {
  std::string help = host::keyMapHelpText();
  EXPECT_NE(help.find("  CROSS         Space, X\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  HALF          Left Ctrl, Right Ctrl\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  LSTICK_UP     W\n"), std::string::npos) << help;
}

}  // namespace
