#include "game/ai/alleyoop.h"

#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_AlleyOop AlleyOopCoach;

namespace {

constexpr int kDunkCategories = 31;
constexpr float kLongLob = 720.0f;
constexpr int kLongLobClip = 200, kMovingLobClip = 1, kStandingLobClip = 210;

int MoveCategories(const t_Player *p) { return SpecialAnimCategories(p); }

}  // namespace

float t_AlleyOop::GetMaxDunkDistance(const t_Player *p) {
  const t_SpecialAnimInfo *last = SpecialAnim.GetAlleyOopGroup(p->ClipSet()).Last();
  return last ? last->m_ballDistance * p->GetScale().z * 1.3125f : 0.0f;
}

t_Player *t_AlleyOop::FindAlleyOopReceiver() {
  if (!m_pPasser) return nullptr;
  t_Player *best = nullptr;
  float nearest = 0.0f;
  for (t_Player *q = t_Player::FirstOfTeam(m_pPasser->m_team); q; q = q->m_nextTeammate) {
    if (q == m_pPasser || q->m_action.IsActionCritical() || q->m_action.IsActionSubCritical()) continue;
    if (t_Court::IsBehindBackboard(q) || !(MoveCategories(q) & kDunkCategories) || q->IsHumanPlayer()) continue;
    const float d = t_Basket::GetPlayerDistance(q);
    if (!best || d < nearest) best = q, nearest = d;
  }
  return best;
}

int t_AlleyOop::GetAlleyOopType() {
  m_valid = m_found = 0;
  if (!m_pPasser || !m_pReceiver) return 1;
  if (t_Basket::GetPlayerDistance(m_pPasser) > kLongLob)
    m_passAnim = kLongLobClip;
  else
    m_passAnim = m_pPasser->m_action.IsActionMoving() ? kMovingLobClip : kStandingLobClip;
  m_passHand = SequenceInfo::Right;
  // The receiver's catch-and-dunk rows come with the special-animation tables; until then no row
  // fits and no alley-oop starts (temporary).
  return 1;
}

void BallPlayerSkill::AlleyOopPassBallRelease(t_Ball *ball) {
  if (!ball || m_person->m_ball != ball) return;
  t_AlleyOop &coach = AlleyOopCoach;
  Vec3 target = coach.m_catchBallPosition;
  const int ticks = coach.m_flightTime.GetGame();
  bool missed = false;
  if (coach.m_missed) {
    // Scattered about the catch point, in this drawing order.
    target.x += float(int(Random.Get(72)) - 36);
    target.z += float(int(Random.Get(72)) - 36);
    target.y += float(Random.Get(24) + 12);
    missed = true;
  }
  if (host::traceEnabled())
    host::trace("alley-oop lob player %d to %d clip %d flight %d%s", m_owner->m_index,
                coach.m_pReceiver ? coach.m_pReceiver->m_index : -1, coach.m_passAnim, ticks, missed ? " missed" : "");
  ball->PassBall(t_Ball::PassAlleyOop, t_BallAI::HoldPass, target, ticks, ticks + 20, missed, nullptr);
}

int BallPlayerSkill::AlleyOop(t_Player *receiver) {
  t_AlleyOop &coach = AlleyOopCoach;
  coach.SetPasser(m_owner);
  m_passReceiver = receiver ? receiver : coach.FindAlleyOopReceiver();
  if (!m_passReceiver) return 0;
  coach.SetReceiver(m_passReceiver);
  coach.GetAlleyOopType();
  if (!coach.m_valid) return 0;
  coach.CheckForMissedPass();
  return 1;
}

void fe_AlleyOopPassBallReleaseFrame(t_Player *player) {
  if (player->m_personRecord.m_ball && player->m_ballSkill) player->m_ballSkill->AlleyOopPassBallRelease(&t_Ball::g_gameBall);
  player->m_events.m_frameEvent = nullptr;
  player->m_events.m_endEvent = fe_AlleyOopPassBallEndFrame;
}

void fe_AlleyOopPassBallEndFrame(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  player->m_action.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  physic.GetModelOrientation();
  if (player->m_currentSkill) player->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  player->m_events.m_endEvent = nullptr;
}
