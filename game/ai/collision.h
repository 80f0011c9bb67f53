// Contact between the people on the court: every registered person gets a contact area from his
// skeleton's pose each tick (a capsule across the body with the arms out, else a circle), every
// pair is tested, and each touching pair goes to a contact callback. Inches; area offsets are x/z
// vectors in world orientation from the person's physic position.
#pragma once

#include <vector>

#include "libraries/math/Vec3.h"

class Person;

using ContactCallback = void (*)(Person *, Vec3 &, Person *, Vec3 &, float);

class CDPerson {
 public:
  CDPerson(Person *person, ContactCallback callback) : m_person(person), m_callback(callback) {}
  virtual ~CDPerson() {}

  void BuildBoundingArea();
  // The area from the head point and the two arm points (offsets from the root joint, world
  // orientation) and this tick's hip heading in degrees.
  void BuildArea(const Vec3 &head, const Vec3 &left, const Vec3 &right, float heading);
  // value: the centre distance at which the two areas would just touch.
  bool TestForCollision(CDPerson *other, float &value);
  bool CheckArea(CDPerson *other, int samplesA, int samplesB, float &value);
  Vec3 GetWorldPosition(const Vec3 &offset) const;

  Person *m_person;
  ContactCallback m_callback;
  Vec3 m_centre;
  float m_radius = 0.0f;
  int32_t m_active = 1;
  Vec3 m_end1, m_end2;
  float m_capRadius = 0.0f;
  float m_halfSpacing = 0.0f;
  int32_t m_circular = 0;
  float m_heading = 0.0f;  // this tick's hip heading, degrees
  float m_previousHeading = 0.0f;
};

class CollisionDetection {
 public:
  explicit CollisionDetection(int capacity = 10) { m_persons.reserve(capacity); }
  virtual ~CollisionDetection();
  CollisionDetection(const CollisionDetection &) = delete;
  CollisionDetection &operator=(const CollisionDetection &) = delete;

  // A person registers once; the registration order is the pair order of the test.
  void AddPerson(Person *person, ContactCallback callback);
  bool FindPerson(Person *person, CDPerson **&slot);
  // Whether he was found.
  bool ChangeActivation(Person *person, bool active);
  void TestCollision();
  int Count() const { return int(m_persons.size()); }
  CDPerson *Get(int i) const { return m_persons[size_t(i)]; }

 private:
  std::vector<CDPerson *> m_persons;
};
extern CollisionDetection g_collisionDetection;
