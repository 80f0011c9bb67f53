// The loading picture with its progress bar, shown while the game loads.
#pragma once

#include "libraries/utilities/filepath.h"

class IeDisplay;

class LoadScreen {
 public:
  // The loading picture from its package.
  void Load(IeDisplay *display, FilePath path);
  // Puts it on screen.
  void Start();
  // Extends the progress bar to the percentage.
  void UpdateBar(int percent);
  // Turns clear-on-flip back on.
  void Finish();

  int Percent() const { return m_percent; }
  bool Shown() const { return m_shown; }

 private:
  IeDisplay *m_display = nullptr;
  int m_percent = 0;
  bool m_shown = false;
};
