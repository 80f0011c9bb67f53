/*
 * Parses a text of fault directives, one a line, and answers queries about them by area and word
 * pattern. The shared instance loads the file named in the settings on first use and exits with a
 * message if it cannot be read or parsed. After that, take uses directives up, while find and
 * value only look.
 */
#include "platform/host/faults.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/settings.h"
#include "platform/host/text_lines.h"

namespace host {
namespace {

// The units that read faults; anything else is a typing error in the file.
const char *const kAreas[] = {"module", "iop", "cd", "file", "sif", "snd", "pad", "mtap",
                              "pool", "dma", "vif", "vu", "gs", "gif", "input", "audio"};

bool knownArea(const std::string &a) {
  for (const char *k : kAreas)
    if (a == k) return true;
  return false;
}

// Base 0 lets strtoull read 0x10 as 16 and 010 as 8. The leading digit rules out signs, and
// trailing characters or overflow make the token an ordinary word.
bool parseNumber(const std::string &t, uint64_t &out) {
  if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])))) return false;
  errno = 0;
  char *end = nullptr;
  unsigned long long v = std::strtoull(t.c_str(), &end, 0);
  if (errno || *end) return false;
  out = v;
  return true;
}

// The word counts must be equal, so "*" stands for exactly one word.
bool matches(const FaultDirective &d, std::string_view area, std::initializer_list<std::string_view> pattern) {
  if (d.area != area || d.words.size() != pattern.size()) return false;
  size_t i = 0;
  for (std::string_view p : pattern) {
    if (p != "*" && d.words[i] != p) return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string Faults::loadText(const std::string &text) {
  std::vector<FaultDirective> out;
  TextLines lines(text);
  for (std::string_view line; lines.next(line);) {
    const int n = lines.number();
    std::istringstream words{std::string(line)};
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    if (tokens.empty()) continue;
    FaultDirective d;
    d.line = n;
    d.area = tokens[0];
    if (!knownArea(d.area)) return "line " + std::to_string(n) + ": unknown area '" + d.area + "'";
    if (tokens.size() < 2) return "line " + std::to_string(n) + ": '" + d.area + "' needs a fault";
    uint64_t num;
    size_t last = tokens.size();
    // A trailing number is split off only if a fault word remains: "cd read 3" gives the word
    // "read" and number 3, but "cd 3" keeps "3" as its word.
    if (tokens.size() > 2 && parseNumber(tokens.back(), num)) {
      d.hasNumber = true;
      d.number = num;
      --last;
    }
    d.words.assign(tokens.begin() + 1, tokens.begin() + long(last));
    d.remaining = d.hasNumber ? d.number : 1;
    out.push_back(std::move(d));
  }
  // Replaced only once every line has parsed, so an error leaves the earlier directives in place.
  m_directives = std::move(out);
  return {};
}

bool Faults::take(std::string_view area, std::initializer_list<std::string_view> pattern) {
  for (FaultDirective &d : m_directives) {
    // A used-up directive is passed over, so a later duplicate can still supply its own count.
    if (!matches(d, area, pattern) || d.remaining == 0) continue;
    --d.remaining;
    return true;
  }
  return false;
}

const FaultDirective *Faults::find(std::string_view area, std::initializer_list<std::string_view> pattern) const {
  // Ignores the remaining count, so a directive is still found after take has used it up.
  for (const FaultDirective &d : m_directives)
    if (matches(d, area, pattern)) return &d;
  return nullptr;
}

uint64_t Faults::value(std::string_view area, std::initializer_list<std::string_view> pattern, uint64_t fallback) const {
  const FaultDirective *d = find(area, pattern);
  return (d && d->hasNumber) ? d->number : fallback;
}

Faults &faults() {
  static Faults f;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    const std::string &name = settings().faultsFile;
    if (!name.empty()) {
      std::ifstream in(name);
      if (!in) exitWithUsage("cannot read the fault file " + name);
      std::stringstream all;
      all << in.rdbuf();
      std::string err = f.loadText(all.str());
      if (!err.empty()) exitWithUsage("fault file " + name + ", " + err);
    }
  }
  return f;
}

}  // namespace host
