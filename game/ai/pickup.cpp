/*
 * Turns a ball that nobody holds into a ball in somebody's hands, for players, referees and pass
 * interceptors. The clips are measured once at start-up; after that a chase task steers the person
 * to a meeting point each tick until a clip fits the predicted ball, and a pickup task then plays
 * that clip, stretching its root travel and handing the ball over at its ball frame. The choice of
 * clip, hand, ball point and retry count travels between these stages in the person's shared skill
 * record. PersonRecord state slot 1 marks an interceptor and changes the clip group, the search
 * and the credit. The measuring must come before any chase, and a clip must be chosen before it
 * can be adjusted.
 */
#include "game/ai/pickup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/physic.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/passcoach.h"
#include "game/ai/rules.h"
#include "game/ai/soundai.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/referee.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"

PickupAnim PickupAnimations;
t_PickupSkill PickupSkill;

namespace {

// The pickup clips by the gait they may be used from (motion type): 1 from a stand, never stretched;
// 2 also standing still; 4 on the move; 8 at a jog or a run, or by an interceptor.
constexpr int kPickupRows = 22, kRefereeRows = 6, kStealRows = 35;
constexpr int kPickupAnims[kPickupRows][2] = {
    {223, 1}, {224, 1}, {225, 1}, {226, 1}, {227, 1}, {228, 1}, {221, 1}, {222, 1}, {105, 2}, {106, 4}, {107, 4},
    {108, 4}, {234, 2}, {235, 2}, {236, 2}, {237, 2}, {238, 2}, {232, 2}, {233, 2}, {40, 4},  {44, 4},  {191, 8}};
constexpr int kRefereeAnims[kRefereeRows][2] = {{3, 1}, {9, 1}, {10, 1}, {4, 2}, {17, 2}, {18, 2}};
constexpr int kStealAnims[kStealRows][2] = {
    {223, 1}, {224, 1}, {225, 1}, {226, 1}, {227, 1}, {228, 1}, {221, 1}, {222, 1}, {97, 1},  {99, 1},  {98, 1},  {214, 1},
    {215, 1}, {216, 1}, {217, 1}, {218, 1}, {219, 1}, {220, 1}, {240, 2}, {234, 2}, {235, 2}, {236, 2}, {237, 2}, {238, 2},
    {232, 2}, {233, 2}, {40, 4},  {44, 4},  {52, 4},  {50, 4},  {51, 4},  {191, 8}, {193, 8}, {194, 8}, {195, 8}};

// The groups point into these arrays, and a person's record keeps a pointer to its chosen row
// while the clip plays. Rows must therefore stay where they are once PickupAnim::Init has measured
// and sorted them.
PickupAnimInfo PickupInfo[kPickupRows], PickupInfopg[kPickupRows], PickupInfoRef[kRefereeRows];
PickupAnimInfo StealInfo[kStealRows], StealInfopg[kStealRows];

// Resets each row to its defaults before writing the clip and gait bit, so no measurement survives
// from an earlier fill.
template <size_t N>
void Fill(PickupAnimInfo *rows, const int (&anims)[N][2]) {
  for (size_t i = 0; i < N; ++i) {
    rows[i] = PickupAnimInfo();
    rows[i].m_anim = anims[i][0];
    rows[i].m_motionType = anims[i][1];
  }
}

// Inches of height error a pickup accepts.
constexpr float kRefereeTolerance = 30.0f;
constexpr float kPlayerTolerance = 6.0f;
// A made or netted ball is out of reach until it has dropped to this height.
constexpr float kLowBall = 12.0f;
constexpr int kMaxTicks = t_BallFlight::kEntries;

// Whole ticks: a fraction above one half rounds up, exactly one half down.
int RoundTicks(float t) {
  // For example 7.5 gives 7 and 7.6 gives 8. Floor, unlike a cast, also rounds negative input
  // downwards.
  const float whole = std::floor(t);
  return int(whole) + (t - whole > 0.5f ? 1 : 0);
}

// This tick's table for a player chasing the game ball, else the direct distance.
float DistanceToBall(Person *p, const t_Ball *ball) {
  // The table belongs to the game ball, so any other ball needs the direct measurement; so does a
  // referee, who cannot be cast to a player.
  if (p->m_type == Person::PersonPlayer && ball == &t_Ball::g_gameBall)
    return t_Physic::GetBallDistance(static_cast<t_Player *>(p));
  return p->m_physic->CalcDistance(&ball->m_physic);
}

// The chase, the fit and the pickup task all resolve the ball here, so they agree on which one is
// meant.
t_Ball &BallFor(Person *p) {
  t_Ball *target = p->m_skill->m_person->m_targetBall;
  return target ? *target : t_Ball::g_gameBall;
}

// Where the ball will be n ticks from now: its prediction, or where it is.
Vec3 Predicted(const t_Ball &ball, int n) {
  return ball.m_flight.m_valid ? ball.m_flight.GetPosition(n, t_BallFlight::kCurrentTick) : ball.m_physic.m_position;
}

// Root travel is given in its right-hand form; the left-hand version of a clip is its mirror
// image, hence the sign change on x alone.
Vec3 RootTrans(Person *p, int clip, t_Frame frame, int hand) {
  Vec3 root = t_AnimPhysic::GetRootTrans(p, clip, frame);
  if (hand == SequenceInfo::Left) root.x = -root.x;
  return root;
}

// The physics body and the person each carry a stretch, and the two are set as a pair. Resetting
// one without the other would leave them disagreeing about how far the clip moves him.
void ResetScale(Person *p) {
  p->m_physic->SetScale(Vec3::ONES);
  p->SetTranslationScale(Vec3::ONES);
}

}  // namespace

// The ball frame has to be found first, because both travel measurements are taken at it. A
// negative frame means the clip has none, and PickupAnimGroup::Init then drops the row.
void PickupAnimInfo::Init(int db) {
  m_ballFrame = t_Frame(t_SemanticsFrame::FirstBallFrame(db, m_anim));
  m_ballTrans = t_AnimPhysic::GetFullBallTrans(db, m_anim, m_ballFrame, SequenceInfo::Right, 0.0f, true);
  m_rootTrans = t_AnimPhysic::GetFullRootTrans(db, m_anim, m_ballFrame, SequenceInfo::Right, 0.0f, true);
  m_rootDistance = t_Physic::CalcDistance(m_rootTrans);
  m_ballDistance = t_Physic::CalcDistance(m_ballTrans);
  // With the clip heading at 0 this angle is relative to the body, so GetAnimation can add it to
  // the current facing, or negate it for the left hand.
  m_reachDirection = t_Physic::CalcDirection(m_rootTrans, m_ballTrans);
}

// Measures a copy and writes it back at m_count, which never runs ahead of i. Dropped clips are
// thus closed over without overwriting a row still to be read.
void PickupAnimGroup::Init(PickupAnimInfo *rows, int db, int count) {
  m_pInfo = rows;
  m_count = 0;
  // Stays at -1 when no clip survives; GetAnimation leaves on the zero count before it uses this
  // value.
  m_maxBallTicks = -1;
  for (int i = 0; i < count; ++i) {
    PickupAnimInfo row = rows[i];
    row.Init(db);
    if (row.m_ballFrame.Value() < 0) {
      std::fprintf(stderr, "pickup: clip %d of model set %d has no ball frame; left out\n", row.m_anim, db);
      continue;
    }
    rows[m_count++] = row;
    m_maxBallTicks = std::max(m_maxBallTicks, row.m_ballFrame.GetGame());
  }
}

// A plain exchange sort, enough for a few dozen rows. The order matters later: GetAnimation takes
// the last row as the longest, and on equal height errors keeps the earlier one, which travels
// less.
void PickupAnimGroup::Sort() {
  for (int i = 0; i < m_count; ++i)
    for (int j = i + 1; j < m_count; ++j)
      if (m_pInfo[j].m_rootDistance < m_pInfo[i].m_rootDistance) std::swap(m_pInfo[i], m_pInfo[j]);
}

void PickupAnim::Init() {
  // A second run would refill and reorder rows that records may already point to.
  if (m_bInitialized) return;
  Fill(PickupInfo, kPickupAnims);
  Fill(PickupInfopg, kPickupAnims);
  Fill(PickupInfoRef, kRefereeAnims);
  Fill(StealInfo, kStealAnims);
  Fill(StealInfopg, kStealAnims);
  struct {
    PickupAnimGroup &group;
    PickupAnimInfo *rows;
    int db, count;
  } groups[] = {{m_pickup, PickupInfo, 1, kPickupRows},
                {m_pickuppg, PickupInfopg, 2, kPickupRows},
                {m_referee, PickupInfoRef, 3, kRefereeRows},
                {m_stealPass, StealInfo, 1, kStealRows},
                {m_stealPasspg, StealInfopg, 2, kStealRows}};
  // Sorting follows measuring because the sort key, the root distance, is still zero before it.
  for (auto &g : groups) {
    g.group.Init(g.rows, g.db, g.count);
    g.group.Sort();
  }
  m_bInitialized = 1;
}

// The referee test comes first because everything below casts the person to a player. Interceptor
// state then chooses between the steal and the ordinary clips, and clip set 2 between the guard
// and big-player measurements.
const PickupAnimGroup &PickupAnim::GroupFor(Person *person) const {
  if (person->m_type == Person::PersonReferee) return m_referee;
  const bool guards = static_cast<t_Player *>(person)->ClipSet() == 2;
  if (person->m_state[1]) return guards ? m_stealPasspg : m_stealPass;
  return guards ? m_pickuppg : m_pickup;
}

void t_PickupSkill::Init() { PickupAnimations.Init(); }

// A count above zero makes AdjustPersonForPickup accept the grab whatever the distance. Clearing
// it for everybody stops an old miss from granting that to a later, unrelated pickup.
void t_PickupSkill::Cleanup() {
  for (t_Player &p : Player) p.m_personRecord.m_pickupAdjust = 0;
  for (t_Referee &r : RefereeMgr::Referee) r.m_skillData.m_pickupAdjust = 0;
}

// Builds a mask that GetAnimation ANDs with each row's gait bit. Somebody standing still gets 3,
// so types 1 and 2; walking gives 7; running gives 7 | 12 = 15, which admits every type.
int t_PickupSkill::GetMotionType(Person *person) {
  if (person->m_state[1]) return 15;  // an interceptor may use every row
  const PersonPhysic &physic = *person->m_physic;
  const uint32_t bits = physic.m_currentPhysAction;
  int m = 7;
  // The stand bit alone is not enough: at a speed of 1 or more he is still moving and keeps type
  // 4.
  if ((bits & PersonPhysic::PhysStand) && physic.m_speed < 1.0f) m = 3;
  if (bits & (PersonPhysic::PhysWalk | PersonPhysic::PhysTrot)) m |= 7;
  if (bits & PersonPhysic::PhysJog) m |= physic.IsTurbo() ? 12 : 14;
  if (bits & PersonPhysic::PhysRun) m |= 12;
  return m;
}

// Tells the callers whether to run InitFutureBall before they read predictions up to the given
// tick. The tests go from the strongest reason to the weakest, so their order decides the answer.
bool t_PickupSkill::FutureBallNeedsReInitializing(t_Ball *ball, int ticks) {
  const t_BallFlight &flight = ball->m_flight;
  if (!flight.m_valid) return true;
  // A ball that is made or in or leaving the net keeps the prediction it has, even if that is
  // short.
  if (flight.m_made || ball->m_physic.m_inNet || ball->m_physic.m_netExit) return false;
  // The prediction for the present tick should match where the ball is; a gap of 0.1 or more means
  // the ball has left its predicted path.
  if (ball->m_advance && t_Physic::CalcDistance3D(Predicted(*ball, 0), ball->m_physic.m_position) >= 0.1f) return true;
  if (ticks < flight.m_ticksRemaining) return false;
  // A table that ends too early is worth rebuilding only while it is still marked as building;
  // otherwise its end stands.
  return flight.m_building != 0;
}

// Walks the predicted path for the first point the person can reach in time, and returns his
// travel ticks rather than the ball's. On -1 the output position is left untouched.
int t_PickupSkill::FindIntercept(Person *person, t_Ball *ball, Vec3 &where) {
  if (!person || !ball) return -1;
  const PersonPhysic &physic = *person->m_physic;
  // A body moved by its clip's root travel keeps its physic speed at 0: its pace is the tick's step.
  const float v = std::max(physic.m_speed, physic.m_step);
  // With hardly any pace, or no usable flight, the ball's present position is the goal. This exit
  // also keeps v at 2 or more for the divisions below.
  if (v < 2.0f || ball->m_physic.m_inNet || !ball->m_flight.m_valid) {
    where = ball->m_physic.m_position;
    return 0;
  }
  Vec3 end = Predicted(*ball, kMaxTicks);
  const float m = std::max(physic.CalcDistance(end), DistanceToBall(person, ball));
  // The horizon covers the farther of the path's end and the ball itself: 120 inches at a pace of
  // 4 gives 30 + 1 = 31 ticks, capped at the table size.
  const int k = std::min(RoundTicks(m / v) + 1, kMaxTicks);
  if (FutureBallNeedsReInitializing(ball, k)) {
    ball->InitFutureBall(false);
    // The rebuilt flight may end somewhere else, so the end point has to be read again.
    end = Predicted(*ball, kMaxTicks);
  }
  // A player chasing a loose ball must be at the meeting point ahead of it, by the ticks his
  // quickest pickup clip needs to reach its ball frame, and meet it low enough for one of his
  // clips: a point he reaches just as the ball does, or under a ball bouncing over his head, is one
  // he can only trail the ball from.
  int lead = 0;
  // Referees, interceptors and an empty group keep this limit and a lead of 0, so for them height
  // and clip timing do not restrict the search.
  float highest = 1.0e9f;
  if (person->m_type == Person::PersonPlayer && !person->m_state[1]) {
    const PickupAnimGroup &g = PickupAnimations.GroupFor(person);
    if (g.m_count > 0) {
      // Both limits start at their opposite extremes so that the first row replaces them. The
      // least lead and the greatest height may come from different clips, so a point that passes
      // is a place to head for, not proof that a clip will fit.
      lead = kMaxTicks;
      highest = -1.0e9f;
      for (int r = 0; r < g.m_count; ++r) {
        lead = std::min(lead, g.m_pInfo[r].m_ballFrame.GetGame(person));
        highest = std::max(highest, g.m_pInfo[r].m_ballTrans.y * person->GetScale().y + kPlayerTolerance);
      }
    }
  }
  // When the horizon hits the cap he is too far away for a meeting along the path, and he heads
  // for its end.
  if (k < kMaxTicks) {
    for (int i = 0; i < ball->m_flight.m_ticksRemaining; ++i) {
      const Vec3 q = Predicted(*ball, i);
      const int t = RoundTicks(physic.CalcDistance(q) / v);
      // At 60 inches and a pace of 4, t is 15; with a lead of 10 the ball must be 25 or more ticks
      // from this point, and low enough when it gets there.
      if (i >= t + lead && q.y <= highest) {
        where = q;
        return t;
      }
    }
  }
  where = end;
  // No point qualified, so the answer is the end of the path and the ticks until the ball's flight
  // is over.
  return ball->m_flight.m_ticksRemaining;
}

// Tries each clip against the place where the ball will be at that clip's ball frame and keeps the
// one with the least height error. The record is written only on success, so a failed try leaves
// the previous choice in it.
bool t_PickupSkill::GetAnimation(Person *person, t_Ball *ball, bool wide) {
  const PickupAnimGroup &group = PickupAnimations.GroupFor(person);
  if (group.m_count <= 0) return false;
  const float tolerance = person->m_type == Person::PersonReferee ? kRefereeTolerance : kPlayerTolerance;
  const Vec3 s = person->GetScale();
  PersonPhysic &physic = *person->m_physic;
  // The latest ball frame in the group sets how far ahead the flight must reach; the extra tick
  // matches the offset used for the rows below.
  if (FutureBallNeedsReInitializing(ball, group.m_maxBallTicks + 1)) ball->InitFutureBall(false);

  // A cheap test before the row loop: sorted last, this clip has the longest root travel. Either
  // the ball's future or its present position within its reach is enough to go on, and wide adds
  // 12 inches.
  const PickupAnimInfo &longest = group.m_pInfo[group.m_count - 1];
  const Vec3 reach = Predicted(*ball, longest.m_ballFrame.GetGame(person) + 1);
  const float r = longest.m_ballDistance * s.z + (wide ? 12.0f : 0.0f);
  if (!(physic.CalcDistance(reach) < r || physic.CalcDistance(&ball->m_physic) < r)) return false;

  const int mask = GetMotionType(person);
  float bestError = 99999.9f;
  int candidates = 0;
  const PickupAnimInfo *best = nullptr;
  int bestHand = 0;
  Vec3 bestAt;
  for (int i = 0; i < group.m_count; ++i) {
    const PickupAnimInfo &row = group.m_pInfo[i];
    if (!(row.m_motionType & mask)) continue;
    const int ballTicks = row.m_ballFrame.GetGame(person);
    // The ball is sampled one tick after the clip's ball frame, or two for an interceptor.
    const Vec3 q = Predicted(*ball, ballTicks + (person->m_state[1] ? 2 : 1));
    const float d = physic.CalcDistance(q);
    // Allows for the stretching done later. A clip measuring 40 inches takes a ball under 40 away
    // if it is type 1, under 52 for the other types, and under 80 for an interceptor.
    const float f = row.m_motionType == 1 ? 1.0f : (person->m_state[1] ? 2.0f : 1.3f);
    if (!(d > 0.0f && d < row.m_ballDistance * s.z * f)) continue;
    const float h = physic.CalcDirection(q);
    // A turn rate of zero would divide by zero below, so one degree per tick stands in.
    const float rate = physic.m_turnRate > 0.0f ? physic.m_turnRate : 1.0f;
    auto turnTicks = [&](float reachDir) {
      return RoundTicks(std::fabs(t_Physic::GetNormalDirection(t_Physic::ClampDirection(physic.m_facing + reachDir), h)) /
                        rate);
    };
    // The left hand reaches to the mirrored angle. Facing 0 with the ball at -30 and a reach of
    // 20, the right hand needs a 50 degree turn and the left 10; at 5 degrees a tick that is 10
    // ticks against 2, so left wins. A tie goes to the right.
    const int right = turnTicks(row.m_reachDirection), left = turnTicks(-row.m_reachDirection);
    const int hand = left < right ? 1 : 0;
    // The turn has to be finished by the ball frame, or the hands would close beside the ball.
    if (ballTicks < (hand ? left : right)) continue;
    // Stretching changes the ground travel but not the height, so a height error cannot be made up
    // later and is what ranks the clips.
    const float error = std::fabs(row.m_ballTrans.y * s.y - q.y);
    ++candidates;
    if (error < bestError) {
      bestError = error;
      best = &row;
      bestHand = hand;
      bestAt = q;
    }
  }
  // A player normally needs an error under 6 inches; up to 12 passes if at least three clips met
  // the gait, reach and turn tests. An error of 9 is thus accepted with three candidates and
  // refused with two. For a referee the limit of 30 already covers the second case.
  if (!best || !(bestError < tolerance || (bestError < 12.0f && candidates >= 3))) return false;
  PersonSkillSharedData &record = *person->m_skill->m_person;
  // From here on the pickup works from this record: AdjustPersonForPickup aims at the stored ball
  // point and measures against the stored root and hand positions.
  record.m_pickupRow = best;
  record.m_pickupAnim = best->m_anim;
  record.m_pickupHand = bestHand;
  record.m_pickupBall = bestAt;
  record.m_pickupRootTrans = RootTrans(person, best->m_anim, best->m_ballFrame, bestHand);
  record.m_pickupBallTrans =
      t_AnimPhysic::GetFullBallTrans(person, best->m_anim, best->m_ballFrame, SequenceInfo::Hand(bestHand), 0.0f, true);
  return true;
}

// Despite the question in its name, a true result means the clip has been started. The caller must
// then save the turbo state and switch to TaskPickupBall, which plays the clip out.
bool t_PickupSkill::CanPersonGrabBall(Person *person) {
  t_Ball &ball = BallFor(person);
  // A ball that has just been knocked cannot be gathered until its timer has run down.
  if (!ball.m_ai.m_knockTimer.IsExpired() && ball.m_ai.m_knockTimer.GetCount() > 0) return false;
  if (ball.m_physic.m_position.y > kLowBall &&
      (ball.m_physic.m_inNet || (ball.m_flight.m_valid && (ball.m_flight.m_made || ball.m_physic.m_netExit))))
    return false;
  PersonSkillSharedData &record = *person->m_skill->m_person;
  if (record.m_collisionMode == 3) return false;
  // The ball has to lie in the front half, within 90 degrees of his facing.
  if (std::fabs(person->m_physic->GetNormalDirection(&ball.m_physic)) > 90.0f) return false;
  if (!GetAnimation(person, &ball, false)) return false;
  // This exit comes after GetAnimation, so the record may hold a new choice although no clip is
  // playing.
  if (overlay->m_gameType == 5) return false;
  const SequenceInfo::Hand hand = SequenceInfo::Hand(record.m_pickupHand);
  if (person->m_type == Person::PersonReferee)
    return static_cast<t_Referee *>(person)->m_refAction.SetActionPickupBall(record.m_pickupAnim, hand);
  t_Player *player = static_cast<t_Player *>(person);
  // The action can refuse the clip; he then goes on chasing and tries again on a later tick.
  if (!player->m_action.SetActionPickupBall(record.m_pickupAnim, hand)) return false;
  if (host::traceEnabled())
    host::trace("pickup start player %d clip %d hand %d ball %.1f %.1f %.1f", player->m_index, record.m_pickupAnim,
                record.m_pickupHand, record.m_pickupBall.x, record.m_pickupBall.y, record.m_pickupBall.z);
  return true;
}

namespace {

// The gait by the distance to the intercept point, and the pickup once a clip fits.
int GuidePlayer(t_Player *player) {
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const float d = physic.CalcDistanceToTarget();
  auto gait = [&physic](int action, bool turbo) {
    physic.SetCPUGotoAction(action);
    physic.SetTurbo(turbo);
  };
  if (GameState.IsState(t_GameState::Inbound, 0) || GameState.IsState(t_GameState::PreGame, 0)) {
    if (d > 96.0f)
      gait(PersonPhysic::PhysRun, true);
    else
      gait(physic.GetCPUGotoActionType(), false);
  } else if (d > 60.0f) {
    gait(PersonPhysic::PhysRun, true);
  } else if (d > 36.0f) {
    gait(PersonPhysic::PhysJog, false);
  } else {
    gait(physic.GetCPUGotoActionType(), false);
  }
  physic.GotoContinue(7);
  if (!t_PickupSkill::CanPersonGrabBall(player)) return 0;
  // Saved because TaskPickupBall sets turbo from the record every tick, so the clip keeps the pace
  // of the chase.
  player->m_personRecord.m_pickupTurbo = physic.IsTurbo();
  // The cast selects the player overload, as TaskPickupBall exists for referees too.
  player->m_tasks.SetAllSequence(static_cast<void (*)(t_Player *)>(TaskPickupBall));
  return 1;
}

}  // namespace

// Runs once per tick of a chase: finds the meeting point, aims the body at it, and hands over to
// the player's or referee's way of moving. The scales are reset first so that a stretch from an
// earlier clip does not distort the run.
int t_PickupSkill::GuidePersonToPickup(Person *person) {
  ResetScale(person);
  PersonSkillSharedData &record = *person->m_skill->m_person;
  Vec3 q;
  const int t = FindIntercept(person, &BallFor(person), q);
  // Stored before the negative exit because TaskGetLooseBall reads it from the record to decide
  // whether to give up.
  record.m_interceptTicks = t;
  // For now this is the meeting point; GetAnimation replaces it with the ball's place at the
  // clip's ball frame once a clip fits.
  record.m_pickupBall = q;
  if (t < 0) return t;
  PersonPhysic &physic = *person->m_physic;
  if (host::traceEnabled() && person->m_type == Person::PersonPlayer)
    host::trace("loose chase player %d at %.1f %.1f pace %.2f intercept %d at %.1f %.1f %.1f", person->m_index,
                physic.m_position.x, physic.m_position.z, std::max(physic.m_speed, physic.m_step), t, q.x, q.y, q.z);
  physic.SetTargetPosition(q, false);
  physic.SetDestDirection(physic.CalcDirectionToTarget());
  if (person->m_type == Person::PersonPlayer) return GuidePlayer(static_cast<t_Player *>(person));
  t_Referee *referee = static_cast<t_Referee *>(person);
  referee->m_refPhysic.GetCPUGotoActionType();
  physic.SetTurbo(false);
  physic.GotoStop(7, false);
  if (!CanPersonGrabBall(person)) return 0;
  record.m_pickupTurbo = physic.IsTurbo();
  referee->m_refTask.SetCPUSequence(TaskPickupBall);
  return 1;
}

// The clip counts as running if it is the current or previous one, and during any blend between
// clips. Without that allowance the pickup would be called failed while the clip is still fading
// in.
bool t_PickupSkill::CheckAnimForPickup(Person *person, int anim) {
  if (!person->m_model) return false;
  const Kinematics *body = person->m_model->GetKinematics();
  return body->IsSegueRunning() || t_Anim::CurrentAnim(person) == anim || t_Anim::PreviousAnim(person) == anim;
}

// Works in two phases divided by the ball frame: before it, steer and stretch; from it on, settle
// the grab in a single call. The aim is the ball point stored when the clip was chosen, while the
// grab is judged against the ball itself.
int t_PickupSkill::AdjustPersonForPickup(t_Ball *ball, Person *person, int anim) {
  // While another clip is still current, as during the blend, there is nothing to adjust and the
  // pickup is not yet a failure.
  if (t_Anim::CurrentAnim(person) != anim) return 0;
  PersonSkillSharedData &record = *person->m_skill->m_person;
  const PickupAnimInfo *row = record.m_pickupRow;
  if (!row) return 1;
  PersonPhysic &physic = *person->m_physic;
  const float d = physic.CalcDistance(record.m_pickupBall);
  const float h = physic.CalcDirection(record.m_pickupBall);
  const t_Frame now(t_AnimFixFrame::CurrentFrame(person));
  const Vec3 root = RootTrans(person, anim, now, record.m_pickupHand);
  int result = 0;

  if (now.GetGame(person) < row->m_ballFrame.GetGame(person)) {
    // Approach: turn the hands onto the ball and stretch the root's travel to reach it.
    const Vec3 left = record.m_pickupRootTrans - root;
    const Vec3 hands = record.m_pickupBallTrans - record.m_pickupRootTrans;
    // Taking the larger of hand reach and distance keeps the ratio below within -1 to 1 for asin,
    // even when he stands closer than his hands extend.
    const float l = std::max(std::hypot(hands.x, hands.z), d);
    const float s = l > 0.0f ? std::clamp(hands.x / l, -1.0f, 1.0f) : 0.0f;
    // The hands may be off to one side, so the body aims past the ball by that angle. With hands.x
    // at 10 and l at 20 the sine is 0.5, and he turns to the ball's direction minus 30 degrees.
    physic.SetTargetDirection(t_Physic::ClampDirection(h - std::asin(s) * 57.29578f));
    Vec3 scale = physic.m_scale;
    if (row->m_motionType == 1) {
      scale = Vec3::ONES;
    } else {
      // The ground the root must still cover, less what the hands reach forward. With no side
      // offset, a ball 50 away and hands 20 ahead leave 30; if the clip has 20 of travel left, k
      // is 1.5.
      const float forward = std::max(std::sqrt(1.0f - s * s) * d - hands.z, 0.0f);
      // With practically no travel left there is nothing to stretch, and 0 avoids the division. A
      // negative ratio would move him backwards, so it becomes 0 as well.
      const float k = std::fabs(left.z) < 0.000001f ? 0.0f : std::max(forward / left.z, 0.0f);
      // The stretch may reach 2.5, or 5 while he is in contact with somebody. Beyond that a first
      // attempt is abandoned and counted; with the count already raised, the larger stretch is
      // used instead of giving up again.
      if (k < 2.5f || (record.m_contact && k < 5.0f))
        scale = Vec3(k, 1.0f, k);
      else if (record.m_pickupAdjust <= 0) {
        ++record.m_pickupAdjust;
        result = 1;
        if (host::traceEnabled() && person->m_type == Person::PersonPlayer)
          host::trace("pickup abandoned player %d clip %d stretch %.2f", person->m_index, anim, k);
      } else
        scale = left.z > 0.0f ? Vec3(k, 1.0f, k) : Vec3(0.0f, 1.0f, 0.0f);
    }
    physic.SetScale(scale);
    person->SetTranslationScale(scale);
    return result;
  }

  // The grab, from the ball frame on: where the hands are now.
  const Vec3 hands = t_Physic::Rotate2DVector(record.m_pickupBallTrans - root, physic.m_facing) +
                     Vec3(physic.m_position.x, 0.0f, physic.m_position.z);
  // Widens the 15 inch grab radius with a stretched clip, to 21 at a scale of 1.4. The floor of 1
  // stops a shortened clip from shrinking it.
  const float stretch = std::max(physic.m_scale.x, 1.0f);
  // An earlier miss or abandoned try makes this grab succeed wherever the ball is, so a person
  // does not keep failing at the same ball.
  bool taken = ball->m_physic.CalcDistance(hands.x, hands.z) < 15.0f * stretch || record.m_pickupAdjust > 0;
  if (!taken) {
    const float dist = DistanceToBall(person, ball);
    const float reachDir = record.m_pickupHand ? -row->m_reachDirection : row->m_reachDirection;
    // How far the ball lies off the chosen hand's reach direction; the sign tells which side of
    // that line it is on.
    const float e = t_Physic::GetNormalDirection(reachDir, physic.GetNormalDirection(&ball->m_physic));
    const bool handSide = record.m_pickupHand ? e < 0.0f : e > 0.0f;
    // Second chance against the live ball: within the hands' reach beyond the root, and close to
    // the reach line sideways. A ball 20 away and 30 degrees off is 10 inches aside, which passes
    // on the hand's own side (12) but not on the other (6).
    taken = dist <= (row->m_ballDistance - row->m_rootDistance) * physic.m_scale.x &&
            std::fabs(dist * std::sin(e / 57.29578f)) < (handSide ? 12.0f : 6.0f);
  }
  if (taken) {
    // A caught pass is over, so the passer and receiver are forgotten before the interceptor gets
    // the ball.
    if (person->m_state[1] && PassingCoach.HasAPasserAndReceiver()) PassingCoach.ClearPasserAndReceiver();
    if (person->m_type == Person::PersonReferee) {
      static_cast<t_Referee *>(person)->m_pRefereeSkill->GiveBallToPlayer(ball);
    } else {
      t_Player *player = static_cast<t_Player *>(person);
      // The credit is worked out before the hand-over, while the ball's hold mode and the last
      // possession still describe the loose ball.
      UpdateStatsAndSound(player, ball);
      player->m_currentSkill->GiveBallToPlayer(ball);
    }
  } else {
    result = 1;
    // TaskPickupBall carries this count over its own clean-up, which is how the next attempt
    // learns of the miss.
    ++record.m_pickupAdjust;
  }
  if (host::traceEnabled() && person->m_type == Person::PersonPlayer)
    host::trace("pickup %s player %d clip %d stretch %.2f tries %d", taken ? "grab" : "miss", person->m_index, anim,
                physic.m_scale.x, record.m_pickupAdjust);
  // Grab or miss, the clip's stretch is finished with. The task sequence is cleared here too, so
  // whatever TaskPickupBall sets afterwards stays in force.
  ResetScale(person);
  person->m_skill->SetCollisionMode(1);
  if (person->m_type == Person::PersonPlayer) static_cast<t_Player *>(person)->m_tasks.ClearAllSequence();
  return result;
}

// Decides each tick whether the chase still makes sense. The nearest player of his side goes for a
// truly loose ball; an interceptor goes for a pass; anybody else stops and leaves the task.
void TaskGetLooseBall(t_Player *player) {
  // A reference to the interceptor flag, so the assignments below change the player's own state.
  int32_t &interceptor = player->m_state[1];
  const t_Ball &ball = BallFor(player);
  auto stop = [player] {
    // Making his own position the target keeps him from running on towards the old meeting point.
    player->m_playerPhysic.SetTargetToPosition();
    player->m_tasks.ClearAllSequence();
  };
  if (!GameState.IsState(t_GameState::InPlay, 0)) {
    interceptor = 0;
    stop();
    return;
  }
  const int hold = ball.m_ai.m_holdMode;
  const PersonSkillSharedData &record = player->m_personRecord;
  if (player->m_ballRank == 0 && !ball.m_ai.m_holder && !ball.IsAnchorBall() &&
      (hold == t_BallAI::HoldLoose || hold == t_BallAI::HoldMissedShot)) {
    // Cleared before the guiding, because the clip group, the intercept search, the gait mask and
    // the final credit all read this flag. Left set, a plain loose ball would be scored as a
    // steal.
    interceptor = 0;
    t_PickupSkill::GuidePersonToPickup(player);
    if (record.m_interceptTicks < 0) stop();
    return;
  }
  if (!interceptor) {
    stop();
    return;
  }
  // A holder who is in the middle of a pass does not end the interception, since the ball is about
  // to leave him.
  if (ball.m_ai.m_holder && !ball.m_ai.m_holder->m_action.IsActionPassing()) {
    interceptor = 0;
    stop();
    return;
  }
  // A shot calls the interception off. In a hold mode named in neither branch the task stays on
  // and waits.
  if (hold == t_BallAI::HoldShot) {
    interceptor = 0;
    stop();
  } else if (hold == t_BallAI::HoldPass || hold == t_BallAI::HoldInboundPass) {
    t_PickupSkill::GuidePersonToPickup(player);
    if (record.m_interceptTicks < 0) {
      interceptor = 0;
      stop();
    }
  }
}

// Follows the referee's clip tick by tick until the ball is taken, somebody else has it, or the
// clip is lost.
void TaskPickupBall(t_Referee *referee) {
  PersonSkillSharedData &record = referee->m_skillData;
  t_Ball &ball = BallFor(referee);
  referee->m_refPhysic.SetTurbo(record.m_pickupTurbo != 0);
  // The order counts: AdjustPersonForPickup may hand over the ball, so it is reached only when
  // nobody holds it and the clip is still running. Already having the ball at this point ends the
  // task by the same route as a failure.
  const bool failed = referee->HasBall() || ball.m_ai.m_holder ||
                      !t_PickupSkill::CheckAnimForPickup(referee, record.m_pickupAnim) ||
                      t_PickupSkill::AdjustPersonForPickup(&ball, referee, record.m_pickupAnim);
  if (failed) {
    // The clean-up zeroes the count, so it is saved here and put back below if the ball is still
    // free. That keeps the next try's guaranteed grab.
    const int count = record.m_pickupAdjust;
    fe_PickUpLooseBallEndFrame(referee);
    referee->m_refTask.SetCPUToFollowUpSequence();
    referee->m_refTask.ClearFollowUpSequence();
    if (!referee->HasBall() && !ball.m_ai.m_holder) record.m_pickupAdjust = count;
  } else if (referee->HasBall()) {
    // He took the ball within this very tick: the first test above still saw him without it.
    ResetScale(referee);
    referee->m_refTask.SetCPUToFollowUpSequence();
    referee->m_refTask.ClearFollowUpSequence();
  }
}

// Leaves the pickup state in a fixed way whether or not the ball was won: scale, retry count,
// collision mode and action are reset before a new gait is forced.
void fe_PickUpLooseBallEndFrame(t_Referee *referee) {
  PersonSkillSharedData &record = referee->m_skillData;
  if (referee->HasBall()) {
    record.m_mayDribble = 1;
    referee->m_skill->ChangeDribbleState(false);
  }
  ResetScale(referee);
  record.m_pickupAdjust = 0;
  referee->m_skill->SetCollisionMode(1);
  referee->m_refAction.ClearAction();
  t_RefereePhysic &physic = referee->m_refPhysic;
  // Keeps just the moving gaits of what was requested. If one remains he carries on in it without
  // a halt; with none he goes into a stand.
  const uint32_t gait = physic.m_requestedPhysAction & (PersonPhysic::PhysRun | PersonPhysic::PhysJog | PersonPhysic::PhysWalk);
  if (gait) {
    physic.ForceAction(int(gait));
    ChangeAction(referee, int(gait));
  } else {
    physic.ForceAction(PersonPhysic::PhysStand);
    referee->m_refAction.SetActionStand(9);
  }
}

// Picks one outcome, in order: a steal by an interceptor, a steal by a team-mate who knocked the
// ball loose, a rebound, and last a plain recovery, which gives no statistic.
void t_PickupSkill::UpdateStatsAndSound(t_Player *player, t_Ball *ball) {
  const int side = player->m_team;
  t_Player *lastPossession = GameRules.m_lastPossession.m_player;
  t_Player *lastTouched = GameRules.m_lastTouched.m_player;
  const t_BallAI &ai = ball->m_ai;
  auto turnover = [lastPossession] {
    if (lastPossession) AddGameStat(lastPossession, lastPossession->m_team, StatTurnovers);
  };
  // There may be no last possession; then the victim is -1 and no turnover is charged.
  const int victim = lastPossession ? lastPossession->m_position : -1;
  if (player->m_state[1]) {
    AddGameStat(player, side, StatSteals);
    turnover();
    GameState.m_fastBreak = 1;
    SoundAI::Steal(side, player->m_position, victim);
  } else if (ai.m_looseType == t_BallAI::LooseSteal && lastTouched && lastTouched->m_team == side) {
    // The steal goes to the team-mate who touched the ball last, not to the player who picks it
    // up.
    AddGameStat(lastTouched, side, StatSteals);
    turnover();
    GameState.m_fastBreak = 1;
    SoundAI::Steal(side, lastTouched->m_position, victim);
  } else if (GameState.IsState(t_GameState::InPlay, 0) &&
             (ai.m_holdMode == t_BallAI::HoldMissedShot ||
              (ai.m_holdMode == t_BallAI::HoldLoose && ai.m_looseType == t_BallAI::LooseFloor))) {
    // Only in live play: fetching the ball for a throw-in after it went out is no rebound.
    const bool offensive = ai.m_possessionTeam == side;
    // If his own side had possession the rebound is offensive, otherwise defensive. Only the
    // defensive one, a change of sides, opens a fast break.
    AddGameStat(player, side, offensive ? StatOffensiveRebounds : StatDefensiveRebounds);
    if (!offensive) GameState.m_fastBreak = 1;
    if (host::traceEnabled())
      host::trace("pickup rebound player %d %s hold %d loose %d", player->m_index, offensive ? "offensive" : "defensive",
                  ai.m_holdMode, ai.m_looseType);
  } else {
    SoundAI::LooseBallRecovery(side, player->m_position);
  }
}

// The player's counterpart of the referee's clean-up, with the same order of steps; possession is
// asked through HoldsBall.
void fe_PickUpLooseBallEndFrame(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  if (player->HoldsBall()) {
    record.m_mayDribble = 1;
    player->m_currentSkill->ChangeDribbleState(false);
  }
  ResetScale(player);
  record.m_pickupAdjust = 0;
  player->m_currentSkill->SetCollisionMode(1);
  player->m_action.ClearAction();
  t_PlayerPhysic &physic = player->m_playerPhysic;
  const uint32_t gait = physic.m_requestedPhysAction & (PersonPhysic::PhysRun | PersonPhysic::PhysJog | PersonPhysic::PhysWalk);
  if (gait) {
    physic.ForceAction(int(gait));
    ChangeAction(player, int(gait));
  } else {
    physic.ForceAction(PersonPhysic::PhysStand);
    player->m_action.SetActionStand(9);
  }
}

// The player's version of the task. Unlike the referee's it also ends the interceptor state and,
// during an inbound, leads on to the throw-in task.
void TaskPickupBall(t_Player *player) {
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball &ball = BallFor(player);
  player->m_playerPhysic.SetTurbo(record.m_pickupTurbo != 0);
  const bool failed = player->HoldsBall() || ball.m_ai.m_holder ||
                      !t_PickupSkill::CheckAnimForPickup(player, record.m_pickupAnim) ||
                      t_PickupSkill::AdjustPersonForPickup(&ball, player, record.m_pickupAnim);
  const bool inbound = GameState.IsState(t_GameState::Inbound, 0);
  if (failed) {
    // Saved across the clean-up, as for the referee, so a miss with the ball still free counts in
    // the next attempt.
    const int count = record.m_pickupAdjust;
    fe_PickUpLooseBallEndFrame(player);
    player->m_tasks.ClearAllSequence();
    player->m_state[1] = 0;
    if (!player->HoldsBall() && !ball.m_ai.m_holder) record.m_pickupAdjust = count;
    // Set after ClearAllSequence, which would otherwise wipe it out. It follows even a failed
    // pickup, so the inbound goes on either way.
    if (inbound) player->m_tasks.SetAllSequence(TaskInboundAfterShotBall);
  } else if (player->HoldsBall()) {
    ResetScale(player);
    if (inbound) player->m_tasks.SetAllSequence(TaskInboundAfterShotBall);
  }
}

// Waits for a pass to come within reach of a clip. A ball held by a player or a referee, or play
// no longer being live, ends the wait.
void TaskStealPassBall(t_Player *player) {
  const t_Ball &ball = BallFor(player);
  if (!GameState.IsState(t_GameState::InPlay, 0) || ball.m_ai.m_holder || ball.m_ai.m_refereeHolder) {
    player->m_state[1] = 0;
    player->m_playerPhysic.SetTargetToPosition();
    player->m_tasks.ClearAllSequence();
    return;
  }
  // The interceptor flag is left alone on this path: AdjustPersonForPickup and UpdateStatsAndSound
  // still need it to treat the grab as a steal.
  if (t_PickupSkill::CanPersonGrabBall(player)) {
    player->m_personRecord.m_pickupTurbo = player->m_playerPhysic.IsTurbo();
    player->m_tasks.SetAllSequence(static_cast<void (*)(t_Player *)>(TaskPickupBall));
    return;
  }
  // No clip fits yet, so he turns towards the ball without being given a place to run to.
  player->m_playerPhysic.SetTargetDirection(t_Physic::GetBallDirection(player));
}
