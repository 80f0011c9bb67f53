#include "libraries/utilities/ul_pad.h"

ulPadMgr ulpadMgr;

void ulPadMgr::Init(int repeatDelay, int repeatInterval) {
  m_repeatDelay = repeatDelay;
  m_repeatInterval = repeatInterval;
  m_keyRepeat = 0;
  m_repeatMask = 0;
  m_newPress = m_held = m_released = 0;
}

void ulPadMgr::Update() {
  m_newPress = m_held = m_released = 0;
  for (ulPad &pad : m_pad) {
    pad.Update();
    m_newPress |= pad.m_newPress;
    m_held |= pad.m_held;
    m_released |= pad.m_released;
  }
}
