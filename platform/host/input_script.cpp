/*
 * Reads, writes, plays and records input scripts, all through one event type. Parsing turns lines
 * into events sorted by frame, and the player applies those that are due to the sockets. The
 * recorder does the reverse: it compares each socket with its own model of it and writes events
 * for what differs. It updates the model by applying each pad event it writes, with the same
 * control code the player uses on the sockets, so the model shows what playing the lines written
 * so far would give.
 */
#include "platform/host/input_script.h"

#include "platform/host/text_lines.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ostream>

namespace host {
namespace {

struct NamedButton {
  const char *name;
  uint16_t bit;
};
constexpr NamedButton kButtons[] = {
    {"L2", 0x0001},       {"R2", 0x0002},     {"L1", 0x0004},     {"R1", 0x0008},
    {"TRIANGLE", 0x0010}, {"CIRCLE", 0x0020}, {"CROSS", 0x0040},  {"SQUARE", 0x0080},
    {"SELECT", 0x0100},   {"L3", 0x0200},     {"R3", 0x0400},     {"START", 0x0800},
    {"UP", 0x1000},       {"RIGHT", 0x2000},  {"DOWN", 0x4000},   {"LEFT", 0x8000},
};

// The button of each pressure index (the pad's pressure order).
constexpr uint16_t kPressureButtons[iop::PadPressures] = {0x2000, 0x8000, 0x1000, 0x4000, 0x0010, 0x0020,
                                                          0x0040, 0x0080, 0x0004, 0x0008, 0x0001, 0x0002};

// The position is the InputEvent::Kind: the parser turns an index into a kind and formatInputEvent
// uses the kind as an index, so the order must match the enum.
constexpr const char *kKindNames[] = {"connect", "disconnect", "retype", "hold",
                                      "release", "stick",      "pressure", "multitap"};

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Takes digits only, so signs and spaces that strtoull would accept are refused. The largest
// 64-bit value has 20 digits; a 20-digit number above it sets errno and fails. On failure the
// output is left untouched, which parsePress relies on.
bool parseNumber(std::string_view t, uint64_t max, uint64_t &out) {
  if (t.empty() || t.size() > 20) return false;
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  errno = 0;
  std::string s(t);
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno || v > max) return false;
  out = v;
  return true;
}

// The words are views into the line, so its text must outlive them.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Applies the control changes (buttons, sticks, pressures) of an event.
void applyControls(const InputEvent &e, iop::PadInput &in) {
  switch (e.kind) {
    case InputEvent::Hold:
    case InputEvent::Release: {
      bool hold = e.kind == InputEvent::Hold;
      in.buttons = hold ? uint16_t(in.buttons | e.buttons) : uint16_t(in.buttons & ~e.buttons);
      // A hold also sets its buttons' pressures to 255, and a release sets them to 0. A partial
      // pressure therefore has to come after the hold, or the hold overwrites it.
      for (int k = 0; k < iop::PadPressures; ++k)
        if (e.buttons & kPressureButtons[k]) in.pressure[k] = hold ? 255 : 0;
      break;
    }
    case InputEvent::Stick:
      (e.right ? in.rightX : in.leftX) = e.x;
      (e.right ? in.rightY : in.leftY) = e.y;
      break;
    case InputEvent::Pressure:
      if (int k = iop::padPressureIndex(e.buttons); k >= 0) in.pressure[k] = e.value;
      break;
    default:
      break;
  }
}

// Parses one line that is already split into words. Errors go through fail, which fills in the
// caller's error and returns false, so that a check can report and give up in one statement.
struct LineParser {
  std::vector<std::string_view> words;
  int line;
  InputScriptError &error;

  bool fail(std::string message) {
    error.line = line;
    error.message = std::move(message);
    return false;
  }

  bool byte(std::string_view w, const char *what, uint8_t &out) {
    uint64_t v;
    if (!parseNumber(w, 255, v)) return fail(std::string(what) + " must be 0..255, not '" + std::string(w) + "'");
    out = uint8_t(v);
    return true;
  }

  // Needs the three words that parse has already checked for. On success the mask is not 0, since
  // at least one button was named and unknown names are refused.
  bool buttonList(size_t from, uint16_t &out) {
    if (words.size() <= from) return fail("'" + std::string(words[2]) + "' needs at least one button");
    out = 0;
    for (size_t i = from; i < words.size(); ++i) {
      uint16_t b = buttonFromName(words[i]);
      if (!b) return fail("unknown button '" + std::string(words[i]) + "'");
      out |= b;
    }
    return true;
  }

  // The subtraction is unsigned and would wrap with fewer than three words, so parse tests the
  // count first.
  bool arguments(size_t n) {
    if (words.size() - 3 != n)
      return fail("'" + std::string(words[2]) + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
                  ", not " + std::to_string(words.size() - 3));
    return true;
  }

  // One line into one or two events (a press is a hold and a later release).
  bool parse(std::vector<InputEvent> &out) {
    if (words.size() < 3) return fail("expected: frame controller event [arguments]");
    InputEvent e;
    e.line = line;
    // Half the 64-bit range leaves room for parsePress to add its duration, at most 1 << 20,
    // without overflow.
    if (!parseNumber(words[0], UINT64_MAX / 2, e.frame)) return fail("bad frame number '" + std::string(words[0]) + "'");
    int kind = -1;
    for (int k = 0; k < int(std::size(kKindNames)); ++k)
      if (equalNoCase(words[2], kKindNames[k])) kind = k;
    if (equalNoCase(words[2], "press")) kind = InputEvent::Hold;  // the caller adds the release
    if (kind < 0) return fail("unknown event '" + std::string(words[2]) + "'");
    e.kind = InputEvent::Kind(kind);

    uint64_t pad;
    if (e.kind == InputEvent::Multitap) {
      if (words[1] != "-") return fail("a multitap line has '-' for its controller");
      if (!arguments(2)) return false;
      if (!parseNumber(words[3], 1, pad)) return fail("multitap port must be 0 or 1, not '" + std::string(words[3]) + "'");
      // For a multitap event this field holds the console port, 0 or 1, not a controller number.
      e.pad = int(pad);
      if (equalNoCase(words[4], "on")) e.multitap = iop::MultitapSetting::On;
      else if (equalNoCase(words[4], "off")) e.multitap = iop::MultitapSetting::Off;
      else if (equalNoCase(words[4], "auto")) e.multitap = iop::MultitapSetting::Auto;
      else return fail("multitap expects on, off or auto, not '" + std::string(words[4]) + "'");
      out.push_back(e);
      return true;
    }
    if (!parseNumber(words[1], iop::PadSockets - 1, pad))
      return fail("controller must be 0..7, not '" + std::string(words[1]) + "'");
    e.pad = int(pad);

    switch (e.kind) {
      case InputEvent::Connect:
      case InputEvent::Retype: {
        if (!arguments(1)) return false;
        std::string name(words[3]);
        for (char &c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        auto type = iop::padTypeFromName(name);
        if (!type) return fail("unknown controller type '" + std::string(words[3]) + "' (digital, analog, pressure)");
        e.type = *type;
        break;
      }
      case InputEvent::Disconnect:
        if (!arguments(0)) return false;
        break;
      case InputEvent::Hold:
      case InputEvent::Release:
        if (!buttonList(3, e.buttons)) return false;
        break;
      case InputEvent::Stick:
        if (!arguments(3)) return false;
        if (equalNoCase(words[3], "R")) e.right = true;
        else if (!equalNoCase(words[3], "L")) return fail("stick must be L or R, not '" + std::string(words[3]) + "'");
        if (!byte(words[4], "stick x", e.x) || !byte(words[5], "stick y", e.y)) return false;
        break;
      case InputEvent::Pressure:
        if (!arguments(2)) return false;
        e.buttons = buttonFromName(words[3]);
        if (iop::padPressureIndex(e.buttons) < 0)
          return fail("'" + std::string(words[3]) + "' is not a pressure-sensitive button");
        if (!byte(words[4], "pressure", e.value)) return false;
        break;
      default:
        break;
    }
    out.push_back(e);
    return true;
  }
};

// "press BUTTONS [frames]" is a hold now and a release that many frames later.
bool parsePress(LineParser &p, std::vector<InputEvent> &out) {
  std::vector<std::string_view> &w = p.words;
  // Remains 1 when the last word is not a number.
  uint64_t frames = 1;
  size_t last = w.size();
  // A count is looked for only from the fifth word on, so the 5 in "10 0 press 5" is refused as a
  // button name. "10 0 press CROSS 5" holds at frame 10 and releases at frame 15. A count above 1
  // << 20 is not taken either and fails as an unknown button.
  if (last > 4 && parseNumber(w[last - 1], 1u << 20, frames)) --last;
  if (frames < 1) return p.fail("a press lasts at least 1 frame");
  // Drops the count, so that parse sees a plain list of buttons.
  w.resize(last);
  // A list of its own keeps a failed line out of the caller's events and gives the one hold to
  // copy for the release.
  std::vector<InputEvent> held;
  if (!p.parse(held)) return false;
  InputEvent release = held[0];
  release.kind = InputEvent::Release;
  release.frame = held[0].frame + frames;
  out.push_back(held[0]);
  out.push_back(release);
  return true;
}

}  // namespace

// Expects a single bit; a combination of buttons matches no entry and gives an empty name.
std::string_view buttonName(uint16_t bit) {
  for (const NamedButton &b : kButtons)
    if (b.bit == bit) return b.name;
  return {};
}

// An unknown name gives 0, which cannot be mistaken for a button because each one has a bit.
uint16_t buttonFromName(std::string_view name) {
  for (const NamedButton &b : kButtons)
    if (equalNoCase(name, b.name)) return b.bit;
  return 0;
}

std::optional<InputScript> parseInputScript(std::string_view text, InputScriptError &error) {
  InputScript script;
  TextLines lines(text);
  for (std::string_view l; lines.next(l);) {
    LineParser p{splitWords(l), lines.number(), error};
    if (p.words.empty()) continue;
    // The word count is tested before the third word is read; shorter lines go to parse, which
    // reports them.
    bool ok = p.words.size() >= 3 && equalNoCase(p.words[2], "press") ? parsePress(p, script.events)
                                                                      : p.parse(script.events);
    if (!ok) return std::nullopt;
  }
  // Stable, because lines of one frame must act in file order. With "10 0 press CROSS 5" followed
  // by "15 0 hold CROSS", the generated release at 15 stays ahead of the hold, and the button ends
  // up held.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const InputEvent &a, const InputEvent &b) { return a.frame < b.frame; });
  return script;
}

// Writes a line that parse reads back, given at least one named button for a hold or release and a
// single button for a pressure. A press does not come back as one, since it was stored as a hold
// and a release.
std::string formatInputEvent(const InputEvent &e) {
  std::string t = std::to_string(e.frame) + " ";
  t += e.kind == InputEvent::Multitap ? "-" : std::to_string(e.pad);
  t += " ";
  t += kKindNames[e.kind];
  switch (e.kind) {
    case InputEvent::Connect:
    case InputEvent::Retype:
      t += " " + std::string(iop::padTypeName(e.type));
      break;
    case InputEvent::Hold:
    case InputEvent::Release:
      for (const NamedButton &b : kButtons)
        if (e.buttons & b.bit) t += " " + std::string(b.name);
      break;
    case InputEvent::Stick:
      t += e.right ? " R " : " L ";
      t += std::to_string(e.x) + " " + std::to_string(e.y);
      break;
    case InputEvent::Pressure:
      t += " " + std::string(buttonName(e.buttons)) + " " + std::to_string(e.value);
      break;
    case InputEvent::Multitap:
      t += " " + std::to_string(e.pad);
      t += e.multitap == iop::MultitapSetting::On ? " on" : e.multitap == iop::MultitapSetting::Off ? " off" : " auto";
      break;
    case InputEvent::Disconnect:
      break;
  }
  return t;
}

// Does to a model what playing the event does to a socket. A multitap event reaches applyControls,
// which ignores it, as it belongs to no single pad.
void applyInputEvent(const InputEvent &e, PadModel &pad) {
  switch (e.kind) {
    case InputEvent::Connect:
    case InputEvent::Retype:
      // As the sockets do: a newly plugged controller starts with nothing pressed; a replaced one
      // keeps the controls being held.
      if (!pad.present) pad.input = iop::PadInput{};
      pad.present = true;
      pad.type = e.type;
      break;
    case InputEvent::Disconnect:
      if (pad.present) pad.input = iop::PadInput{};
      pad.present = false;
      break;
    default:
      applyControls(e, pad.input);
      break;
  }
}

// m_next persists between calls, so an event is applied once. Of the start-up rounds, all of them
// frame 0, the first plays the frame 0 events and the others find nothing due. If frames are
// skipped, the events in between are caught up in order.
void ScriptPlayer::playTo(uint64_t frame) {
  for (; m_next < m_script.events.size() && m_script.events[m_next].frame <= frame; ++m_next) {
    const InputEvent &e = m_script.events[m_next];
    switch (e.kind) {
      case InputEvent::Connect: iop::padConnect(e.pad, e.type); break;
      case InputEvent::Retype: iop::padRetype(e.pad, e.type); break;
      case InputEvent::Disconnect: iop::padDisconnect(e.pad); break;
      case InputEvent::Multitap: iop::padSetMultitap(e.pad, e.multitap); break;
      default: applyControls(e, iop::padInput(e.pad)); break;
    }
  }
}

// The model changes by applying the event, not by copying the socket, so side effects such as the
// pressures of a hold are seen by the comparisons that follow in capture.
void InputRecorder::emit(const InputEvent &e, PadModel *model) {
  m_out << formatInputEvent(e) << '\n';
  if (model) applyInputEvent(e, *model);
}

void InputRecorder::capture(uint64_t frame) {
  for (int port = 0; port < 2; ++port) {
    iop::MultitapSetting s = iop::padMultitapSetting(port);
    if (s == m_multitap[port]) continue;
    InputEvent e;
    e.frame = frame;
    e.kind = InputEvent::Multitap;
    e.pad = port;
    e.multitap = s;
    // No model is passed, because multitap settings are tracked in m_multitap and not in the pads.
    emit(e, nullptr);
    m_multitap[port] = s;
  }
  for (int i = 0; i < iop::PadSockets; ++i) {
    PadModel &model = m_pads[i];
    PadModel actual{iop::padPresent(i), iop::padType(i), iop::padInput(i)};
    if (!actual.present) actual.type = model.type;  // an empty socket has no type to record
    if (actual == model) continue;
    InputEvent e;
    e.frame = frame;
    e.pad = i;
    if (actual.present != model.present || (actual.present && actual.type != model.type)) {
      e.kind = !actual.present ? InputEvent::Disconnect : model.present ? InputEvent::Retype : InputEvent::Connect;
      e.type = actual.type;
      // Connecting clears the model's input, so controls already in use on a newly plugged pad are
      // written as events of their own below.
      emit(e, &model);
    }
    // Both are references, and m must be: the emits below change the model, and later comparisons
    // need the changed values.
    const iop::PadInput &a = actual.input, &m = model.input;
    // Bits set now but not in the model: 0x0060 against 0x0040 gives 0x0020. The release below
    // swaps the two sides.
    if (uint16_t held = a.buttons & ~m.buttons) {
      e.kind = InputEvent::Hold;
      e.buttons = held;
      emit(e, &model);
    }
    if (uint16_t released = m.buttons & ~a.buttons) {
      e.kind = InputEvent::Release;
      e.buttons = released;
      emit(e, &model);
    }
    for (bool right : {false, true}) {
      uint8_t ax = right ? a.rightX : a.leftX, ay = right ? a.rightY : a.leftY;
      // The event carries both axes, so a change in either one writes the pair.
      if (ax == (right ? m.rightX : m.leftX) && ay == (right ? m.rightY : m.leftY)) continue;
      e.kind = InputEvent::Stick;
      e.right = right;
      e.x = ax;
      e.y = ay;
      emit(e, &model);
    }
    // Has to come after the buttons. A new hold has already put 255 in the model, so a button at
    // full pressure needs no line here, while one at 128 gets a pressure line that corrects the
    // hold.
    for (int k = 0; k < iop::PadPressures; ++k) {
      if (a.pressure[k] == m.pressure[k]) continue;
      e.kind = InputEvent::Pressure;
      e.buttons = kPressureButtons[k];
      e.value = a.pressure[k];
      emit(e, &model);
    }
  }
  // The state object in input.cpp that owns the stream is never destroyed, so without this flush
  // the end of a recording could be lost when the process exits.
  m_out.flush();
}

}  // namespace host
