/*
 * Picks a lay-up clip and stretches it so that the ball leaves the hand at a point beside the rim.
 * LayupBall is the entry: GetRandomLayup stores its choice in the shared LayupSkill, the action
 * starts that clip, and CalculateLayup then fits position, heading and scale. From there the frame
 * events take over: release, landing, end. LayupSkill holds one choice for all players, so
 * choosing and fitting must follow each other without another player's lay-up in between.
 */
#include "game/ai/layup.h"

#include <cmath>

#include "game/ai/action.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/shooting.h"
#include "game/ai/skill.h"
#include "game/ai/soundai.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "platform/host/trace.h"

t_LayupSkill LayupSkill;

namespace {

constexpr int kMaxCandidates = 8;
constexpr float kLongerShorter = 22.695f;  // a long (short) lay-up's distance counts this much more (less)
constexpr float kBelow = 18.0f, kAbove = 24.0f;
constexpr float kBaselineX = 499.0f;
constexpr float kBaselineNear = 84.0f;
constexpr float kForcedNear = 36.0f;
constexpr float kFrontRelease = 26.9f;  // from the rim centre, in front of it or beyond it
constexpr float kSideRelease = 20.9f;
constexpr int kStandOnly = 1, kStandOrWalk = 2, kRunOnly = 4, kNeverRandom = 8, kAnyGait = 15;
constexpr int kLong = 1, kSideA = 2, kShort = 4, kSideB = 8;

// The baseline lay-up: a short one authored for any of octants 2 to 5.
bool IsBaselineRow(const t_SpecialAnimInfo &row) { return row.m_style == kShort && (row.m_octants & 0x3C); }

// Each flag bit rules out a gait, and a row must pass all the bits it has. A row with every bit
// set skips the tests, which is why that value is compared first.
bool GaitFits(const t_SpecialAnimInfo &row, const t_PlayerPhysic &ph) {
  const int f = row.m_moveFlags;
  if (f == kAnyGait) return true;
  const bool moving = ph.IsMoving(), walking = ph.IsWalking();
  if (f & kNeverRandom) return false;
  if ((f & kStandOnly) && moving) return false;
  if ((f & kStandOrWalk) && moving && !walking) return false;
  if ((f & kRunOnly) && (!moving || walking)) return false;
  return true;
}

// The distance a row is meant for, scaled by the player's size. A row at 60 counts as 37.3 when
// short and 82.7 when long.
float RowDistance(const t_SpecialAnimInfo &row, float s) {
  float D = row.m_ballDistance * s;
  if (row.m_style == kShort) D -= kLongerShorter;
  if (row.m_style == kLong) D += kLongerShorter;
  return D;
}

int ClipFrame(t_SemanticsFrame f) { return t_Frame(f).Value(); }

}  // namespace

// Collects the rows that fit and draws one. When none fits, a forced call falls back to a fixed or
// nearest row. Returns 1 with clip and hand stored, otherwise 0.
int t_LayupSkill::GetRandomLayup(t_Player *p, bool forced) {
  m_found = 0;
  const t_SpecialAnimGroup &group = SpecialAnim.GetLayupGroup(p->ClipSet());
  const t_SpecialAnimInfo *last = group.Last();
  if (!last) return 0;
  const t_PlayerPhysic &ph = p->m_playerPhysic;
  const float s = p->GetScale().z, d = t_Basket::GetPlayerDistance(p);
  const float L = last->m_ballDistance * s;
  if (!forced) {
    if (d > L + kAbove) return 0;
    // The facing error is weighted by distance, so he may be turned further away the closer he is.
    // At half the reach a standing player may be 120 degrees off and a moving one 60.
    const float off = L > 0.0f ? std::fabs(ph.GetNormalDirection(t_Basket::GetPosition(p))) * d / L : 0.0f;
    if (off > (ph.IsMoving() ? 30.0f : 60.0f)) return 0;
  }
  int a, b;
  const bool baseline = std::fabs(ph.GetPosition().x) > kBaselineX && d < kBaselineNear;
  SpecialAnimOctantMasks(p, baseline, a, b);
  // Set after the reach and facing tests, so those still apply; from here on a baseline player
  // gets a fallback row.
  if (baseline) forced = true;
  const int own = SpecialAnimCategories(p);
  t_SpecialAnimCandidates found(kMaxCandidates);
  for (int i = 0; i < group.m_count && !found.Full(); ++i) {
    const t_SpecialAnimInfo &row = group.m_pInfo[i];
    if (IsBaselineRow(row) != baseline || !GaitFits(row, ph) || !(row.m_category & own)) continue;
    const float D = RowDistance(row, s);
    // The window is lopsided: a row meant for 60 takes players from 42 to 84 away.
    if (!(D - kBelow < d && d < D + kAbove)) continue;
    // A row that suits both sides goes in once for each hand, which also doubles its chance in the
    // draw.
    if (a & row.m_octants) found.Add(&row, SequenceInfo::Right);
    if (b & row.m_octants) found.Add(&row, SequenceInfo::Left);
  }
  const int k = found.Draw();
  if (k >= 0) {
    m_info = *found.m_row[k];
    m_hand = SequenceInfo::Hand(found.m_hand[k]);
  } else {
    if (!forced) return 0;
    const t_SpecialAnimInfo *pick = nullptr;
    for (int i = 0; i < group.m_count && !pick; ++i)
      if (baseline && IsBaselineRow(group.m_pInfo[i])) pick = &group.m_pInfo[i];
    // This close to the rim the group's first row is taken whatever its distance.
    if (!baseline && d < kForcedNear) pick = &group.m_pInfo[0];
    if (!baseline && !pick) {
      float best = 0.0f;
      for (int i = 0; i < group.m_count; ++i) {
        const t_SpecialAnimInfo &row = group.m_pInfo[i];
        const float gap = std::fabs(d - row.m_ballDistance * s);
        if ((row.m_octants & (a | b)) && (!pick || gap < best)) pick = &row, best = gap;
      }
    }
    if (!pick) return 0;
    m_info = *pick;
    if (a & pick->m_octants)
      m_hand = SequenceInfo::Right;
    else if (b & pick->m_octants)
      m_hand = SequenceInfo::Left;
  }
  m_anim = m_info.m_anim;
  return m_found = 1;
}

// Finds the release point Q by the rim, turns the player so that the clip's ball direction points
// at Q, and derives the target T for his root from the clip's ball and root offsets. It needs the
// clip and hand left by GetRandomLayup.
void t_LayupSkill::CalculateLayup(t_Player *p) {
  const t_SpecialAnimInfo &R = m_info;
  Vec3 b = R.m_ballTrans, r = R.m_rootTrans;
  float phi = R.m_ballDirection, side = 90.0f;
  // The rows are written for the right hand; for the left, the sideways offsets and angles are
  // mirrored.
  if (m_hand == SequenceInfo::Left) b.x = -b.x, r.x = -r.x, phi = -phi, side = -90.0f;
  const Vec3 &P = t_Basket::GetPosition(p);
  const Vec3 S = p->GetScale();
  Vec3 o(0.0f, 0.0f, kFrontRelease);
  float a = t_Basket::GetPlayerDirection(p);
  if (R.m_style == kLong) {
    a += 180.0f;
  } else if (R.m_style == kSideA || R.m_style == kSideB) {
    a += R.m_style == kSideA ? side : -side;
    o = Vec3(0.0f, 0.0f, kSideRelease);
  }
  a = t_Physic::ClampDirection(a);
  // The release point is never put past the rim toward the baseline.
  if (P.x > 0.0f) {
    // With the rim at positive x, an angle of 30 becomes 0 and 135 becomes 180, while -60 is kept.
    if (a > 0.0f && a <= 90.0f) a = 0.0f;
    else if (a > 90.0f && a <= 180.0f) a = 180.0f;
  } else {
    if (a >= -90.0f && a < 0.0f) a = 0.0f;
    else if (a < -90.0f) a = 180.0f;
  }
  const Vec3 off = t_Physic::Rotate2DVector(o, a);
  const Vec3 Q(P.x + off.x, P.y, P.z + off.z);
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const Vec3 at = physic.GetPosition();
  const float theta = t_Physic::ClampDirection(t_Physic::CalcDirection(at, Q) - phi);
  Vec3 bt = t_Physic::Rotate2DVector(b, theta), rt = t_Physic::Rotate2DVector(r, theta);
  bt = Vec3(bt.x * S.x, bt.y * S.y, bt.z * S.z);
  rt = Vec3(rt.x * S.x, rt.y * S.y, rt.z * S.z);
  const Vec3 T(Q.x + rt.x - bt.x, rt.y, Q.z + rt.z - bt.z);
  float n = t_Physic::CalcDistance(at, T) - physic.m_step;
  const float m = R.m_rootDistance * S.z;
  const float toRim = t_Basket::GetPlayerDistance(p), qToRim = t_Physic::CalcDistance(P, Q);
  // Nearer the rim than the release point, not beyond it toward the baseline, and not right under
  // the rim: the clip's root motion runs backwards to reach the target.
  if (toRim < qToRim && !(std::fabs(Q.x) < std::fabs(at.x)) && toRim > kAbove) n = -n;
  // Stretch of the clip's ground motion: 80 to cover with a clip that covers 64 gives 1.25. Height
  // is not scaled. A clip without root motion keeps 1.
  const float k = m != 0.0f ? n / m : 1.0f;
  physic.SetScale(Vec3(k, 1.0f, k));
  physic.SetTargetPosition(T, true);
  physic.SetAllDirection(theta);
  p->SetTranslationScale(physic.m_scale);
  // The release event reads this target back to place the ball.
  if (t_Ball *ball = p->m_personRecord.m_ball) ball->m_physic.SetTargetPosition(Q);
  if (host::traceEnabled())
    host::trace("layup start player %d set %d clip %d hand %d octant %d distance %.1f scale %.3f", p->m_index,
                p->ClipSet(), m_anim, int(m_hand), int(t_Basket::GetPlayerOctant(p)), toRim, k);
}

void fe_LayupBallReleaseFrame(t_Player *p) {
  if (t_Ball *held = p->m_personRecord.m_ball; held && p->m_ballSkill) {
    // The match's body holds the ball at its root, well below the raised hands: the ball leaves
    // from the release point the lay-up was fitted to (its aim target), as the hand would.
    held->m_physic.SetPositionToTarget();
    if (host::traceEnabled()) {
      const Vec3 ball = held->m_physic.m_position;
      const Vec3 &rim = t_Basket::GetPosition(p);
      host::trace("layup release player %d clip %d ball %.1f %.1f %.1f from rim", p->m_index, t_Anim::CurrentAnim(p),
                  ball.x - rim.x, ball.y - rim.y, ball.z - rim.z);
    }
    // Comes after the ball was moved, since the shot starts from its present position.
    p->m_ballSkill->CalculateShot(held, t_BallAI::ShotLayup, false);
  }
  // The landing is queued even if he lost the ball in the air, because he still has to come down.
  p->m_events.SetNext(ClipFrame(t_SemanticsFrame::LastJumpFrame(p, t_Anim::CurrentAnim(p))), fe_LayupBallLandFrame);
  p->m_events.m_endEvent = fe_LayupBallEndFrame;
}

void fe_LayupBallLandFrame(t_Player *p) {
  ResetScale(p);
  p->m_playerPhysic.GetModelOrientation();
  soundFX.TriggerSoundFX(SfxLanding);
  p->m_events.m_frameEvent = nullptr;
}

// The scale is reset here as well, so that a clip that ends without its landing event does not
// leave him stretched.
void fe_LayupBallEndFrame(t_Player *p) {
  ResetScale(p);
  p->m_playerPhysic.GetModelOrientation();
  p->m_action.ClearAction();
  p->m_action.SetSpecialEndAction(t_Action::SpecialEndStand);
  soundFX.TriggerSoundFX(SfxLanding);
}

// Returns 1 once the lay-up has started. Without a ball, a fitting row or an accepted action it
// returns 0, before the player's hand, collision mode or shot data are touched.
int BallPlayerSkill::LayupBall(bool forced) {
  t_Player *p = m_owner;
  t_Ball *ball = m_person->m_ball;
  if (!ball || !LayupSkill.GetRandomLayup(p, forced)) return 0;
  if (!p->m_action.SetActionLayup(LayupSkill.m_anim, LayupSkill.m_hand)) return 0;
  // Clears a release stored by an earlier shot.
  if (p->IsHumanPlayer()) ShootingManager.Reset();
  Comment::HandleBall(Comment::HandleDrive, p->m_team, p->m_rosterSlot, -1);
  p->m_personRecord.m_hand = LayupSkill.m_hand;
  LayupSkill.CalculateLayup(p);
  SetCollisionMode(PersonSkill::CollisionAnchored);
  ball->m_ai.m_shotType = t_BallAI::ShotLayup;
  ball->m_ai.m_shotDistance = p->m_playerPhysic.GetShotDistanceType();
  SetShotAttempt(false);
  SoundAI::ShotAttempt(p, 4, 1);
  return 1;
}
