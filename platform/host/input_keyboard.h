// The keyboard as a pressure-sensitive analog controller. Keys are named as SDL names key positions
// (US layout: "W", "Space", "Left Shift", "Return"). A key map file replaces the whole default map;
// one binding a line, the control first and the key's name after it:
//
//   # control   key
//   CROSS       Space
//   LSTICK_UP   W
//   HALF        Left Ctrl
//
// Controls: the buttons (L2 R2 L1 R1 TRIANGLE CIRCLE CROSS SQUARE SELECT L3 R3 START UP RIGHT DOWN
// LEFT), the stick directions LSTICK_UP LSTICK_DOWN LSTICK_LEFT LSTICK_RIGHT and RSTICK_... (full
// deflection), and HALF, which halves the deflection while held (to reach the stick range between
// the dead zone and the point where the stick also presses the direction buttons).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iop/paddevices.h"

namespace host {

enum class KeyControl : uint8_t {
  Button,
  LeftUp, LeftDown, LeftLeft, LeftRight,
  RightUp, RightDown, RightLeft, RightRight,
  Half,
};

struct KeyBinding {
  int scancode = 0;       // SDL scancode
  KeyControl control = KeyControl::Button;
  uint16_t button = 0;    // for Button
};

struct KeyMap {
  std::vector<KeyBinding> bindings;
};

KeyMap defaultKeyMap();
// Parses a key map file's text; on error gives "line N: ..." in error.
std::optional<KeyMap> parseKeyMap(std::string_view text, std::string &error);
// The default map, one control a line with its keys.
std::string keyMapHelpText();
// The controllers' part of --help: the sources, the live order and the default keys.
std::string inputHelpText();

class KeyboardPad {
 public:
  explicit KeyboardPad(KeyMap map) : m_map(std::move(map)) {}
  void setKey(int scancode, bool down);
  void releaseAll() { m_down.clear(); }
  iop::PadInput controls() const;

 private:
  bool held(KeyControl control) const;
  KeyMap m_map;
  std::vector<int> m_down;  // scancodes held
};

}  // namespace host
