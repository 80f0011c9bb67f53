/*
 * Formats each trace line once and hands it to the trace file, with the frame and field in front,
 * and to the innermost TraceCapture, without them. Captures form a chain through their outer
 * pointers, so they must be destroyed in the reverse order of their construction.
 */
#include "platform/host/trace.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/host/clock.h"
#include "platform/host/settings.h"

namespace host {
namespace {

uint64_t s_frame = 0;
TraceCapture *s_capture = nullptr;

FILE *traceFile() {
  static FILE *f = nullptr;
  static bool opened = false;
  if (!opened) {
    // Set before the attempt, so a file that cannot be opened is reported once and not tried again
    // for each line.
    opened = true;
    const std::string &name = settings().traceFile;
    if (!name.empty()) {
      f = std::fopen(name.c_str(), "w");
      if (!f) std::fprintf(stderr, "hoopdemo: cannot write the trace file %s\n", name.c_str());
    }
  }
  return f;
}

}  // namespace

bool traceEnabled() { return s_capture || traceFile(); }

void setTraceFrame(uint64_t frame) { s_frame = frame; }
uint64_t traceFrame() { return s_frame; }

void trace(const char *fmt, ...) {
  FILE *f = traceFile();
  if (!f && !s_capture) return;
  // Text beyond 1023 characters is cut, for the file and the capture alike.
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (f) {
    std::fprintf(f, "F%llu V%llu %s\n", (unsigned long long)s_frame, (unsigned long long)vblankClock().field(), buf);
    std::fflush(f);
  }
  // An empty m_keep is a prefix of every line, so a capture made without one keeps them all.
  if (s_capture && std::string_view(buf).starts_with(s_capture->m_keep)) s_capture->m_lines.emplace_back(buf);
}

TraceCapture::TraceCapture() : m_outer(s_capture) { s_capture = this; }
TraceCapture::TraceCapture(std::string keep) : m_keep(std::move(keep)), m_outer(s_capture) { s_capture = this; }
TraceCapture::~TraceCapture() { s_capture = m_outer; }

std::vector<std::string> TraceCapture::linesStartingWith(const std::string &prefix) const {
  std::vector<std::string> out;
  for (const std::string &l : m_lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace host
