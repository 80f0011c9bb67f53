// The clips of a locked post-up: the attacker's ball request and the paired lock clips (the
// transitions into the lock, the base locks and the end variants between them).
#include "game/ai/action.h"

#include "game/ai/lockcollision.h"
#include "game/ai/player.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/Kinematics.h"

namespace {

// One lock type's clips for the attacker's four situations: with the ball dribbling in, with the
// ball dribbling, holding it, without it.
enum Mirror : uint8_t { None = 0, Both = 1, DefenderOnly = 2, OffenseOnly = 3 };
struct LockPair {
  int16_t offense, defense;
  Mirror mirror;
};
struct LockRow {
  int type;
  LockPair pairs[4];
};

constexpr LockRow kLocks[] = {
    {1, {{120, 304, None}, {120, 304, None}, {111, 317, OffenseOnly}, {318, 317, None}}},
    {2, {{120, 304, None}, {120, 304, None}, {111, 317, OffenseOnly}, {318, 317, None}}},
    {4, {{120, 304, DefenderOnly}, {120, 304, DefenderOnly}, {111, 317, Both}, {318, 317, DefenderOnly}}},
    {8, {{120, 304, None}, {120, 304, None}, {111, 317, OffenseOnly}, {318, 317, None}}},
    {16, {{139, 316, None}, {119, 303, None}, {140, 319, None}, {315, 314, None}}},
    {32, {{121, 305, None}, {122, 306, None}, {123, 309, None}, {321, 320, None}}},
    {64, {{121, 305, Both}, {122, 306, Both}, {123, 309, Both}, {321, 320, Both}}},
    {256, {{139, 307, None}, {139, 307, None}, {123, 310, None}, {311, 310, None}}},
    {512, {{139, 308, None}, {139, 308, None}, {140, 312, None}, {313, 312, None}}},
    {1024, {{139, 307, Both}, {139, 307, Both}, {123, 310, Both}, {311, 310, Both}}},
    {2048, {{139, 308, Both}, {139, 308, Both}, {140, 312, Both}, {313, 312, Both}}},
};

// Transitions into the lock and end variants between base locks.
constexpr int kLockMoves = 0xf0f;

bool PassingOutOfLock(const t_Player *p) {
  const LockedCollision *lock = p->m_playerRecord.m_lockedCollision;
  return lock && lock->m_phase == LockedCollision::PhasePassingOut;
}

}  // namespace

SequenceInfo t_Action::GetLockCollisionAnim(int lockType, bool offense, bool holdsBall, bool dribbling,
                                            bool dribblingIn) {
  m_hand = SequenceInfo::Right;
  for (const LockRow &row : kLocks) {
    if (row.type != lockType) continue;
    const int column = !holdsBall ? 3 : !dribbling ? 2 : dribblingIn ? 0 : 1;
    const LockPair &pair = row.pairs[column];
    m_animation = offense ? pair.offense : pair.defense;
    const bool left = pair.mirror == Both || (pair.mirror == DefenderOnly && !offense) ||
                      (pair.mirror == OffenseOnly && offense);
    m_hand = left ? SequenceInfo::Left : SequenceInfo::Right;
    break;
  }
  return SequenceInfo{m_animation, m_hand};
}

void t_Action::PlayLockClip(int clip, int hand, short flags, bool segue) {
  m_animation = clip;
  m_hand = hand ? SequenceInfo::Left : SequenceInfo::Right;
  m_xzTranslation = 1;
  if (HumanModel *model = m_owner->m_model) {
    model->GetKinematics()->SetTimeScale(1.0f);
    SequenceInfo request{clip, m_hand};
    model->PlayAnimation(request, segue ? 9 : 0, flags, segue);
    // The lock's clips are authored for the pair: body size and fatigue do not change their pace.
    model->m_frameRateScale = model->m_skeletonRateScale > 0.0f ? 1.0f / model->m_skeletonRateScale : 1.0f;
  }
  Physic().ForceHand(m_hand);
}

int t_Action::SetActionPostupBallRequest(int lockType, bool offense, bool segue) {
  if (IsActionCritical()) return 0;
  ClearAction();
  int clip = m_animation, hand = 0;
  switch (lockType) {
    case 32: clip = offense ? 300 : 299; break;
    case 16: clip = offense ? 302 : 301; break;
    case 64: clip = offense ? 300 : 299; hand = 1; break;
    default: break;
  }
  PlayLockClip(clip, hand, 0, segue);
  m_type = ActionLockCollision;
  m_flags = uint64_t(1) << 25 | uint64_t(1) << 27;
  return 1;
}

int t_Action::SetActionLockCollision(int lockType, bool offense, bool holdsBall, bool dribbling, bool dribblingIn,
                                     bool segue) {
  if (IsActionCritical() && !PassingOutOfLock(m_owner)) return 0;
  ClearAction();
  const SequenceInfo clip = GetLockCollisionAnim(lockType, offense, holdsBall, dribbling, dribblingIn);
  if (lockType & kLockMoves) {
    m_owner->m_events.m_eventAnimation = clip.m_animation;
    m_owner->m_events.m_endEvent = fe_LockTransitionEndFrame;
  }
  // The attacker's way into the lock keeps the clip's own heading.
  const short flags = offense && (lockType & 15) ? 0 : AnimAction::FlagLockOrientation;
  PlayLockClip(clip.m_animation, clip.m_hand, flags, segue);
  SetActionFlag(ActionLockCollision);
  return 1;
}
