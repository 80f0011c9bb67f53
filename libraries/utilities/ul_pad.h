// Controllers: up to eight pads on two multitaps. Interim: the manager's button words without the
// pad library behind them, until the controller layer is in; until then each pad's words are set
// from outside (tests).
#pragma once

class ulPadMgr;

class ulPad {
 public:
  virtual ~ulPad() {}
  void Update() {}

  unsigned short m_newPress = 0, m_held = 0, m_released = 0;
};

class ulPadMgr {
 public:
  virtual ~ulPadMgr() {}

  void Init(int repeatDelay, int repeatInterval);
  // The OR over all eight pads of their new presses, held and released words.
  void Update();
  void Term() {}

  int m_keyRepeat = 0;
  unsigned short m_newPress = 0, m_held = 0, m_released = 0;  // OR over all eight pads
  int m_repeatMask = 0;
  int m_repeatDelay = 0, m_repeatInterval = 0;  // frames
  ulPad m_pad[8];
};

extern ulPadMgr ulpadMgr;
