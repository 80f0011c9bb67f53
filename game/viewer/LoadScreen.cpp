#include "game/viewer/LoadScreen.h"

void LoadScreen::Load(IeDisplay *display, FilePath path) {
  m_display = display;
  m_percent = 0;
}

void LoadScreen::Start() { m_shown = true; }

void LoadScreen::UpdateBar(int percent) {
  if (percent > m_percent) m_percent = percent;
}

void LoadScreen::Finish() { m_shown = false; }
