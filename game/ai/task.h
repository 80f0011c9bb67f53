// A person's scripted-behaviour slots (t_Task) and his animation-event watcher (t_Event), for the
// players and the referees.
#pragma once

#include "game/ai/frame.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/utilities/timer.h"

class t_Ball;

// Up to three sequences over the person: one run in place of the computer AI, one run in place of
// the controller input, and a follow-up waiting to become the computer one. The step counter is
// the running sequence's own state.
template <class T>
class t_Task {
 public:
  using Sequence = void (*)(T *);

  void Init(T *owner) {
    m_owner = owner;
    m_cpuSequence = m_humanSequence = m_followUpSequence = nullptr;
    m_step = 0;
  }
  // The step is kept: a sequence installed over a running one starts at the old step.
  void SetCPUSequence(Sequence s) { m_cpuSequence = s; }
  void SetHumanSequence(Sequence s) { m_humanSequence = s; }
  void SetAllSequence(Sequence s) {
    m_cpuSequence = m_humanSequence = s;
    m_step = 0;
  }
  void SetFollowUpSequence(Sequence s) { m_followUpSequence = s; }
  Sequence SetCPUToFollowUpSequence() {
    m_cpuSequence = m_followUpSequence;
    m_step = 0;
    return m_cpuSequence;
  }
  void ClearAllSequence() {
    m_cpuSequence = m_humanSequence = m_followUpSequence = nullptr;
    m_step = 0;
  }
  void ClearCPUSequence() { m_cpuSequence = nullptr; }
  void ClearFollowUpSequence() { m_followUpSequence = nullptr; }
  // The follow-up does not count.
  bool IsInTask() const { return m_cpuSequence || m_humanSequence; }

  T *m_owner = nullptr;
  Sequence m_cpuSequence = nullptr;
  Sequence m_humanSequence = nullptr;
  Sequence m_followUpSequence = nullptr;
  int32_t m_step = 0;
};

// The game ball as the watcher sees it.
bool EventGameBallInHand();
bool EventGameBallAnchoredTo(const Person *person);
t_Ball *EventGameBall();

// Watches the person's playing clip and calls back at a registered frame of a registered clip,
// when that clip ends, every tick, and when the ball is free or in a hand while the clip plays.
// Callbacks are re-called on every tick their condition holds; the watcher never clears them.
template <class T, class Arg = int>
class t_Event {
 public:
  using Callback = void (*)(T *);
  using BallCallback = void (*)(T *, t_Ball *);

  void Init(T *owner) {
    m_owner = owner;
    m_triggerFrame = -1;
    m_eventAnimation = -1;
    m_perTick = m_frameEvent = m_endEvent = nullptr;
    m_ballFree = m_ballInHand = nullptr;
    m_timer.Clear();
  }

  // The next frame event, at a frame (half frames) of the registered clip.
  void SetNext(int frame, Callback event) {
    m_triggerFrame = frame;
    m_frameEvent = event;
  }

  void Update() {
    m_previousFrame = m_currentFrame;
    m_currentAnimation = t_Anim::CurrentAnim(m_owner);
    m_previousAnimation = t_Anim::PreviousAnim(m_owner);
    m_currentFrame = t_Frame(t_AnimFixFrame::CurrentFrame(m_owner)).Value();

    if (m_perTick) m_perTick(m_owner);
    const bool eventClip = m_eventAnimation == m_currentAnimation;
    if (m_frameEvent && m_triggerFrame != -1 && eventClip && m_currentFrame >= m_triggerFrame) m_frameEvent(m_owner);
    if ((m_ballFree || m_ballInHand) && eventClip && EventGameBallAnchoredTo(m_owner)) {
      const bool inHand = EventGameBallInHand();
      if (m_ballFree && !inHand) m_ballFree(m_owner, EventGameBall());
      if (m_ballInHand && inHand) m_ballInHand(m_owner, EventGameBall());
    }
    // The end is never reported while the clip is still blending in.
    if (m_endEvent && eventClip && m_eventAnimation == m_previousAnimation) {
      const Kinematics *body = m_owner->m_model ? m_owner->m_model->GetKinematics() : nullptr;
      if (!body) return;
      if (body->GetAction().IsLooping()) {
        if (m_currentFrame < m_previousFrame) m_endEvent(m_owner);
      } else if (body->m_playState == Kinematics::Stopped) {
        m_endEvent(m_owner);
      }
    }
  }

  int32_t m_previousFrame = 0;
  int32_t m_currentFrame = 0;
  int32_t m_previousAnimation = -1;
  int32_t m_currentAnimation = -1;
  int32_t m_triggerFrame = -1;
  int32_t m_eventAnimation = -1;
  T *m_owner = nullptr;
  t_Timer m_timer;
  Callback m_perTick = nullptr;
  Callback m_frameEvent = nullptr;
  BallCallback m_ballFree = nullptr;
  BallCallback m_ballInHand = nullptr;
  Callback m_endEvent = nullptr;
};
