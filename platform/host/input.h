// The PC's controller input: what drives the controller sockets (platform/iop/paddevices.h) each
// frame. One source at a time, chosen by --input:
//   keyboard (default)  the keyboard is controller 0; gamepads take the next controllers
//   gamepad             gamepads only, from controller 0
//   script:FILE         an input script (platform/host/input_script.h) drives any controller
// Live devices are read only with a window; a headless run is driven by a script or by nothing.
// --record FILE writes what the controllers do, in the script format, as the run goes.
//
// The frame clock is the controller library's own: every round of controller reads (one per frame,
// and fifteen at start-up before the first frame) starts at controller 0, where the source is asked
// for the frame's input. Start-up's rounds are frame 0; frame f >= 1 is the f-th frame of the loop.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace host {

constexpr int kStartupRounds = 15;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The start of a round of controller reads: set the sockets' controls for the frame.
  virtual void startRound(uint64_t frame) = 0;
};

// Replaces the source (nullptr: nothing drives the sockets, as in tests that drive them directly)
// and restarts the frame clock. A source set this way is kept by inputStart.
void setInputSource(std::unique_ptr<InputSource> source);
// From now on writes what the sockets do into the stream (nullptr stops recording).
void setInputRecorder(std::unique_ptr<std::ostream> out);
// Back to before the first initialisation: no source, no recorder; the next inputStart reads the
// settings again.
void resetInput();

// The controller library's hooks: the first initialisation (the source and recorder the settings
// ask for, unless a source was set), and the start of each round of reads.
void inputStart();
void inputRound();
uint64_t inputFrame();

struct InputScript;
// A source that plays the script.
std::unique_ptr<InputSource> scriptInputSource(InputScript script);

// The source for an --input value; an empty result and a message when it cannot be had (an unknown
// value, a missing or malformed script or key map).
std::unique_ptr<InputSource> makeInputSource(const std::string &input, std::string &error);

}  // namespace host
