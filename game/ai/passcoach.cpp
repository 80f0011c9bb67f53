#include "game/ai/passcoach.h"

#include <cfloat>
#include <cmath>

#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"

t_PassingCoach PassingCoach;

namespace {

constexpr float kShortInbound = 84.0f, kLongInbound = 720.0f;
constexpr int kInboundShortClip = 206, kInboundClip = 207, kInboundLongClip = 200;
// The pass kinds of the throw-ins.
constexpr int kPassChest = 0, kPassOverhead = 2, kPassLong = 3;
constexpr float kDirectionDistanceWeight = 0.25f;
constexpr float kDirectionScoreLimit = 360.0f;

bool eligible(const t_Player *passer, const t_Player *q) { return q != passer; }

}  // namespace

t_Player *t_PassingCoach::FindPassReceiverByDistance(t_Player *passer) {
  t_Player *best = nullptr;
  float nearest = FLT_MAX;
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
    if (!eligible(passer, q)) continue;
    const float d = t_Physic::GetPlayerDistance(passer, q);
    if (d < nearest) {
      nearest = d;
      best = q;
    }
  }
  return best ? best : t_Player::FirstOfTeam(passer->m_team);
}

t_Player *t_PassingCoach::FindPassReceiverByDirection(t_Player *passer, float heading) {
  t_Player *best = nullptr;
  float lowest = kDirectionScoreLimit;
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
    if (!eligible(passer, q)) continue;
    const float score = std::fabs(t_Physic::GetNormalDirection(heading, t_Physic::GetPlayerDirection(passer, q))) +
                        kDirectionDistanceWeight * t_Physic::GetPlayerDistance(passer, q);
    if (score < lowest) {
      lowest = score;
      best = q;
    }
  }
  return best ? best : t_Player::FirstOfTeam(passer->m_team);
}

t_Player *t_PassingCoach::GetPassReceiverByIcon(t_Player *passer, int icon) {
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate)
    if (q != passer && q->m_position == icon) return q;
  return nullptr;
}

SequenceInfo t_PassingCoach::GetInboundPassType(t_Player *passer, t_Player *receiver) {
  const Vec3 &target = receiver->m_playerPhysic.m_position;
  passer->m_personRecord.m_passTarget = target;
  const float d = passer->m_playerPhysic.CalcDistance(target);
  int clip = kInboundLongClip, kind = kPassLong;
  if (d < kShortInbound) {
    clip = kInboundShortClip;
    kind = kPassChest;
  } else if (d < kLongInbound) {
    clip = kInboundClip;
    kind = kPassOverhead;
  }
  passer->m_personRecord.m_passKind = kind;
  passer->m_personRecord.m_passQuadrant = 0;
  return SequenceInfo{clip, SequenceInfo::Right};
}

void fe_PassBallReleaseFrame(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  if (record.m_ball && player->m_ballSkill) player->m_ballSkill->PassBallRelease(record.m_ball);
  player->m_action.SetPlayerAdjustedFrameRate(1.0f);
  player->m_events.m_frameEvent = nullptr;
  player->m_events.m_endEvent = fe_PassBallEndFrame;
}

void fe_PassBallEndFrame(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  player->m_action.ClearAction();
  physic.ForceAction(PersonPhysic::PhysStand);
  player->m_action.SetActionStand(9);
  physic.GetModelOrientation();
  physic.SetTargetToPosition();
  player->m_events.m_endEvent = nullptr;
}
