// The trace of platform calls: one line per call, "F<frame> V<field> <text>", written to the file
// named by --trace. Tests capture lines in memory with TraceCapture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

bool traceEnabled();
void trace(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The frame number in the prefix; the shell sets it once per frame.
void setTraceFrame(uint64_t frame);
uint64_t traceFrame();

// While one exists, every trace line (without its prefix) is also kept in memory; one made with a
// beginning keeps only the lines that start with it (a whole match traces millions of DMA lines).
class TraceCapture {
 public:
  TraceCapture();
  explicit TraceCapture(std::string keep);
  ~TraceCapture();
  TraceCapture(const TraceCapture &) = delete;
  TraceCapture &operator=(const TraceCapture &) = delete;
  const std::vector<std::string> &lines() const { return m_lines; }
  // Lines that start with the given text.
  std::vector<std::string> linesStartingWith(const std::string &prefix) const;
  void clear() { m_lines.clear(); }

 private:
  friend void trace(const char *fmt, ...);
  std::vector<std::string> m_lines;
  std::string m_keep;
  TraceCapture *m_outer;
};

}  // namespace host
