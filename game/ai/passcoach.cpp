/*
 * Picks the receiver of a pass, the passing and catching clips, and the opponents who may steal
 * the ball. The normal and inbound pass choosers first project where the receiver will catch,
 * which also records how he catches; the catch choosers read the players' records afterwards, so
 * the pass has to be chosen first. Opponents found in the lane are kept in a list until the
 * release frame sends them after the ball. Ordinary passing clips are drawn from one of two
 * tables, picked by the passer's model type.
 */
#include "game/ai/passcoach.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/physic.h"
#include "game/ai/pickup.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

t_PassingCoach PassingCoach;

namespace {

constexpr float kShortPass = 84.0f, kLongPass = 720.0f, kBouncePassLimit = 240.0f;
constexpr int kInboundShortClip = 206, kInboundClip = 207, kInboundOpenClip = 205, kLongPassClip = 200;
constexpr int kJumpShotPassClip = 210;
// The pass kinds: 1 bounce, the others direct.
constexpr int kPassShort = 0, kPassNormal = 2, kPassLongKind = 3, kPassOutOfLock = 4;
constexpr float kDirectionDistanceWeight = 0.25f;
constexpr float kDirectionScoreLimit = 360.0f;
constexpr int kFlashyPassBit = 0x200;  // of the move-category word
constexpr int kJogClip = 289;          // the gait a moving receiver is projected with

bool IsGameType(int type) { return overlay && overlay->m_gameType == type; }

// A team-mate the passer may throw to: not himself, not in a critical action, on the court (any
// spot in the practice game type), and not in the back court while the passer is in the front.
bool eligible(const t_Player *passer, const t_Player *q) {
  if (q == passer || q->m_action.IsActionCritical()) return false;
  if (!IsGameType(4) && !t_Court::IsOnCourt(q)) return false;
  return !(t_Court::IsInFrontCourt(passer) && t_Court::IsInBackCourt(q));
}

// Joins the first two personality bytes, low byte first. The casts keep a negative char from
// spreading its sign over the upper bits; kFlashyPassBit, 0x200, is therefore bit 1 of the second
// byte.
int MoveCategories(const t_Player *p) {
  if (!p->m_personality) return 0;
  return uint8_t(p->m_personality[0]) | uint8_t(p->m_personality[1]) << 8;
}

}  // namespace

// Falls back on the head of the team list when nobody is eligible, without testing him, so a team
// of two or more still gets a receiver other than the passer.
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
  return ValidatePassReceiver(best ? best : t_Player::FirstOfTeam(passer->m_team), passer);
}

t_Player *t_PassingCoach::FindPassReceiverByDirection(t_Player *passer, float heading) {
  t_Player *best = nullptr;
  float lowest = kDirectionScoreLimit;
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
    if (!eligible(passer, q)) continue;
    // The lowest score wins. A mate 30 off the heading at distance 200 scores 30 + 50 = 80 and
    // beats one dead ahead at 400, who scores 100; a score of 360 or more is not taken.
    const float score = std::fabs(t_Physic::GetNormalDirection(heading, t_Physic::GetPlayerDirection(passer, q))) +
                        kDirectionDistanceWeight * t_Physic::GetPlayerDistance(passer, q);
    if (score < lowest) {
      lowest = score;
      best = q;
    }
  }
  return ValidatePassReceiver(best ? best : t_Player::FirstOfTeam(passer->m_team), passer);
}

t_Player *t_PassingCoach::GetPassReceiverByIcon(t_Player *passer, int icon) {
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate)
    if (q != passer && q->m_position == icon) return q;
  return nullptr;
}

// Replaces the passer by the next in his team list, wrapping from the last to the first; a player
// alone on his team gets himself back.
t_Player *t_PassingCoach::ValidatePassReceiver(t_Player *candidate, t_Player *passer) {
  if (candidate != passer) return candidate;
  return passer->m_nextTeammate ? passer->m_nextTeammate : t_Player::FirstOfTeam(passer->m_team);
}

// Tries one preferred receiver, drops him if the lane to him is covered, then settles for the
// nearest suitable mate. The preferred step is skipped in the back court. Unlike the searches by
// distance and heading it can return null when team-mates exist, so callers have to test the
// result.
t_Player *t_PassingCoach::FindBestPassReceiver(t_Player *passer) {
  constexpr float kInsideFrom = 180.0f, kInsideTo = 320.0f, kLaneWidth = 42.0f;
  constexpr float kFallbackNear = 48.0f, kFallbackFar = 360.0f;
  const int opponents = passer->m_team ^ 1;
  t_Player *candidate = nullptr;
  if (!t_Court::IsInBackCourt(passer)) {
    const float d = t_Basket::GetPlayerDistance(passer);
    if (d >= kInsideFrom && d < kInsideTo) {
      // Only a mate closer to the rim than the passer qualifies here: from 200 out, one at 150 can
      // be taken and one at 210 cannot.
      float nearest = d;
      for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
        if (!eligible(passer, q)) continue;
        const float dq = t_Basket::GetPlayerDistance(q);
        if (dq < nearest) nearest = dq, candidate = q;
      }
    } else {
      float open = -1.0f;
      for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
        if (!eligible(passer, q)) continue;
        const float gap = q->GetClosestPlayerDistance(opponents);
        if (gap > open) open = gap, candidate = q;
      }
    }
    // The lane: no opponent in it but, at most, his own defender.
    t_Player *defender = passer->m_myDefender;
    if (candidate && defender) {
      const Vec3 &to = candidate->m_playerPhysic.GetPosition();
      const int n = passer->GetNumberPlayersInLineOfSightColumn(opponents, to, kLaneWidth);
      // One opponent in the lane is accepted if he is the passer's own defender; a second one
      // rules the mate out.
      if (n > 1 || (n == 1 && !passer->IsPlayerInMyLineOfSightColumn(defender, to, kLaneWidth))) candidate = nullptr;
      if (candidate && passer->IsHumanPlayer()) {
        const t_PlayerPhysic &ph = passer->m_playerPhysic;
        const int octant = ph.GetNormalOctant(&candidate->m_playerPhysic);
        if (ph.GetNormalQuadrant(&candidate->m_playerPhysic) != 0 && octant != 0 && octant != 1 && octant != 7)
          candidate = nullptr;
      }
    }
    if (candidate) return ValidatePassReceiver(candidate, passer);
  }
  // The nearest team-mate at a passing distance, other than the one he has just swapped the ball with.
  float nearest = FLT_MAX;
  for (t_Player *q = t_Player::FirstOfTeam(passer->m_team); q; q = q->m_nextTeammate) {
    if (!eligible(passer, q)) continue;
    const float dq = t_Physic::GetPlayerDistance(passer, q);
    if (!passer->IsHumanPlayer() && (dq <= kFallbackNear || dq >= kFallbackFar)) continue;
    // True when each one's recorded receiver is the other; leaving that mate out stops two players
    // from passing back and forth.
    const bool swapped = passer->m_ballSkill && q->m_ballSkill && passer->m_ballSkill->m_passReceiver == q &&
                         q->m_ballSkill->m_passReceiver == passer;
    if (swapped) continue;
    if (dq < nearest) nearest = dq, candidate = q;
  }
  return candidate ? ValidatePassReceiver(candidate, passer) : nullptr;
}

// Returns the floor point to throw at and records the catch on the receiver: 0 standing, 1 in a
// lock, 2 walking, 3 otherwise moving. GetStandCatchType later tests for the 1.
Vec3 t_PassingCoach::GetPassProjection(t_Player *passer, t_Player *receiver) {
  constexpr int kLead = 24;  // ticks beyond the flight he is projected over
  constexpr float kProjectX = 528.0f, kProjectZ = 300.0f;
  PersonSkillSharedData &to = receiver->m_personRecord;
  const t_PlayerPhysic &at = receiver->m_playerPhysic;
  Vec3 here = at.GetPosition();
  here.y = 0.0f;
  const bool locked = to.m_locked != 0;
  if (receiver->m_action.IsActionMoving()) {
    if (!locked) {
      const int frames = t_Physic::GetPassFrames(t_Physic::GetPlayerDistance(passer, receiver));
      // With a flight of 20 frames he is projected 44 ahead, so the point lies somewhat beyond
      // where he is when the ball arrives.
      Vec3 p = at.ProjectPosition(frames + kLead, at.m_targetDirection, kJogClip);
      p.y = 0.0f;
      // A projected point too far from the middle, or in the back court for a passer already out
      // of it, is given up: at x = 540 he is thrown to where he is now and catches standing.
      if ((t_Court::IsInBackCourt(passer) || !t_Court::IsInBackCourt(p)) && std::fabs(p.x) < kProjectX &&
          std::fabs(p.z) < kProjectZ) {
        to.m_catchKind = receiver->m_action.IsActionWalking() ? 2 : 3;
        return p;
      }
      to.m_catchKind = 0;
      return here;
    }
    to.m_catchKind = 1;
    return here;
  }
  to.m_catchKind = locked ? 1 : 0;
  return here;
}

// The tests run from the most special case down: long, out of a lock, then the table. A long pass
// therefore ignores both lock and quadrant. Target, kind and quadrant go into the passer's record,
// and the kind is read again at the catch and the release.
SequenceInfo t_PassingCoach::GetPassType(t_Player *passer, t_Player *receiver) {
  constexpr float kBounceFromRim = 120.0f, kFlashyPasser = 240.0f, kFlashyReceiver = 96.0f, kMovingShort = 180.0f;
  PersonSkillSharedData &from = passer->m_personRecord;
  const t_PlayerPhysic &ph = passer->m_playerPhysic;
  const Vec3 target = GetPassProjection(passer, receiver);
  from.m_passTarget = target;
  const float a = ph.GetNormalDirection(target);
  const float dist = ph.CalcDistance(target);
  t_PassingAnim &table = passer->m_action.GetModelType() == 1 ? PassingAnimPF : PassingAnimPG;
  if (dist > kLongPass) {
    const t_PassingAnim::Info row = table.GetInfo(t_PassingAnimInfo::MotionStanding, t_PassingAnimInfo::DistanceLong, 0, false);
    from.m_passKind = kPassLongKind;
    from.m_passQuadrant = 0;
    return row.m_sequence;
  }
  const int q = t_Physic::GetQuadrant(a);
  if (from.m_locked) {
    static const int kClips[4] = {125, 126, 124, 126};
    SequenceInfo pass{kClips[q], SequenceInfo::Right};
    if ((q == 2 && t_Physic::GetOctant(a) == 5) || q == 3) pass.m_hand = SequenceInfo::Left;
    from.m_passKind = kPassOutOfLock;
    from.m_passQuadrant = q;
    return pass;
  }
  // A pass ahead of 180 or less uses the standing clips even on the move; one to the side or back
  // uses the moving ones at any distance that gets here.
  const bool moving = ph.IsMoving() && (q != 0 || dist > kMovingShort);
  t_PassingAnimInfo::DistanceType cls = t_PassingAnimInfo::DistanceNormal;
  if (dist < kShortPass) {
    cls = t_PassingAnimInfo::DistanceShort;
  } else if (dist < kBouncePassLimit) {
    // A bounce suits a ball going into or out of the key while the other man is over 120 from the
    // rim, or one thrown into quadrant 2; a receiver in a lock rules the bounce class out. Even
    // then it is drawn in only 70 of 100 cases.
    const bool bounce =
        !receiver->m_personRecord.m_locked &&
        ((t_Court::IsInKey(receiver) && t_Basket::GetPlayerDistance(passer) > kBounceFromRim) ||
         (t_Court::IsInKey(passer) && t_Basket::GetPlayerDistance(receiver) > kBounceFromRim) || q == 2);
    if (bounce && Random.Percent(70)) cls = t_PassingAnimInfo::DistanceBounce;
  }
  // The draw stands first, so it is made on each call that gets this far; moving it behind the
  // other tests would shift the random sequence.
  const bool flashy = Random.Percent(10) && (MoveCategories(passer) & kFlashyPassBit) && t_Court::IsInFrontCourt(passer) &&
                      t_Basket::GetPlayerDistance(passer) < kFlashyPasser &&
                      t_Basket::GetPlayerDistance(receiver) < kFlashyReceiver && receiver->ClearRunToBasket();
  const t_PassingAnim::Info row =
      table.GetInfo(moving ? t_PassingAnimInfo::MotionMoving : t_PassingAnimInfo::MotionStanding, cls, q, flashy);
  SequenceInfo pass = row.m_sequence;
  from.m_passKind = row.m_kind;
  from.m_passQuadrant = row.m_quadrant;
  // A side pass the row throws to the other side is played mirrored.
  if ((q == 1 || q == 3) && q != row.m_quadrant) {
    // Clip 212 is listed with quadrant 3: for q = 1 the hand is swapped and quadrant 1 recorded,
    // for q = 3 it is used as it stands. A row with quadrant 0 is swapped for both sides.
    pass.m_hand = pass.m_hand == SequenceInfo::Left ? SequenceInfo::Right : SequenceInfo::Left;
    from.m_passQuadrant = q;
  }
  if (GameState.IsState(t_GameState::Inbound, 0)) passer->m_action.LockFoot(row.m_sequence.m_hand);
  return pass;
}

// Leaves m_passTarget and the receiver's m_catchKind as they were, unlike the other two choosers.
SequenceInfo t_PassingCoach::GetJumpShotPassType(t_Player *passer, t_Player *) {
  passer->m_personRecord.m_passKind = kPassNormal;
  passer->m_personRecord.m_passQuadrant = 0;
  return SequenceInfo{kJumpShotPassClip, SequenceInfo::Right};
}

SequenceInfo t_PassingCoach::GetInboundPassType(t_Player *passer, t_Player *receiver) {
  constexpr float kOpenInbounder = 120.0f;
  PersonSkillSharedData &from = passer->m_personRecord;
  const Vec3 target = GetPassProjection(passer, receiver);
  from.m_passTarget = target;
  const float d = passer->m_playerPhysic.CalcDistance(target);
  int clip = kLongPassClip, kind = kPassLongKind;
  if (d < kShortPass) {
    clip = kInboundShortClip;
    kind = kPassShort;
  } else if (d < kLongPass) {
    // The 80 percent draw is made only when the nearest opponent is more than 120 from the
    // inbounder; otherwise the test stops before it and clip 207 is used.
    clip = passer->GetClosestPlayerDistance(passer->m_team ^ 1) > kOpenInbounder && Random.Percent(80) ? kInboundOpenClip
                                                                                                     : kInboundClip;
    kind = kPassNormal;
  }
  from.m_passKind = kind;
  from.m_passQuadrant = 0;
  return SequenceInfo{clip, SequenceInfo::Right};
}

// Finds the frame at which the pass clip takes over from the shot, so that the body is at the same
// stage of the jump in both. Before take-off the clips are lined up on their first jump frames;
// after it, the way from jump to last ball frame is scaled from one clip to the other.
t_Frame t_PassingCoach::GetJumpShotPassStartFrame(t_Player *passer, SequenceInfo pass) {
  auto half = [](int v) { return v < 0 ? t_Frame(t_SemanticsFrame(-1)) : t_Frame(t_AnimFixFrame(v << 11)); };
  const int clip = passer->m_action.m_animation;
  const int c = t_Frame(t_AnimFixFrame::CurrentFrame(passer)).Value();
  const int j = t_Frame(t_SemanticsFrame::FirstJumpFrame(passer, clip)).Value();
  const int l = t_Frame(t_SemanticsFrame::LastBallFrame(passer, clip)).Value();
  const int j2 = t_Frame(t_SemanticsFrame::FirstJumpFrame(passer, pass.m_animation)).Value();
  const int l2 = t_Frame(t_SemanticsFrame::LastBallFrame(passer, pass.m_animation)).Value();
  if (j < 0 || l < 0) return half(0);
  // With c = 4, j = 10 and j2 = 8 there are 6 to go, so the pass starts at 2; with j2 = 5 its
  // run-up is shorter than that and it starts at 0.
  if (c < j) return half(j - c < j2 ? j2 - (j - c) : 0);
  // Keeps the division below from dividing by zero.
  if (l == j) return half(j2);
  // With j = 10, l = 30, c = 20, j2 = 6 and l2 = 16 the shot is halfway, giving 6 + 10 * 10 / 20 =
  // 11.
  return half(j2 + (c - j) * (l2 - j2) / (l - j));
}

// Marks the opponents who could cut off the pass, measured at the players' present positions and
// not at the projected catch. The former list is cleared first, so no old thief keeps his flag.
// The thieves get their task only later, in fe_PassBallReleaseFrame.
int t_PassingCoach::CheckForStolenPass(t_Player *passer, t_Player *receiver) {
  constexpr float kNearerBy = 24.0f, kHumanReach = 36.0f, kComputerReach = 72.0f, kRimGuard = 96.0f;
  m_stealPossible = false;
  ClearThieves();
  const Vec3 &from = passer->m_playerPhysic.GetPosition(), &to = receiver->m_playerPhysic.GetPosition();
  const float d = t_Physic::CalcDistance(from, to);
  // The vertical plane through both: its distance from a point is that from the floor line.
  const Vec3 lane = t_Physic::UnitVector(from, to);
  const bool fastBreak = GameState.m_fastBreak != 0;
  for (t_Player *o = t_Player::FirstOfTeam(passer->m_team ^ 1); o; o = o->m_nextTeammate) {
    if (o->m_action.IsActionCritical()) continue;
    const t_Player *man = o->GetPlayerIDefend();
    // The passer's own man does not count, nor does the receiver's man when he is close to the
    // rim; on a fast break both can steal.
    if (!fastBreak && man == passer) continue;
    if (!fastBreak && man == receiver && t_Basket::GetPlayerDistance(o) < kRimGuard) continue;
    const Vec3 &at = o->m_playerPhysic.GetPosition();
    // With the receiver 200 away, an opponent at 175 from the passer stays in and one at 176 does
    // not.
    if (t_Physic::CalcDistance(from, at) >= d - kNearerBy) continue;
    if (t_Physic::PointToUnitVectorDistance(lane, from, at) > (o->IsHumanPlayer() ? kHumanReach : kComputerReach)) continue;
    m_stealPossible = true;
    o->m_state[1] = 1;
    m_thieves.push_back(o);
  }
  return m_stealPossible;
}

void t_PassingCoach::ClearThieves() {
  // The list is the record of whose flag was set, so the flags are cleared before it is emptied.
  for (t_Player *thief : m_thieves) thief->m_state[1] = 0;
  m_thieves.clear();
}

namespace {

// The signed turn from the receiver's facing to the passer, and its quadrant.
float TurnToPasser(t_Player *passer, t_Player *receiver) {
  return receiver->m_playerPhysic.GetNormalDirection(&passer->m_playerPhysic);
}

SequenceInfo::Hand CurrentHand(const t_Player *p) { return SequenceInfo::Hand(p->m_action.m_hand ? 1 : 0); }

}  // namespace

// A catch in a lock comes first, then one from the side; what is left, quadrants 0 and 2, goes by
// the kind of pass, so the passer's m_passKind has to be set by then.
SequenceInfo t_PassingCoach::GetStandCatchType(t_Player *passer, t_Player *receiver) {
  constexpr float kFarCatch = 240.0f;
  const PersonSkillSharedData &to = receiver->m_personRecord;
  if (to.m_catchKind == 1) {
    const int base = receiver->m_currentSkill && receiver->m_currentSkill->m_player->m_lockedCollision
                         ? receiver->m_currentSkill->m_player->m_lockedCollision->m_lockType
                         : 0;
    if (base == 32) return SequenceInfo{118, SequenceInfo::Right};
    if (base == 64) return SequenceInfo{118, SequenceInfo::Left};
    return SequenceInfo{138, SequenceInfo::Right};
  }
  const int q = t_Physic::GetQuadrant(TurnToPasser(passer, receiver));
  if (q == 1) return SequenceInfo{228, SequenceInfo::Left};
  if (q == 3) return SequenceInfo{228, SequenceInfo::Right};
  const SequenceInfo::Hand hand = CurrentHand(receiver);
  const int kind = passer->m_personRecord.m_passKind;
  if (kind == kPassLongKind) {
    static const int kLong[4] = {97, 99, 222, 221};
    return SequenceInfo{kLong[Random.Get(4)], hand};
  }
  if (kind == kPassShort) return SequenceInfo{227, hand};
  if (kind == 1) {
    static const int kBounce[3] = {227, 225, 226};
    return SequenceInfo{kBounce[Random.Get(3)], hand};
  }
  if (t_Physic::GetPlayerDistance(passer, receiver) < kFarCatch) return SequenceInfo{227, hand};
  if (Random.Percent(30) && GameState.IsState(t_GameState::InPlay, 0)) {
    static const int kHigh[3] = {221, 222, 97};
    return SequenceInfo{kHigh[Random.Get(3)], hand};
  }
  static const int kAny[9] = {223, 224, 225, 226, 98, 99, 227, 227, 227};
  return SequenceInfo{kAny[Random.Get(9)], hand};
}

SequenceInfo t_PassingCoach::GetWalkCatchType(t_Player *passer, t_Player *receiver) {
  const float a = TurnToPasser(passer, receiver);
  const int q = t_Physic::GetQuadrant(a);
  if (q == 0) {
    static const int kAhead[9] = {238, 232, 233, 236, 237, 234, 235, 238, 238};
    return SequenceInfo{kAhead[Random.Get(9)], a > 0.0f ? SequenceInfo::Left : SequenceInfo::Right};
  }
  return SequenceInfo{240, q == 1 ? SequenceInfo::Left : SequenceInfo::Right};
}

SequenceInfo t_PassingCoach::GetRunCatchType(t_Player *passer, t_Player *receiver) {
  const float a = TurnToPasser(passer, receiver);
  const int q = t_Physic::GetQuadrant(a);
  if (q == 0) return SequenceInfo{40, CurrentHand(receiver)};
  if (q == 1 || q == 3) {
    // The two side clips take opposite hands: from quadrant 1, clip 52 is played left and clip 45
    // right.
    if (Random.Get(2) == 0) return SequenceInfo{52, q == 1 ? SequenceInfo::Left : SequenceInfo::Right};
    return SequenceInfo{45, q == 3 ? SequenceInfo::Left : SequenceInfo::Right};
  }
  return SequenceInfo{passer->m_personRecord.m_passKind == kPassLongKind ? 50 : 51,
                      a > 0.0f ? SequenceInfo::Right : SequenceInfo::Left};
}

// Notes the passer's pad as the one the receiver prefers, which GetPlayerController then favours
// among the free pads of the team. Nothing happens if the receiver already has a controller or the
// passer's skill names a different receiver.
void t_PassingCoach::SetPreferredReceiverController() {
  if (!m_passer || !m_receiver || !m_passer->m_ballSkill) return;
  if (m_passer->m_ballSkill->m_passReceiver != m_receiver) return;
  if (m_receiver->HasController() || !m_passer->HasController()) return;
  m_receiver->SetPreferredController(m_passer->m_pad);
}

// Lets the ball go, clears its own frame event so that this happens once, sets the end event that
// fits the pass, and gives the thieves their stealing task.
void fe_PassBallReleaseFrame(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  if (record.m_ball && player->m_ballSkill) player->m_ballSkill->PassBallRelease(record.m_ball);
  player->m_action.SetPlayerAdjustedFrameRate(1.0f);
  player->m_events.m_frameEvent = nullptr;
  using End = void (*)(t_Player *);
  // Kind 4, set by GetPassType for a locked passer, ends through the lock's own handler; other
  // kinds end in a stand.
  player->m_events.m_endEvent = record.m_passKind == kPassOutOfLock ? End(fe_LockTransitionEndFrame) : End(fe_PassBallEndFrame);
  t_PassingCoach &coach = PassingCoach;
  if (!coach.m_stealPossible) return;
  if (coach.m_thieves.empty()) {
    coach.m_stealPossible = false;
    return;
  }
  for (t_Player *thief : coach.m_thieves) thief->m_tasks.SetAllSequence(TaskStealPassBall);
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

// ---- The pass clip tables ----

namespace {

using R = PassingAnimRow;
// Builds a row array and a group whose count follows from its size. Rows are drawn with equal
// chance, so a repeated row weighs more: M0Short lists clip 43 twice and 41 once, giving 43 two
// times in three. A group needs at least one row.
#define PASS_GROUP(name, ...)                  \
  const R name##Rows[] = {__VA_ARGS__};        \
  const PassingAnimGroup name{int32_t(sizeof(name##Rows) / sizeof(R)), name##Rows};
// {clip, kind, hand, bounce row, quadrant}
PASS_GROUP(S0Short, {205, 2, 0, 0, 0}, {206, 0, 0, 0, 0})
PASS_GROUP(S0Bounce, {202, 1, 0, 1, 0}, {203, 1, 0, 1, 0})
PASS_GROUP(S0Normal, {210, 2, 0, 0, 0}, {205, 2, 0, 0, 0})
PASS_GROUP(S0FShort, {206, 0, 0, 0, 0})
PASS_GROUP(S0FBounce, {202, 1, 0, 1, 0})
PASS_GROUP(S0FNormal, {211, 2, 0, 0, 0}, {205, 2, 0, 0, 0})
PASS_GROUP(S1Short, {212, 0, 0, 0, 3}, {205, 2, 0, 0, 0})
PASS_GROUP(S1ShortG, {212, 0, 0, 0, 3}, {213, 2, 0, 0, 3})
PASS_GROUP(S1Bounce, {204, 1, 0, 1, 3})
PASS_GROUP(S1Normal, {213, 2, 0, 0, 3})
PASS_GROUP(S1FShort, {209, 0, 0, 0, 1}, {212, 0, 0, 0, 3})
PASS_GROUP(S1FNormal, {209, 2, 0, 0, 1}, {208, 2, 0, 0, 1})
PASS_GROUP(S2Short, {201, 1, 0, 0, 2})
PASS_GROUP(S2Bounce, {201, 1, 0, 1, 2})
PASS_GROUP(S2Normal, {207, 2, 0, 0, 0}, {213, 2, 0, 0, 3}, {211, 2, 0, 0, 0})
PASS_GROUP(S2FShort, {201, 0, 0, 0, 2})
PASS_GROUP(S2FBounce, {201, 0, 0, 1, 2})
PASS_GROUP(S2FNormal, {201, 0, 0, 0, 2}, {213, 2, 0, 0, 3}, {211, 2, 0, 0, 0})
PASS_GROUP(S2FShortG, {201, 1, 0, 0, 2})
PASS_GROUP(S2FBounceG, {201, 1, 0, 1, 2})
PASS_GROUP(M0Short, {43, 0, 0, 0, 0}, {43, 0, 0, 0, 0}, {41, 2, 0, 0, 0})
PASS_GROUP(M0Bounce, {36, 1, 0, 1, 0}, {37, 1, 0, 1, 0})
PASS_GROUP(M0Normal, {41, 2, 0, 0, 0}, {48, 2, 0, 0, 0})
PASS_GROUP(M0FShort, {43, 0, 0, 0, 0})
PASS_GROUP(M0FBounce, {36, 1, 0, 1, 0})
PASS_GROUP(M0FNormal, {49, 2, 0, 0, 0})
PASS_GROUP(M0FNormalG, {49, 2, 0, 0, 0}, {48, 2, 0, 0, 0})
PASS_GROUP(M1Short, {54, 2, 0, 0, 3}, {54, 2, 0, 0, 3}, {53, 0, 0, 0, 3})
PASS_GROUP(M1ShortG, {53, 0, 0, 0, 3}, {54, 2, 0, 0, 3})
PASS_GROUP(M1Bounce, {38, 1, 0, 1, 3})
PASS_GROUP(M1BounceG, {37, 1, 0, 1, 3})
PASS_GROUP(M1Normal, {54, 2, 0, 0, 3}, {47, 2, 0, 0, 1})
PASS_GROUP(M1FShort, {53, 0, 0, 0, 3}, {34, 0, 0, 0, 1})
PASS_GROUP(M1FNormal, {47, 2, 0, 0, 1}, {46, 2, 0, 0, 1}, {189, 2, 0, 0, 1})
PASS_GROUP(M2Short, {39, 0, 0, 0, 2})
PASS_GROUP(M2Bounce, {35, 1, 0, 1, 2}, {39, 1, 0, 1, 2})
PASS_GROUP(M2Normal, {207, 2, 0, 0, 0}, {205, 2, 0, 0, 0}, {213, 2, 0, 0, 3})
PASS_GROUP(M2FShort, {35, 1, 0, 0, 2})
PASS_GROUP(M2FBounceG, {35, 1, 0, 1, 2})
PASS_GROUP(M2FNormal, {211, 2, 0, 0, 0}, {213, 2, 0, 0, 3})
PASS_GROUP(LongPass, {200, 3, 0, 0, 0})
#undef PASS_GROUP

// [motion][quadrant class][flashy][short, bounce, normal]
const PassingAnimGroup *const kBigGroups[2][3][2][3] = {
    {{{&S0Short, &S0Bounce, &S0Normal}, {&S0FShort, &S0FBounce, &S0FNormal}},
     {{&S1Short, &S1Bounce, &S1Normal}, {&S1FShort, &S1Bounce, &S1FNormal}},
     {{&S2Short, &S2Bounce, &S2Normal}, {&S2FShort, &S2FBounce, &S2FNormal}}},
    {{{&M0Short, &M0Bounce, &M0Normal}, {&M0FShort, &M0FBounce, &M0FNormal}},
     {{&M1Short, &M1Bounce, &M1Normal}, {&M1FShort, &M1Bounce, &M1FNormal}},
     {{&M2Short, &M2Bounce, &M2Normal}, {&M2FShort, &M2Bounce, &M2FNormal}}},
};
// Differs from kBigGroups only in the cells whose group name ends in G.
const PassingAnimGroup *const kGuardGroups[2][3][2][3] = {
    {{{&S0Short, &S0Bounce, &S0Normal}, {&S0FShort, &S0FBounce, &S0FNormal}},
     {{&S1ShortG, &S1Bounce, &S1Normal}, {&S1FShort, &S1Bounce, &S1FNormal}},
     {{&S2Short, &S2Bounce, &S2Normal}, {&S2FShortG, &S2FBounceG, &S2FNormal}}},
    {{{&M0Short, &M0Bounce, &M0Normal}, {&M0FShort, &M0FBounce, &M0FNormalG}},
     {{&M1ShortG, &M1BounceG, &M1Normal}, {&M1FShort, &M1Bounce, &M1FNormal}},
     {{&M2Short, &M2Bounce, &M2Normal}, {&M2FShort, &M2FBounceG, &M2FNormal}}},
};

}  // namespace

t_PassingAnim PassingAnimPF(kBigGroups, &LongPass);
t_PassingAnim PassingAnimPG(kGuardGroups, &LongPass);

// Copies pointers and not rows, so the groups have to outlive the table; those passed above are
// static.
t_PassingAnim::t_PassingAnim(const PassingAnimGroup *const (&groups)[2][3][2][3], const PassingAnimGroup *longPass)
    : m_long(longPass) {
  for (int m = 0; m < 2; ++m)
    for (int q = 0; q < 3; ++q)
      for (int f = 0; f < 2; ++f)
        for (int d = 0; d < 3; ++d) m_groups[m][q][f][d] = groups[m][q][f][d];
}

// Both sides share class 1, so q = 3 reads the same rows as q = 1 and the caller mirrors the clip
// where needed. For a long pass motion, quadrant and flashy are ignored. The drawn group and row
// are kept for GetCurrentInfo until the next call.
t_PassingAnim::Info t_PassingAnim::GetInfo(t_PassingAnimInfo::MotionType motion, t_PassingAnimInfo::DistanceType distance,
                                           QuadrantType q, bool flashy) {
  if (distance == t_PassingAnimInfo::DistanceLong) {
    m_group = m_long;
  } else {
    const int qclass = q == 3 ? 1 : std::clamp(q, 0, 2);
    m_group = m_groups[motion ? 1 : 0][qclass][flashy ? 1 : 0][std::clamp(int(distance), 0, 2)];
  }
  m_index = int(Random.Get(unsigned(m_group->m_count)));
  return GetCurrentInfo();
}

// Needs an earlier GetInfo, because the constructor picks no group.
t_PassingAnim::Info t_PassingAnim::GetCurrentInfo() const {
  const PassingAnimRow &row = m_group->m_rows[m_index];
  return Info{SequenceInfo{row.m_anim, SequenceInfo::Hand(row.m_hand)}, row.m_kind, row.m_quadrant};
}
