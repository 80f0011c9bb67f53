// The viewer that owns the frame: display set-up, and the flip at the start of every frame that
// holds the game to 30 frames a second.
#pragma once
#include <cstdint>

#include "game/viewer/BaseViewer.h"

class FrameViewer : public BaseViewer {
 public:
  virtual ~FrameViewer() {}

  // Display set-up, 640 x 448.
  void InitDisplay(bool interlaced);
  // The flip, paced to every second vertical blank.
  void StartFrame();
  // Waits until the graphics path has drained.
  void EndFrame();

  static uint32_t s_frame;

 private:
  // Horizontal blanks counted since the last frame start (the hardware counter is cleared there).
  uint64_t linesSinceFrameStart() const;
  uint64_t m_frameStartLines = 0;
};
