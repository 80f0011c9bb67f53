#include "libraries/utilities/ul_pad.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gs/libgraph.h"
#include "platform/iop/libmtap.h"
#include "platform/iop/libpad.h"

ulPadMgr ulpadMgr;

namespace {

// Stick positions past these press the direction buttons (and make gestures).
constexpr int kStickLow = 45;    // below: up / left
constexpr int kStickHigh = 211;  // at or above: down / right

// Used only inside one call.
unsigned char s_readBuf[iop::PadReadBytes];
unsigned char s_actBuf[6];

// Small motor in byte 0, big motor in byte 1; the rest unused.
const unsigned char kActAlign[6] = {0, 1, 255, 255, 255, 255};

int stickDirections(int x, int y, int up, int right, int down, int left) {
  int bits = 0;
  if (y < kStickLow) bits |= up;
  else if (y >= kStickHigh) bits |= down;
  if (x < kStickLow) bits |= left;
  else if (x >= kStickHigh) bits |= right;
  return bits;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// ulPadMgr

void ulPadMgr::Init(int repeatDelay, int repeatInterval) {
  sceMtapInit();
  for (int port = 0; port < 3; ++port) {
    sceGsSyncV(0);
    sceMtapPortOpen(port);
  }
  scePadInit(0);
  // Stored before the pads start, whose reset loads its repeat delay counter from here (otherwise the
  // first held key would repeat at once when key repeat is switched on).
  m_repeatDelay = repeatDelay;
  m_repeatInterval = repeatInterval;
  for (int i = 0; i < 8; ++i) m_pad[i].Init(this, i / 4, i % 4);
  m_keyRepeat = 0;
  m_repeatMask = 0;
  m_newPress = m_held = m_released = 0;
  // Let the pads get through their negotiation before the first frame.
  for (int i = 0; i < 15; ++i) {
    sceGsSyncV(0);
    Update();
  }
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

void ulPadMgr::Term() {
  for (ulPad &pad : m_pad) pad.Term();
  for (int port = 2; port >= 0; --port) {
    sceMtapPortClose(port);
    sceGsSyncV(0);
  }
  scePadEnd();
}

bool ulPadMgr::IsMultitapAttached(PortID port) { return sceMtapGetConnection(port) == 1; }

// ---------------------------------------------------------------------------------------------------
// ulPad

void ulPad::Init(ulPadMgr *owner, int port, int slot) {
  m_owner = owner;
  m_port = port;
  m_slot = slot;
  m_readRightAnalog = 0;
  m_leftAlwaysAnalog = 0;
  // Reset compares the motor values with the last ones sent: start from "off".
  m_smallMotor = 0;
  m_bigMotor = 0;
  m_rumbleFrames = 0;
  Reset();
  scePadPortOpen(port, slot, m_padBuf);
  sceGsSyncV(0);
}

void ulPad::Term() {
  scePadPortClose(m_port, m_slot);
  sceGsSyncV(0);
  m_owner = nullptr;
}

void ulPad::Reset() {
  m_readRightAnalog = 0;
  m_phase = PHASE_NONE;
  m_termId = 0;
  m_newPress = m_held = m_released = 0;
  m_rightGestureNew = m_rightGestureHeld = 0;
  m_rightX = m_rightY = m_leftX = m_leftY = 0;
  std::memset(m_pressure, 0, sizeof m_pressure);
  m_repeatDelay = m_owner ? m_owner->m_repeatDelay : 0;
  m_repeatInterval = 0;
  ClearHistoryBuffer();
  // The pad that was here is gone or replaced, so its motors are off: forget what was sent to it,
  // or a later SetRumble with the same values would be taken as already running and never sent.
  // (SetRumble below does nothing now that the terminal id is 0.)
  m_smallMotor = 0;
  m_bigMotor = 0;
  m_rumbleFrames = 0;
  SetRumble(false, 0, 0);
}

void ulPad::Update() {
  int state = scePadGetState(m_port, m_slot);
  switch (state) {
    case iop::PadStateFindPad:
    case iop::PadStateExecuting:
    case iop::PadStateError:
    case iop::PadStatePortClosed:
      return;
    case iop::PadStateDisconnected:
      if (m_phase > 0) Reset();
      return;
    case iop::PadStateFound:
    case iop::PadStateStable:
      if (m_phase == PHASE_NONE) m_phase = PHASE_FIND_MODE;
      break;
    default:
      break;
  }

  // The waits move on "at once": a completed request runs the next phase in the same frame.
  for (;;) {
    switch (m_phase) {
      case PHASE_FIND_MODE: {
        if (scePadInfoMode(m_port, m_slot, iop::PadInfoCurrentId, 0) == 0) {
          m_phase = PHASE_READ;
          return;
        }
        int count = scePadInfoMode(m_port, m_slot, iop::PadInfoIdTable, -1);
        bool offered = false;
        for (int i = 0; i < count; ++i) {
          if (scePadInfoMode(m_port, m_slot, iop::PadInfoIdTable, i) != 7) continue;
          offered = true;
          if (scePadSetMainMode(m_port, m_slot, i, 3) == 1) {
            m_phase = PHASE_WAIT_MODE;
            return;
          }
        }
        // No analog mode: read the pad as it is. Refused: ask again next frame.
        if (!offered) m_phase = PHASE_READ;
        return;
      }
      case PHASE_WAIT_MODE: {
        int rs = scePadGetReqState(m_port, m_slot);
        if (rs == iop::PadReqComplete) {
          m_phase = PHASE_ACTUATORS;
          continue;
        }
        if (rs == iop::PadReqFailed) m_phase = PHASE_FIND_MODE;
        return;
      }
      case PHASE_ACTUATORS:
        if (scePadInfoAct(m_port, m_slot, -1, 0) > 0) {
          if (scePadSetActAlign(m_port, m_slot, kActAlign) == 1) m_phase = PHASE_WAIT_ACT;
        } else {
          m_phase = PHASE_READ;
        }
        return;
      case PHASE_WAIT_ACT: {
        int rs = scePadGetReqState(m_port, m_slot);
        if (rs == iop::PadReqComplete) {
          m_phase = PHASE_PRESSURE;
          continue;
        }
        if (rs == iop::PadReqFailed) m_phase = PHASE_ACTUATORS;
        return;
      }
      case PHASE_PRESSURE:
        if (scePadInfoPressMode(m_port, m_slot) == 1) {
          if (scePadEnterPressMode(m_port, m_slot) == 1) m_phase = PHASE_WAIT_PRESS;
        } else {
          m_phase = PHASE_READ;
        }
        return;
      case PHASE_WAIT_PRESS: {
        int rs = scePadGetReqState(m_port, m_slot);
        if (rs == iop::PadReqComplete) {
          m_phase = PHASE_READ;
          continue;
        }
        if (rs == iop::PadReqFailed) m_phase = PHASE_PRESSURE;
        return;
      }
      case PHASE_READ:
        break;
      default:
        return;
    }
    break;
  }

  // Vibration runs out.
  if (m_rumbleFrames > 0 && --m_rumbleFrames == 0) SetRumble(false, 0, 0);

  if (scePadRead(m_port, m_slot, s_readBuf) == 0) return;

  int id = s_readBuf[1];
  if (m_termId != 0 && (id >> 4) != (m_termId >> 4)) {
    // Another kind of controller: set its actuators and pressure up again; this frame's data still
    // counts.
    Reset();
    m_phase = PHASE_ACTUATORS;
  }
  m_termId = id;
  if (id == 0x79) std::memcpy(m_pressure, s_readBuf + 8, sizeof m_pressure);

  // Analog first: the left stick can press direction buttons.
  unsigned short buttons = (unsigned short)~((s_readBuf[2] << 8) | s_readBuf[3]);
  ProcessAnalog(s_readBuf, buttons);
  ProcessButtons(buttons);
  ProcessDirections();
}

void ulPad::ProcessAnalog(const unsigned char *data, unsigned short &buttons) {
  bool digital = Type() == 4;
  if (m_leftAlwaysAnalog || (!digital && !(buttons & PAD_DIRECTIONS))) {
    m_leftX = data[6];
    m_leftY = data[7];
  } else {
    m_leftY = (buttons & PAD_UP) ? 0 : (buttons & PAD_DOWN) ? 255 : 128;
    m_leftX = (buttons & PAD_LEFT) ? 0 : (buttons & PAD_RIGHT) ? 255 : 128;
    m_rightX = m_rightY = 128;
  }
  if (digital) return;
  m_rightX = data[4];
  m_rightY = data[5];
  buttons |= (unsigned short)stickDirections(m_leftX, m_leftY, PAD_UP, PAD_RIGHT, PAD_DOWN, PAD_LEFT);
  if (m_readRightAnalog) {
    unsigned char g =
        (unsigned char)stickDirections(m_rightX, m_rightY, GESTURE_UP, GESTURE_RIGHT, GESTURE_DOWN, GESTURE_LEFT);
    m_rightGestureNew = (unsigned char)(g & ~m_rightGestureHeld);
    m_rightGestureHeld = g;
  }
}

void ulPad::ProcessButtons(unsigned short buttons) {
  unsigned short previous = m_held;
  m_held = buttons;
  m_released = (unsigned short)(previous & ~buttons);
  m_newPress = (unsigned short)(buttons & ~previous);

  m_historyIndex = (m_historyIndex + 1) & 15;
  m_history[m_historyIndex] = buttons;

  if (!m_owner || !m_owner->m_keyRepeat) return;
  unsigned short repeating = (unsigned short)(buttons & m_owner->m_repeatMask);
  if (!repeating) {
    m_repeatDelay = m_owner->m_repeatDelay;
    m_repeatInterval = 0;
    return;
  }
  if (m_repeatDelay > 0) {
    --m_repeatDelay;
  } else if (--m_repeatInterval <= 0) {
    m_newPress |= repeating;
    m_repeatInterval = m_owner->m_repeatInterval;
  }
}

void ulPad::ProcessDirections() {
  if (Type() != 4) {
    m_rawRightX = HardAnalog(0);
    m_rawRightY = HardAnalog(1);
    m_rawLeftX = HardAnalog(2);
    m_rawLeftY = HardAnalog(3);
    float rx = SoftAnalog(0), ry = SoftAnalog(1), lx = SoftAnalog(2), ly = SoftAnalog(3);
    m_rightDir = CalcDir(rx, ry);
    m_rightMag = std::fmax(std::fabs(rx), std::fabs(ry));
    m_leftDir = CalcDir(lx, ly);
    m_leftMag = std::fmax(std::fabs(lx), std::fabs(ly));
  } else {
    // A digital pad's direction buttons ramp the left magnitude up and down in two frames.
    if (m_held & PAD_DIRECTIONS) {
      m_leftMag = std::fmin(m_leftMag + 0.5f, 1.0f);
      m_leftDir = CalcDir(SoftAnalog(2), SoftAnalog(3));
    } else {
      m_leftMag = std::fmax(m_leftMag - 0.5f, 0.0f);
      if (m_leftMag == 0.0f) m_leftDir = 0.0f;
    }
    m_rightDir = 0.0f;
    m_rightMag = 0.0f;
  }
  m_magIndex = (m_magIndex + 1) & 7;
  m_magHistory[0][m_magIndex] = m_rightMag;
  m_magHistory[1][m_magIndex] = m_leftMag;
}

unsigned short ulPad::GetButtonTap(unsigned short buttons, int n) {
  const int i = m_historyIndex;
  if (m_history[i] & buttons) return 0;
  if (!(m_history[(i - 1) & 15] & buttons)) return 0;
  // The press must have started within the window: a frame without the buttons at i - 2 back to
  // i - min(n + 2, 15) + 1, i.e. a press of at most min(n, 13) frames.
  int window = n + 2 < 15 ? n + 2 : 15;
  for (int k = 2; k <= window - 1; ++k) {
    if (!(m_history[(i - k) & 15] & buttons)) {
      // Report a tap once.
      std::memset(m_history, 0, sizeof m_history);
      return buttons;
    }
  }
  return 0;
}

unsigned short ulPad::GetButtonHold(unsigned short buttons, int n) {
  if (n < 1) return buttons;
  int frames = n < 15 ? n : 15;
  for (int k = 0; k < frames; ++k)
    if (!(m_history[(m_historyIndex - k) & 15] & buttons)) return 0;
  return buttons;
}

void ulPad::SetRumble(bool small, int big, int frames) {
  if (Type() != 7) return;
  int s = small ? 1 : 0;
  if (big < 0) big = 0;
  if (big > 255) big = 255;
  if (s == m_smallMotor && big == m_bigMotor) {
    // Running with these values: only the time changes. Already sent and stopped: nothing to do.
    if (m_rumbleFrames > 0) m_rumbleFrames = frames;
    return;
  }
  m_smallMotor = s;
  m_bigMotor = big;
  m_rumbleFrames = frames;
  std::memset(s_actBuf, 0, sizeof s_actBuf);
  s_actBuf[0] = (unsigned char)s;
  s_actBuf[1] = (unsigned char)big;
  scePadSetActDirect(m_port, m_slot, s_actBuf);
}

void ulPad::ClearHistoryBuffer() {
  m_historyIndex = 0;
  m_magIndex = 0;
  std::memset(m_history, 0, sizeof m_history);
  std::memset(m_magHistory, 0, sizeof m_magHistory);
}

float ulPad::HardAnalog(short axis) {
  int v;
  switch (axis) {
    case 0: v = m_rightX; break;
    case 1: v = m_rightY; break;
    case 2: v = m_leftX; break;
    case 3: v = m_leftY; break;
    default: return 0.0f;
  }
  return (float)(v - 128) / 128.0f;
}

float ulPad::SoftAnalog(short axis) {
  float h = HardAnalog(axis);
  float a = std::fabs(h);
  if (a < 0.2f) return 0.0f;
  float s = (a - 0.2f) / 0.8f;
  float r = (s * s + s) / 2.0f;
  return h < 0.0f ? -r : r;
}

float ulPad::CalcDir(float x, float y) {
  constexpr float pi = std::numbers::pi_v<float>;
  float d = (std::atan2(x, y) + pi) * 180.0f / pi;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

void ulPad::SetReadRightAnalogPad(bool on) {
  m_readRightAnalog = on ? 1 : 0;
  m_rightGestureNew = m_rightGestureHeld = 0;
}

float ulPad::GetMagAverage(int stick, int n) {
  if (stick < 0 || stick > 1) return 0.0f;
  // Callers pass 1..8; anything less reads the current magnitude.
  int frames = n < 1 ? 1 : n > 8 ? 8 : n;
  float sum = 0.0f;
  for (int k = 0; k < frames; ++k) sum += m_magHistory[stick][(m_magIndex - k) & 7];
  return sum / (float)frames;
}

float ulPad::GetMagHistory(int stick, int k) {
  if (stick < 0 || stick > 1) return 0.0f;
  return m_magHistory[stick][(m_magIndex - k) & 7];
}
