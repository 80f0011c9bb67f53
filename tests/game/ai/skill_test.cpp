// The players' skills: one shared state per person and player, the per-match reset, the collision
// pass with its push-apart, floor bound and hard collisions, the control buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/fouls.h"
#include "game/ai/inbound.h"
#include "game/ai/lockcollision.h"
#include "game/ai/rules.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"
#include "players_fixture.h"

namespace {

using PS = PersonSkill;

class SkillTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    m_savedRandom = Random.GetState();
    for (t_Player &p : Player) {
      p.m_personRecord.m_collisionQuadrant = -1;
      p.m_playerRecord.m_contactsLast = p.m_playerRecord.m_contactsThis = 0;
      p.m_playerPhysic.m_turbo = 0;
    }
  }
  void TearDown() override {
    Random.SetState(m_savedRandom);
    InboundManager.m_inbounder = nullptr;
    PlayersTest::TearDown();
  }

  // A body at x (z 0) facing the heading, with this tick's travel delta along x.
  static void Body(t_Player &p, float x, float facing, float deltaX) {
    PersonPhysic &ph = p.m_playerPhysic;
    ph.m_position = Vec3(x, 0.0f, 0.0f);
    ph.m_motionDelta = Vec3(deltaX, 0.0f, 0.0f);
    ph.m_previousPosition = ph.m_position - ph.m_motionDelta;
    ph.m_step = std::fabs(deltaX);
    ph.m_facing = ph.m_targetDirection = facing;
    p.m_personRecord.m_contactOffset = Vec3();
  }

  uint32_t m_savedRandom = 0;
};

// All skills of a player see one record; a role switch loses nothing.
TEST_F(SkillTest, TheThreeSkillsShareOneState) {
  t_Player &p = Player[2];
  EXPECT_EQ(p.m_ballSkill->m_person, &p.m_personRecord);
  EXPECT_EQ(p.m_offenseSkill->m_person, &p.m_personRecord);
  EXPECT_EQ(p.m_defenseSkill->m_player, &p.m_playerRecord);
  EXPECT_EQ(p.m_personRecord.m_owner, &p);
  EXPECT_EQ(p.m_playerRecord.m_owner, &p);
  ASSERT_NE(p.m_playerRecord.m_lockedCollision, nullptr);
  EXPECT_EQ(p.m_playerRecord.m_lockedCollision->m_owner, &p);

  p.SetPlayerSkill(p.m_offenseSkill);
  p.m_offenseSkill->SetControlBuffer(16, 10);
  p.m_offenseSkill->SetCollisionMode(PS::CollisionAnchored);
  p.SetPlayerSkill(p.m_ballSkill);
  EXPECT_EQ(p.m_ballSkill->m_person->m_collisionMode, PS::CollisionAnchored);
  EXPECT_TRUE(p.m_ballSkill->CheckControlBuffer(16));
}

// The match set-up resets both records: what the last match left behind is gone, the target ball
// is the game ball and the meter result is 6.
TEST_F(SkillTest, EveryMatchStartsWithFreshRecords) {
  t_Player &p = Player[4];
  PersonSkillSharedData &r = p.m_personRecord;
  r.m_ball = &t_Ball::g_gameBall;
  r.m_mayDribble = r.m_dribbling = 1;
  r.m_collisionTicks = 40;
  r.m_catchAnim = 227;
  r.m_singleCircle = 1;  // not part of the reset
  p.m_playerRecord.m_contactsThis = 0x21;
  p.m_playerRecord.m_reboundRow = 3;
  p.m_playerRecord.m_meterResult = 2;
  p.m_playerRecord.m_lockedCollision->m_enabled = 1;
  p.m_ballSkill->m_passReceiver = &Player[1];
  p.m_ballSkill->SetControlBuffer(16, 10);

  p.Init(static_cast<PlayerModel *>(p.m_model), p.m_team, p.m_index);

  EXPECT_EQ(r.m_ball, nullptr);
  EXPECT_FALSE(p.HoldsBall());
  EXPECT_EQ(r.m_targetBall, &t_Ball::g_gameBall);
  EXPECT_EQ(r.m_mayDribble, 0);
  EXPECT_EQ(r.m_dribbling, 0);
  EXPECT_EQ(r.m_collisionTicks, 0);
  EXPECT_EQ(r.m_catchAnim, 0);
  EXPECT_EQ(r.m_hand, 1);
  EXPECT_EQ(r.m_collisionMode, PS::CollisionOff);
  EXPECT_EQ(r.m_singleCircle, 1);
  EXPECT_EQ(p.m_playerRecord.m_contactsThis, 0u);
  EXPECT_EQ(p.m_playerRecord.m_reboundRow, 0);
  EXPECT_EQ(p.m_playerRecord.m_meterResult, 6);
  EXPECT_EQ(p.m_playerRecord.m_lockedCollision->m_enabled, 0);
  EXPECT_EQ(p.m_ballSkill->m_passReceiver, nullptr);
  EXPECT_FALSE(p.m_ballSkill->CheckControlBuffer(16));
}

TEST_F(SkillTest, ControlBuffer) {
  PlayerSkill *s = Player[0].m_currentSkill;
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) s->UpdateTimers();
  };

  // The same code again keeps the first timer: 10 ticks later it has run out.
  s->SetControlBuffer(16, 10);
  tick(4);
  s->SetControlBuffer(16, 10);
  tick(6);
  EXPECT_FALSE(s->CheckControlBuffer(16));
  EXPECT_EQ(s->m_player->m_bufferCode, 0);  // a late test empties it

  // In time, once.
  s->SetControlBuffer(16, 10);
  tick(9);
  EXPECT_TRUE(s->CheckControlBuffer(16));
  EXPECT_FALSE(s->CheckControlBuffer(16));

  // Another code leaves the buffer alone; code 0 empties it.
  s->SetControlBuffer(16, 10);
  EXPECT_FALSE(s->CheckControlBuffer(128));
  EXPECT_EQ(s->m_player->m_bufferCode, 16);
  s->SetControlBuffer(0, 0);
  EXPECT_FALSE(s->CheckControlBuffer(16));
}

TEST_F(SkillTest, CollisionModeChanges) {
  t_Player::AddToCollision();
  CDPerson **slot = nullptr;
  ASSERT_TRUE(g_collisionDetection.FindPerson(&Player[3], slot));
  PlayerSkill *s = Player[3].m_currentSkill;

  // The stored mode again does not touch the detection.
  (*slot)->m_active = 0;
  s->SetCollisionMode(PS::CollisionNormal);
  EXPECT_EQ((*slot)->m_active, 0);
  (*slot)->m_active = 1;
  s->SetCollisionMode(PS::CollisionOff);
  EXPECT_EQ((*slot)->m_active, 0);
  s->SetCollisionMode(PS::CollisionFallen);
  EXPECT_EQ((*slot)->m_active, 1);

  // The inbounder stays anchored through a throw-in, and only then.
  s->SetCollisionMode(PS::CollisionAnchored);
  InboundManager.m_inbounder = &Player[3];
  GameState.m_state = t_GameState::Inbound;
  s->SetCollisionMode(PS::CollisionNormal);
  EXPECT_EQ(s->m_person->m_collisionMode, PS::CollisionAnchored);
  Player[4].m_currentSkill->SetCollisionMode(PS::CollisionAnchored);
  Player[4].m_currentSkill->SetCollisionMode(PS::CollisionNormal);
  EXPECT_EQ(Player[4].m_personRecord.m_collisionMode, PS::CollisionNormal);
  GameState.m_state = t_GameState::InPlay;
  s->SetCollisionMode(PS::CollisionNormal);
  EXPECT_EQ(s->m_person->m_collisionMode, PS::CollisionNormal);
}

// Who gives way, over all sixteen pairs of modes, for two runners meeting head-on at 28 in with a
// separation of 30: one moved 2.1 in alone, or both 1.1 in.
TEST_F(SkillTest, PushApartByCollisionMode) {
  enum { N, M, O, B };  // nobody, this person, the other, both
  const int expected[4][4] = {{N, N, N, N}, {N, B, M, M}, {N, O, B, O}, {N, O, M, B}};
  t_Player &a = Player[0], &b = Player[5];
  for (int ma = 0; ma < 4; ++ma)
    for (int mb = 0; mb < 4; ++mb) {
      SCOPED_TRACE(testing::Message() << ma << " against " << mb);
      Body(a, 0.0f, 90.0f, 5.0f);
      Body(b, 28.0f, -90.0f, -5.0f);
      a.m_personRecord.m_collisionMode = ma;
      b.m_personRecord.m_collisionMode = mb;
      const int moved = a.m_currentSkill->SimpleCollision(&b, 28.0f, 30.0f);
      const int e = expected[ma][mb];
      EXPECT_EQ(moved, e != N);
      const float ax = a.m_playerPhysic.m_position.x, bx = b.m_playerPhysic.m_position.x;
      EXPECT_NEAR(ax, e == M ? -2.1f : e == B ? -1.1f : 0.0f, 1e-4f);
      EXPECT_NEAR(bx, e == O ? 30.1f : e == B ? 29.1f : 28.0f, 1e-4f);
      if (e == B) EXPECT_NEAR(bx - ax, 30.2f, 1e-4f);
    }
}

// Two normal players: the stander holds, a runner from behind gives way, and a lock counts as
// anchored.
TEST_F(SkillTest, PushApartBetweenNormalPlayers) {
  const struct {
    float aFacing, aDelta, bFacing, bDelta;
    int aLocked;
    float aMoved, bMoved;
  } cases[] = {
      {90, 0, -90, 0, 0, -1.1f, 1.1f},    // both stand: both
      {90, 0, -90, -5, 0, 0, 2.1f},       // he stands, the other runs into him: the other
      {90, 5, -90, 0, 0, -2.1f, 0},       // he runs into a stander: he alone
      {90, 5, 90, 5, 0, -2.1f, 0},        // he runs up the other's back: he alone
      {-90, -5, -90, -5, 0, 0, 2.1f},     // the other runs up his back: the other
      {90, 5, -90, -5, 1, 0, 2.1f},       // he is in a lock: anchored against normal
  };
  t_Player &a = Player[1], &b = Player[6];
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.aFacing << " " << c.aDelta << " " << c.bFacing << " " << c.bDelta);
    Body(a, 0.0f, c.aFacing, c.aDelta);
    Body(b, 28.0f, c.bFacing, c.bDelta);
    a.m_personRecord.m_collisionMode = b.m_personRecord.m_collisionMode = PS::CollisionNormal;
    a.m_personRecord.m_locked = c.aLocked;
    a.m_currentSkill->SimpleCollision(&b, 28.0f, 30.0f);
    EXPECT_NEAR(a.m_playerPhysic.m_position.x, c.aMoved, 1e-4f);
    EXPECT_NEAR(b.m_playerPhysic.m_position.x - 28.0f, c.bMoved, 1e-4f);
  }
  a.m_personRecord.m_locked = 0;
}

// Phase 0 rolls the contact masks, lets a player up once his fall is over and keeps him on the
// floor; phase 2 counts contact ticks; damping follows a contact ahead.
TEST_F(SkillTest, CollisionPassPhases) {
  t_Player &p = Player[7];
  PlayerSkill *s = p.m_currentSkill;
  PersonSkillSharedData &r = p.m_personRecord;

  p.m_playerRecord.m_contactsThis = 0x5;
  r.m_collisionMode = PS::CollisionFallen;
  p.m_action.ClearAction();
  Body(p, 700.0f, 0.0f, 0.0f);
  p.m_playerPhysic.m_position.z = -400.0f;
  EXPECT_EQ(s->CollisionAccounting(0), 0);
  EXPECT_EQ(p.m_playerRecord.m_contactsLast, 0x5u);
  EXPECT_EQ(p.m_playerRecord.m_contactsThis, 0u);
  EXPECT_EQ(r.m_collisionMode, PS::CollisionNormal);
  EXPECT_EQ(p.m_playerPhysic.m_position.x, 614.0f);
  EXPECT_EQ(p.m_playerPhysic.m_position.z, -366.0f);
  EXPECT_EQ(r.m_collisionQuadrant, -1);
  EXPECT_EQ(s->CollisionAccounting(1), 1);

  r.m_contact = 1;
  r.m_singleCircle = 1;
  s->CollisionAccounting(2);
  s->CollisionAccounting(0);
  r.m_contact = 1;
  s->CollisionAccounting(2);
  EXPECT_EQ(r.m_collisionTicks, 2);
  EXPECT_EQ(r.m_singleCircle, 0);
  s->CollisionAccounting(0);
  s->CollisionAccounting(2);
  EXPECT_EQ(r.m_collisionTicks, 0);

  // Damping: only for somebody ahead, then two ticks of it.
  r.m_contact = 1;
  r.m_collisionQuadrant = 2;
  EXPECT_FALSE(s->IsDampingCollision());
  r.m_collisionQuadrant = 0;
  EXPECT_TRUE(s->IsDampingCollision());
  s->CollisionAccounting(0);
  EXPECT_TRUE(s->IsDampingCollision());
  s->CollisionAccounting(0);
  EXPECT_FALSE(s->IsDampingCollision());
}

// The per-tick step: no ball, no dribble; the lock is allowed in the front court of live play.
TEST_F(SkillTest, PerTickSkillStep) {
  t_Player &p = Player[0];
  PersonSkillSharedData &r = p.m_personRecord;
  r.m_ball = nullptr;
  r.m_mayDribble = r.m_dribbling = 1;
  p.m_currentSkill->Update();
  EXPECT_EQ(r.m_dribbling, 0);
  EXPECT_EQ(r.m_mayDribble, 0);
  p.m_currentSkill->SetDribbleState(true);
  EXPECT_EQ(r.m_dribbling, 0);

  LockedCollision &lock = *p.m_playerRecord.m_lockedCollision;
  const float front = t_Basket::GetPosition(t_Basket::GetIndex(0)).x > 0 ? 300.0f : -300.0f;
  const struct {
    int state;
    float x;
    int hold;
    int was, enabled;
  } cases[] = {
      {t_GameState::InPlay, front, t_BallAI::HoldPlayer, 0, 1},
      {t_GameState::InPlay, -front, t_BallAI::HoldPlayer, 1, 0},
      {t_GameState::InPlay, front, t_BallAI::HoldLoose, 1, 0},
      {t_GameState::Inbound, front, t_BallAI::HoldLoose, 0, 1},
      {t_GameState::FreeThrow, -front, t_BallAI::HoldPlayer, 1, 1},  // left alone
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.x << " " << c.hold);
    GameState.m_state = t_GameState::State(c.state);
    Body(p, c.x, 0.0f, 0.0f);
    t_Ball::g_gameBall.m_ai.m_holdMode = c.hold;
    lock.m_enabled = c.was;
    p.m_currentSkill->Update();
    EXPECT_EQ(lock.m_enabled, c.enabled);
  }
  GameState.m_state = t_GameState::InPlay;
}

class HardCollisionTest : public SkillTest {
 protected:
  // M runs at O head-on along x, O stands 28 in ahead.
  void HeadOn(float mFacing, float runDelta) {
    Body(m, 0.0f, mFacing, runDelta);
    Body(o, 28.0f, -90.0f, 0.0f);
    for (t_Player *p : {&m, &o}) {
      p->m_personRecord.m_collisionMode = PS::CollisionNormal;
      p->m_action.ClearAction();
      p->m_action.SetActionStand(0);
    }
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  t_Player &m = Player[0];
  t_Player &o = Player[5];
};

// A turbo runner meeting O head-on knocks him down and sets him apart at the separation; 34
// degrees off his heading it is no hard collision and the soft push follows.
TEST_F(HardCollisionTest, TurboBodyCheck) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    Random.SetState(seed);
    HeadOn(90.0f, 20.0f);
    m.m_playerPhysic.m_turbo = 1;
    ASSERT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 1);
    EXPECT_TRUE(o.m_action.IsActionFalling());
    EXPECT_EQ(o.m_personRecord.m_collisionMode, PS::CollisionFallen);
    EXPECT_NEAR(t_Physic::CalcDistance(m.m_playerPhysic.m_position, o.m_playerPhysic.m_position), 30.0f, 1e-3f);
    EXPECT_EQ(m.m_playerPhysic.m_position.x, 0.0f);  // the runner stays
  }

  HeadOn(90.0f - 34.0f, 20.0f);
  m.m_playerPhysic.m_turbo = 1;
  EXPECT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 0);
  EXPECT_FALSE(o.m_action.IsActionFalling());
  // Through the contact response: the runner, moving into a stander, gives way.
  m.m_currentSkill->CollisionResponse(&o, 30.0f);
  EXPECT_NEAR(m.m_playerPhysic.m_position.x, -2.1f, 1e-4f);
  EXPECT_EQ(o.m_playerPhysic.m_position.x, 28.0f);
  EXPECT_EQ(m.m_playerRecord.m_contactsThis, 1u << 5);
  EXPECT_EQ(o.m_playerRecord.m_contactsThis, 1u << 0);
  m.m_playerPhysic.m_turbo = 0;
}

// Between two computer players only forced kinds are judged; a defender set for a charge makes
// it a charge; a charge becomes no foul in the circle under the basket or when the runner did not
// run straight at the other.
TEST_F(HardCollisionTest, FoulAssessment) {
  const struct {
    PlayerSkill::ForceFoulType force;
    bool setForCharge;
    bool assessed;
    int judged;
  } cases[] = {
      {PlayerSkill::ForceChance, false, false, 0},
      {PlayerSkill::ForceNone, false, false, 0},
      {PlayerSkill::ForceCharge, false, true, PlayerSkill::ForceCharge},
      {PlayerSkill::ForceDefensive, false, true, PlayerSkill::ForceDefensive},
      {PlayerSkill::ForceDefensiveThenOffensive, false, true, PlayerSkill::ForceDefensiveThenOffensive},
      {PlayerSkill::ForceDefensive, true, true, PlayerSkill::ForceCharge},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.force) << " " << c.setForCharge);
    HeadOn(90.0f, 5.0f);
    o.m_playerPhysic.m_position.x = 300.0f;  // well out of the circle
    t_Physic::BuildDistTable();
    o.m_action.m_type = c.setForCharge ? t_Action::ActionStand : t_Action::ActionMove;
    o.m_action.m_lastStandingTick = uint32_t(MasterTimer.GetCount()) - 100u;
    host::TraceCapture trace;
    EXPECT_FALSE(m.m_currentSkill->AssessFoul(&o, 0.0f, 0.0f, t_Fouls::DefBlocking, t_Fouls::OffOffensive, 0, 0,
                                              false, c.force, false));
    const auto lines = trace.linesStartingWith("foul assessed");
    ASSERT_EQ(lines.size(), c.assessed ? 1u : 0u);
    if (c.assessed)
      EXPECT_NE(lines[0].find("force " + std::to_string(c.judged) + " "), std::string::npos) << lines[0];
  }

// A runner who came in at an angle: a charge is no foul.
  HeadOn(90.0f, 0.0f);
  m.m_playerPhysic.m_motionDelta = Vec3(3.0f, 0.0f, 3.0f);
  m.m_playerPhysic.m_step = t_Physic::CalcDistance(m.m_playerPhysic.m_motionDelta);
  o.m_playerPhysic.m_position.x = 300.0f;
  host::TraceCapture trace;
  m.m_currentSkill->AssessFoul(&o, 0.0f, 0.0f, t_Fouls::DefBlocking, t_Fouls::OffCharge, 0, 0, false,
                               PlayerSkill::ForceCharge, false);
  const auto lines = trace.linesStartingWith("foul assessed");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("force 4 "), std::string::npos) << lines[0];
}

// A defender who pushes a shooter from in front clears the shot and marks a shooting foul.
TEST_F(HardCollisionTest, PushedShooter) {
  HeadOn(90.0f, 0.0f);
  o.m_playerPhysic.m_facing = -90.0f;  // M stands in O's front quadrant
  m.m_action.SetActionFlag(t_Action::ActionShot);
  m.m_action.m_type = t_Action::ActionShot;
  ASSERT_TRUE(m.m_action.IsActionCritical());
  o.m_action.SetActionFlag(t_Action::ActionPush);
  Violation.Init();
  Violation.m_shooting = 0;
  EXPECT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 1);
  EXPECT_FALSE(m.m_action.IsAction(t_Action::ActionShot));
  EXPECT_EQ(Violation.m_shooting, 1);
  EXPECT_NEAR(t_Physic::CalcDistance(m.m_playerPhysic.m_position, o.m_playerPhysic.m_position), 30.0f, 1e-3f);
}

}  // namespace

namespace {

// With the referees calling fouls, a forced defensive foul is called and stops play; a charge on
// a defender set for it goes to the runner.
TEST_F(HardCollisionTest, VerdictsGoToTheFouls) {
  const uint8_t saved = Rules->m_rule[LowmemRules::FoulLevel];
  Rules->m_rule[LowmemRules::FoulLevel] = 3;
  const struct {
    PlayerSkill::ForceFoulType force;
    bool setForCharge;
    const char *verdict;
  } cases[] = {
      {PlayerSkill::ForceDefensive, false, "called defensive"},
      {PlayerSkill::ForceCharge, true, "called offensive"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.verdict);
    GameState.m_state = t_GameState::InPlay;
    Violation.Init();
    HeadOn(90.0f, 5.0f);
    o.m_playerPhysic.m_position.x = 300.0f;
    t_Physic::BuildDistTable();
    o.m_action.m_type = c.setForCharge ? t_Action::ActionStand : t_Action::ActionMove;
    o.m_action.m_lastStandingTick = uint32_t(MasterTimer.GetCount()) - 100u;
    host::TraceCapture trace;
    EXPECT_TRUE(m.m_currentSkill->AssessFoul(&o, 0.0f, 0.0f, t_Fouls::DefBlocking, t_Fouls::OffCharge, 0, 0, false,
                                             c.force, false));
    const auto lines = trace.linesStartingWith("foul assessed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.verdict), std::string::npos) << lines[0];
    EXPECT_NE(GameState.m_state, t_GameState::InPlay);  // play stopped
  }
  Rules->m_rule[LowmemRules::FoulLevel] = saved;
}

}  // namespace

namespace {

// Two computer players on a turbo body check: a stumble's force 4 (or 0) calls for no assessment,
// a fall's force 1 (straight run) is assessed.
TEST_F(HardCollisionTest, BodyCheckReactionsAndTheirAssessment) {
  int falls = 0, stumbles = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    Random.SetState(seed * 2654435761u);
    HeadOn(90.0f, 20.0f);
    m.m_playerPhysic.m_turbo = 1;
    host::TraceCapture trace;
    ASSERT_EQ(m.m_currentSkill->HardCollision(&o, 28.0f, 30.0f), 1);
    const auto check = trace.linesStartingWith("collision body check");
    ASSERT_EQ(check.size(), 1u);
    const bool fell = check[0].find(" fall ") != std::string::npos;
    int force = -1;
    ASSERT_EQ(std::sscanf(check[0].c_str(), "collision body check player %*d on %*d force %d", &force), 1);
    const size_t assessed = trace.linesStartingWith("foul assessed").size();
    if (fell) {
      ++falls;
      EXPECT_EQ(force, PlayerSkill::ForceCharge) << seed;
      EXPECT_EQ(assessed, 1u) << seed;
    } else {
      ++stumbles;
      EXPECT_TRUE(force == PlayerSkill::ForceChance || force == PlayerSkill::ForceNone) << seed;
      EXPECT_EQ(assessed, 0u) << seed;
    }
  }
  EXPECT_GT(falls, 0);
  EXPECT_GT(stumbles, falls);
  m.m_playerPhysic.m_turbo = 0;
}

}  // namespace
