/*
 * Finds contacts between people on the court and reports them through callbacks. For each test
 * every registered person gets a fresh area, a circle or a capsule, built from the joints of the
 * model. Pairs are first compared by their enclosing circles and, if either is a capsule, by
 * sample points along it. The value handed to the callback is a centre distance at which the two
 * would be apart. Heights play no part.
 */
#include "game/ai/collision.h"

#include <cmath>

#include "game/ai/person.h"
#include "game/ai/personphys.h"
#include "game/ai/physic.h"
#include "game/ai/skill.h"
#include "libraries/animation/HumanModel.h"
#include "platform/host/trace.h"

CollisionDetection g_collisionDetection(10);

namespace {

// Joints of the player skeleton the area is built from.
constexpr int kRoot = 0, kHead = 5, kLeftElbow = 8, kLeftHand = 9, kRightElbow = 12, kRightHand = 13;
// Degrees per radian: a hip orientation of 1.5708 becomes about 90.
constexpr float kDegrees = 57.29578f;
constexpr float kEndAllowance = 9.0f;  // in front of and behind the body
constexpr float kSideAllowance = 4.0f;

float SquaredXZ(const Vec3 &a, const Vec3 &b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return dx * dx + dz * dz;
}

}  // namespace

// Only the wrappers are owned; the Person objects are not deleted.
CollisionDetection::~CollisionDetection() {
  for (CDPerson *p : m_persons) delete p;
}

// A null or already registered person is ignored, so the first callback stays in force.
void CollisionDetection::AddPerson(Person *person, ContactCallback callback) {
  CDPerson **slot;
  if (!person || FindPerson(person, slot)) return;
  m_persons.push_back(new CDPerson(person, callback));
  if (host::traceEnabled())
    host::trace("contact %d: %s %d", int(m_persons.size()) - 1, person->m_type == Person::PersonPlayer ? "player" : "referee",
                person->m_index);
}

// On success slot refers to an element of the vector, so it must not be kept across AddPerson,
// which may move the elements. On failure it is left unset.
bool CollisionDetection::FindPerson(Person *person, CDPerson **&slot) {
  for (CDPerson *&p : m_persons)
    if (p->m_person == person) {
      slot = &p;
      return true;
    }
  return false;
}

bool CollisionDetection::ChangeActivation(Person *person, bool active) {
  CDPerson **slot;
  if (!FindPerson(person, slot)) return false;
  (*slot)->m_active = active;
  return true;
}

// Areas are all built before the first pair is tested, as a test reads both. Three people give the
// pairs 0-1, 0-2 and 1-2. Only the callback of the earlier registered person is called, and people
// added by a callback wait for the next test.
void CollisionDetection::TestCollision() {
  for (CDPerson *p : m_persons) p->BuildBoundingArea();
  const size_t n = m_persons.size();
  for (size_t i = 0; i < n; ++i) {
    CDPerson *a = m_persons[i];
    if (!a->m_active) continue;
    for (size_t j = i + 1; j < n; ++j) {
      CDPerson *b = m_persons[j];
      float value;
      if (b->m_active && a->TestForCollision(b, value) && a->m_callback)
        a->m_callback(a->m_person, a->m_centre, b->m_person, b->m_centre, value);
    }
  }
}

Vec3 CDPerson::GetWorldPosition(const Vec3 &offset) const {
  const Vec3 &at = m_person->m_physic->m_position;
  return Vec3(at.x + offset.x, at.y, at.z + offset.z);
}

void CDPerson::BuildBoundingArea() {
  const HumanModel *model = m_person->m_model;
  const PersonPhysic *physic = m_person->m_physic;
  Vec3 origin, head, left, right;
  if (model) {
    // While strafing or backing in the width is taken from the hands instead of the elbows.
    const bool handsOut = physic && (physic->m_currentPhysAction &
                                     (PersonPhysic::PhysStrafeMove | PersonPhysic::PhysBackInStand));
    model->GetJointWorldLocation(kRoot, origin);
    model->GetJointWorldLocation(kHead, Vec3(0.0f, 0.5f, 0.0f), head);
    model->GetJointWorldLocation(handsOut ? kLeftHand : kLeftElbow, left);
    model->GetJointWorldLocation(handsOut ? kRightHand : kRightElbow, right);
  }
  BuildArea(head - origin, left - origin, right - origin,
            model ? t_Physic::ClampDirection(model->GetHipOrientation() * kDegrees) : 0.0f);
}

// Worked example with the head 4 forward and the arms 12 to each side: hl is (4 + 18) / 2 = 11, hw
// is 12 and radius is 16. As 11 is less than 16 the result is a capsule with cap radius 11 and
// ends 5 either side of a centre 2 forward.
void CDPerson::BuildArea(const Vec3 &headOffset, const Vec3 &leftOffset, const Vec3 &rightOffset, float heading) {
  m_previousHeading = m_heading;
  m_heading = heading;
  // In the hip frame of the previous test: z along the facing, x across.
  const Vec3 h = t_Physic::Rotate2DVectorToLocal(headOffset, m_previousHeading);
  const Vec3 l = t_Physic::Rotate2DVectorToLocal(leftOffset, m_previousHeading);
  const Vec3 r = t_Physic::Rotate2DVectorToLocal(rightOffset, m_previousHeading);
  // Including 0 keeps the body's own origin within the area, so hl is at least 9.
  const float zmin = std::fmin(0.0f, h.z), zmax = std::fmax(0.0f, h.z);
  const float xmax = std::fmax(std::fmax(l.x, h.x), 0.0f);
  const float xmin = std::fmin(std::fmin(r.x, h.x), 0.0f);
  const float hl = (std::fabs(zmax - zmin) + 2.0f * kEndAllowance) * 0.5f;
  const float hw = std::fabs(xmax - xmin) * 0.5f;
  const float radius = hw + kSideAllowance;
  Vec3 centre(xmin + hw, 0.0f, zmin + hl - kEndAllowance);

  const bool singleCircle = m_person->m_skill && m_person->m_skill->m_person->m_singleCircle;
  if (hl < radius && !singleCircle) {
    // A capsule across the body.
    m_radius = radius;
    m_capRadius = hl;
    m_halfSpacing = radius - hl;
    m_circular = 0;
    m_end1 = Vec3(centre.x + m_halfSpacing, 0.0f, centre.z);
    m_end2 = Vec3(centre.x - m_halfSpacing, 0.0f, centre.z);
  } else {
    m_circular = 1;
    // The circle takes its size from the depth, not the width, even when it is forced on a wide
    // body.
    m_radius = m_capRadius = hl;
    m_halfSpacing = 0.0f;
    centre.x = 0.0f;
  }
  m_person->m_radius = m_radius;
  m_centre = t_Physic::Rotate2DVector(centre, m_heading);
  if (m_circular) {
    m_end1 = m_end2 = m_centre;
  } else {
    m_end1 = t_Physic::Rotate2DVector(m_end1, m_heading);
    m_end2 = t_Physic::Rotate2DVector(m_end2, m_heading);
  }
}

// Enclosing circles that are apart or just touching end the test early. For two circles that test
// is exact, and value is the sum of the radii.
bool CDPerson::TestForCollision(CDPerson *other, float &value) {
  value = 0.0f;
  const float reach = m_radius + other->m_radius;
  if (SquaredXZ(GetWorldPosition(m_centre), other->GetWorldPosition(other->m_centre)) >= reach * reach) return false;
  if (m_circular && other->m_circular) {
    value = reach;
    return true;
  }
  return CheckArea(other, m_circular ? 1 : 3, other->m_circular ? 1 : 3, value);
}

bool CDPerson::CheckArea(CDPerson *other, int samplesA, int samplesB, float &value) {
  auto sample = [](const CDPerson *p, int i, int n) {
    // A circle has both ends at its centre, so one sample is enough, and returning here avoids
    // dividing by zero below.
    if (n <= 1) return p->GetWorldPosition(p->m_end1);
    const float t = float(i) / float(n - 1);
    return p->GetWorldPosition(p->m_end1 + (p->m_end2 - p->m_end1) * t);
  };
  const float touch = m_capRadius + other->m_capRadius;
  float best = 100000.0f;
  bool found = false;
  Vec3 u;
  float centreDistance = 0.0f;
  for (int i = 0; i < samplesA; ++i) {
    const Vec3 a = sample(this, i, samplesA);
    for (int j = 0; j < samplesB; ++j) {
      const Vec3 b = sample(other, j, samplesB);
      const float s = SquaredXZ(a, b);
      // Only pairs closer than the best so far go on, so a later, more distant overlap is not
      // looked at.
      if (s >= touch * touch || s >= best) continue;
      best = s;
      if (!found) {
        const Vec3 ca = GetWorldPosition(m_centre), cb = other->GetWorldPosition(other->m_centre);
        u = t_Physic::UnitVector(ca, cb);
        centreDistance = t_Physic::CalcDistance(ca, cb);
      }
      const Vec3 penetration = t_Physic::UnitVector(a, b) * (touch - std::sqrt(s));
      // Adds the part of the overlap that lies along the line of centres. With centres 20 apart, a
      // touch distance of 22 and samples 19 apart on that line, the overlap is 3 and the result
      // 23. The largest candidate is kept, because a closer pair may point away from that line and
      // give less.
      const float candidate = centreDistance + std::fabs(u.x * penetration.x + u.z * penetration.z);
      if (candidate > value) value = candidate;
      found = true;
    }
  }
  return found;
}
