// The loading picture with its progress bar, shown while the game loads. Both images are uploaded
// as raw pixel rows straight into the frame buffer on screen, so the bar grows while the loader
// blocks, with no frame drawn and no flip.
#pragma once

#include "libraries/utilities/filepath.h"

class IeBitmap;
class IeDisplay;
class IeSurface;

class LoadScreen {
 public:
  // The bar starts at this column and row of the screen and is this many columns long at 100 %.
  static constexpr int kBarX = 208, kBarY = 400, kBarColumns = 220;

  LoadScreen() = default;
  // Releases nothing.
  virtual ~LoadScreen() {}

  // Reads "loadscreen.gst" (640 x 448, 16-bit) and "ldbar.gst" (16-bit, one column of the bar)
  // from the package. A picture the package does not hold stays empty, and loading goes on.
  void Load(IeDisplay *display, FilePath path);
  // Puts the background on screen, in the buffer that stays there until loading ends.
  void Start();
  // Extends the bar to the percentage: each column not yet drawn is one upload of the bar image.
  // A lower percentage draws nothing and lowers the count of columns drawn.
  void UpdateBar(int percent);
  // Turns clear-on-flip back on.
  void Finish();

  // Columns of the bar drawn so far.
  static int BarColumns();

  IeBitmap *m_background = nullptr;
  IeBitmap *m_bar = nullptr;
  IeDisplay *m_display = nullptr;
  IeSurface *m_surface = nullptr;  // the frame buffer showing the picture
};
