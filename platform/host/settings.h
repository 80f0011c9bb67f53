// The PC settings of one run: the launch parameters that the demonstration-disc menu would pass, and
// what stands in for the console (disc folder, window, input, capture, audio, trace, faults).
//
// Read lazily on first use, so they work during static construction: defaults, then the HOOP_*
// environment variables (HOOP_ and the option's name in capitals, dashes as underscores, e.g.
// HOOP_DISC, HOOP_CAPTURE_EVERY), then, in the hoopdemo program, its own command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Settings {
  // Launch parameters (each an unsigned 16-bit value on the console).
  uint16_t playMode = 0;  // 0 playable, 1 attract
  uint16_t language = 0;
  uint16_t aspect = 0;
  uint16_t inactivity = 60;       // seconds
  uint16_t gameplayTimeout = 0;   // seconds
  uint16_t mediaType = 1;         // 1 DVD, 2 CD
  uint16_t volume = 10;
  uint16_t dirSector = 0;

  std::string disc;               // folder standing for the disc (contains HOOPDEMO/GAMEDATA)
  std::string hostRoot = ".";     // folder standing for host:
  bool headless = true;           // no display, free-running, null audio by default
  bool realTime = false;          // fields wait for the wall clock
  std::optional<uint64_t> frames; // end the run after N frames of the loop
  std::optional<uint32_t> seed;   // repeatable runs
  bool seedAdvances = false;      // "N+": the cycle counter advances by a constant per read
  std::string input = "keyboard"; // keyboard | gamepad | script:FILE
  std::string record;             // record live input as a script
  std::string keymap;             // key-map file for the keyboard controller
  std::string captureDir;
  uint32_t captureEvery = 0;
  std::vector<uint64_t> captureAt;
  // Testing: at this frame a paused match opens the user's replay control, which no screen of the
  // demonstration opens.
  std::optional<uint64_t> openReplay;
  // Testing: once the ball is first live, the period has this many game-clock ticks left (0: the
  // whole period), so a run reaches the period's end in seconds.
  uint32_t periodLeft = 0;
  std::string audio = "device";   // device | none
  std::string audioOut;           // WAV file of everything mixed
  uint32_t scale = 2;
  uint32_t rasterThreads = 0;     // drawing threads; 0: one a core (at most 16)
  bool gsThread = true;           // the GS takes the GIF's input on a thread of its own
  bool fullscreen = false;
  std::string traceFile;
  std::string faultsFile;
  bool exitWithReason = false;
  // The GS draws what it is sent. A headless program run without captures shows nothing, so it
  // skips the drawing itself; everything the game does and traces stays the same.
  bool pictures = true;
};

const Settings &settings();
Settings &mutableSettings();

// Parses a command line over the current settings. Returns an empty string on success, otherwise the
// message to print before the usage. "--help" sets helpRequested.
std::string parseArguments(Settings &s, const std::vector<std::string> &args, bool &helpRequested);

// The option list, for --help.
std::string usageText();

// Prints the message and the usage to stderr and exits with status 2 (a bad launch argument).
[[noreturn]] void exitWithUsage(const std::string &message);

}  // namespace host
