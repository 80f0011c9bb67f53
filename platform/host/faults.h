// Faults to inject, from the file named by --faults. One directive a line:
//
//   <area> <words...> [number]
//
// e.g. "module PADMAN.IRX fail 10", "cd read-refuse DATAFE\LOADGM.TEX 4", "sif latency 3",
// "pool limit 0x300000". '#' starts a comment. The trailing number is a use count for directives
// that are consumed one call at a time (take), or a value for those that are read (find).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct FaultDirective {
  std::string area;
  std::vector<std::string> words;  // everything between the area and the trailing number
  bool hasNumber = false;
  uint64_t number = 0;             // the trailing number as written
  uint64_t remaining = 0;          // uses left for take(): the number, or 1 without one
  int line = 0;
};

class Faults {
 public:
  // Replaces the directives with those of the text; returns an empty string or "line N: ..." on error.
  std::string loadText(const std::string &text);
  void clear() { m_directives.clear(); }

  // Consumes one use of the first directive of this area whose words equal the pattern ("*" matches
  // any word); true when one was left.
  bool take(std::string_view area, std::initializer_list<std::string_view> pattern);
  // The first directive of this area whose words equal the pattern, or nullptr.
  const FaultDirective *find(std::string_view area, std::initializer_list<std::string_view> pattern) const;
  // The trailing number of that directive, or the fallback.
  uint64_t value(std::string_view area, std::initializer_list<std::string_view> pattern, uint64_t fallback) const;

  const std::vector<FaultDirective> &directives() const { return m_directives; }

 private:
  std::vector<FaultDirective> m_directives;
};

// The run's faults: the --faults file, read on first use (a malformed file stops with status 2).
Faults &faults();

}  // namespace host
