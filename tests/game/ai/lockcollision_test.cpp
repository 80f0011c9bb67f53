// The locked post-up on the disc's clips: entry tests, the transition into the base lock, one lock
// at a time, the push by weight, the lock timer against a player pulling away, the release held
// back by a pass out of the lock and the person's shoot button.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/lockcollision.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class LockTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    for (t_Player &p : Player) p.m_playerRecord.m_lockedCollision->Init();
    rim = t_Basket::GetPosition(0);
    attack = float(t_Basket::GetDirection(0));
  }
  void TearDown() override {
    for (t_Player &p : Player) {
      p.m_playerRecord.m_lockedCollision->Init();
      p.m_personRecord.m_locked = 0;
    }
    ActionTest::TearDown();
  }

  // The centre O (holding the ball) `distance` in out from the rim on the court's axis, facing
  // the rim, and his man D `gap` in from him toward the rim.
  void LineUp(float distance, float gap) {
    const Vec3 at(rim.x - attack * distance, 0.0f, 0.0f);
    PlaceAt(O(), at, attack > 0 ? 90.0f : -90.0f);
    PlaceAt(D(), Vec3(at.x + attack * gap, 0.0f, 0.0f), attack > 0 ? -90.0f : 90.0f);
    GiveBall(O());
    for (t_Player *p : {&O(), &D()}) Lock(*p).m_enabled = 1;
  }

  static t_Player &O() { return Player[2]; }
  static t_Player &D() { return Player[7]; }
  static LockedCollision &Lock(t_Player &p) { return *p.m_playerRecord.m_lockedCollision; }
  static bool Locked(t_Player &p) { return p.m_personRecord.m_locked != 0; }

  // A tick with the lock's collision pass.
  static void LockTick() {
    Tick();
    t_Player::UpdateCollision(0);
    t_Player::UpdateCollision(1);
  }
  // Ticks until the attacker's lock leaves its transition; the ticks taken, -1 after `limit`.
  static int RunTransition(int limit) {
    for (int i = 1; i <= limit; ++i) {
      LockTick();
      if (!LockedCollision::IsTransition(Lock(O()).m_lockType)) return i;
    }
    return -1;
  }
  // A person's player with no pad keeps the stick input he has.
  static void PersonWithoutPad(t_Player &p, float force, int quadrant) {
    p.m_aiType = t_Player::AIHuman;
    p.m_pad = -1;
    Lock(p).SetInputs(force, quadrant);
  }

  Vec3 rim;
  float attack = 1.0f;
};

TEST_F(LockTest, AFacingAttackerEntersByTransitionThenTheBaseLock) {
  LineUp(100.0f, 40.0f);
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), true), 1);
  EXPECT_FALSE(Locked(O()));  // the test only asks
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
  EXPECT_TRUE(LockedCollision::s_lockInProgress);
  EXPECT_TRUE(Locked(O()) && Locked(D()));
  EXPECT_EQ(Lock(O()).m_partner, &D());
  EXPECT_EQ(Lock(D()).m_partner, &O());
  EXPECT_EQ(Lock(O()).m_offenseSide, 1);
  EXPECT_EQ(Lock(D()).m_offenseSide, 0);
  const int entry = Lock(O()).m_lockType;
  EXPECT_TRUE(entry == 1 || entry == 2 || entry == 4) << entry;
  EXPECT_EQ(Lock(D()).m_lockType, entry);
  EXPECT_EQ(O().m_action.m_type, t_Action::ActionLockCollision);
  EXPECT_EQ(O().m_events.m_endEvent, fe_LockTransitionEndFrame);

  ASSERT_GT(RunTransition(150), 0);
  const int base = Lock(O()).m_lockType;
  EXPECT_EQ(base, LockedCollision::GetBaseLockType(entry));
  EXPECT_TRUE(base == 16 || base == 32 || base == 64);
  EXPECT_EQ(Lock(D()).m_lockType, base);
  EXPECT_TRUE(Locked(O()) && Locked(D()));
  EXPECT_EQ(O().m_events.m_endEvent, nullptr);
  // The defender's body is kept on the attacker's, his clip's own offset apart.
  LockTick();
  EXPECT_LT(t_Physic::CalcDistance(O().m_playerPhysic.m_position, D().m_playerPhysic.m_position), 72.0f);
  EXPECT_TRUE(O().m_personRecord.m_contact && D().m_personRecord.m_contact);
}

TEST_F(LockTest, EntryIsRefused) {
  struct Case {
    const char *why;
    float distance, gap;
    void (*change)();
  } cases[] = {
      {"too near the rim", 40.0f, 20.0f, [] {}},
      {"too far out", 190.0f, 40.0f, [] {}},
      {"the defender too far off", 150.0f, 80.0f, [] {}},
      {"the defender's lock disabled", 100.0f, 40.0f, [] { Lock(D()).m_enabled = 0; }},
      {"a lock already runs", 100.0f, 40.0f, [] { LockedCollision::s_lockInProgress = true; }},
      {"a computer guard", 100.0f, 40.0f, [] { O().m_position = 0; }},
      {"nobody has the ball", 100.0f, 40.0f,
       [] {
         O().m_personRecord.m_ball = nullptr;
         t_Ball::g_gameBall.m_ai.m_holder = nullptr;
         t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldLoose;
       }},
      {"the defender behind him", 100.0f, -40.0f, [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    LineUp(c.distance, c.gap);
    const int position = O().m_position;
    c.change();
    EXPECT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 0);
    EXPECT_FALSE(Locked(O()) || Locked(D()));
    LockedCollision::s_lockInProgress = false;
    O().m_position = position;
  }
}

TEST_F(LockTest, OneLockAtATimeAndARunningLockHoldsNearTheRim) {
  LineUp(100.0f, 40.0f);
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
  // The power forward and his man, lined up on the other side of the key, are refused.
  t_Player &o2 = Player[4], &d2 = Player[9];
  PlaceAt(o2, Vec3(rim.x - attack * 100.0f, 0.0f, 60.0f), attack > 0 ? 90.0f : -90.0f);
  PlaceAt(d2, Vec3(rim.x - attack * 60.0f, 0.0f, 60.0f), attack > 0 ? -90.0f : 90.0f);
  Lock(o2).m_enabled = Lock(d2).m_enabled = 1;
  GiveBall(o2);
  EXPECT_EQ(Lock(o2).GetIntoLockedCollision(&d2, false), 0);
  EXPECT_FALSE(Locked(o2) || Locked(d2));
  GiveBall(O());

  ASSERT_GT(RunTransition(150), 0);
  // Pushed in to 40 in from the rim, where no lock could start, the running one holds.
  PlaceAt(O(), Vec3(rim.x - attack * 40.0f, 0.0f, 0.0f), attack > 0 ? -90.0f : 90.0f);
  for (int i = 0; i < 5; ++i) LockTick();
  EXPECT_TRUE(Locked(O()) && Locked(D()));
}

TEST_F(LockTest, TheHeavierAttackerPushesTheDefenderBack) {
  O().m_record->m_weight = 250;
  D().m_record->m_weight = 200;
  LineUp(100.0f, 40.0f);
  O().m_personRecord.m_dribbling = 1;
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
  PersonWithoutPad(D(), 0.0f, 0);  // a passive defender
  ASSERT_GT(RunTransition(150), 0);
  ASSERT_EQ(Lock(O()).m_lockType, 16);
  LockTick();
  ASSERT_TRUE(Locked(O()));
  // 0.875 x 250 / 200 - 0.8 x 200 / 250 = 0.45375.
  const Vec3 s = O().m_model->GetKinematics()->m_translationScale;
  EXPECT_NEAR(s.x, 1.45375f, 1e-5f);
  EXPECT_NEAR(s.z, 1.45375f, 1e-5f);
  EXPECT_FLOAT_EQ(s.y, 1.0f);
  // He dribbles in: both replay the lock's dribbling-in clips.
  EXPECT_EQ(Lock(O()).m_dribblingIn, 1);
  EXPECT_EQ(Lock(D()).m_dribblingIn, 1);
  EXPECT_EQ(O().m_action.m_animation, 139);
  EXPECT_EQ(D().m_action.m_animation, 316);
  // A defender leaning in with turbo takes most of it: 1.09375 - 1.175 x 0.8 = 0.15375.
  Lock(D()).SetInputs(1.0f, 0);
  D().m_playerPhysic.m_turbo = 1;
  Lock(O()).UpdateLockForce();
  EXPECT_NEAR(O().m_model->GetKinematics()->m_translationScale.x, 1.15375f, 1e-5f);
  // At equal weights he holds him: no push, and the attacker stops dribbling in.
  O().m_record->m_weight = 200;
  Lock(O()).UpdateLockForce();
  EXPECT_FLOAT_EQ(O().m_model->GetKinematics()->m_translationScale.x, 1.0f);
  EXPECT_EQ(Lock(O()).m_dribblingIn, 0);
  EXPECT_EQ(O().m_action.m_animation, 119);
}

TEST_F(LockTest, PullingAwayEndsTheBaseLockOnlyAfterTheLockTimer) {
  LineUp(100.0f, 40.0f);
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
  PersonWithoutPad(O(), 1.0f, 2);
  // During the transition the timer does not run and the lock holds.
  LockTick();
  EXPECT_TRUE(Locked(O()));
  EXPECT_EQ(Lock(O()).m_timer.GetCount(), LockedCollision::kLockTicks);
  ASSERT_GT(RunTransition(150), 0);
  int held = 1;  // the tick that ended the transition counted down once
  while (Locked(O()) && held < 40) {
    LockTick();
    ++held;
  }
  EXPECT_EQ(held, LockedCollision::kLockTicks);
  EXPECT_FALSE(Locked(O()) || Locked(D()));
  EXPECT_FALSE(LockedCollision::s_lockInProgress);
  EXPECT_EQ(Lock(O()).m_partner, nullptr);
  EXPECT_EQ(Lock(D()).m_partner, nullptr);
}

TEST_F(LockTest, AReleaseDuringAPassOutWaitsForThePass) {
  LineUp(100.0f, 40.0f);
  ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
  ASSERT_GT(RunTransition(150), 0);
  Lock(O()).m_phase = LockedCollision::PhasePassingOut;
  O().m_action.m_type = t_Action::ActionPass;
  Lock(O()).ClearLockCollision();
  EXPECT_EQ(Lock(O()).m_releasePending, 1);
  EXPECT_TRUE(Locked(O()) && Locked(D()));
  // The pass clip over, the next update carries the release out.
  O().m_action.m_type = t_Action::ActionLockCollision;
  LockTick();
  EXPECT_FALSE(Locked(O()) || Locked(D()));
  EXPECT_EQ(Lock(O()).m_releasePending, 0);
}

TEST_F(LockTest, APersonsShootButtonByHisStick) {
  struct Case {
    float force;
    int quadrant;
    bool turbo;
    int clip1, clip2;
  } cases[] = {
      {0.3f, 0, false, 127, 128},  // a weak stick: the fade away
      {1.0f, 1, false, 137, 137},  {1.0f, 3, false, 137, 137},
      {1.0f, 0, false, 141, 141},  // toward the rim: the straight lock's post-up shot
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "force " << c.force << " quadrant " << c.quadrant);
    LineUp(100.0f, 40.0f);
    O().m_aiType = t_Player::AIComputerBall;
    O().m_action.ClearAction();
    D().m_action.ClearAction();
    ASSERT_EQ(Lock(O()).GetIntoLockedCollision(&D(), false), 1);
    ASSERT_GT(RunTransition(150), 0);
    PersonWithoutPad(O(), c.force, c.quadrant);
    O().m_playerPhysic.m_turbo = c.turbo;
    EXPECT_NE(Lock(O()).ShootBall(), 0);
    EXPECT_FALSE(Locked(O()) || Locked(D()));
    EXPECT_TRUE(O().m_action.m_animation == c.clip1 || O().m_action.m_animation == c.clip2)
        << O().m_action.m_animation;
  }
}

TEST_F(LockTest, TheUnlockSpotLiesOutFromTheRimOnTheCourt) {
  LineUp(100.0f, 40.0f);
  LockedCollision &lock = Lock(O());
  lock.m_separation = 10.0f;
  const Vec3 out = lock.GetUnlockPosition();
  EXPECT_NEAR(t_Physic::CalcDistance(out, rim), 160.0f, 0.01f);
  lock.m_separation = 200.0f;
  EXPECT_LE(std::fabs(lock.GetUnlockPosition().x), 516.0f);
}

}  // namespace
