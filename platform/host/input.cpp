/*
 * Picks what drives the controller sockets and runs it once per round of reads. inputStart builds
 * the source the settings ask for, unless one was set already, and opens the recording. After
 * that, inputRound advances the round count, lets the source write the sockets for the frame and
 * then has the recorder look at them. Source, recorder and count sit in one state object shared by
 * the free functions. A live source also hooks itself into the event listeners and the rumble sink
 * for as long as it exists.
 */
#include "platform/host/input.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/host/events.h"
#include "platform/host/input_gamepad.h"
#include "platform/host/input_keyboard.h"
#include "platform/host/input_script.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace host {
namespace {

// An empty file succeeds with empty text: inserting nothing sets the fail bit of the string
// stream, not of the file.
bool readFile(const std::string &path, std::string &text) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  text = s.str();
  return !f.bad();
}

class ScriptInput : public InputSource {
 public:
  explicit ScriptInput(InputScript script) : m_player(std::move(script)) {}
  void startRound(uint64_t frame) override { m_player.playTo(frame); }

 private:
  ScriptPlayer m_player;
};

// The keyboard (optional) and the gamepads.
class LiveInput : public InputSource {
 public:
  explicit LiveInput(std::optional<KeyMap> keys) {
    if (keys) {
      m_keyboard.emplace(std::move(*keys));
      // Taken before the gamepads exist, so the keyboard gets the first entry of the live order,
      // socket 0.
      m_keyboardSocket = m_slots.take();
      iop::padConnect(m_keyboardSocket, iop::PadType::Pressure);
    }
    // SDL counts its subsystem users, so the window's own start-up of SDL is not disturbed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) m_gamepads.emplace(m_slots);
    else std::fprintf(stderr, "hoopdemo: no gamepads (%s)\n", SDL_GetError());
    addEventListener(onEvent, this);
    iop::setPadRumbleSink(onRumble, this);
  }

  // The callbacks go first, since both carry a pointer to this object. The gamepads are destroyed
  // before SDL's subsystem is released because their destructor still closes SDL controllers.
  // m_gamepads being set also records that the subsystem start succeeded, which keeps start and
  // quit balanced.
  ~LiveInput() override {
    iop::setPadRumbleSink(nullptr, nullptr);
    removeEventListener(onEvent, this);
    if (m_keyboard) iop::padDisconnect(m_keyboardSocket);
    if (m_gamepads) {
      m_gamepads.reset();
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
  }

  void startRound(uint64_t) override {
    pumpInputEvents();
    if (m_keyboard) iop::padInput(m_keyboardSocket) = m_keyboard->controls();
    if (m_gamepads) m_gamepads->update();
  }

 private:
  // Key repeats fail the first test and fall through to the gamepads, which act only on controller
  // added and removed events. Losing the focus drops the held keys, because their key-up events
  // may then go to another window.
  static void onEvent(const SDL_Event &e, void *ctx) {
    auto *self = static_cast<LiveInput *>(ctx);
    if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && self->m_keyboard && !e.key.repeat)
      self->m_keyboard->setKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
    else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && self->m_keyboard)
      self->m_keyboard->releaseAll();
    else if (self->m_gamepads)
      self->m_gamepads->handleEvent(e);
  }
  static void onRumble(int socket, iop::PadMotors motors, void *ctx) {
    auto *self = static_cast<LiveInput *>(ctx);
    if (self->m_gamepads) self->m_gamepads->rumble(socket, motors);
  }

  // Declared ahead of the gamepads, which hold a reference to it and give their sockets back when
  // destroyed.
  LiveSlots m_slots;
  std::optional<KeyboardPad> m_keyboard;
  int m_keyboardSocket = -1;
  std::optional<Gamepads> m_gamepads;
};

struct InputState {
  std::unique_ptr<InputSource> source;
  // Kept apart from the pointer because having no source is a valid choice too.
  bool sourceSet = false;  // by setInputSource or by inputStart
  std::unique_ptr<std::ostream> recordStream;
  std::unique_ptr<InputRecorder> recorder;
  uint64_t rounds = 0;
};

InputState &state() {
  // Never destroyed: the live source's controllers and SDL are left to the process's end rather than
  // to the order of static destruction.
  static InputState &s = *new InputState;
  return s;
}

[[noreturn]] void stop(const std::string &message) {
  std::fprintf(stderr, "hoopdemo: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

}  // namespace

std::unique_ptr<InputSource> scriptInputSource(InputScript script) {
  return std::make_unique<ScriptInput>(std::move(script));
}

// Failure shows in the message, not in the null result: a headless run with keyboard or gamepad
// gives null and no error. The key map is parsed before that test, so a bad one is reported even
// without a window.
std::unique_ptr<InputSource> makeInputSource(const std::string &input, std::string &error) {
  const std::string scriptPrefix = "script:";
  // A backward search from position 0 can match only there, so this tests for a prefix;
  // "script:a.txt" leaves the path "a.txt".
  if (input.rfind(scriptPrefix, 0) == 0) {
    std::string path = input.substr(scriptPrefix.size()), text;
    if (!readFile(path, text)) {
      error = "cannot read the input script " + path;
      return nullptr;
    }
    InputScriptError e;
    std::optional<InputScript> script = parseInputScript(text, e);
    if (!script) {
      error = "input script " + path + " line " + std::to_string(e.line) + ": " + e.message;
      return nullptr;
    }
    return scriptInputSource(std::move(*script));
  }
  if (input != "keyboard" && input != "gamepad") {
    error = "--input expects keyboard, gamepad or script:FILE (got '" + input + "')";
    return nullptr;
  }
  std::optional<KeyMap> keys;
  if (input == "keyboard") {
    keys = defaultKeyMap();
    if (const std::string &path = settings().keymap; !path.empty()) {
      std::string text, e;
      if (!readFile(path, text)) {
        error = "cannot read the key map " + path;
        return nullptr;
      }
      keys = parseKeyMap(text, e);
      if (!keys) {
        error = "key map " + path + " " + e;
        return nullptr;
      }
    }
  }
  // Live devices need the window: a headless run reads none.
  if (settings().headless) return nullptr;
  return std::make_unique<LiveInput>(std::move(keys));
}

void setInputSource(std::unique_ptr<InputSource> source) {
  InputState &s = state();
  s.source.reset();  // the old one lets go of its controllers first
  s.source = std::move(source);
  s.sourceSet = true;
  s.rounds = 0;
}

void setInputRecorder(std::unique_ptr<std::ostream> out) {
  InputState &s = state();
  // The recorder goes before the stream it writes to is replaced.
  s.recorder.reset();
  s.recordStream = std::move(out);
  if (s.recordStream) s.recorder = std::make_unique<InputRecorder>(*s.recordStream);
}

void resetInput() {
  setInputRecorder(nullptr);
  setInputSource(nullptr);
  // Has to come last, because setInputSource marks a source as set even when given nullptr.
  state().sourceSet = false;
}

void inputStart() {
  InputState &s = state();
  if (s.sourceSet) return;
  s.sourceSet = true;
  const Settings &cfg = settings();
  std::string error;
  std::unique_ptr<InputSource> source = makeInputSource(cfg.input, error);
  if (!error.empty()) stop(error);
  s.source = std::move(source);
  s.rounds = 0;
  if (!cfg.record.empty()) {
    auto out = std::make_unique<std::ofstream>(cfg.record);
    if (!*out) stop("cannot write the input recording " + cfg.record);
    *out << "# frame controller event arguments\n";
    setInputRecorder(std::move(out));
  }
}

// The count rises before inputFrame reads it, and the source writes the sockets before the
// recorder compares them, so a change is recorded under the frame that made it.
void inputRound() {
  InputState &s = state();
  ++s.rounds;
  uint64_t frame = inputFrame();
  if (s.source) s.source->startRound(frame);
  if (s.recorder) s.recorder->capture(frame);
}

// The count includes the current round: rounds 1 to 15 give frame 0, round 16 gives frame 1. The
// test also keeps the unsigned subtraction from wrapping.
uint64_t inputFrame() {
  uint64_t r = state().rounds;
  return r <= uint64_t(kStartupRounds) ? 0 : r - kStartupRounds;
}

}  // namespace host
