// Controllers: up to eight pads on two multitaps. Each pad negotiates its mode (analog, vibration
// motors, pressure-sensitive buttons) and turns the raw pad data into button words, a 16-frame
// button history for taps and holds, stick values and directions with an 8-frame magnitude history,
// right-stick gestures and timed vibration. Read once per frame by the frame loop.
//
// Button words: a set bit for a pressed button. L2 0x1, R2 0x2, L1 0x4, R1 0x8, triangle 0x10,
// circle 0x20, cross 0x40, square 0x80, SELECT 0x100, L3 0x200, R3 0x400, START 0x800, up 0x1000,
// right 0x2000, down 0x4000, left 0x8000.
#pragma once

typedef int PortID;

class ulPadMgr;

enum {
  PAD_L2 = 0x0001, PAD_R2 = 0x0002, PAD_L1 = 0x0004, PAD_R1 = 0x0008,
  PAD_TRIANGLE = 0x0010, PAD_CIRCLE = 0x0020, PAD_CROSS = 0x0040, PAD_SQUARE = 0x0080,
  PAD_SELECT = 0x0100, PAD_L3 = 0x0200, PAD_R3 = 0x0400, PAD_START = 0x0800,
  PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000, PAD_LEFT = 0x8000,
  PAD_DIRECTIONS = PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT,
};

// Right-stick gesture bits.
enum { GESTURE_UP = 16, GESTURE_RIGHT = 32, GESTURE_DOWN = 64, GESTURE_LEFT = 128 };

class ulPad {
 public:
  virtual ~ulPad() {}

  void Init(ulPadMgr *owner, int port, int slot);
  void Term();
  void Reset();
  void Update();

  unsigned short GetButtonTap(unsigned short buttons, int n);
  unsigned short GetButtonHold(unsigned short buttons, int n);
  void SetRumble(bool small, int big, int frames);
  void ClearHistoryBuffer();
  float HardAnalog(short axis);
  float SoftAnalog(short axis);
  float CalcDir(float x, float y);
  bool IsConnected() { return m_phase > 0; }
  void SetReadRightAnalogPad(bool on);
  float GetMagAverage(int stick, int n);
  float GetMagHistory(int stick, int k);

  // Phases of the mode negotiation.
  enum {
    PHASE_NONE,         // not connected
    PHASE_FIND_MODE,    // find the analog mode
    PHASE_WAIT_MODE,    // wait for the mode request
    PHASE_ACTUATORS,    // set up the actuators
    PHASE_WAIT_ACT,     // wait for it
    PHASE_PRESSURE,     // enter pressure mode
    PHASE_WAIT_PRESS,   // wait for it
    PHASE_READ,         // reading
  };

  int m_readRightAnalog;   // right-stick gestures on
  int m_leftAlwaysAnalog;  // the left stick is taken from the data even while direction buttons are used
  int m_smallMotor;        // last value sent, 0 or 1
  unsigned char m_rightGestureNew, m_rightGestureHeld;
  unsigned short m_newPress, m_held, m_released;
  int m_port, m_slot;
  int m_termId;            // byte 1 of the last read; upper nibble the type (4 digital, 7 analog)
  int m_phase;
  int m_repeatDelay, m_repeatInterval;
  int m_historyIndex;      // 0..15
  int m_magIndex;          // 0..7
  int m_rumbleFrames;      // frames the motors keep running
  int m_bigMotor;          // last value sent, 0..255
  ulPadMgr *m_owner;
  // Right, left, up, down, triangle, circle, cross, square, L1, R1, L2, R2.
  unsigned char m_pressure[12];
  unsigned short m_history[16];   // held word of each of the last 16 frames
  float m_magHistory[2][8];       // right stick, then left stick
  int m_rightX, m_rightY, m_leftX, m_leftY;  // 0..255, 128 centred, y grows downward
  float m_rightDir, m_leftDir;    // degrees: up 0, left 90, down 180, right 270
  float m_rightMag, m_leftMag;    // 0..1
  float m_rawRightX, m_rawLeftX, m_rawRightY, m_rawLeftY;
  alignas(64) unsigned char m_padBuf[256];

 private:
  int Type() const { return m_termId >> 4; }
  void ProcessAnalog(const unsigned char *data, unsigned short &buttons);
  void ProcessButtons(unsigned short buttons);
  void ProcessDirections();
};

class ulPadMgr {
 public:
  virtual ~ulPadMgr() {}

  void Init(int repeatDelay, int repeatInterval);
  void Update();
  void Term();
  bool IsMultitapAttached(PortID port);

  int m_keyRepeat;
  unsigned short m_newPress, m_held, m_released;  // OR over all eight pads
  int m_repeatMask;
  int m_repeatDelay, m_repeatInterval;            // frames
  ulPad m_pad[8];                                 // pad i on port i / 4, slot i % 4
};

extern ulPadMgr ulpadMgr;
