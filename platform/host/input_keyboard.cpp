/*
 * Parses key maps and turns the keys held down into a controller's buttons, sticks and pressures.
 * The built-in map is text run through the same parser as a user's file, and the help is generated
 * from the parsed result, so a change to that text reaches both. At run time setKey maintains a
 * list of held scancodes, and controls works out the full state from that list and the bindings
 * each time it is asked, with no memory of earlier frames.
 */
#include "platform/host/input_keyboard.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/host/input_script.h"
#include "platform/host/text_lines.h"

namespace host {
namespace {

struct ControlName {
  const char *name;
  KeyControl control;
};
// Read both ways, by the parser from name to control and by controlName from control to name.
// Button names are not here; they come from the input script's table.
constexpr ControlName kStickControls[] = {
    {"LSTICK_UP", KeyControl::LeftUp},       {"LSTICK_DOWN", KeyControl::LeftDown},
    {"LSTICK_LEFT", KeyControl::LeftLeft},   {"LSTICK_RIGHT", KeyControl::LeftRight},
    {"RSTICK_UP", KeyControl::RightUp},      {"RSTICK_DOWN", KeyControl::RightDown},
    {"RSTICK_LEFT", KeyControl::RightLeft},  {"RSTICK_RIGHT", KeyControl::RightRight},
    {"HALF", KeyControl::Half},
};

// The default map, as the key map file would give it.
constexpr const char *kDefaultMap =
    "UP Up\nDOWN Down\nLEFT Left\nRIGHT Right\n"
    "LSTICK_UP W\nLSTICK_LEFT A\nLSTICK_DOWN S\nLSTICK_RIGHT D\n"
    "RSTICK_UP I\nRSTICK_LEFT J\nRSTICK_DOWN K\nRSTICK_RIGHT L\n"
    "CROSS Space\nCROSS X\nCIRCLE C\nSQUARE Z\nTRIANGLE V\n"
    "L1 Q\nR1 E\nL2 1\nR2 3\n"
    "START Return\nSELECT Backspace\nL3 Left Shift\nR3 Right Shift\n"
    "HALF Left Ctrl\nHALF Right Ctrl\n";

// The casts matter because isspace is undefined for negative values, which a plain char can hold
// for bytes above 127. The result is a view into the argument's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string controlName(const KeyBinding &b) {
  if (b.control == KeyControl::Button) return std::string(buttonName(b.button));
  for (const ControlName &c : kStickControls)
    if (c.control == b.control) return c.name;
  return "?";
}

}  // namespace

// The result is dereferenced without a test, so each line of kDefaultMap must stay valid for the
// parser.
KeyMap defaultKeyMap() {
  std::string error;
  return *parseKeyMap(kDefaultMap, error);
}

// The first bad line ends the parse, and no partial map is returned. Bindings are appended without
// a check for duplicates, so a control may have several keys and a key several controls. A text
// without bindings gives an empty map, with which no key does anything.
std::optional<KeyMap> parseKeyMap(std::string_view text, std::string &error) {
  KeyMap map;
  TextLines lines(text);
  for (std::string_view l; lines.next(l);) {
    const int line = lines.number();
    l = trim(l);
    if (l.empty()) continue;
    size_t space = 0;
    while (space < l.size() && !std::isspace(static_cast<unsigned char>(l[space]))) ++space;
    // Only the first run of white space separates the two, so "L3 Left Shift" gives the control
    // "L3" and the key "Left Shift".
    std::string_view control = l.substr(0, space), key = trim(l.substr(space));
    auto fail = [&](const std::string &m) {
      error = "line " + std::to_string(line) + ": " + m;
      return std::nullopt;
    };
    if (key.empty()) return fail("'" + std::string(control) + "' needs a key");
    KeyBinding b;
    // buttonFromName gives 0 for an unknown name, and only then are the sticks and HALF tried. On
    // a match the binding's control keeps its default, Button.
    if (uint16_t button = buttonFromName(control)) {
      b.button = button;
    } else {
      const ControlName *found = nullptr;
      for (const ControlName &c : kStickControls)
        if (equalNoCase(control, c.name)) found = &c;
      if (!found) return fail("unknown control '" + std::string(control) + "'");
      b.control = found->control;
    }
    // SDL needs a terminated string, which a view into the line does not provide.
    std::string keyName(key);
    b.scancode = SDL_GetScancodeFromName(keyName.c_str());
    if (b.scancode == SDL_SCANCODE_UNKNOWN) return fail("unknown key '" + keyName + "'");
    map.bindings.push_back(b);
  }
  return map;
}

std::string keyMapHelpText() {
  KeyMap map = defaultKeyMap();
  std::string t;
  // One line per control, with all its keys.
  std::vector<std::string> seen;
  for (const KeyBinding &b : map.bindings) {
    std::string name = controlName(b);
    // A control is listed where its first binding stands, with all its keys: CROSS gives one line
    // with "Space, X", and its second binding is skipped here.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    std::string keys;
    for (const KeyBinding &o : map.bindings)
      if (controlName(o) == name) keys += (keys.empty() ? "" : ", ") + std::string(SDL_GetScancodeName(SDL_Scancode(o.scancode)));
    std::string left = "  " + name;
    // This pads but would also cut: the longest name, RSTICK_RIGHT, takes 14 of the 16 columns
    // with its indent.
    left.resize(16, ' ');
    t += left + keys + "\n";
  }
  return t;
}

std::string inputHelpText() {
  return "\ncontrollers:\n"
         "  --input keyboard: the keyboard is controller 0 and gamepads take the next ones; --input gamepad:\n"
         "  gamepads only. Live controllers fill console port 1, port 2, then the multitap slots (a third\n"
         "  controller brings in a multitap); they are read only with a window. --input script:FILE plays\n"
         "  a script of \"frame controller event arguments\" lines, the format --record FILE writes.\n"
         "  Keys (--keymap FILE replaces them, one \"CONTROL key name\" a line; HALF halves the sticks):\n" +
         keyMapHelpText();
}

// A scancode is listed at most once, so a single release removes it however often it was reported
// down. Keys that no binding uses are stored too and match nothing.
void KeyboardPad::setKey(int scancode, bool down) {
  auto it = std::find(m_down.begin(), m_down.end(), scancode);
  if (down && it == m_down.end()) m_down.push_back(scancode);
  if (!down && it != m_down.end()) m_down.erase(it);
}

bool KeyboardPad::held(KeyControl control) const {
  for (const KeyBinding &b : m_map.bindings)
    if (b.control == control && std::find(m_down.begin(), m_down.end(), b.scancode) != m_down.end()) return true;
  return false;
}

iop::PadInput KeyboardPad::controls() const {
  iop::PadInput in;
  for (const KeyBinding &b : m_map.bindings)
    if (b.control == KeyControl::Button && std::find(m_down.begin(), m_down.end(), b.scancode) != m_down.end())
      in.buttons |= b.button;
  // A key gives full deflection (0 or 255), half of it (64 or 192) while HALF is held; opposite keys
  // together cancel.
  int reach = held(KeyControl::Half) ? 64 : 128;
  auto axis = [&](KeyControl low, KeyControl high) {
    int v = 128 - (held(low) ? reach : 0) + (held(high) ? reach : 0);
    // Full reach upward gives 128 + 128 = 256; without the clamp the byte would wrap to 0, the
    // opposite end of the axis.
    return uint8_t(std::clamp(v, 0, 255));
  };
  in.leftX = axis(KeyControl::LeftLeft, KeyControl::LeftRight);
  in.leftY = axis(KeyControl::LeftUp, KeyControl::LeftDown);
  in.rightX = axis(KeyControl::RightLeft, KeyControl::RightRight);
  in.rightY = axis(KeyControl::RightUp, KeyControl::RightDown);
  // Cutting the shift back to 16 bits turns 0x8000 into 0, which ends the loop.
  for (uint16_t bit = 1; bit; bit = uint16_t(bit << 1))
    if (int k = iop::padPressureIndex(bit); k >= 0) in.pressure[k] = (in.buttons & bit) ? 255 : 0;
  return in;
}

}  // namespace host
