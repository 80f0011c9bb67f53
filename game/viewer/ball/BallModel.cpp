/*
 * Decides whether a ball is in a person's hands and where it is placed. Update reads the holder's
 * animation and leaves the holder, the hand event and the fraction between two events;
 * UpdateLocation turns these into a position, so it has to run after Update. Without a holder the
 * position comes from the kinematics, directly or by way of a rim. Animation time is counted in
 * frames with 12 fraction bits, so 4096 is one frame.
 */
#include "game/viewer/ball/BallModel.h"

#include <cmath>

#include "game/viewer/court/baskets.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/Motion.h"

BallModel BallModel::s_ballmodel[BallModel::kBalls];

// Inches, the same size as the 0.39125 feet the ball viewer builds its meshes with.
static constexpr float kBallRadius = 4.695f;
static constexpr float kDegToRad = 0.0174533f;

BallModel::BallModel() { m_enabled = 0; }

void BallModel::Update(float) {
  m_state.m_inHand = 0;
  m_holder = m_holderModel;
  if (m_holder != nullptr) {
    const AnimAction &action = m_holder->GetKinematics()->GetAction();
    int f = action.GetFrameFix12();
    const AnimSemantics *rec = m_holder->GetSemantics(action.m_clip);
    if (rec == nullptr || !rec->IsBallHandled()) {
      m_holder = nullptr;
      m_jumpShot = nullptr;
    } else {
      // During a jump shot the ball's frame follows the shooter's upper body.
      if (m_jumpShot != nullptr && m_jumpShot->GetAnimationId() == action.m_clip) {
        float t = m_jumpShot->GetUpperBodyTime();
        if (t < 0.0f) t = action.GetTime();
        // Seconds to frames at 30 a second: 1.5 s gives 184320, which is frame 45.
        f = int(t * 30.0f * 4096.0f);
      }
      const int first = rec->m_firstBallFrame, last = rec->m_lastBallFrame;
      // A negative last frame, or one within the clip's final two frames, sets no upper limit.
      const bool out = f < first * 4096 || (last >= 0 && last < rec->GetFrameCount() - 2 && f > last * 4096);
      if (out) {
        // Part-way through the last ball frame the holder stays, so UpdateLocation still uses the
        // hands although m_inHand is already 0; from the next frame on the holder is dropped.
        if (f / 4096 != last) m_holder = nullptr;  // left the hand
      } else {
        m_state.m_inHand = 1;
        const int frame = f / 4096;
        m_event = rec->GetHandBallEvent(frame);
        if (m_event == AnimSemantics::BallDribbled || m_event == AnimSemantics::BallHandToHand) {
          int n = 0, p = 0;
          m_nextEvent = rec->GetNextHandBallEvent(frame, n);
          // With events at frames 8 and 12 and f at frame 10.5, (43008 - 32768) / 4 = 2560, and
          // 2560 / 4096 = 0.625.
          m_prevEvent = rec->GetPrevHandBallEvent(frame, p);
          // An entry whose next one-hand event starts on its own frame has no span: the ball
          // is at its start.
          m_fraction = n != p ? float((f - p * 4096) / (n - p)) * (1.0f / 4096.0f) : 0.0f;
        }
      }
    }
  }
}

void BallAnimState::InterpolateTo(float f, const BallAnimState &other) {
  m_location = m_location * (1.0f - f) + other.m_location * f;
  m_spin = m_spin.slerp(f, other.m_spin);
}

// Clearing both holders and skipping one placement keeps the set location. The kinematics get it
// too, so a later placement without a holder or rim finds the same spot.
void BallModel::SetState(const BallAnimState &in) {
  m_state = in;
  m_holderModel = m_holder = nullptr;
  m_skipUpdate = 1;
  m_kinematics->m_location = m_state.m_location;
}

const Vec3 &BallModel::GetPhysicsLocation() const { return m_kinematics->m_location; }

void BallModel::UpdateLocation() {
  if (m_skipUpdate) {
    m_skipUpdate = 0;
    return;
  }
  if (m_holder != nullptr) {
    const bool mirrored = (m_holder->GetKinematics()->GetAction().m_flags & AnimAction::FlagMirrored) != 0;
    Vec3 location;
    if (m_event == AnimSemantics::BallLeftHand || m_event == AnimSemantics::BallRightHand) {
      location = m_holder->GetBallInHandWorldLocation(m_event == AnimSemantics::BallLeftHand, mirrored,
                                                      HumanModel::BallHandBall);
    } else {
      const Vec3 a = m_holder->GetBallInHandWorldLocation(m_prevEvent == AnimSemantics::BallLeftHand, mirrored,
                                                          HumanModel::BallHandBall);
      Vec3 b = m_holder->GetBallInHandWorldLocation(m_nextEvent == AnimSemantics::BallLeftHand, mirrored,
                                                    HumanModel::BallHandBall);
      // A dribble meets the floor half way: the next hand point mirrored in the floor.
      if (m_event == AnimSemantics::BallDribbled) b.y = -b.y;
      // For a dribble from height 36 to 30, the path runs from 36 to -30. At 0.75 it is at -13.5,
      // which the absolute value turns into 13.5 on the way up; at 0.5 it is at 3 and is raised to
      // the ball's radius.
      location = a + (b - a) * m_fraction;
      location.y = std::fabs(location.y);
      if (location.y < kBallRadius) location.y = kBallRadius;
    }
    m_state.m_location = location;
    // The kinematics follow the hand, so a released ball starts from where it was held.
    m_kinematics->m_location = location;
  } else if (m_rimBasket < 0) {
    m_state.m_location = m_kinematics->m_location;
  } else {
    // A dunked ball rides the (possibly bent) rim down through the net.
    const Vec3 offset = m_kinematics->m_location - Baskets::s_rimPivot[m_rimBasket ? 1 : 0];
    m_state.m_location = g_baskets.GetRimVector(m_rimBasket, offset);
    m_kinematics->m_location = m_state.m_location;
  }
}

// Replaces the whole orientation, so the angle is the total turn and not a step.
void BallModel::SetSpin(float angle, Vec3 &axis) {
  if (m_state.m_inHand || m_kinematics->m_playState == Kinematics::Paused) return;
  m_state.m_spin = Quat(angle * kDegToRad, axis);
}
