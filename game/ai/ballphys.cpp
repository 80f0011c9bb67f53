/*
 * Moves the ball one tick at a time from a heading, a horizontal speed and a vertical velocity,
 * and resolves its contacts with floor, rim, net, glass and the outer limits. Update calls Move
 * first, because the contact tests work on the stretch between m_previousPosition and m_position.
 * A clean drop starts the ride through the net, and the rim is not tested again until Move lets
 * the ball out. The launch methods work out the speeds that bring the ball to a point in a number
 * of ticks. Some of them change gravity or restitution, which stay changed until they are reset.
 */
#include "game/ai/ballphys.h"

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/Mat3.h"
#include "platform/host/trace.h"

// The glass grown by the ball radius on every side, so the ball's centre can be tested as a point.
// Taking 4.695 off again leaves a board from x 513 to 515, y 115 to 159 and z out to 37.
const Vec3 t_BallPhysic::m_boardMin{508.305f, 110.305f, 0.0f};
const Vec3 t_BallPhysic::m_boardMax{519.695f, 163.695f, 41.695f};

namespace {

// The board box and the rim contact distances below have this radius worked into them and must
// change with it.
constexpr float kRadius = 4.695f;
constexpr float kRestitution = 0.8f;
constexpr float kDegToRad = 0.01745329f;
constexpr float kFloorBand = 0.1f;       // a ball this close above its resting height is on the floor
constexpr float kMaxVelocityXZ = 50.0f;  // inches per tick
constexpr float kMaxVelocityY = 25.0f;
constexpr float kBoundX = 614.0f, kBoundZ = 366.0f, kCeiling = 600.0f;
constexpr float kBoardFactor = 0.5f;     // the glass keeps half the ball's restitution
constexpr float kRimFactor = 0.75f;

// Rim geometry: a ring of radius 8.9 in the plane y = 120; the ball touches it when its centre
// comes within the ball radius plus the tube radius (0.375) of the ring.
constexpr float kRimHeight = 120.0f;
constexpr float kRingRadius = 8.9f;
constexpr float kTubeRadius = 0.375f;
// This is 4.695 + 0.375. The heights below depend on it: the underside height and the snap height
// lie 5.17 from the ring's plane, 0.1 beyond contact, and the bracket rest lies 5.12 above it.
constexpr float kRimContact = 5.07f;
constexpr float kRimTopY = 125.12f;       // a ball resting on the bracket
constexpr float kRimUndersideY = 114.83f;
constexpr float kRimSnapHeight = 5.17f;
constexpr float kBracketOffset = 11.72f;  // from the rim centre toward the board
constexpr float kBracketHalfX = 2.445f, kBracketHalfZ = 2.5f;
constexpr float kBracketSpeed = 0.0333333f;
constexpr float kRimTiltDeg = 5.0f;
constexpr float kRimShakeImpact = 3.0f;
constexpr float kRimCenterX = 499.0f;

// The ride through the net.
constexpr float kNetBottom = 102.0f;
constexpr float kNetFlickDrop = 5.0f;
constexpr float kNetDunkStop = 108.0f;
constexpr float kNetSpeed = 0.686646f;
constexpr float kNetSlowSpeed = 0.0915527f;
constexpr float kNetFlickSpeedLoss = 0.0457764f;
constexpr float kNetFlickLift = 0.152588f;

// Spin.
constexpr float kRollDegPerInch = 12.7324f;
constexpr float kFlightSpinDeg = 6.5f;
constexpr float kDribbleSoundHeight = 18.78f;  // four radii

// Zero counts as positive, so the result can be used as a mirror factor without ever wiping out a
// coordinate.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// x/z distance of p from c.
float RimDistance(const Vec3 &c, const Vec3 &p) { return t_Physic::CalcDistance(c, p); }

// The up vector tipped 5 degrees about x, turned to the heading from the rim centre to the ball.
Vec3 TiltedUp(const Vec3 &center, const Vec3 &ball) {
  Mat3 m;
  m.makeEuler(Euler(-kRimTiltDeg * kDegToRad, t_Physic::CalcDirection(center, ball) * kDegToRad, 0.0f));
  return Vec3::UNIT_Y * m;
}

}  // namespace

t_BallPhysic::t_BallPhysic() : m_rimPlane(Vec3::UNIT_Y, Vec3(kRimCenterX, kRimHeight, 0.0f)) {}

// Must come before ResetBall, which divides by the tick rate stored here.
void t_BallPhysic::Init(t_Ball *owner) {
  m_active = 1;
  m_position = Vec3(0.0f, kRadius, 0.0f);
  m_previousPosition = m_position;
  m_aimTarget = m_position;
  m_delta = Vec3::ZERO;
  m_velocity = Vec3::ZERO;
  m_speed = 0.0f;
  m_speedTarget = 0.0f;
  m_acceleration = 7.5f / Kinematics::s_updateRate;
  m_restitution = kRestitution;
  m_gravity = GRAVITY;
  m_radius = kRadius;
  m_bounceFriction = 0.95f * GRAVITY;
  m_rollingFriction = 0.008f * GRAVITY;
  m_spinAngle = 0.0f;
  m_spinAxis = Vec3::ZERO;
  m_drag = 0.0f;
  m_heading = 0.0f;
  m_ticksPerSecond = Kinematics::s_updateRate;
  m_owner = owner;
  m_onFloor = m_bounceSound = 0;
  m_rimContact = m_boardContact = m_overBoard = 0;
  m_throughRim = m_dunked = m_inNet = m_netExit = 0;
  m_contactCount = 0;
}

// Puts back the constants that bounce passes, the toss and ZeroBall change. Position, heading,
// speed and velocity stay, so it does not stop a moving ball. Clearing the contact count lets the
// next shot spin backward again.
void t_BallPhysic::ResetBall() {
  m_restitution = kRestitution;
  m_gravity = GRAVITY;
  m_acceleration = 7.5f / m_ticksPerSecond;
  m_bounceFriction = 0.95f * GRAVITY;
  m_rollingFriction = 0.008f * GRAVITY;
  m_radius = kRadius;
  m_drag = 0.0f;
  m_spinAngle = 0.0f;
  m_contactCount = 0;
}

// Stops the ball and also takes away gravity and bounce, so Move leaves it hanging where it is
// until the constants are set again.
void t_BallPhysic::ZeroBall() {
  m_inNet = m_netExit = 0;
  m_gravity = m_restitution = m_acceleration = m_drag = 0.0f;
  m_bounceFriction = m_rollingFriction = 0.0f;
  m_spinAngle = 0.0f;
  m_speed = m_speedTarget = 0.0f;
  m_velocity = Vec3::ZERO;
}

void t_BallPhysic::ResetGravity() { m_gravity = GRAVITY; }

void t_BallPhysic::SetNormalOffset() { m_radius = kRadius; }

int t_BallPhysic::HoldMode() const { return m_owner ? m_owner->m_ai.m_holdMode : t_BallAI::HoldNone; }

void t_BallPhysic::TriggerSound(int trigger) const {
  // With the flag off the ball can be stepped without sound or spin; the motion itself is the
  // same.
  if (!m_soundAndSpin) return;
  TraceEffect(trigger);
  soundFX.TriggerSoundFX(SoundFXTrigger(trigger));
}

void t_BallPhysic::TraceEffect(int trigger) const {
  if (host::traceEnabled())
    host::trace("ball effect %d at %.3f %.3f %.3f", trigger, m_position.x, m_position.y, m_position.z);
}

// The one-tick flags are cleared here because CheckRimCollisions can return before it sets them.
// The glass is tested after the rim so that it sees a position the rim has corrected, and the
// outer limits come last. Contacts are counted after Spin, so the tick of the first touch still
// uses the shot's backward axis.
void t_BallPhysic::Update() {
  Move();
  m_throughRim = 0;
  m_rimContact = 0;
  if (!m_inNet) CheckRimCollisions();
  CheckBackBoardCollisions();
  CheckBounds();
  if (m_soundAndSpin) Spin();
  if (m_rimContact || m_boardContact) ++m_contactCount;
}

void t_BallPhysic::SetModelPosition() {
  if (m_owner == nullptr || m_owner->m_model == nullptr) return;
  Kinematics *k = m_owner->m_model->GetKinematics();
  k->SetModelLocation(m_position);
  k->m_location = m_position;
}

void t_BallPhysic::GetModelPosition() {
  if (m_owner == nullptr || m_owner->m_model == nullptr) return;
  // The old position is kept when the model supplies the new one, so that CheckForBounce can tell
  // rising from falling.
  m_previousPosition = m_position;
  m_position = m_owner->m_model->GetPhysicsLocation();
  m_delta = m_position - m_previousPosition;
}

// Finds the bounce of a ball carried by the model from its change of direction: the sound comes on
// the first rising tick that began low, with event 0 on this tick or the last. The flag then keeps
// it quiet until the ball has fallen again. It plays its sound directly, so m_soundAndSpin does
// not mute it.
void t_BallPhysic::CheckForBounce() {
  const int event = m_owner && m_owner->m_model ? m_owner->m_model->m_event : -1;
  if (m_previousPosition.y < m_position.y) {
    if (m_previousPosition.y < kDribbleSoundHeight && (event == 0 || m_lastHandBallEvent == 0) && !m_bounceSound) {
      m_bounceSound = 1;
      TraceEffect(SfxBounce);
      soundFX.TriggerSoundFX(SfxBounce);
    }
  } else if (m_previousPosition.y > m_position.y) {
    m_bounceSound = 0;
  }
  m_lastHandBallEvent = event;
}

float t_BallPhysic::CalcDistance(float x, float z) const { return t_Physic::CalcDistance(m_position.x, m_position.z, x, z); }

float t_BallPhysic::CalcDistance(const Vec3 &p) const { return t_Physic::CalcDistance(m_position, p); }

float t_BallPhysic::CalcDirection(const Vec3 &p) const { return t_Physic::CalcDirection(m_position, p); }

void t_BallPhysic::Move() {
  if (!m_active) return;
  // This is the displacement of the tick before, including what the contact tests changed after
  // that move.
  m_delta = m_position - m_previousPosition;
  m_previousPosition = m_position;
  CheckVelocity();

  // A ball lying at exactly m_radius does not count as resting; it goes through the gravity step
  // and reaches the rolling branch, where its friction is taken.
  const bool resting = m_position.y < m_radius && std::fabs(m_velocity.y) < 1e-6f;
  if (!resting) {
    // Velocity changes before position, so n ticks of gravity g take g * n * (n + 1) / 2 off the
    // height. The launch formulas depend on this order.
    m_velocity.y -= m_gravity;
    m_position.y += m_velocity.y;
    if (m_position.y > m_radius + kFloorBand) {
      m_onFloor = 0;
    } else if (!m_onFloor) {
      // First contact: bounce, and lose the bounce friction unless the ball is slow.
      m_velocity.y = -m_velocity.y * m_restitution;
      // The flag allows one bounce for each landing. A fall at 10 comes back at 8 with the normal
      // restitution, and a bounce too weak to leave the floor band turns into rolling on the next
      // tick.
      m_onFloor = 1;
      // The limit of one and a half times the friction leaves a bouncing ball more than half the
      // friction as speed, so a bounce cannot stop it dead.
      if (m_speed > 1.5f * m_bounceFriction) {
        m_speed -= m_bounceFriction;
        if (m_speed < 0.0f) m_speed = 0.0f;
      }
      TriggerSound(SfxBounce);
      m_position.y = m_radius;
    } else {
      // Rolling.
      m_velocity.y = 0.0f;
      if (m_speed > 0.0f) {
        m_speed -= m_rollingFriction;
        if (m_speed < 0.0f) m_speed = 0.0f;
      }
      m_position.y = m_radius;
    }

    if (m_inNet) {
      if (m_position.y > kNetBottom && m_velocity.y < 0.0f) {
        // The net holds the ball back.
        m_velocity.y += GRAVITY / 2.0f - m_velocity.y / 6.0f;
        if (g_baskets.m_netType == Baskets::NetSideways) {
          const float flick = m_netEntryHeight - kNetFlickDrop;
          // Comparing the heights before and after the move makes the flick happen on the tick
          // that crosses its height, five inches below the entry.
          if (m_previousPosition.y > flick && m_position.y <= flick) {
            m_heading = t_Physic::ClampDirection(m_heading + 180.0f);
            m_speed = m_speedTarget = m_speed - kNetFlickSpeedLoss;
            m_velocity.y += kNetFlickLift;
          }
        } else if (g_baskets.m_netType == Baskets::NetDunk) {
          if (m_previousPosition.y > kNetDunkStop && m_position.y <= kNetDunkStop) m_speed = m_speedTarget = 0.0f;
        }
      } else {
        // The ride ends when the ball reaches the bottom of the net or is no longer falling, and
        // rim tests start again from the next check.
        m_inNet = 0;
        m_netExit = 1;
        if (g_baskets.m_netType == Baskets::NetDunk && m_owner && m_owner->m_model) {
          // The model rode the rim; the ball goes on from where it was drawn.
          m_owner->m_model->m_rimBasket = -1;
          m_position = m_owner->m_model->GetPhysicsLocation();
          m_position.y += m_velocity.y;
        }
      }
    }
  }

  // Speed moves toward its target, up by the acceleration and down by the drag in the air; near
  // the floor the friction above has already slowed it. Launches set the target to 0, so with the
  // drag of 0 from ResetBall a shot keeps its speed in flight.
  if (m_speed < m_speedTarget) {
    m_speed += m_acceleration;
    if (m_speed > m_speedTarget) m_speed = m_speedTarget;
  } else if (m_speed > m_speedTarget) {
    if (m_position.y > m_radius + kFloorBand) {
      m_speed -= m_drag;
    } else {
      m_position.y = m_radius;
    }
    if (m_speed < m_speedTarget) m_speed = m_speedTarget;
    if (m_speed < 0.0f) m_speed = 0.0f;
  }

  if (std::fabs(m_speed) < 1e-6f) {
    m_velocity.x = m_velocity.z = 0.0f;
  } else {
    // Heading and speed are the master values and the x and z velocity is rebuilt from them, so
    // code that wants to turn or slow the ball must change those two.
    m_velocity.x = std::sin(m_heading * kDegToRad) * m_speed;
    m_velocity.z = std::cos(m_heading * kDegToRad) * m_speed;
    m_position.x += m_velocity.x;
    m_position.z += m_velocity.z;
  }
}

// Scales all three axes by the one smallest factor, so the ball keeps its direction when capped. A
// velocity of 60, 10, 30 is scaled by 50/60 to 50, 8.33, 25, and the speed is then taken from the
// result.
bool t_BallPhysic::CheckVelocity() {
  float scale = 1.0f;
  bool capped = false;
  const float limit[3] = {kMaxVelocityXZ, kMaxVelocityY, kMaxVelocityXZ};
  for (int i = 0; i < 3; ++i) {
    const float v = std::fabs(m_velocity[i]);
    if (v > limit[i]) {
      const float s = limit[i] / v;
      if (!capped || s < scale) scale = s;
      capped = true;
    }
  }
  if (!capped) return false;
  m_velocity *= scale;
  m_speed = t_Physic::CalcDistance(m_velocity);
  return true;
}

// Bounces the ball off something that does not move and writes the result back as heading, speed
// and vertical velocity. The factor lowers the restitution: the usual 0.8 becomes 0.4 on the glass
// and 0.6 on the rim. The returned value is the measure of impact that decides whether the rim
// shakes.
float t_BallPhysic::FixedCollision(const Vec3 &normal, float factor) {
  Vec3 v(std::sin(m_heading * kDegToRad) * m_speed, m_velocity.y, std::cos(m_heading * kDegToRad) * m_speed);
  const float value = t_Physic::CalcImmoveableCollisionVelocity(m_restitution * factor, v, normal);
  m_heading = t_Physic::CalcDirection(v);
  m_velocity.y = v.y;
  m_speed = t_Physic::CalcDistance(v);
  m_velocity.x = std::sin(m_heading * kDegToRad) * m_speed;
  m_velocity.z = std::cos(m_heading * kDegToRad) * m_speed;
  CheckVelocity();
  return value;
}

void t_BallPhysic::CheckBackBoardCollisions() {
  m_overBoard = 0;
  m_boardContact = 0;
  const Vec3 &lo = m_boardMin, &hi = m_boardMax;

  // Both boards at once: the box is mirrored in x and z, so the tests run on |x| and |z|. The
  // crossing point of a face is q + d * (distance from q to the face) / max(1, |d| along its axis);
  // a coordinate that did not move keeps the position's value.
  auto crossing = [this](int axis, float face) {
    const Vec3 p(std::fabs(m_position.x), m_position.y, std::fabs(m_position.z));
    const Vec3 q(std::fabs(m_previousPosition.x), m_previousPosition.y, std::fabs(m_previousPosition.z));
    const Vec3 d = p - q;
    // Moving from x 506 to 511 toward the face at 508.305 gives 2.305 / 5 = 0.461, so a height
    // going from 130 to 128 is taken as about 129.08 at the face.
    const float along = std::fabs(face - q[axis]) / std::fmax(1.0f, std::fabs(d[axis]));
    Vec3 c;
    for (int i = 0; i < 3; ++i) c[i] = std::fabs(d[i]) < 1e-6f ? p[i] : q[i] + d[i] * along;
    return c;
  };
  auto inFace = [&](const Vec3 &c, bool xRange, bool yRange, bool zRange) {
    return (!xRange || (c.x > lo.x && c.x <= hi.x)) && (!yRange || (c.y >= lo.y && c.y <= hi.y)) &&
           (!zRange || std::fabs(c.z) < hi.z);
  };
  const float sx = Sign(m_position.x), sz = Sign(m_position.z);

  float ax = std::fabs(m_position.x), qx = std::fabs(m_previousPosition.x);
  // A ball that begins exactly on the face still counts as outside, which matters because a
  // contact puts it exactly there.
  if (qx <= lo.x && ax > lo.x) {
    // Front face, from the court side.
    const Vec3 c = crossing(0, lo.x);
    if (inFace(c, false, true, true)) {
      m_position.x = sx * lo.x;
      FixedCollision(Vec3(-sx, 0.0f, 0.0f), kBoardFactor);
      m_boardContact = 1;
    }
    // The ball crossed the line of the face above the glass, so it is going over the board rather
    // than into it.
    if (c.y > hi.y) m_overBoard = 1;
  } else if (qx >= hi.x && ax < hi.x) {
    // Back face, from behind.
    const Vec3 c = crossing(0, hi.x);
    if (inFace(c, false, true, true)) {
      m_position.x = sx * hi.x;
      FixedCollision(Vec3(sx, 0.0f, 0.0f), kBoardFactor);
      m_boardContact = 1;
      m_overBoard = 1;
    }
  }

  // The side, top and bottom tests read the position again. After a front contact x lies on the
  // front face, which their x range leaves out, so the same tick does not bounce the ball twice
  // there.
  const float az = std::fabs(m_position.z), qz = std::fabs(m_previousPosition.z);
  if (qz >= hi.z && az < hi.z) {
    // Side face, from outside.
    const Vec3 c = crossing(2, hi.z);
    if (inFace(c, true, true, false)) {
      m_position.z = sz * hi.z;
      FixedCollision(Vec3(0.0f, 0.0f, sz), kBoardFactor);
      m_boardContact = 1;
    }
  }

  const float y = m_position.y, qy = m_previousPosition.y;
  if (qy <= lo.y && y > lo.y) {
    const Vec3 c = crossing(1, lo.y);
    if (inFace(c, true, false, true)) {
      m_position.y = lo.y;
      FixedCollision(Vec3(0.0f, -1.0f, 0.0f), kBoardFactor);
      m_boardContact = 1;
    }
  } else if (qy >= hi.y && y < hi.y) {
    const Vec3 c = crossing(1, hi.y);
    if (inFace(c, true, false, true)) {
      m_position.y = hi.y;
      FixedCollision(Vec3(0.0f, 1.0f, 0.0f), kBoardFactor);
      m_boardContact = 1;
      m_overBoard = 1;
    }
  }

  // One sound for the tick, however many faces were touched.
  if (m_boardContact) TriggerSound(SfxBackboard);
}

// Keeps the ball within fixed outer limits, under the ceiling and above the floor.
void t_BallPhysic::CheckBounds() {
  const int mode = HoldMode();
  const bool passing = mode == t_BallAI::HoldPass || mode == t_BallAI::HoldInboundPass;
  // A referee's hand-off to the inbounder may cross the lines.
  const bool handOff = GameState.IsState(t_GameState::Inbound, 0) && PassingCoach.m_refereePasser != nullptr &&
                       mode == t_BallAI::HoldPass;
  if (!handOff) {
    bool clamped = false;
    if (std::fabs(m_position.x) > kBoundX) {
      m_position.x = Sign(m_position.x) * kBoundX;
      clamped = true;
    }
    if (std::fabs(m_position.z) > kBoundZ) {
      m_position.z = Sign(m_position.z) * kBoundZ;
      clamped = true;
    }
    // A pass held at the limit keeps its speed and can go on along the line; any other ball stops
    // dead.
    if (clamped && !passing) m_speed = m_speedTarget = 0.0f;
  }
  if (m_position.y < m_radius) m_position.y = m_radius;
  if (m_position.y > kCeiling) {
    m_position.y = kCeiling;
    m_velocity.y = 0.0f;
    // Normal gravity is put back so that a ball flying without it, or with less of it, comes down
    // from the ceiling.
    m_gravity = GRAVITY;
  }
}

void t_BallPhysic::Spin() {
  const int mode = HoldMode();
  const float h = m_heading * kDegToRad;
  const bool shotInFlight =
      (mode == t_BallAI::HoldShot || mode == t_BallAI::HoldFreeThrow || mode == t_BallAI::HoldLastFreeThrow) &&
      m_contactCount == 0;
  // A shot spins backward until it touches rim or board; everything else rolls forward.
  m_spinAxis = shotInFlight ? Vec3(-std::cos(h), 0.0f, std::sin(h)) : Vec3(std::cos(h), 0.0f, -std::sin(h));
  float step;
  if (m_rimContact || m_boardContact || m_position.y < m_radius + 0.01f) {
    // Touching something, the ball turns by the distance it moved: 10 inches give about 127
    // degrees.
    step = kRollDegPerInch * (m_position - m_previousPosition).length();
  } else if (mode == t_BallAI::HoldDroppedToss || mode == t_BallAI::HoldTipOffToss) {
    // The tip-off toss has no horizontal speed, so a spin scaled by speed would leave the ball
    // still; tosses turn by a fixed step instead.
    step = kFlightSpinDeg;
  } else {
    step = kFlightSpinDeg * m_speed;
  }
  m_spinAngle = t_Physic::ClampDirection(m_spinAngle + step);
}

// ---- Rim and net ----

bool t_BallPhysic::CalcSpherePlaneIntersect(float a, float b, float r, Vec3 &from, Vec3 &to, float &t, Vec3 &hit) {
  // Here a and b are the signed plane distances of the two ends. If both lie beyond r on the same
  // side the path misses the band, and the end point is handed back as the hit.
  if ((a > r && b > r) || (a < -r && b < -r)) {
    hit = to;
    t = 1.0f;
    return false;
  }
  if (std::fabs(a) <= r) {
    hit = from;
    t = 0.0f;
    return true;
  }
  if (std::fabs(a - b) < 1e-6f) {
    hit = from;
    t = 0.0f;
    return false;
  }
  // The part of the path before the band: from 8 to 2 with r 5.07 it is 2.93 / 6, about 0.49.
  t = (std::fabs(a) - r) / std::fabs(a - b);
  hit = from + (to - from) * t;
  return t >= 0.0f && t <= 1.0f;
}

// On the rim's axis a point of the ring stands in (8.9 in away, so there is no contact there).
void t_BallPhysic::CalcRimPosition(Vec3 &center, Vec3 &p, Vec3 &out) {
  const float dx = p.x - center.x, dz = p.z - center.z;
  const float sq = dx * dx + dz * dz;
  if (sq < 1e-6f) {
    out = Vec3(center.x, center.y, center.z + kRingRadius);
    return;
  }
  const float len = std::sqrt(sq);
  // The horizontal offset is stretched to the ring's radius: an offset of 3 and 4 has length 5 and
  // becomes 5.34 and 7.12.
  out = Vec3(center.x + kRingRadius * dx / len, center.y, center.z + kRingRadius * dz / len);
}

namespace {

// The sweep's step along its segment, 0.1875 in, as a fraction of the segment.
float SweepStep(const Vec3 &from, const Vec3 &to) {
  const float len = (to - from).length();
  // A 10 inch move gives steps of 0.01875, so about 54 of them. A segment without length gives 1,
  // which avoids the division and ends the sweep after one more test.
  return len > 0.0f ? kTubeRadius / (2.0f * len) : 1.0f;
}

}  // namespace

// Walks from one end to the other and stops at the first point in contact with the tube. Both ends
// are tested, because t is held at 1 for the last step. On a miss, ball and rimPoint hold the
// values for the end point, which CheckRimCollisions still uses.
bool t_BallPhysic::DoRimCollisionSweep(Vec3 &from, Vec3 &to, Vec3 &center, Vec3 &ball, Vec3 &rimPoint, float &t) {
  const Vec3 d = to - from;
  const float len = d.length();
  // A segment of length 0 is its start point alone.
  const Vec3 u = len > 0.0f ? d * (1.0f / len) : Vec3::ZERO;
  const float step = SweepStep(from, to);
  t = 0.0f;
  ball = from;
  for (;;) {
    CalcRimPosition(center, ball, rimPoint);
    if ((ball - rimPoint).length() < kRimContact) return true;
    if (t >= 1.0f) return false;
    t += step;
    if (t > 1.0f) t = 1.0f;
    ball = from + u * (len * t);
  }
}

// One halving step: going forward makes f the new lower bound, going back makes it the upper one.
// Forward from 0.5 with an upper bound of 1 gives 0.75.
float t_BallPhysic::GetNextInterpolationFactor(bool forward, float f, float &hi, float &lo) {
  if (forward) {
    lo = f;
    return f + (hi - f) / 2.0f;
  }
  hi = f;
  return f - (f - lo) / 2.0f;
}

// Halves the way between a free point a and a touching point b until the ball stands between 0 and
// 0.1 inches clear of contact. That margin lets it settle quickly; after 20 tries it gives up and
// leaves the last point tried in the outputs.
bool t_BallPhysic::CalcRimInterpolation(Vec3 &a, Vec3 &b, Vec3 &center, Vec3 &ball, Vec3 &rimPoint) {
  float f = 0.5f, hi = 1.0f, lo = 0.0f;
  for (int i = 0; i < 20; ++i) {
    ball = a + (b - a) * f;
    CalcRimPosition(center, ball, rimPoint);
    const float e = (ball - rimPoint).length() - kRimContact;
    if (e > 0.1f) {
      f = GetNextInterpolationFactor(true, f, hi, lo);
    } else if (e < 0.0f) {
      f = GetNextInterpolationFactor(false, f, hi, lo);
    } else {
      return true;
    }
  }
  return false;
}

// Finds a place for the ball just outside the tube, so that a bounce starts from the surface and
// not from inside it. It narrows down the path's contact point, and if that fails it tries a
// vertical drop once, by calling itself with first off. False from the first call means the path
// never touched.
bool t_BallPhysic::SnapBallToRim(bool first, Vec3 &from, Vec3 &to, Vec3 &center, Vec3 &ball, Vec3 &rimPoint) {
  float t;
  if (!DoRimCollisionSweep(from, to, center, ball, rimPoint, t)) return false;
  // A contact in the first half of the path skips the narrowing and goes straight to the vertical
  // drop.
  if (!(first && t < 0.5f)) {
    // Between the last free sweep point and the first touching one.
    const float step = SweepStep(from, to);
    const float len = (to - from).length();
    const Vec3 u = len > 0.0f ? (to - from) * (1.0f / len) : Vec3::ZERO;
    Vec3 a = from + u * (len * std::fmax(0.0f, t - step));
    Vec3 b = ball;
    if (CalcRimInterpolation(a, b, center, ball, rimPoint)) return true;
  }
  if (!first) return false;
  // Drop the ball vertically onto the tube at the path point.
  const Vec3 p = from + (to - from) * std::fmax(t, 0.5f);
  // The drop starts on the side of the plane the ball came from, just beyond contact distance, so
  // it comes to the tube from outside.
  const float startY = from.y < center.y ? center.y - kRimSnapHeight : center.y + kRimSnapHeight;
  Vec3 top(p.x, startY, p.z), bottom(p.x, center.y, p.z);
  if (!SnapBallToRim(false, top, bottom, center, ball, rimPoint)) {
    // If the vertical path does not touch the tube either, the ball is put in the rim's plane at
    // that point.
    ball = bottom;
    CalcRimPosition(center, ball, rimPoint);
  }
  return true;
}

bool t_BallPhysic::CheckRimBracketCollision(Vec3 &touch, Vec3 &center) {
  // The bracket lies beyond the rim on the board's side, which is the side away from mid-court at
  // both ends.
  const float bracketX = center.x + Sign(center.x) * kBracketOffset;
  return std::fabs(touch.x - bracketX) < kBracketHalfX && std::fabs(touch.z - center.z) < kBracketHalfZ;
}

// Tests the tick's path against the nearer half's rim. A cheap plane test comes first and the fine
// sweep after it; the ball then bounces, drops into the net or is turned back, depending on the
// side it came from.
void t_BallPhysic::CheckRimCollisions() {
  const int rim = m_position.x > 0.0f ? 1 : 0;
  Vec3 c = t_Basket::position[rim];
  // The plane's normal points up, so -1 means below the rim; a ball exactly in the plane is
  // treated as coming from above.
  const int s0 = m_rimPlane.whichSide(m_previousPosition);
  int s1 = m_rimPlane.whichSide(m_position);

  // Near test: the ball comes within the contact distance of the rim plane close enough to the
  // ring to touch it.
  Vec3 from = m_previousPosition, to = m_position;
  float t;
  Vec3 hit;
  if (!CalcSpherePlaneIntersect(m_rimPlane.distance(from), m_rimPlane.distance(to), kRimContact, from, to, t, hit))
    return;
  float m = -1.0f;
  auto consider = [&m](float d) {
    // Keeps the largest distance that is still below the limit, so -1 at the end means that no
    // tested point was near enough.
    if (d < m_maxInPlaneDistance && d > m) m = d;
  };
  consider(RimDistance(c, hit));
  if (s0 == s1) {
    consider(RimDistance(c, m_position));
  } else {
    float t2;
    Vec3 exit;
    // The same test run backward gives the point where the ball leaves the band on the far side.
    CalcSpherePlaneIntersect(m_rimPlane.distance(to), m_rimPlane.distance(from), kRimContact, to, from, t2, exit);
    consider(RimDistance(c, exit));
  }
  if (m < 0.0f) return;

  Vec3 ball, rimPoint;
  m_rimContact = DoRimCollisionSweep(from, to, c, ball, rimPoint, t) ? 1 : 0;

  if (s0 != -1 && m_velocity.y <= 0.0f) {
    float value = 0.0f;
    if (m_rimContact) {
      Vec3 normal;
      // A ball outside the ring that is almost still over the bracket is set on top of it and
      // given a tilted normal, so it does not lie there.
      if (RimDistance(c, ball) > kRingRadius && m_speed < kBracketSpeed && CheckRimBracketCollision(ball, c)) {
        // Resting on the bracket.
        m_position = ball;
        m_position.y = kRimTopY;
        normal = TiltedUp(c, ball);
      } else {
        Vec3 snapped, snapRim = rimPoint;
        if (SnapBallToRim(true, from, to, c, snapped, snapRim)) {
          m_position = snapped;
          rimPoint = snapRim;
          // The corrected place can be back above the plane, and the drop test below must go by
          // that side and not by the uncorrected end of the move.
          s1 = m_rimPlane.whichSide(m_position);
        }
        normal = (m_position - rimPoint).normalizedOrZero(0.0f);
        // A ball balanced on top of the rim rolls off.
        if (std::fabs(normal.y - 1.0f) < 1e-6f && m_speed < 1e-6f) normal = TiltedUp(c, m_position);
      }
      value = FixedCollision(normal, kRimFactor);
    }

    // Clean drop: from above the plane to below it, crossing near enough the centre.
    bool drop = false;
    // This runs after the bounce as well, so a ball that grazed the rim can still go in on the
    // same tick and then gets the swish in place of the rim sound.
    if (s1 == -1) {
      Vec3 cross;
      m_rimPlane.intersectPoint(Line<Vec3>{m_previousPosition, m_position}, cross);
      drop = RimDistance(c, cross) <= m_minInPlaneRimDistance;
    }
    if (drop) {
      m_position.x = c.x;
      m_position.z = c.z;
      StartBallThroughNet(rim);
      m_throughRim = 1;
      // Cleared only after StartBallThroughNet, which reads it to choose the dunk's ride.
      m_dunked = 0;
      TriggerSound(SfxSwish);
    } else if (m_rimContact) {
      // The rim shakes only for an impact above 3 on the court side of its centre.
      if (std::fabs(value) > kRimShakeImpact && std::fabs(m_position.x) <= kRimCenterX && m_basketAnimation)
        g_baskets.SetRimAnimation(Baskets::RimHit, rim);
      TriggerSound(SfxRim);
    }
    return;
  }

  if (s0 == -1) {
    consider(RimDistance(c, ball));
    Vec3 normal;
    // A ball rising inside the ring is stopped under it and sent down, so it cannot go in from
    // below. The height it is given is just out of contact range.
    if (m <= kRingRadius && m_velocity.y >= 0.0f) {
      // Into the net from below.
      m_position = ball;
      m_position.y = kRimUndersideY;
      normal = Vec3(0.0f, -1.0f, 0.0f);
    } else if (m_rimContact) {
      Vec3 snapped, snapRim = rimPoint;
      if (SnapBallToRim(true, from, to, c, snapped, snapRim)) {
        m_position = snapped;
        rimPoint = snapRim;
      }
      normal = (m_position - rimPoint).normalizedOrZero(0.0f);
    } else {
      return;
    }
    FixedCollision(normal, kRimFactor);
    TriggerSound(SfxRim);
  }
}

// Picks one of three rides: dunked, fast (speed 1 or more) or slow. A ball already in the net is
// left alone, so a ride is not started again halfway.
void t_BallPhysic::StartBallThroughNet(int rim) {
  if (m_inNet) return;
  m_velocity.y = 0.0f;
  const float side = rim == 1 ? 90.0f : -90.0f;
  const float a = t_Physic::ClampDirection((rim == 0 ? m_heading - 180.0f : m_heading) - 90.0f);
  if (m_dunked) {
    if (m_basketAnimation) g_baskets.SetNetAnimation(Baskets::NetDunk, rim, 0.0f);
    m_heading = side;
    m_speed = kNetSpeed;
    // This is the fall speed at which the net's braking in Move settles, so a dunked ball goes
    // down evenly from the start.
    m_velocity.y = -2.0f * m_gravity;
    if (m_owner && m_owner->m_model) m_owner->m_model->m_rimBasket = rim;
  } else if (m_speed >= 1.0f) {
    if (m_basketAnimation) g_baskets.SetNetAnimation(Baskets::NetSideways, rim, a * kDegToRad);
    // The angle is read back after the animation is set, so the ball follows the way the net
    // swings.
    float h = t_Physic::ClampDirection(g_baskets.m_basket[rim].m_netAngle / kDegToRad + 90.0f);
    if (rim == 0) h += 180.0f;
    m_heading = h;
    m_speed = kNetSpeed;
  } else {
    if (m_basketAnimation) g_baskets.SetNetAnimation(Baskets::NetSlow, rim, 0.0f);
    m_heading = side;
    m_speed = kNetSlowSpeed;
  }
  // With the target equal to the speed, Move neither speeds up nor slows the ball during the ride.
  m_speedTarget = m_speed;
  m_netEntryHeight = m_position.y;
  m_inNet = 1;
  m_netExit = 0;
}

// ---- Launches ----

bool t_BallPhysic::Launch(float heading) {
  // The caller sets the speed and the vertical velocity first. True means the velocity had to be
  // capped, in which case the ball no longer arrives where the caller worked it out.
  m_speedTarget = 0.0f;
  m_heading = heading;
  m_velocity.x = std::sin(m_heading * kDegToRad) * m_speed;
  m_velocity.z = std::cos(m_heading * kDegToRad) * m_speed;
  return CheckVelocity();
}

namespace {
// A release nearer the rim centre than this, below the ring, rises into the ring from underneath
// on a shot's arc (the ring's reach is its radius and the ball's; the rest is the arc's margin).
constexpr float kReleaseClearOfRim = 28.0f;
}  // namespace

Vec3 t_BallPhysic::ShotReleaseClearOfRim(const Vec3 &hand, const Vec3 &rim) {
  Vec3 at = hand;
  float dx = at.x - rim.x, dz = at.z - rim.z;
  // Only a hand below the rim and within 28 inches of its centre is moved, and its height stays.
  // With the rim at x 499, a hand at x 489 and z 0 is 10 away and goes out to x 471.
  const float r = std::sqrt(dx * dx + dz * dz);
  if (at.y < rim.y && r < kReleaseClearOfRim) {
    // Straight out from the rim centre (toward mid-court from right under it).
    if (r < 1e-3f) dx = -Sign(rim.x), dz = 0.0f;
    const float k = kReleaseClearOfRim / (r < 1e-3f ? 1.0f : r);
    at.x = rim.x + dx * k;
    at.z = rim.z + dz * k;
  }
  // Never into the glass; a release moved back to the board's face goes out to the side instead.
  if (std::fabs(at.x) > m_boardMin.x) {
    at.x = std::copysign(m_boardMin.x, at.x);
    const float bx = at.x - rim.x, bz = at.z - rim.z;
    if (at.y < rim.y && bx * bx + bz * bz < kReleaseClearOfRim * kReleaseClearOfRim) {
      const float side = at.z - rim.z < 0.0f ? -1.0f : 1.0f;
      // A hand 6 behind and 8 beside the centre would go to x 515.8, inside the board. It is held
      // at 508.305, and z then becomes about 26.4, which keeps the 28 inches.
      at.z = rim.z + side * std::sqrt(kReleaseClearOfRim * kReleaseClearOfRim - bx * bx);
    }
  }
  return at;
}

int t_BallPhysic::CalculateJumpShot(const Vec3 &aim) {
  const float d = CalcDistance(aim), dy = aim.y - m_position.y;
  // The flight time comes from the distance and the rise together, lengthened slightly;
  // CalculateLayupShot lengthens it more, for a higher and slower arc.
  const float n = 1.03f * float(t_Physic::GetShotFrames(d + dy));
  m_speed = d / n;
  // The first term covers the rise and the second makes up for what gravity takes in n ticks, in
  // the order in which Move applies it.
  m_velocity.y = dy / n + GRAVITY * (n + 1.0f) / 2.0f;
  Launch(CalcDirection(aim));
  // Off the floor the flag must be 0, or Move would take the first landing for rolling and skip
  // the bounce.
  m_onFloor = m_position.y <= m_radius ? 1 : 0;
  return 1;
}

int t_BallPhysic::CalculateLayupShot(const Vec3 &aim) {
  const float d = CalcDistance(aim), dy = aim.y - m_position.y;
  const float n = 1.25f * float(t_Physic::GetShotFrames(d + dy));
  m_speed = d / n;
  m_velocity.y = dy / n + GRAVITY * (n + 1.0f) / 2.0f;
  Launch(CalcDirection(aim));
  m_onFloor = m_position.y <= m_radius ? 1 : 0;
  return 1;
}

// Takes speed, vertical velocity and heading as the caller gives them instead of working them out
// from a target.
int t_BallPhysic::SetFreeThrow(Vec3 &, float speed, float yVelocity, float heading) {
  m_speed = speed;
  m_velocity.y = yVelocity;
  Launch(heading);
  m_onFloor = m_position.y <= m_radius ? 1 : 0;
  return 1;
}

int t_BallPhysic::GetPassBallFrames(float x, float z) const { return t_Physic::GetPassFrames(CalcDistance(x, z)); }

bool t_BallPhysic::DoCalcPassBall(const Vec3 &aim, int ticks) {
  m_aimTarget = aim;
  // At least one tick, so that no division by zero can happen. With 10 ticks and no rise the ball
  // starts at 5.5 times GRAVITY and is back at its height on the tenth.
  const float n = float(ticks < 1 ? 1 : ticks);
  m_speed = CalcDistance(aim) / n;
  m_velocity.y = (aim.y - m_position.y) / n + GRAVITY * (n + 1.0f) / 2.0f;
  return Launch(CalcDirection(aim));
}

bool t_BallPhysic::DoCalcBouncePassBall(const Vec3 &aim, int ticks) {
  m_aimTarget = aim;
  const float n = float(ticks < 2 ? 2 : ticks);
  m_speed = CalcDistance(aim) / n;
  // The way down and the way up are covered in n - 1 ticks, as the tick of the bounce ends on the
  // floor. From 50 to an aim at 40 that is 80.61 inches, or 8.061 a tick for 11 ticks.
  m_velocity.y = -(aim.y + m_position.y - 2.0f * m_radius) / (n - 1.0f);
  const bool capped = Launch(CalcDirection(aim));
  // A straight line down to the floor, a bounce without loss, a straight line up to the aim.
  m_restitution = 1.0f;
  m_gravity = 0.0f;
  m_bounceFriction = 0.0f;
  return capped;
}

// The jumpers' tip-off jump and the referee's toss, and who they are.
namespace {
constexpr int kTipOffJumpClip = 58;
constexpr int kRefereeTossClip = 15;
constexpr int kJumpers[2] = {2, 7};  // the centres of both teams
constexpr float kTossRise = 4.0f;    // above the jumpers' reach
constexpr float kTossContactDrop = 6.0f;
constexpr float kTossGravity = 0.8f;  // the toss floats
}  // namespace

// Throws the ball straight up over the centre spot, above the higher of the two jumpers' reaches.
// The contact height ends up two inches below that reach.
void t_BallPhysic::DoTipOffToss() {
  float peak = 0.0f;
  for (int i = 0; i < 2; ++i) {
    t_Player *jumper = &Player[kJumpers[i]];
    const t_Frame frame(t_SemanticsFrame::FirstBallFrame(jumper, kTipOffJumpClip));
    const float h =
        t_AnimPhysic::GetFullBallTrans(jumper, kTipOffJumpClip, frame, SequenceInfo::Right, 0.0f, false).y;
    if (i == 0 || h > peak) peak = h;
  }
  peak += kTossRise;
  m_tipOffContactHeight = peak - kTossContactDrop;

  // Without a referee the release height counts as 0, which gives a stronger toss.
  float release = 0.0f;
  if (t_Referee *referee = RefereeMgr::GetRefInZone(0)) {
    const t_SemanticsFrame last = t_SemanticsFrame::LastBallFrame(referee, kRefereeTossClip);
    const t_Frame frame(t_SemanticsFrame(last.m_frame - 1));
    release =
        t_AnimPhysic::GetFullBallTrans(referee, kRefereeTossClip, frame, SequenceInfo::Right, 0.0f, false).y;
  }

  // This scales the gravity in force, so it has to be at its normal value before a toss, or the
  // factor would be applied twice.
  m_gravity *= kTossGravity;
  // Jumpers that cannot reach the referee's hand (clips without the ball) get a toss that does not
  // rise, not a square root of a negative height.
  const float rise = 2.0f * m_gravity * (peak - release + kTossRise);
  // The launch speed for a rise h is the root of 2 * g * h, using the reduced gravity set above.
  m_velocity.y = std::sqrt(rise > 0.0f ? rise : 0.0f);
  m_position.x = 0.0f;
  m_position.z = 0.0f;
  m_speed = m_speedTarget = 0.0f;
  if (host::traceEnabled())
    host::trace("toss release %.3f peak %.3f contact %.3f launch %.3f gravity %.4f", release, peak,
                m_tipOffContactHeight, m_velocity.y, m_gravity);
}
