#include "game/viewer/FrameViewer.h"

#include "platform/gs/libgraph.h"
#include "platform/host/clock.h"

uint32_t FrameViewer::s_frame = 0;

namespace {
// A frame that took less than a field's worth of lines waits for one more vertical blank, so that
// frames last two fields (30 a second).
constexpr uint64_t kLinesPerField = 262;
}  // namespace

void FrameViewer::InitDisplay(bool interlaced) { m_frameStartLines = host::vblankClock().hblankCount(); }

uint64_t FrameViewer::linesSinceFrameStart() const {
  return host::vblankClock().hblankCount() - m_frameStartLines;
}

void FrameViewer::StartFrame() {
  if (linesSinceFrameStart() < kLinesPerField) sceGsSyncV(0);
  sceGsSyncV(0);
  m_frameStartLines = host::vblankClock().hblankCount();
  ++s_frame;
}

void FrameViewer::EndFrame() {}
