// Where a frame's drawing time goes: wall time on the main thread split between the stages of the
// graphics path, each stage counted exclusive of the stages it calls (a DMA transfer that feeds VIF1
// counts only its own tag walking; the VIF1 codes and the vector-unit-1 programs they start count as
// theirs). Off by default, when a scope costs one test of a flag; measurement turns it on.
// Scopes on other threads (the rasteriser's workers, the GS thread) count nothing: their work shows
// as the main thread's wait in the fill stage, or for the GS thread in its own stage.
#pragma once

#include <cstdint>

namespace host {

enum class Stage : int {
  Scene,      // everything outside the stages below: traversal, culling, packet building
  Vu0Skin,    // skin matrices and vertex deformation on vector unit 0
  Dma,        // DMA channels walking their tags and moving data
  Vif1Vu1,    // VIF codes and the vector-unit programs they start
  GifSetup,   // GIF packets, GS registers and primitive set-up
  GsFill,     // rasterising (or waiting for the rasteriser's threads)
  GsWait,     // waiting for the GS thread to feed what was queued to the GS (--gs-thread on)
  Count
};

struct StageTimes {
  double seconds[int(Stage::Count)] = {};
};

// Starts counting from zero on the calling thread (the main one); stop ends it.
void stageClockStart();
void stageClockStop();
const StageTimes &stageTimes();
const char *stageName(Stage s);

extern bool g_stageClockOn;

class StageScope {
 public:
  explicit StageScope(Stage s) {
    if (g_stageClockOn) enter(s);
  }
  ~StageScope() {
    if (m_entered) leave();
  }
  StageScope(const StageScope &) = delete;
  StageScope &operator=(const StageScope &) = delete;

 private:
  void enter(Stage s);
  void leave();
  bool m_entered = false;
  int m_outer = -1;
};

}  // namespace host
