// Input scripts: controller input as text, one event a line, applied at the start of a frame. The
// same format is what live play is recorded into (--record FILE), so that anything seen by hand can
// be played back (--input script:FILE) frame by frame.
//
//   # frame  controller  event      arguments
//   0        0           connect    pressure         # digital | analog | pressure
//   100      0           hold       SELECT CROSS     # held until released
//   101      0           release    SELECT CROSS
//   120      0           press      CROSS 3          # held for 3 frames (released at frame 123)
//   200      0           stick      L 128 0          # L or R stick: x y, 0..255, 128 centred, y down
//   300      0           pressure   CROSS 128        # a pressure-sensitive button's pressure, 0..255
//   400      0           retype     digital          # another kind of controller, plugged in at once
//   500      0           disconnect
//   0        -           multitap   0 on             # port 0 or 1: on | off | auto
//
// Frame 0 is the start-up (the reads before the first frame); frame f >= 1 is the f-th frame of the
// loop. Controller i is console port i / 4, slot i % 4 (slots 1..3 through a multitap, which is
// attached while a controller sits in one, unless a multitap line says otherwise). Holding a
// pressure-sensitive button gives it pressure 255 and releasing it 0, unless a pressure line follows.
// Buttons: L2 R2 L1 R1 TRIANGLE CIRCLE CROSS SQUARE SELECT L3 R3 START UP RIGHT DOWN LEFT (any case).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iop/paddevices.h"

namespace host {

struct InputEvent {
  enum Kind : uint8_t { Connect, Disconnect, Retype, Hold, Release, Stick, Pressure, Multitap };
  uint64_t frame = 0;
  int pad = 0;                       // controller 0..7; the port 0..1 for Multitap
  Kind kind = Connect;
  iop::PadType type = iop::PadType::Pressure;        // Connect, Retype
  uint16_t buttons = 0;              // Hold, Release; the one button of Pressure
  bool right = false;                // Stick: the right stick
  uint8_t x = 128, y = 128;          // Stick
  uint8_t value = 0;                 // Pressure
  iop::MultitapSetting multitap = iop::MultitapSetting::Auto;
  int line = 0;                      // where it was read
};

struct InputScript {
  std::vector<InputEvent> events;    // in frame order (lines of one frame in their written order)
};

struct InputScriptError {
  int line = 0;
  std::string message;
};

// Parses a script; on a malformed line gives its number and what is wrong with it.
std::optional<InputScript> parseInputScript(std::string_view text, InputScriptError &error);
std::string formatInputEvent(const InputEvent &event);

// The name of one button bit ("CROSS"), and the bit of a name (0 when unknown).
std::string_view buttonName(uint16_t bit);
uint16_t buttonFromName(std::string_view name);

// What a script does to one controller, for the player and for the recorder's model of the player.
struct PadModel {
  bool present = false;
  iop::PadType type = iop::PadType::Pressure;
  iop::PadInput input;
  bool operator==(const PadModel &) const = default;
};
void applyInputEvent(const InputEvent &event, PadModel &pad);

// Plays a script into the controller sockets.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script) : m_script(std::move(script)) {}
  // Applies every event up to and including the frame.
  void playTo(uint64_t frame);
  bool finished() const { return m_next >= m_script.events.size(); }

 private:
  InputScript m_script;
  size_t m_next = 0;
};

// Writes what the controller sockets do as script lines: after each capture, playing the lines
// written so far reproduces the sockets' controls exactly.
class InputRecorder {
 public:
  explicit InputRecorder(std::ostream &out) : m_out(out) {}
  void capture(uint64_t frame);

 private:
  void emit(const InputEvent &e, PadModel *model);
  std::ostream &m_out;
  PadModel m_pads[iop::PadSockets];
  iop::MultitapSetting m_multitap[2] = {iop::MultitapSetting::Auto, iop::MultitapSetting::Auto};
};

}  // namespace host
