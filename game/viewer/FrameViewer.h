// The viewer that owns the frame: display and renderer set-up, the scene camera and lights, and the
// flip at the start of every frame that holds the game to 30 frames a second.
#pragma once
#include <cstdint>

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Timer.h"

struct Vec3;
class IeBitmap;

class FrameViewer : public BaseViewer {
 public:
  // 30 frames a second.
  FrameViewer();

  // Display set-up: 640 x 448, 16-bit colour and depth, cleared at every swap when asked; the
  // background black; the display reset and started; the line counter running.
  void InitDisplay(bool clearOnSwap);
  // The renderers, the scene camera and the four scene lights.
  bool Init() override;
  // The flip, paced to every second vertical blank: a frame that began less than a field ago waits
  // for one more blank first.
  void StartFrame();
  // Waits until the graphics path has drained.
  void EndFrame();

  // The camera director's camera (eye in inches, unit direction and up, horizontal field of view
  // in degrees) becomes the scene camera, in feet.
  static void UpdateCamera(const Vec3 &pos, const Vec3 &dir, const Vec3 &up, float fov);
  static void SetCameraFov(float fov);

  static uint64_t s_frame;  // frames shown
  // Timer 0 counting horizontal blanks: the television lines since the frame began.
  static IeTimer s_hBlankTimer;
};

// The two spare render targets: slot n is 512 x (512 >> n), 32-bit, made on first use and kept.
class ConstrSurf {
 public:
  virtual ~ConstrSurf() = default;
  static void Init(int slot);
  // Releases the slot's graphics memory when the slot exists.
  static void Flush(int slot);

  static IeBitmap *s_bitmap[2];
};
