#include "game/ai/skill.h"

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/ai/head.h"
#include "game/ai/person.h"
#include "game/ai/player.h"
#include "game/ai/physic.h"
#include "game/ai/playerevent.h"

PlayerSkill::PlayerSkill(t_Player *owner, PersonSkillSharedData *person, PlayerSkillSharedData *player)
    : PersonSkill(owner, person), m_owner(owner), m_player(player) {}

void PersonSkill::ChangeDribbleState(bool on) {
  const bool dribble = on && m_person->m_mayDribble;
  if (m_self && m_self->m_physic) m_self->m_physic->SetDribbleTarget(dribble);
  m_person->m_dribbling = dribble;
}

void PersonSkill::ForceDribbleState(bool on) {
  const bool dribble = on && m_person->m_mayDribble;
  if (m_self && m_self->m_physic) m_self->m_physic->SetDribble(!dribble);
  ChangeDribbleState(on);
}

void PersonSkill::Init() {
  PersonSkillSharedData &r = *m_person;
  r.m_ball = nullptr;
  r.m_hasBall = 0;
  r.m_hand = 1;
  r.m_mayDribble = r.m_dribbling = 0;
  r.m_pickupRow = nullptr;
  r.m_pickupAnim = r.m_interceptTicks = r.m_pickupAdjust = r.m_pickupTurbo = r.m_pickupHand = 0;
  r.m_pickupBall = r.m_pickupRootTrans = r.m_pickupBallTrans = Vec3();
  r.m_passQuadrant = 0;
  r.m_passTarget = Vec3();
  r.m_catchAnim = 0;
  r.m_catchSequence = SequenceInfo{0, SequenceInfo::Right};
  r.m_collisionTicks = 0;
  r.m_contact = r.m_locked = 0;
  r.m_catchStartTimer.Clear();
  r.m_catchTimeout.Clear();
  m_collisionTimer = 0;
  SetCollisionMode(0);
}

void PlayerSkill::Update() { HeadAI::Update(m_owner); }

void PlayerSkill::GiveBallToPlayer(t_Ball *ball) {
  if (ball->m_ai.m_holdMode == t_BallAI::HoldInboundPass) GameState.InitInPlay();
  if (GameState.IsState(t_GameState::InPlay, 0)) {
    GameState.m_gameClock.Start();
    GameState.m_upCourtClock.Start();
    GameState.m_shotClock.Start();
  }
  const t_Action &a = m_owner->m_action;
  if (!a.IsAction(t_Action::ActionShot) && !a.IsAction(t_Action::ActionLayup) && !a.IsAction(t_Action::ActionFall) &&
      !a.IsAction(t_Action::ActionPush) && !a.IsAction(t_Action::ActionBlockShot))
    AttachBall(ball);
  if (m_owner->m_ballSkill) m_owner->m_ballSkill->m_stillTicks = 0;
}

void PlayerSkill::AttachBall(t_Ball *ball) {
  ball->AttachBall(m_owner);
  m_person->m_ball = ball;
  m_person->m_hasBall = 1;
  m_person->m_mayDribble = 1;
  ForceDribbleState(false);
}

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

void BallPlayerSkill::ProtectBall(int protectAction, bool faceBasket) {
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  physic.SetTargetAction(protectAction);
  if (faceBasket) physic.SetTargetDirection(t_Basket::GetPlayerDirection(m_owner));
}

int OffenseSkill::IsPlayerInBallPath() {
  constexpr float kLaneLength = 120.0f, kLaneAngle = 25.0f;
  constexpr int kSettledTicks = 15;
  t_Player *self = m_owner;
  if (!self->HoldsBall() || !self->m_ballSkill || self->m_ballSkill->m_holdTicks < kSettledTicks) return 0;
  const float toBasket = t_Basket::GetPlayerDirection(self);
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
    if (p->m_team == self->m_team || p->m_index < 0) continue;
    if (t_Physic::GetPlayerDistance(self, p) >= kLaneLength) continue;
    if (std::fabs(t_Physic::GetNormalDirection(toBasket, t_Physic::GetPlayerDirection(self, p))) < kLaneAngle) return 2;
  }
  return 0;
}

bool DefenseSkill::ShouldPlayerBeInDefenseStance(bool) {
  constexpr float kGuardRange = 144.0f, kFacingCone = 85.0f;
  if (m_forceStance) return true;
  t_Player *man = m_owner->GetPlayerIDefend();
  if (!man || !man->HoldsBall()) return false;
  if (t_Physic::GetPlayerDistance(m_owner, man) >= kGuardRange) return false;
  const float toDefender = t_Physic::GetPlayerDirection(man, m_owner);
  return std::fabs(t_Physic::GetNormalDirection(man->m_playerPhysic.m_facing, toDefender)) < kFacingCone;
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

// Until the scoring, steal and rebound skills come, their frame events only mark that they fired
// and their end callbacks are the standard return.
namespace {
void Fired(t_Player *player) { player->m_events.m_frameEvent = nullptr; }
}  // namespace

void fe_JumpShotFirstJumpFrame(t_Player *player) { Fired(player); }
void fe_JumpShotEndFrame(t_Player *player) { StandardReturn(player); }
void fe_DunkBallJumpFrame(t_Player *player) { Fired(player); }
void fe_LayupBallReleaseFrame(t_Player *player) { Fired(player); }
void fe_AlleyOopPassBallReleaseFrame(t_Player *player) { Fired(player); }
void fe_AlleyOopDunkJumpFrame(t_Player *player) { Fired(player); }
void fe_FollowUpDunkJumpFrame(t_Player *player) { Fired(player); }
void fe_TipInJumpFrame(t_Player *player) { Fired(player); }
void fe_BlockShotExpression(t_Player *player) { Fired(player); }
void fe_StealBallCheckFrame(t_Player *player) { Fired(player); }
void fe_StealBallEndFrame(t_Player *player) { StandardReturn(player); }
void fe_ReboundBallJumpFrame(t_Player *player) { Fired(player); }
void fe_ReboundBallCatchFrame(t_Player *player) { Fired(player); }
