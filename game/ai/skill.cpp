/*
 * Holds the state and contact rules that persons and players share: dribble, ball possession,
 * collisions, fouls, catches, rebounds and post-ups. A person's skills work on one shared record,
 * so a change made through one is seen by the others. Contacts run in phases: accounting phase 0
 * clears the flags, CollisionResponse pushes bodies apart and sets them, phase 2 counts the ticks.
 * Between players of opposite sides HardCollision is tried first; it may knock a player down, free
 * the ball and pass the contact to AssessFoul, and SimpleCollision handles what it declines.
 */
#include "game/ai/skill.h"

#include <algorithm>
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/fouls.h"
#include "game/ai/frame.h"
#include "game/ai/personai.h"
#include "game/ai/rules.h"
#include "game/sound/SoundFX.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"
#include "game/ai/court.h"
#include "game/ai/inbound.h"
#include "game/ai/lockcollision.h"
#include "game/ai/gamestate.h"
#include "game/ai/head.h"
#include "game/ai/person.h"
#include "game/ai/player.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/rebound.h"
#include "game/ai/playerevent.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kStill = 0.000001f;  // inches: a step below this is standing still

bool InState(t_GameState::State s) { return GameState.IsState(s, 0); }

// x/z only.
float DistanceXZ(const Vec3 &a, const Vec3 &b) { return t_Physic::CalcDistance(a, b); }

// A moved person's physic follows his contact shape's new centre.
void PlaceCentre(Person *p, const Vec3 &centre) {
  // The contact centre lies at an offset from the person's position, so the offset is taken off
  // again. Height is left alone, and the model and motion are refreshed to match the new place.
  PersonPhysic *physic = p->m_physic;
  const Vec3 &offset = p->m_skill->m_person->m_contactOffset;
  physic->m_position.x = centre.x - offset.x;
  physic->m_position.z = centre.z - offset.z;
  physic->SetModelPosition();
  physic->UpdateMotion();
}

bool Standing(const Person *p) { return std::fabs(p->m_physic->m_step) < kStill; }

}  // namespace

// The first skill built on a shared record claims it; later ones find an owner and leave it as it
// is.
PersonSkill::PersonSkill(PersonSkillSharedData &shared, Person *self, PersonPhysic *physic)
    : m_self(self), m_person(&shared) {
  if (!shared.m_owner) {
    shared.m_owner = self;
    shared.m_physic = physic;
  }
}

// The shared record owns the lock, so it outlives a single skill and is freed here once.
PlayerSkillSharedData::~PlayerSkillSharedData() { delete m_lockedCollision; }

// The lock is allocated by the first player skill alone, under the same claim rule as the person's
// record. Allocating it in each skill would leak the earlier one.
PlayerSkill::PlayerSkill(t_Player *owner)
    : PersonSkill(owner->m_personRecord, owner, &owner->m_playerPhysic), m_owner(owner), m_player(&owner->m_playerRecord) {
  if (!m_player->m_owner) {
    m_player->m_owner = owner;
    m_player->m_physic = &owner->m_playerPhysic;
    m_player->m_lockedCollision = new LockedCollision(owner);
  }
}

// A request to dribble is granted only while m_mayDribble is set; the stored flag is the granted
// state, not the request.
void PersonSkill::ChangeDribbleState(bool on) {
  const bool dribble = on && m_person->m_mayDribble;
  if (m_self && m_self->m_physic) m_self->m_physic->SetDribbleTarget(dribble);
  m_person->m_dribbling = dribble;
}

// Gives the physic the opposite of the wanted state before the target is set, so the two differ
// and a change takes place even when the flag already had the wanted value.
void PersonSkill::ForceDribbleState(bool on) {
  const bool dribble = on && m_person->m_mayDribble;
  if (m_self && m_self->m_physic) m_self->m_physic->SetDribble(!dribble);
  ChangeDribbleState(on);
}

void PersonSkill::Init() {
  PersonSkillSharedData &r = *m_person;
  r.m_ball = nullptr;
  r.m_hand = 1;
  r.m_mayDribble = r.m_dribbling = 0;
  r.m_pickupRow = nullptr;
  r.m_pickupAnim = r.m_interceptTicks = r.m_pickupAdjust = r.m_pickupTurbo = r.m_pickupHand = 0;
  r.m_pickupBall = r.m_pickupRootTrans = r.m_pickupBallTrans = Vec3();
  r.m_passKind = r.m_passQuadrant = 0;
  r.m_passTarget = Vec3();
  r.m_catchKind = r.m_catchAnim = 0;
  r.m_catchSequence = SequenceInfo{0, SequenceInfo::Right};
  r.m_tipOffIdle = 0;
  r.m_collisionTicks = 0;
  r.m_contact = r.m_locked = 0;
  r.m_tipOffWait.Clear();
  r.m_catchStartTimer.Clear();
  r.m_catchTimeout.Clear();
  r.m_dampingTimer.Clear();
  // Goes through the setter rather than writing the field, so that collision detection is switched
  // off for this person too.
  SetCollisionMode(CollisionOff);
}

void PlayerSkill::Init() {
  PersonSkill::Init();
  PlayerSkillSharedData &r = *m_player;
  m_jumpShot = 0;
  m_handlerWord[0] = m_handlerWord[1] = 0;
  r.m_ballPathTimer[0].Clear();
  r.m_ballPathTimer[1].Clear();
  r.m_bufferTimer.Clear();
  r.m_bufferCode = 0;
  r.m_inboundJump = r.m_inPlay = 0;
  r.m_playStep = r.m_playSubStep = r.m_playValue = 0;
  r.m_reboundAnim = r.m_reboundRow = 0;
  r.m_zoneAlternative = r.m_tipOffJumper = 0;
  r.m_contactsLast = r.m_contactsThis = 0;
  r.m_meterState = 0;
  if (r.m_lockedCollision) r.m_lockedCollision->Init();
  // CalculateFieldGoal forces a miss on the results 1 and 5, so 6 starts a player with neither.
  r.m_meterResult = 6;
  m_passReceiver = nullptr;
}

void PlayerSkill::UpdateTimers() {
  PersonSkill::UpdateTimers();
  m_player->m_ballPathTimer[0].Decrement();
  m_player->m_ballPathTimer[1].Decrement();
  m_player->m_bufferTimer.Decrement();
}

// The action gets the granted state, since ChangeDribbleState may have turned the request down.
void PlayerSkill::SetDribbleState(bool on) {
  ChangeDribbleState(on);
  m_owner->m_action.SetDribbleState(m_person->m_dribbling != 0);
}

// Catching an inbound pass puts the game in play first, so the state test that follows sees it and
// starts the three clocks on the same call.
void PlayerSkill::GiveBallToPlayer(t_Ball *ball) {
  if (ball->m_ai.m_holdMode == t_BallAI::HoldInboundPass) GameState.InitInPlay();
  if (InState(t_GameState::InPlay)) {
    GameState.m_gameClock.Start();
    GameState.m_upCourtClock.Start();
    GameState.m_shotClock.Start();
  }
  // During these actions the ball is not attached to the player, although the clocks have started;
  // his still-ticks are reset in either case.
  const t_Action &a = m_owner->m_action;
  if (!a.IsAction(t_Action::ActionShot) && !a.IsAction(t_Action::ActionLayup) && !a.IsAction(t_Action::ActionFall) &&
      !a.IsAction(t_Action::ActionPush) && !a.IsAction(t_Action::ActionBlockShot))
    AttachBall(ball);
  if (m_owner->m_ballSkill) m_owner->m_ballSkill->m_stillTicks = 0;
}

void PlayerSkill::AttachBall(t_Ball *ball) {
  ball->AttachBall(m_owner);
  m_person->m_ball = ball;
  // Permission to dribble is given but the dribble starts off. It stays available until Update
  // finds him without a ball.
  m_person->m_mayDribble = 1;
  ForceDribbleState(false);
}

// Repeating the code already buffered does not restart its timer, so holding a button cannot
// stretch the window. Code 0 empties the buffer.
void PlayerSkill::SetControlBuffer(int code, int ticks) {
  PlayerSkillSharedData &r = *m_player;
  if (code == 0) {
    r.m_bufferCode = 0;
    r.m_bufferTimer.Clear();
  } else if (code != r.m_bufferCode) {
    r.m_bufferCode = code;
    r.m_bufferTimer.Set(ticks, false);
  }
}

// A match uses the buffer up, even when its time has run out and the answer is false. A different
// code leaves it untouched.
bool PlayerSkill::CheckControlBuffer(int code) {
  PlayerSkillSharedData &r = *m_player;
  if (r.m_bufferCode != code) return false;
  const bool live = !r.m_bufferTimer.IsExpired() && r.m_bufferTimer.GetCount() > 0;
  r.m_bufferCode = 0;
  r.m_bufferTimer.Clear();
  return live;
}

// Collision detection is told of a change only when the mode enters or leaves CollisionOff. A
// request may be refused below, so callers can't assume the mode was taken.
void PersonSkill::SetCollisionMode(int mode) {
  const int old = m_person->m_collisionMode;
  if (old == mode) return;
  // The inbounder holds his ground for the whole throw-in.
  if (old == CollisionAnchored && InState(t_GameState::Inbound) && InboundManager.m_inbounder &&
      InboundManager.m_inbounder == m_self)
    return;
  if (mode == CollisionOff)
    g_collisionDetection.ChangeActivation(m_self, false);
  else if (old == CollisionOff)
    g_collisionDetection.ChangeActivation(m_self, true);
  m_person->m_collisionMode = mode;
}

// A contact in quadrant 0 outside a lock arms the timer for 2 ticks. Phase 0 of the accounting
// counts it down, so damping lasts a little beyond the contact itself.
bool PersonSkill::IsDampingCollision() {
  PersonSkillSharedData &r = *m_person;
  if (!r.m_locked && r.m_contact && r.m_collisionQuadrant == 0) {
    r.m_dampingTimer.Set(2, false);
    return true;
  }
  return r.m_dampingTimer.GetCount() > 0;
}

Vec3 PersonSkill::GetWorldPosition(const Vec3 &offset) const {
  const Vec3 &at = m_self->m_physic->m_position;
  return Vec3(at.x + offset.x, at.y + offset.y, at.z + offset.z);
}

// Phase 0 opens a tick and phase 2 closes it. m_collisionTicks is thus a run of consecutive ticks
// with contact, and one tick without contact sets it back to 0.
int PersonSkill::CollisionAccounting(int phase) {
  PersonSkillSharedData &r = *m_person;
  switch (phase) {
    case 0:
      r.m_contact = 0;
      r.m_collisionQuadrant = -1;
      r.m_dampingTimer.Decrement();
      break;
    case 1:
      return 1;
    case 2:
      r.m_collisionTicks = r.m_contact ? r.m_collisionTicks + 1 : 0;
      r.m_singleCircle = 0;
      break;
  }
  return 0;
}

int PlayerSkill::CollisionAccounting(int phase) {
  const int result = PersonSkill::CollisionAccounting(phase);
  if (phase == 0) {
    // Last tick's contacts are saved before the new set is emptied; HardCollision uses them to
    // tell a fresh contact on a shooter from a lasting one.
    m_player->m_contactsLast = m_player->m_contactsThis;
    m_player->m_contactsThis = 0;
    const t_Action &a = m_owner->m_action;
    // Ends the fallen mode once the player is neither falling nor getting up; without this he
    // would stay out of hard collisions.
    if (m_person->m_collisionMode == CollisionFallen && !a.IsActionFalling() && !a.IsAction(t_Action::ActionGetUp))
      SetCollisionMode(CollisionNormal);
    CheckBounds();
  }
  if (m_player->m_lockedCollision) m_player->m_lockedCollision->CollisionAccounting(phase);
  return result;
}

void PersonSkill::CollisionResponse(Person *other, float separation) {
  const Vec3 a = GetWorldPosition(m_person->m_contactOffset);
  const Vec3 b = other->m_skill->GetWorldPosition(other->m_skill->m_person->m_contactOffset);
  SimpleCollision(other, DistanceXZ(a, b), separation);
  m_person->m_contact = 1;
  other->m_skill->m_person->m_contact = 1;
}

// Teammates and persons who are not players get the simple push. Opponents try the hard collision
// first, unless one of them is locked or fallen.
void PlayerSkill::CollisionResponse(Person *other, float separation) {
  PersonSkill *otherSkill = other->m_skill;
  const Vec3 a = GetWorldPosition(m_person->m_contactOffset);
  const Vec3 b = otherSkill->GetWorldPosition(otherSkill->m_person->m_contactOffset);
  const float distance = DistanceXZ(a, b);
  if (other->m_type != Person::PersonPlayer) {
    SimpleCollision(other, distance, separation);
  } else {
    t_Player *o = static_cast<t_Player *>(other);
    bool mark = true;
    if (o->m_team == m_owner->m_team) {
      SimpleCollision(other, distance, separation);
    } else if (m_person->m_locked) {
      if (otherSkill->m_person->m_locked)
        mark = false;  // the two bodies of a lock are held by the lock itself
      else
        SimpleCollision(other, distance, separation);
    } else {
      const bool fallen = m_person->m_collisionMode == CollisionFallen ||
                          otherSkill->m_person->m_collisionMode == CollisionFallen;
      if (!otherSkill->m_person->m_locked && !fallen && HardCollision(o, distance, separation)) {
        // HardCollision doesn't set the quadrants, whereas SimpleCollision does so itself, so they
        // are filled in here for this path.
        m_person->m_collisionQuadrant = m_self->m_physic->GetNormalQuadrant(other->m_physic);
        otherSkill->m_person->m_collisionQuadrant = other->m_physic->GetNormalQuadrant(m_self->m_physic);
      } else {
        SimpleCollision(other, distance, separation);
      }
    }
    if (mark) {
      // One bit per player index, set on both sides. Two bodies held by the same sort of lock skip
      // this, so their contact is not recorded as a fresh one.
      m_player->m_contactsThis |= 1u << (o->m_index & 31);
      o->m_currentSkill->m_player->m_contactsThis |= 1u << (m_owner->m_index & 31);
    }
  }
  m_person->m_contact = 1;
  otherSkill->m_person->m_contact = 1;
}

// Decides who gives way and moves the contact centres just past the separation. Returns 0 when
// neither moves.
int PersonSkill::SimpleCollision(Person *other, float distance, float separation) {
  PersonSkill *otherSkill = other->m_skill;
  PersonPhysic *mine = m_self->m_physic, *theirs = other->m_physic;
  m_person->m_collisionQuadrant = mine->GetNormalQuadrant(theirs);
  otherSkill->m_person->m_collisionQuadrant = theirs->GetNormalQuadrant(mine);

  // Who gives way, by the two effective modes (rows this person, columns the other).
  enum Move { None, Me, Other, Both };
  static constexpr Move kTable[4][4] = {
      {None, None, None, None},
      {None, None, Me, Me},  // Normal against Normal is decided below
      {None, Other, Both, Other},
      {None, Other, Me, Both},
  };
  const int m = EffectiveCollisionMode(), o = otherSkill->EffectiveCollisionMode();
  Move move = (m >= 0 && m < 4 && o >= 0 && o < 4) ? kTable[m][o] : None;
  if (m == CollisionNormal && o == CollisionNormal) {
    // Between two normal bodies a standing one holds its place and makes the walker move... a pair
    // alike in this is settled by who has the other behind him, else shared.
    const bool meStill = Standing(m_self), otherStill = Standing(other);
    if (meStill && otherStill)
      move = Both;
    else if (meStill)
      move = Other;
    else if (otherStill)
      move = Me;
    else if (m_person->m_collisionQuadrant == 2)
      move = Other;  // the other stands behind him
    else if (otherSkill->m_person->m_collisionQuadrant == 2)
      move = Me;
    else
      move = Both;
  }
  if (move == None) return 0;

  // Both centres are copied before a body is moved, so the second placement still measures from
  // the first body's old place.
  const Vec3 a = GetWorldPosition(m_person->m_contactOffset);
  const Vec3 b = otherSkill->GetWorldPosition(otherSkill->m_person->m_contactOffset);
  const float overlap = separation - distance;
  const Vec3 u = t_Physic::UnitVector(a, b);
  switch (move) {
    case Other:
      PlaceCentre(other, a + u * (distance + overlap + 0.1f));
      break;
    case Me:
      PlaceCentre(m_self, b - u * (distance + overlap + 0.1f));
      break;
    default: {
      // Both are placed from the other's old centre. With a separation of 30 and a distance of 20,
      // d is 25.1: centres at 0 and 20 go to -5.1 and 25.1, a gap of 30.2. The extra 0.1 keeps
      // them from touching again at once.
      const float d = distance + overlap * 0.5f + 0.1f;
      PlaceCentre(m_self, b - u * d);
      PlaceCentre(other, a + u * d);
      break;
    }
  }
  return 1;
}

// Clamps to 614 by 366 in from the court's centre and keeps the sign of the side. The model and
// motion are refreshed only when something moved.
int PlayerSkill::CheckBounds() {
  constexpr float kHalfLength = 614.0f, kHalfWidth = 366.0f;
  Vec3 &at = m_owner->m_playerPhysic.m_position;
  bool moved = false;
  if (std::fabs(at.x) > kHalfLength) {
    at.x = std::copysign(kHalfLength, at.x);
    moved = true;
  }
  if (std::fabs(at.z) > kHalfWidth) {
    at.z = std::copysign(kHalfWidth, at.z);
    moved = true;
  }
  if (!moved) return 0;
  m_owner->m_playerPhysic.SetModelPosition();
  m_owner->m_playerPhysic.UpdateMotion();
  return 1;
}

// Withdraws the dribble from a player without the ball, then decides for this tick whether his
// lock may be used.
void PlayerSkill::Update() {
  constexpr int kTimedLockTicks = 226;
  if (!m_person->m_ball) {
    m_person->m_mayDribble = 0;
    SetDribbleState(false);
  }
  const bool inPlay = InState(t_GameState::InPlay);
  if (LockedCollision *lock = m_player->m_lockedCollision; lock && (inPlay || InState(t_GameState::Inbound))) {
    const int hold = t_Ball::g_gameBall.m_ai.m_holdMode;
    // A lock is disabled in the back court, while the ball is loose or a shot has missed in play,
    // and after 226 straight ticks of contact in a timed lock.
    bool enabled = true;
    if (t_Court::IsInBackCourt(m_owner)) enabled = false;
    if (inPlay && (hold == t_BallAI::HoldLoose || hold == t_BallAI::HoldMissedShot)) enabled = false;
    if (m_person->m_locked && lock->IsLockTimed() && m_person->m_collisionTicks >= kTimedLockTicks) enabled = false;
    lock->m_enabled = enabled;
  }
  if (m_owner->m_team == GameState.m_offenseTeam) m_owner->m_playerPhysic.m_movementMode = 0;
  HeadAI::Update(m_owner);
}

bool PlayerSkill::IsCollisionFelt(t_Player *other) const { return m_owner->IsHumanPlayer() || other->IsHumanPlayer(); }


// ---- Hard collisions and the foul assessment -------------------------------------------------

namespace {

// The heading a player's body leads with: where he moves while strafing or back-pedalling, else
// his facing.
float LeadHeading(const t_Player *p) {
  const t_PlayerPhysic &ph = p->m_playerPhysic;
  return ph.IsMoving() && ph.m_movingLock ? ph.m_movingDirection : ph.m_facing;
}

// Weight counts up to 300, so heavier players hit no harder; a player without a record has mass 0.
float Mass(const t_Player *p) {
  const float weight = p->m_record ? float(p->m_record->m_weight) : 0.0f;
  return std::fmin(weight, 300.0f) / 32.174f;
}

// Whether M ran straight at O: by his motion this tick when he moved an inch or more, else by
// the given contact angle.
bool RanStraightAt(const t_Player *m, const t_Player *o, float contactAngle) {
  const t_PlayerPhysic &ph = m->m_playerPhysic;
  float a = contactAngle;
  if (ph.m_step >= 1.0f)
    a = t_Physic::GetNormalDirection(t_Physic::CalcDirection(ph.m_motionDelta),
                                     t_Physic::CalcDirection(ph.m_position, o->m_playerPhysic.m_position));
  return std::fabs(a) < 30.0f;
}

// The quadrant, relative to p's facing, of the direction away from `from`.
int AwayQuadrant(const t_Player *p, const t_Player *from) {
  // Turns the direction to the other player by half a circle: a hit from dead ahead, 0 degrees,
  // becomes 180, and the player goes backward.
  const float toFrom = t_Physic::GetNormalDirection(
      p->m_playerPhysic.m_facing, t_Physic::CalcDirection(p->m_playerPhysic.m_position, from->m_playerPhysic.m_position));
  return t_Physic::GetQuadrant(t_Physic::ClampDirection(toFrom + 180.0f));
}

// The ball M holds knocked loose, flying along M's facing (with a random spread when asked).
void KnockBallLoose(t_Player *m, t_BallAI::HoldMode mode, bool spread) {
  t_Ball *ball = m->m_personRecord.m_ball;
  if (!ball) return;
  ball->DetachBall(mode, t_BallAI::LooseCollision);
  // The ball leaves at the player's own step but at no less than 1.76, so it gets away from a
  // standing player too.
  const float speed = std::fmax(1.76f, m->m_playerPhysic.m_step);
  float heading = m->m_playerPhysic.m_facing;
  // Spreads the heading by up to 45 degrees to either side.
  if (spread) heading += float(Random.Get(90u)) - 45.0f;
  const Vec3 dir = t_Physic::UnitVector(t_Physic::ClampDirection(heading));
  ball->m_physic.m_velocity.x = dir.x * speed;
  ball->m_physic.m_velocity.z = dir.z * speed;
  ball->m_ai.m_knockTimer.Set(10, false);
}

// A knocked player's reaction: fallen while it plays, else back to normal.
void AfterReaction(t_Player *p, bool started) {
  // Holding the target and collision directions at his facing keeps the player from turning while
  // he goes down. A reaction that did not start returns him to normal, so he isn't left in the
  // fallen mode.
  if (started) {
    p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionFallen);
    p->m_playerPhysic.SetTargetDirection(p->m_playerPhysic.m_facing);
    p->m_playerPhysic.SetCollisionDirection(p->m_playerPhysic.m_facing);
  } else {
    p->m_currentSkill->SetCollisionMode(PersonSkill::CollisionNormal);
  }
}

// The knocked player put at exactly the separation from the other along their centres' line.
void PlaceApart(t_Player *knocked, t_Player *other, float separation) {
  PersonSkill *k = knocked->m_currentSkill, *o = other->m_currentSkill;
  const Vec3 kc = k->GetWorldPosition(k->m_person->m_contactOffset);
  const Vec3 oc = o->GetWorldPosition(o->m_person->m_contactOffset);
  PlaceCentre(knocked, oc + t_Physic::UnitVector(oc, kc) * separation);
}

// A pad drives p and has held the button mask in each of the last four frames.
bool HoldsOnPad(const t_Player *p, unsigned short mask) {
  return p->HasController() && ulpadMgr.m_pad[p->m_pad].GetButtonHold(mask, 4) == mask;
}

const char *const kReactionName[] = {"none", "stumble", "fall"};

}  // namespace

// Tries a turbo body check, a push by the other and contact on an anchored shooter, in that order.
// A return of 1 means the bodies have been placed; 0 leaves the separation to SimpleCollision,
// even if a foul was already assessed.
int PlayerSkill::HardCollision(t_Player *o, float, float separation) {
  t_Player *m = m_owner;
  t_PlayerPhysic &mp = m->m_playerPhysic, &op = o->m_playerPhysic;
  // A turbo check wins over a push, and an anchored player can't start one.
  const bool bodyCheck = mp.IsTurbo() && m_person->m_collisionMode != CollisionAnchored;
  const bool push = !bodyCheck && o->m_action.IsAction(t_Action::ActionPush) && op.GetNormalQuadrant(&mp) == 0;
  // Most contacts are none of the three: leave before any angle is worked out.
  if (!bodyCheck && !push &&
      (!m->m_action.IsActionShooting() || m_person->m_collisionMode != CollisionAnchored ||
       o->m_currentSkill->m_person->m_collisionMode == CollisionFallen ||
       (m_player->m_contactsLast & (1u << (o->m_index & 31))) != 0))
    return 0;
  // What gets here is a turbo check, a push, or a contact on an anchored shooter by an opponent
  // who is not fallen and did not touch him last tick. The angles are 0 when a player leads
  // straight at the other.
  const float aM = t_Physic::GetNormalDirection(LeadHeading(m), t_Physic::CalcDirection(mp.m_position, op.m_position));
  const float aO = t_Physic::GetNormalDirection(LeadHeading(o), t_Physic::CalcDirection(op.m_position, mp.m_position));
  const bool straight = RanStraightAt(m, o, aM);
  const int qO = AwayQuadrant(o, m), qM = AwayQuadrant(m, o);

  // A turbo body check.
  if (bodyCheck) {
    // Both players must lead within 33.75 degrees of each other, so a hit from the side or behind
    // is no body check.
    if (m->m_action.IsActionCritical() || std::fabs(aM) > 33.75f || std::fabs(aO) > 33.75f) return 0;
    Vec3 p1(mp.m_position.x, 0.0f, mp.m_position.z), p2(op.m_position.x, 0.0f, op.m_position.z);
    // The collision call rewrites v1 and v2; the old velocities are kept so that the change can be
    // measured.
    const Vec3 v1old(mp.m_motionDelta.x, 0.0f, mp.m_motionDelta.z), v2old(op.m_motionDelta.x, 0.0f, op.m_motionDelta.z);
    Vec3 v1 = v1old, v2 = v2old;
    t_Physic::CalcObliqueCollisionVelocities(0.35f, Mass(m), p1, v1, Mass(o), p2, v2);
    // A player who is nearly still needs a tenth more to be knocked: a change of 6.6 instead of 6
    // and a speed of 4.4 instead of 4.
    const float kM = mp.m_step < 0.1f ? 1.1f : 1.0f, kO = op.m_step < 0.1f ? 1.1f : 1.0f;
    const float dM = t_Physic::CalcDistance(v1 - v1old), dO = t_Physic::CalcDistance(v2 - v2old);
    const float sM = t_Physic::CalcDistance(v1), sO = t_Physic::CalcDistance(v2);
    t_Player *knocked = nullptr;
    int reaction = 0;
    ForceFoulType force = ForceChance;
    int offBonus = 0, defBonus = 0;
    // The player who was run into is tested first, so at most one is knocked. Both the change of
    // velocity and the speed left over must be high enough.
    if (dO > 6.0f * kO && sO > 4.0f * kO) {
      knocked = o;
      const int q = t_Physic::GetQuadrant(op.GetNormalDirection(t_Physic::CalcDirection(v2)));
      bool started;
      // A fall takes a change above 7 and a 5 percent roll; otherwise he stumbles. A fall asks for
      // a foul, while a stumble mostly asks for none and leaves the rest to chance.
      if (dO > 7.0f * kO && Random.Percent(5)) {
        started = o->m_action.SetActionFall(q) != 0;
        reaction = 2;
        force = straight ? ForceCharge : ForceDefensiveThenOffensive;
      } else {
        started = o->m_action.SetActionStumble(q) != 0;
        reaction = 1;
        force = Random.Percent(20) ? ForceChance : ForceNone;
        offBonus = defBonus = straight ? 20 : 0;
      }
      AfterReaction(o, started);
    } else if (dM > 6.0f * kM && sM > 4.0f * kM) {
      knocked = m;
      const int q = t_Physic::GetQuadrant(mp.GetNormalDirection(t_Physic::CalcDirection(v1)));
      const bool started = m->m_action.SetActionStumble(q) != 0;
      reaction = 1;
      force = Random.Percent(20) ? ForceChance : ForceNone;
      offBonus = straight ? 10 : 0;
      defBonus = straight ? 20 : 0;
      AfterReaction(m, started);
    }
    // Two players who lead at each other but too gently are left to the simple push.
    if (!knocked) return 0;
    if (host::traceEnabled())
      host::trace("collision body check player %d on %d force %d %s %d", m->m_index, o->m_index, int(force),
                  kReactionName[reaction], knocked->m_index);
    AssessFoul(o, aM, aO, t_Fouls::DefBlocking, t_Fouls::OffOffensive, offBonus, defBonus, false, force, false);
    soundFX.TriggerSoundFX(SoundFXTrigger(0));
    // Comes after the foul assessment, which still reads the positions at the moment of contact.
    PlaceApart(knocked, knocked == o ? m : o, separation);
    if (knocked == m && m_person->m_ball) KnockBallLoose(m, t_BallAI::HoldLoose, true);
    return 1;
  }

  // A push by the other.
  if (push) {
    bool shooting = false;
    // A critical action shields a player from pushes unless it is a shot. A shot is cleared first,
    // so that the fall or stumble can take its place.
    if (m->m_action.IsActionCritical()) {
      if (!m->m_action.IsActionShooting()) return 0;
      m->m_action.ClearAction();
      shooting = true;
    }
    if (m_person->m_ball) KnockBallLoose(m, t_BallAI::HoldLoose, false);
    soundFX.TriggerSoundFX(SoundFXTrigger(0));
    const int defKind = o->GetDefenseJob()->PlayerShouldFoulIntentionally() ? t_Fouls::DefOnHolder
                                                                                      : t_Fouls::DefIntentional;
    bool started;
    int reaction, defBonus;
    ForceFoulType force;
    // A fall is possible when the pusher is in turbo or the victim was shooting, and even then on
    // 5 percent of contacts.
    if ((op.IsTurbo() || shooting) && Random.Percent(5)) {
      started = m->m_action.SetActionFall(qM) != 0;
      reaction = 2;
      force = ForceDefensive;
      defBonus = 0;
    } else {
      started = m->m_action.SetActionStumble(qM) != 0;
      reaction = 1;
      defBonus = 20;
      force = defKind == t_Fouls::DefOnHolder ? ForceDefensive : ForceChance;
    }
    if (host::traceEnabled())
      host::trace("collision push player %d on %d force %d %s %d", o->m_index, m->m_index, int(force),
                  kReactionName[started ? reaction : 0], m->m_index);
    AssessFoul(o, aM, aO, defKind, t_Fouls::OffCharge, 0, defBonus, false, force, shooting);
    if (shooting) Violation.m_shooting = 1;
    AfterReaction(m, started);
    PlaceApart(m, o, separation);
    return 1;
  }

  // Contact on a shooter who holds his ground (the conditions were tested above).
  const float toBasket = t_Basket::GetPlayerDirection(m);
  // Contact counts when the other stands within 90 degrees of the direction to the basket; from
  // behind the shooter it is no hard collision.
  if (std::fabs(t_Physic::GetNormalDirection(toBasket, t_Physic::CalcDirection(mp.m_position, op.m_position))) > 90.0f)
    return 0;
  const int anim = m->m_action.m_animation;
  // The clip's last ball, first hang and first jump frames are put on the same count as the
  // current frame, so that they can be compared below.
  const int lbf = t_Frame(t_SemanticsFrame::LastBallFrame(m, anim)).GetGame();
  const int fhf = t_Frame(t_SemanticsFrame::FirstHangFrame(m, anim)).GetGame();
  const int fjf = t_Frame(t_SemanticsFrame::FirstJumpFrame(m, anim)).GetGame();
  const int cur = t_Frame(t_AnimFrame::CurrentFrame(m)).GetGame();
  // The clamp keeps a missing record or an extreme weight within 100 to 350.
  auto weight = [](const t_Player *p) { return clamp(p->m_record ? int(p->m_record->m_weight) : 0, 100, 350); };
  // Equal weights leave the shooter as the one affected.
  const bool otherKnocked = weight(o) < weight(m);
  const bool dunking = m->m_action.IsAction(t_Action::ActionDunk), layingUp = m->m_action.IsAction(t_Action::ActionLayup);
  if (m_person->m_ball && (dunking || layingUp)) {
    const int rating = m->m_ratings ? m->m_ratings[dunking ? 8 : 11] : 0;
    // The ball is lost when the rating roll fails and a 20 percent roll succeeds: an adjusted
    // rating of 80 gives 0.2 * 0.2 = 4 percent. This comes before the timing test, so it can
    // happen even when the contact is then dropped.
    if (!Random.Percent(t_Player::AdjustRating(rating)) && Random.Percent(20)) KnockBallLoose(m, t_BallAI::HoldShot, false);
  }
  // Late contact is dropped. A lighter opponent can be knocked until the hang begins; the shooter
  // can be disturbed until two frames before his last ball frame, so with 20 there, 18 still
  // counts and 19 does not.
  if (otherKnocked ? (fhf > 0 && cur > fhf) : cur > lbf - 2) return 0;

  const bool otherMoves = op.IsMoving();
  const bool otherStill = !otherMoves && std::fabs(op.m_step) < kStill;
  ForceFoulType force;
  int offBonus, defBonus;
  bool started = false, fell = false;
  int reaction = 0;
  if (otherKnocked) {
    if (dunking && Random.Percent(5)) {
      started = o->m_action.SetActionFall(qO) != 0;
      reaction = 2;
      force = straight ? ForceCharge : (otherMoves ? ForceDefensiveThenOffensive : ForceNone);
      offBonus = 0;
      defBonus = 25;
    } else {
      started = o->m_action.SetActionStumble(qO) != 0;
      reaction = 1;
      force = Random.Percent(20) ? ForceChance : ForceNone;
      offBonus = 20;
      defBonus = !otherMoves && straight ? 0 : 20;
    }
    // An opponent who stands still and has held R2 may draw the charge: 90 percent when he falls,
    // 50 when he stumbles. AssessFoul can still turn it down.
    if (otherStill && HoldsOnPad(o, PAD_R2) && Random.Percent(reaction == 2 ? 90 : 50)) force = ForceCharge;
  } else {
    // Five percent of these contacts bring the shooter down. His shot is cleared before the fall
    // is set, and a ball still in his hands goes loose as a shot.
    if (Random.Percent(5)) {
      m->m_action.ClearAction();
      m->m_action.SetActionFall(qM);
      SetCollisionMode(CollisionFallen);
      mp.SetTargetDirection(mp.m_facing);
      mp.SetCollisionDirection(mp.m_facing);
      if (m_person->m_ball) KnockBallLoose(m, t_BallAI::HoldShot, false);
      fell = true;
    }
    offBonus = 0;
    defBonus = otherMoves ? (fell ? 30 : 20) : 0;
    // A shooter who stays up leaves the call to chance. When he falls, a moving opponent who
    // wasn't run at straight gets the defensive foul; otherwise an offensive one is tried as well.
    force = !fell ? ForceChance : (!otherMoves ? ForceDefensiveThenOffensive : (straight ? ForceDefensiveThenOffensive : ForceDefensive));
    if (otherStill && HoldsOnPad(o, PAD_R2) && Random.Percent(50)) force = ForceCharge;
  }
  if (host::traceEnabled())
    host::trace("collision shooter player %d with %d force %d %s %d", m->m_index, o->m_index, int(force),
                kReactionName[otherKnocked ? (started ? reaction : 0) : (fell ? 2 : 0)], otherKnocked ? o->m_index : m->m_index);
  // The foul counts as one on a shooter from two frames before his jump on.
  AssessFoul(o, aM, aO, t_Fouls::DefBlocking, t_Fouls::OffCharge, offBonus, defBonus, false, force, cur >= fjf - 2);
  // Started is set only for the opponent's reaction. When the shooter fell, or nobody did, the
  // caller separates the bodies by the simple push.
  if (!started) return 0;
  o->m_currentSkill->SetCollisionMode(CollisionFallen);
  op.SetTargetDirection(op.m_facing);
  op.SetCollisionDirection(op.m_facing);
  soundFX.TriggerSoundFX(SoundFXTrigger(0));
  PlaceApart(o, m, separation);
  return 1;
}

// Narrows the requested force by the situation, then asks for a defensive and, failing that, an
// offensive foul. A called foul stops play. The owner is the offensive party and o the defender.
bool PlayerSkill::AssessFoul(t_Player *o, float angleMine, float, int defensiveKind, int offensiveKind,
                             int offensiveBonus, int defensiveBonus, bool, ForceFoulType force, bool shootingFoul) {
  t_Player *m = m_owner;
  // Contacts between two computer players are ignored unless the force asks for a foul outright;
  // chance alone is not enough.
  if (!IsCollisionFelt(o) && force != ForceCharge && force != ForceDefensive && force != ForceDefensiveThenOffensive)
    return false;
  if (o->m_action.IsAction(t_Action::ActionPush)) force = ForceDefensive;
  if (!m->m_playerPhysic.IsRunning() && !m->m_playerPhysic.IsJogging()) offensiveBonus = 0;
  // Comes after the push rule and so overrides it. The next test drops the charge when the
  // opponent stands in the circle or was not run at straight.
  if (o->m_action.IsChargePossible()) force = ForceCharge;
  const bool straight = RanStraightAt(m, o, angleMine);
  if (force == ForceCharge && (t_Court::IsInCircle(o) || !straight)) force = ForceNone;
  bool called = false;
  const char *verdict = "none";
  if (force != ForceNone) {
    if (force != ForceCharge) {
      // A demanded defensive foul passes 100 as its bonus; ForceDefensiveThenOffensive still uses
      // the caller's bonus here.
      called = Fouls.DefensiveFoul(o, m, t_Fouls::DefensiveFoulType(defensiveKind), shootingFoul,
                                   force == ForceDefensive ? 100 : defensiveBonus);
      if (called) {
        verdict = "defensive";
        GameState.InitStopPlay();
      }
    }
    // Reached after a failed defensive try or directly for a charge. ForceDefensive stops short of
    // it, so a pusher's victim is not charged in his place.
    if (!called && force != ForceDefensive) {
      if (force == ForceCharge || force == ForceDefensiveThenOffensive) offensiveBonus = 100;
      called = Fouls.OffensiveFoul(m, o, t_Fouls::OffensiveFoulType(offensiveKind), offensiveBonus);
      if (called) {
        verdict = "offensive";
        GameState.InitStopPlay();
      }
    }
  }
  // The pads shake for the contact itself, whether or not a foul was called.
  if (overlay->m_options.m_option[LowmemGameOptions::Vibration])
    for (t_Player *p : {m, o})
      if (p->HasController()) ulpadMgr.m_pad[p->m_pad].SetRumble(false, 255, 8);
  if (host::traceEnabled())
    host::trace("foul assessed player %d with %d force %d defensive %d offensive %d called %s", m->m_index, o->m_index,
                int(force), defensiveKind, offensiveKind, verdict);
  return called;
}

// ---- Catches, the rebound and inbound jumps, post-ups ----------------------------------------

namespace {

constexpr int kWalkClip = 356, kJogClip = 289;  // the gaits a moving catch is projected with

// A timer that is stopped at 0 or has run out doesn't count as pending.
bool Counting(const t_Timer &t) { return !t.IsExpired() && t.GetCount() > 0; }

}  // namespace

// Kinds 0 and 1 are caught standing, the others on the move; game type 4 uses the standing catch
// throughout. Point and frames are results: where hand and ball meet, and in how many frames.
void PlayerSkill::CatchBall(t_Player *, t_Ball *ball, Vec3 &point, int &frames) {
  const int kind = m_person->m_catchKind;
  if (kind == 0 || kind == 1 || overlay->m_gameType == 4)
    CatchBallStand(m_person->m_catchSequence, ball, point, frames);
  else
    CatchBallMoving(m_person->m_catchSequence, ball, point, frames);
}

// Places the clip's first ball frame in the world, turned toward the ball, and starts the clip so
// that the hands arrive with the pass. It may be called again while the clip runs and then refines
// the meeting point without rearming the timers.
void PlayerSkill::CatchBallStand(SequenceInfo &seq, t_Ball *ball, Vec3 &point, int &frames) {
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  PersonSkillSharedData &r = *m_person;
  const SequenceInfo::Hand hand = SequenceInfo::Hand(seq.m_hand);
  const float dir = physic.CalcDirection(&ball->m_physic);
  const t_Frame ballFrame(t_SemanticsFrame::FirstBallFrame(m_owner, seq.m_animation));
  const int fbf = ballFrame.GetGame();
  Vec3 p = t_AnimPhysic::GetFullBallTrans(m_owner, seq.m_animation, ballFrame, hand, 0.0f, false);
  // The clip is under way once the start timer has ended and the clip is the one playing. Before
  // that the full clip plus one frame of lead has to fit in.
  const bool already = !Counting(r.m_catchStartTimer) && t_Anim::CurrentAnim(m_owner) == seq.m_animation;
  int lead = 1, wait = fbf;
  if (already) {
    const t_Frame now(t_AnimFrame::CurrentFrame(m_owner));
    lead = 0;
    wait = std::max(fbf - now.GetGame(), 0);
    // The player has already covered part of the clip's own movement, so that part is taken off
    // the reach to the ball.
    const Vec3 root = t_AnimPhysic::GetFullRootTrans(m_owner, seq.m_animation, now, hand, 0.0f, true);
    p.x -= root.x;
    p.z -= root.z;
  }
  p = t_Physic::Rotate2DVector(p, dir);
  p.x += physic.m_position.x;
  p.z += physic.m_position.z;
  point = p;
  // The later of the ball's arrival and the clip's readiness, so the catch is not set for a time
  // when the hands aren't there.
  frames = std::max(ball->m_physic.GetPassBallFrames(p.x, p.z), wait + lead);
  r.m_catchAnim = seq.m_animation;
  r.m_hand = seq.m_hand;
  if (PassingCoach.m_missPass) frames += 4;  // a missed pass arrives late
  if (!already) {
    // A flight of 30 with the ball frame at 12 starts the clip after 30 - 12 - 1 = 17 frames and
    // times out at 38. A missed pass makes that 21 and 42.
    r.m_catchStartTimer.Set(frames - wait - lead, true);
    r.m_catchTimeout.Set(frames + 8, true);
  }
  physic.SetTargetDirection(dir);
  physic.SetDestDirection(dir);
}

// Works as the standing catch does, but keeps the running direction and projects where the player
// will be when the clip starts.
void PlayerSkill::CatchBallMoving(SequenceInfo &seq, t_Ball *ball, Vec3 &point, int &frames) {
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  PersonSkillSharedData &r = *m_person;
  const SequenceInfo::Hand hand = SequenceInfo::Hand(seq.m_hand);
  const float h = physic.m_targetDirection;
  const t_Frame ballFrame(t_SemanticsFrame::FirstBallFrame(m_owner, seq.m_animation));
  const int fbf = ballFrame.GetGame();
  const bool already = !Counting(r.m_catchStartTimer) && t_Anim::CurrentAnim(m_owner) == seq.m_animation;
  int lead = 1, wait = fbf;
  Vec3 p;
  if (already) {
    const t_Frame now(t_AnimFrame::CurrentFrame(m_owner));
    lead = 0;
    wait = std::max(fbf - now.GetGame(), 0);
    // With the clip running, what is left of its own movement replaces the projection; height is
    // dropped because the two translations differ by it.
    p = t_AnimPhysic::GetFullBallTrans(m_owner, seq.m_animation, ballFrame, hand, 0.0f, false) -
        t_AnimPhysic::GetFullRootTrans(m_owner, seq.m_animation, now, hand, 0.0f, true);
    p.y = 0.0f;
    p = t_Physic::Rotate2DVector(p, h);
    p.x += physic.m_position.x;
    p.z += physic.m_position.z;
  } else {
    const int flight = ball->m_physic.GetPassBallFrames(physic.m_position.x, physic.m_position.z);
    const int gait = r.m_catchKind == 2 ? kWalkClip : kJogClip;
    // He runs at the gait of his catch kind for the flight time less the clip's lead-in, and the
    // clip's reach is added from there: a flight of 30 and a ball frame at 12 give 18 frames of
    // running.
    p = physic.ProjectPosition(flight - wait, h, gait) +
        t_AnimPhysic::GetFullBallTrans(m_owner, seq.m_animation, ballFrame, hand, h, false);
  }
  point = p;
  frames = std::max(ball->m_physic.GetPassBallFrames(p.x, p.z), wait + lead);
  r.m_catchAnim = seq.m_animation;
  r.m_hand = seq.m_hand;
  if (PassingCoach.m_missPass) frames += 4;
  if (!already) {
    r.m_catchStartTimer.Set(frames - wait - lead, true);
    r.m_catchTimeout.Set(frames + 8, true);
  }
  physic.SetAllDirection(h);
}

// The hold mode must be read before the ball is detached, since detaching gives it a new one.
// Unlike GiveBallToPlayer, this starts no clocks.
void PlayerSkill::DontGiveBallToPlayer(int holdMode, int looseType) {
  t_Ball &ball = t_Ball::g_gameBall;
  if (ball.m_ai.m_holdMode == t_BallAI::HoldInboundPass) GameState.InitInPlay();
  ball.DetachBall(t_BallAI::HoldMode(holdMode), t_BallAI::LooseType(looseType));
}

// Returns 1 when a real jump started, a rebound or a block. Row -1 means no rebound clip fits.
int PlayerSkill::ReboundBall() {
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  const int row = t_ReboundSkill::GetReboundIndex(m_owner);
  m_player->m_reboundRow = row;
  m_person->m_hand = 0;
  // A computer player stays out when somebody is already in a rebound; a person may still join in.
  if (row != -1 && !(t_ReboundSkill::IsAnyPlayerInRebound() && m_owner->IsComputerPlayer())) {
    const int anim = SpecialAnim.GetReboundAnimation(m_owner->ClipSet(), row);
    if (!m_owner->m_action.SetActionReboundBall(anim, SequenceInfo::Right)) return 0;
    t_ReboundSkill::CalculateRebound(m_owner, row, 0);
    // Anchored, so that contact doesn't shift him off the path just calculated for the rebound.
    m_owner->m_currentSkill->SetCollisionMode(CollisionAnchored);
    return 1;
  }
  const float toBall = physic.CalcDirection(&t_Ball::g_gameBall.m_physic);
  // Without a rebound the offence makes a fake jump, which still reports 0, and the defence tries
  // to block the ball.
  if (m_owner->m_team == GameState.m_offenseTeam) {
    if (m_owner->m_action.SetActionFakeRebound() && physic.IsStanding()) physic.SetTargetDirection(toBall);
    return 0;
  }
  if (!m_owner->m_defenseSkill->BlockShot(&t_Ball::g_gameBall)) return 0;
  if (physic.IsStanding()) physic.SetTargetDirection(toBall);
  return 1;
}

int PlayerSkill::InboundJump() {
  if (!InState(t_GameState::Inbound)) return 0;
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  // The jump is answered only while the holder's own record has his inbound jump flag set.
  if (!holder || !holder->m_currentSkill || !holder->m_currentSkill->m_player->m_inboundJump) return 0;
  if (!m_owner->m_action.SetActionInboundJump()) return 0;
  t_PlayerPhysic &physic = m_owner->m_playerPhysic;
  physic.SetDestDirection(physic.CalcDirection(&holder->m_playerPhysic));
  physic.SetTargetToDestDirection();
  return 1;
}

// Tries the player's own defender first and the double-team defender second, the latter only when
// this is the player being doubled. A lock in progress anywhere stops a new one.
void PlayerSkill::Postup(float) {
  if (m_owner->m_team != GameState.m_offenseTeam || LockedCollision::s_lockInProgress) return;
  LockedCollision *lock = m_player->m_lockedCollision;
  if (!lock) return;
  if (lock->GetIntoLockedCollision(m_owner->GetPlayerDefendingMe(), false)) return;
  if (t_Player::m_pDoubleTeamDefender && t_Player::m_pDoubledOffPlayer == m_owner)
    lock->GetIntoLockedCollision(t_Player::m_pDoubleTeamDefender, false);
}

int PlayerSkill::PostupUpdate(int type) {
  if (!m_person->m_locked) return 0;
  // Without one of these bits the request leaves the lock alone and 1 reports that he is still
  // held in it; with one, the lock decides how he gets out.
  if (!(type & 0x3f00)) return 1;
  return m_player->m_lockedCollision ? m_player->m_lockedCollision->GetOutOfLock(type) : 0;
}
