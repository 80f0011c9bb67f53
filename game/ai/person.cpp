/*
 * Ties a person to his character model, passes scale and rate settings on to it while one is
 * bound, and hands player contacts over to the skills.
 */
#include "game/ai/person.h"

#include "game/ai/skill.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"

Person *g_PersonArray[kPersons];

Person::Person(PersonType type) : m_type(type) {}

void Person::Init(HumanModel *model, int index) {
  m_model = model;
  m_index = index;
  m_active = 1;
  m_state[0] = 0;
  m_state[2] = 0;
}

void Person::Setup() {
  if (m_model) m_model->m_frameRateScale = 1.0f;
}

Vec3 Person::GetScale() const { return m_model ? m_model->GetKinematics()->m_modelScale : Vec3::ONES; }

void Person::SetTranslationScale(const Vec3 &scale) {
  if (m_model) m_model->GetKinematics()->SetTranslationScale(scale);
}

void Person::CollisionCallBack(Person *a, Vec3 &aOffset, Person *b, Vec3 &bOffset, float touch) {
  a->m_skill->m_person->m_contactOffset = aOffset;
  b->m_skill->m_person->m_contactOffset = bOffset;
  // When both men report offence, b's skill answers; when neither does, a's skill answers.
  if (b->IsOnOffense())
    b->m_skill->CollisionResponse(a, touch);
  else
    a->m_skill->CollisionResponse(b, touch);
}
