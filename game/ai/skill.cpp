#include "game/ai/skill.h"

#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/person.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"

PlayerSkill::PlayerSkill(t_Player *owner, PersonSkillSharedData *person, PlayerSkillSharedData *player)
    : PersonSkill(owner, person), m_owner(owner), m_player(player) {}

void PersonSkill::SetCollisionMode(int mode) {
  const int old = m_person->m_collisionMode;
  if (old == mode) return;
  m_person->m_collisionMode = mode;
  if (mode == 0)
    g_collisionDetection.ChangeActivation(m_self, false);
  else if (old == 0)
    g_collisionDetection.ChangeActivation(m_self, true);
}

bool PersonSkill::IsDampingCollision() {
  if (m_person->m_contact && !m_person->m_locked) {
    m_collisionTimer = 2;
    return true;
  }
  return m_collisionTimer > 0;
}

void PersonSkill::CollisionResponse(Person *other, float) {
  m_person->m_contact = 1;
  if (other && other->m_skill) other->m_skill->m_person->m_contact = 1;
}

void PersonSkill::CollisionAccounting(int phase) {
  switch (phase) {
    case 0:
      m_person->m_contact = 0;
      if (m_collisionTimer > 0) --m_collisionTimer;
      break;
    case 2:
      if (m_person->m_contact) ++m_person->m_collisionTicks;
      m_person->m_singleCircle = 0;
      break;
  }
}

// Until the move tables of the scoring skills come, a ball holder can dunk from within 96 in of the
// rim his team attacks and lay the ball up from within 144 in.
namespace {
constexpr float kDunkReach = 96.0f;
constexpr float kLayupReach = 144.0f;
bool WithinOfRim(t_Player *p, float reach) {
  return p && p->HoldsBall() && t_Basket::GetShooterDistance(p) < reach;
}
}  // namespace

int IsDunkPossible(t_Player *player, bool) { return WithinOfRim(player, kDunkReach); }
int IsLayupPossible(t_Player *player, bool) { return WithinOfRim(player, kLayupReach); }

// Until the dunk skill comes, the end of a dunk is the standard return.
void fe_DunkBallEndFrame(t_Player *player) { StandardReturn(player); }
