#include "game/ai/cammgr.h"

#include "platform/host/trace.h"

CamMgr CameraMgr;

void CamMgr::Init() {
  m_enabled = 1;
  m_focus = -1;
  m_events = 0;
  SnapTo(CamPregame);
}

bool CamMgr::CheckEvent(CamTransEv event) {
  const uint64_t bit = uint64_t(1) << event;
  if (!(m_events & bit)) return false;
  m_events &= ~bit;
  return true;
}

void CamMgr::SnapTo(CamMode mode) {
  if (host::traceEnabled() && mode != m_mode) host::trace("camera mode %d -> %d", int(m_mode), int(mode));
  m_mode = mode;
  m_scriptFrame = 0;
}

// The checks of each mode in their order; an event no check of the current mode takes is dropped.
void CamMgr::ProcessEvents() {
  switch (m_mode) {
    case CamPregame:
      if (CheckEvent(CamEvGameCut))
        SnapTo(CamGame);
      else if (CheckEvent(CamEvTipoffIntro))
        SnapTo(CamTipoff);
      break;
    case CamTipoff:
      if (CheckEvent(CamEvGameCut) || CheckEvent(CamEvBallToss) || CheckEvent(CamEvTipoffWon)) SnapTo(CamGame);
      break;
    case CamPeriod:
    case CamGameEnd:
      if (CheckEvent(CamEvPeriodStart)) SnapTo(CamGame);
      break;
    case CamGame:
      break;
  }
  if (CheckEvent(CamEvPeriodEnd))
    SnapTo(CamPeriod);
  else if (CheckEvent(CamEvGameEnd))
    SnapTo(CamGameEnd);
  else if (m_mode != CamGame && m_mode != CamPregame && CheckEvent(CamEvPeriodResume))
    SnapTo(CamGame);
  m_events = 0;
}

void CamMgr::Update() {
  if (!m_enabled) return;
  ProcessEvents();
  // The scripted cameras end their scripts by posting, for the next frame.
  ++m_scriptFrame;
  if (m_mode == CamPregame && m_scriptFrame == kPregameFrames) PostEvent(CamEvTipoffIntro);
  if (m_mode == CamTipoff && m_scriptFrame == kTipoffFrames) PostEvent(CamEvGameCut);
}
