/*
 * Builds the program's settings on first use from built-in defaults, then environment variables,
 * then the process's own command line, each overriding the one before. One option table drives all
 * of it: the environment pass, the argument parser and the help text walk the same entries, and
 * each entry's setter checks its value and returns an error phrase or an empty string. The result
 * lives in a single shared object. A bad value met while loading ends the process with the usage
 * text.
 */
#include "platform/host/settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/host/input_keyboard.h"

extern "C" {
// Weak default: a program that links a strong definition of 1 has its command line read by load(),
// and one without it gets only defaults and environment.
__attribute__((weak)) int hoop_program_reads_command_line = 0;
}

namespace host {
namespace {

#ifndef HOOP_DEFAULT_DISC
#define HOOP_DEFAULT_DISC "disc"
#endif

// Base 0 lets strtoull take 0x10 as 16 and 010 as 8. A leading sign is refused up front because
// strtoull would accept "-1" and wrap it to a huge value. Overflow shows in errno, which must be
// cleared first, and trailing text such as "12x" shows in *end. On failure out is left untouched.
bool parseUnsigned(const std::string &text, uint64_t max, uint64_t &out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char *end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno || *end || v > max) return false;
  out = v;
  return true;
}

// Makes a setter for a numeric field. The cast to T is unchecked, so max must fit the field's
// type.
template <typename T>
std::function<std::string(Settings &, const std::string &)> number(T Settings::*field, uint64_t max) {
  return [field, max](Settings &s, const std::string &v) -> std::string {
    uint64_t n;
    if (!parseUnsigned(v, max, n)) return "expects a whole number from 0 to " + std::to_string(max);
    s.*field = T(n);
    return {};
  };
}

std::function<std::string(Settings &, const std::string &)> text(std::string Settings::*field) {
  return [field](Settings &s, const std::string &v) -> std::string {
    s.*field = v;
    return {};
  };
}

// One command line option. The setter returns an empty string on success, otherwise a phrase such
// as "expects cd or dvd", which the callers put after the option's name.
struct Option {
  const char *name;     // without the leading dashes
  const char *argName;  // nullptr for a flag
  const char *help;
  std::function<std::string(Settings &, const std::string &)> set;
};

// The table is built on the first call and its order matters: the environment is applied from top
// to bottom, so with both HOOP_HEADLESS=1 and HOOP_WINDOW=1 the window entry wins, being later.
// The help text lists options in the same order.
const std::vector<Option> &options() {
  static const std::vector<Option> table = {
      {"mode", "attract|playable", "play mode (launch parameter; default playable)",
       [](Settings &s, const std::string &v) -> std::string {
         if (v == "attract" || v == "1") s.playMode = 1;
         else if (v == "playable" || v == "0") s.playMode = 0;
         else return "expects attract or playable";
         return {};
       }},
      {"language", "N", "language (launch parameter)", number(&Settings::language, 0xFFFF)},
      {"aspect", "N", "screen aspect (launch parameter)", number(&Settings::aspect, 0xFFFF)},
      {"inactivity", "SECONDS", "inactivity time-out (launch parameter; default 60)",
       number(&Settings::inactivity, 0xFFFF)},
      {"gameplay-timeout", "SECONDS", "game-play time-out (launch parameter)",
       number(&Settings::gameplayTimeout, 0xFFFF)},
      {"media", "cd|dvd", "media type (launch parameter; default dvd)",
       [](Settings &s, const std::string &v) -> std::string {
         if (v == "cd") s.mediaType = 2;
         else if (v == "dvd") s.mediaType = 1;
         else return "expects cd or dvd";
         return {};
       }},
      {"volume", "N", "master volume scale (launch parameter; default 10)", number(&Settings::volume, 0xFFFF)},
      {"dir-sector", "N", "directory sector (launch parameter)", number(&Settings::dirSector, 0xFFFF)},
      {"disc", "DIR", "folder that stands for the disc (default: the stand-in disc built with the program)",
       text(&Settings::disc)},
      {"host-root", "DIR", "folder that stands for host: (default: the current folder)", text(&Settings::hostRoot)},
      {"headless", nullptr, "no display, free-running, no audio device",
       [](Settings &s, const std::string &) -> std::string {
         // This and the window entry each set both fields, so whichever is applied last wins
         // completely.
         s.headless = true;
         s.realTime = false;
         return {};
       }},
      {"window", nullptr, "a window, in real time (default where a display exists)",
       [](Settings &s, const std::string &) -> std::string {
         s.headless = false;
         s.realTime = true;
         return {};
       }},
      {"frames", "N", "end the run after N frames of the loop",
       [](Settings &s, const std::string &v) -> std::string {
         uint64_t n;
         if (!parseUnsigned(v, UINT64_MAX, n)) return "expects a whole number";
         s.frames = n;
         return {};
       }},
      {"seed", "N[+]", "repeatable runs: the cycle counter reads N (N+: advances by a constant per read)",
       [](Settings &s, const std::string &v) -> std::string {
         std::string t = v;
         // The flag is assigned either way, so a later "7" cancels the advancing of an earlier
         // "5+". A lone "+" leaves an empty number, which is refused.
         s.seedAdvances = !t.empty() && t.back() == '+';
         if (s.seedAdvances) t.pop_back();
         uint64_t n;
         if (!parseUnsigned(t, 0xFFFFFFFFu, n)) return "expects a whole number from 0 to 4294967295";
         s.seed = uint32_t(n);
         return {};
       }},
      {"input", "keyboard|gamepad|script:FILE", "input source", text(&Settings::input)},
      {"record", "FILE", "record live input as a script", text(&Settings::record)},
      {"keymap", "FILE", "key map for the keyboard controller", text(&Settings::keymap)},
      {"capture", "DIR", "write PNG frames of the display into DIR", text(&Settings::captureDir)},
      {"capture-every", "N", "with --capture: every N frames", number(&Settings::captureEvery, 0xFFFFFFFFu)},
      {"capture-at", "F1,F2,...", "with --capture: at the given frames",
       [](Settings &s, const std::string &v) -> std::string {
         // A new list replaces an earlier one, for example the one from the environment, instead
         // of adding to it.
         s.captureAt.clear();
         size_t start = 0;
         // The test is <= so that an empty last item is still seen: "10,20" gives 10 and 20, while
         // "10," reaches the empty item after the comma and is refused, as is an empty value.
         while (start <= v.size()) {
           size_t comma = v.find(',', start);
           std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
           uint64_t n;
           if (!parseUnsigned(item, UINT64_MAX, n)) return "expects frame numbers separated by commas";
           s.captureAt.push_back(n);
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         return {};
       }},
      {"open-replay", "F", "testing: at frame F a paused match opens the user replay control",
       [](Settings &s, const std::string &v) -> std::string {
         uint64_t n;
         if (!parseUnsigned(v, UINT64_MAX, n)) return "expects a frame number";
         s.openReplay = n;
         return {};
       }},
      {"period-left", "TICKS", "testing: once the ball is first live, the period has TICKS game-clock ticks left",
       number(&Settings::periodLeft, 0xFFFFu)},
      {"raster-threads", "N", "drawing threads (0: one a core, at most 16); the pictures do not depend on it",
       number(&Settings::rasterThreads, 64)},
      {"gs-thread", "on|off", "the GS works on a thread of its own beside the game's (default on); the pictures do not depend on it",
       [](Settings &s, const std::string &v) -> std::string {
         if (v == "on" || v == "1") s.gsThread = true;
         else if (v == "off" || v == "0") s.gsThread = false;
         else return "expects on or off";
         return {};
       }},
      {"audio", "device|none", "sound output",
       [](Settings &s, const std::string &v) -> std::string {
         if (v != "device" && v != "none") return "expects device or none";
         s.audio = v;
         return {};
       }},
      {"audio-out", "FILE", "write everything mixed to a WAV file", text(&Settings::audioOut)},
      {"scale", "N", "window scale (default 2)",
       [](Settings &s, const std::string &v) -> std::string {
         uint64_t n;
         // parseUnsigned checks only the upper limit, so zero has to be refused here.
         if (!parseUnsigned(v, 16, n) || n == 0) return "expects a whole number from 1 to 16";
         s.scale = uint32_t(n);
         return {};
       }},
      {"fullscreen", nullptr, "full-screen window",
       [](Settings &s, const std::string &) -> std::string {
         s.fullscreen = true;
         return {};
       }},
      {"trace", "FILE", "trace of platform calls", text(&Settings::traceFile)},
      {"faults", "FILE", "faults to inject", text(&Settings::faultsFile)},
      {"exit-with-reason", nullptr, "the exit status is 10 + the end reason code",
       [](Settings &s, const std::string &) -> std::string {
         s.exitWithReason = true;
         return {};
       }},
  };
  return table;
}

// Maps "capture-every" to "HOOP_CAPTURE_EVERY". The cast is needed because toupper is undefined
// for negative char values.
std::string envName(const char *option) {
  std::string n = "HOOP_";
  for (const char *p = option; *p; ++p) n += (*p == '-') ? '_' : char(std::toupper(static_cast<unsigned char>(*p)));
  return n;
}

// A variable that is set but empty counts as no display.
bool displayPresent() {
  const char *x = std::getenv("DISPLAY");
  const char *w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void applyEnvironment(Settings &s) {
  for (const Option &o : options()) {
    const char *v = std::getenv(envName(o.name).c_str());
    // Only an unset variable is skipped. One that is set but empty still reaches the setter of an
    // option with a value, so an empty number is an error.
    if (!v) continue;
    if (!o.argName) {
      // A flag is on for any value but "0" and the empty string.
      if (*v && std::string(v) != "0") o.set(s, {});
      continue;
    }
    std::string err = o.set(s, v);
    if (!err.empty()) exitWithUsage(envName(o.name) + ": " + err);
  }
}

// The arguments in this file each end in a NUL byte, so "prog", "--frames", "10" arrive as one
// string cut at the NULs. Empty arguments are kept, which preserves an empty option value. If the
// file cannot be read the list is empty.
std::vector<std::string> ownCommandLine() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t nul = all.find('\0', start);
    if (nul == std::string::npos) nul = all.size();
    args.push_back(all.substr(start, nul - start));
    start = nul + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program name
  return args;
}

// Being a function's static, the object is constructed on first use, so it is ready even for
// callers that run before main.
Settings &store() {
  static Settings s;
  return s;
}

bool &loaded() {
  static bool b = false;
  return b;
}

// The order sets the precedence: the display check gives the default for headless and realTime,
// and the environment and then the arguments may change them.
void load() {
  Settings &s = store();
  s.disc = HOOP_DEFAULT_DISC;
  s.headless = !displayPresent();
  s.realTime = !s.headless;
  applyEnvironment(s);
  if (hoop_program_reads_command_line) {
    bool help = false;
    std::string err = parseArguments(s, ownCommandLine(), help);
    if (!err.empty()) exitWithUsage(err);
    if (help) {
      std::fputs(usageText().c_str(), stdout);
      std::exit(0);
    }
    // Derived from headless and captureDir, so it must come after the arguments are applied.
    // Without the command line marker this step is not run.
    s.pictures = !s.headless || !s.captureDir.empty();
  }
}

}  // namespace

const Settings &settings() { return mutableSettings(); }

Settings &mutableSettings() {
  if (!loaded()) {
    // Raised before load() so that a request for the settings made during loading gets the partly
    // filled object instead of loading again without end.
    loaded() = true;
    load();
  }
  return store();
}

// Applies arguments from left to right, so a repeated option takes its last value. It stops at the
// first error, with the options before it already applied to s. A help request does not stop it,
// so later mistakes are still reported.
std::string parseArguments(Settings &s, const std::vector<std::string> &args, bool &helpRequested) {
  helpRequested = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "--help" || a == "-h") {
      helpRequested = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) return "unexpected argument '" + a + "'";
    std::string name = a.substr(2), value;
    bool hasValue = false;
    // Only the first '=' splits, so a value may contain more of them: "--record=a=b" gives the
    // value "a=b". hasValue tells "--record=" with an empty value from "--record", which takes the
    // next argument.
    if (size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    const Option *opt = nullptr;
    for (const Option &o : options())
      if (name == o.name) opt = &o;
    if (!opt) return "unknown option '--" + name + "'";
    if (opt->argName && !hasValue) {
      if (i + 1 >= args.size()) return "option '--" + name + "' needs a value (" + opt->argName + ")";
      // Advancing i consumes the next argument as the value, whatever it starts with.
      value = args[++i];
    } else if (!opt->argName && hasValue) {
      return "option '--" + name + "' takes no value";
    }
    std::string err = opt->set(s, value);
    if (!err.empty()) return "option '--" + name + "' " + err + " (got '" + value + "')";
  }
  return {};
}

std::string usageText() {
  std::string t =
      "usage: hoopdemo [options]\n"
      "A basketball demonstration: one match, in attract mode (the computer plays both teams) or\n"
      "playable mode (up to eight people on controllers).\n\noptions:\n";
  for (const Option &o : options()) {
    std::string left = std::string("  --") + o.name + (o.argName ? std::string(" ") + o.argName : "");
    // Help starts in column 34. A shorter left part is padded to it, while a longer one, such as
    // the 38 characters of the input option, moves its help to an indented next line.
    if (left.size() < 34) left.resize(34, ' ');
    else left += "\n" + std::string(34, ' ');
    t += left + o.help + "\n";
  }
  t += "  --help                          this text\n";
  t += inputHelpText();
  t += "\nEvery option can also be set by an environment variable: HOOP_ and the option's name in\n"
       "capitals with underscores (HOOP_DISC, HOOP_CAPTURE_EVERY, HOOP_HEADLESS=1).\n";
  return t;
}

// Does not return, and callers rely on that. Status 2 marks a usage error, while a plain help
// request ends with 0.
void exitWithUsage(const std::string &message) {
  std::fprintf(stderr, "hoopdemo: %s\n\n%s", message.c_str(), usageText().c_str());
  std::fflush(stderr);
  std::exit(2);
}

}  // namespace host
