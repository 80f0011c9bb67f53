/*
 * Steering round other bodies and the contact between them, on the fixture match. The avoidance
 * tests lay players out by hand, call the steering directly and read back the heading, speed
 * factor and obstacle it leaves in the mover's physics; nobody is moved by the calls, so repeated
 * ticks see the same layout. The contact tests go from one person's area, built from head and
 * elbows, to the overlap of two areas, then to the registered list and its callbacks, and last to
 * what a touch leaves on both people. Positions set by hand need the distance and direction tables
 * rebuilt, which the placing helper does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/collision.h"
#include "game/ai/personphys.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Starts each test with everybody parked in a row at z = -250, so that near the origin only the
// players a test puts there matter.
class AvoidanceTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    std::vector<Vec3> where;
    for (int i = 0; i < kPlayers; ++i) where.push_back(Vec3(-450.0f + 100.0f * float(i), 0.0f, -250.0f));
    Place(where);
    for (t_Player &p : Player) {
      // With radii of zero, a body takes up room only where a test gives it a radius, which keeps
      // the expected distances simple sums.
      p.m_radius = 0.0f;
      // Each player's target is his own spot, so the bystanders have nowhere to go.
      p.m_playerPhysic.SetTargetToPosition();
    }
  }
  // Puts a player at a point with a target, and rebuilds the tables.
  void Put(t_Player &p, const Vec3 &at, const Vec3 &target) {
    p.m_playerPhysic.m_position = at;
    p.m_playerPhysic.m_target = target;
    // Both tables are derived from the positions of all players; without a rebuild the steering
    // would still see the previous layout.
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  static constexpr unsigned kAll = PersonPhysic::AvoidOpponents | PersonPhysic::AvoidTeammates | PersonPhysic::AvoidOthers;
};

// An opponent 62 in ahead on the straight line to the target turns the heading from 0 to 45 and
// costs 5% of the speed. The obstacle is remembered both by index and by pointer.
TEST_F(AvoidanceTest, AStandingObstacleAheadBendsThePathAndSlows) {
  t_Player &mover = Player[0];
  mover.m_playerPhysic.SetAllDirection(0);
  Put(Player[5], Vec3(0, 0, 62), Vec3(0, 0, 62));
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 300));
  mover.m_playerPhysic.DoAvoidance(PersonPhysic::AvoidOpponents);
  EXPECT_NEAR(mover.m_playerPhysic.m_targetDirection, 45.0f, 1e-3);
  EXPECT_NEAR(mover.m_playerPhysic.m_speedFactor, 0.95f, 1e-5);
  EXPECT_NEAR(mover.m_playerPhysic.m_coneAngle, 60.0f, 1e-3);
  EXPECT_EQ(mover.m_playerPhysic.m_obstacleId, 5);
  EXPECT_EQ(mover.m_playerPhysic.m_currentObstacle, &Player[5]);

  // Team-mates are not avoided when only opponents are asked for.
  mover.m_playerPhysic.m_currentObstacle = nullptr;
  // The opponent goes back to 200 in, too far to bend the path, and the team-mate takes his place
  // at 62 in. A heading still at 0 therefore shows that the team-mate was skipped.
  Put(Player[5], Vec3(0, 0, 200), Vec3(0, 0, 200));
  Put(Player[1], Vec3(0, 0, 62), Vec3(0, 0, 62));
  mover.m_playerPhysic.m_targetDirection = 0;
  mover.m_playerPhysic.DoAvoidance(PersonPhysic::AvoidOpponents);
  EXPECT_FLOAT_EQ(mover.m_playerPhysic.m_targetDirection, 0.0f);
}

// Two ways out that keep the heading of 12. Without flags the old obstacle index 3 is still
// cleared to -1; with all flags set, a target only 5 in away counts as reached.
TEST_F(AvoidanceTest, NoFlagsOrAtTargetLeavesTheHeading) {
  t_Player &mover = Player[0];
  Put(Player[5], Vec3(0, 0, 62), Vec3(0, 0, 62));
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 300));
  mover.m_playerPhysic.m_targetDirection = 12;
  mover.m_playerPhysic.m_obstacleId = 3;
  mover.m_playerPhysic.DoAvoidance(0);
  EXPECT_FLOAT_EQ(mover.m_playerPhysic.m_targetDirection, 12);
  EXPECT_EQ(mover.m_playerPhysic.m_obstacleId, -1);
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 5));
  mover.m_playerPhysic.DoAvoidance(kAll);
  EXPECT_FLOAT_EQ(mover.m_playerPhysic.m_targetDirection, 12);
}

TEST_F(AvoidanceTest, TooCloseAnObstacleIsLeftStraightAway) {
  t_Player &mover = Player[0];
  mover.m_playerPhysic.SetAllDirection(0);
  Put(Player[5], Vec3(0, 0, 20), Vec3(0, 0, 20));
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 300));
  mover.m_playerPhysic.DoAvoidance(PersonPhysic::AvoidOpponents);
  // The absolute value is compared because 180 and -180 are the same heading.
  EXPECT_NEAR(std::fabs(mover.m_playerPhysic.m_targetDirection), 180.0f, 1e-3);
  EXPECT_FLOAT_EQ(mover.m_playerPhysic.m_speedFactor, 0.9f);
  EXPECT_FLOAT_EQ(mover.m_playerPhysic.m_coneAngle, 90.0f);
}

TEST_F(AvoidanceTest, TwoWalkersHeadOnPassOnConsistentSides) {
  t_Player &a = Player[0], &b = Player[5];
  a.m_playerPhysic.SetAllDirection(0);
  b.m_playerPhysic.SetAllDirection(180);
  Put(a, Vec3(0, 0, 0), Vec3(0, 0, 400));
  Put(b, Vec3(0, 0, 80), Vec3(0, 0, -320));
  a.m_playerPhysic.DoAvoidance(PersonPhysic::AvoidOpponents);
  b.m_playerPhysic.DoAvoidance(PersonPhysic::AvoidOpponents);
  EXPECT_EQ(a.m_playerPhysic.m_obstacleId, 5);
  EXPECT_EQ(b.m_playerPhysic.m_obstacleId, 0);
  // The side is relative to each walker's own travel. With headings of 0 and 180, an equal flag
  // means opposite sides in world x, which the sign of the product below checks.
  EXPECT_EQ(b.m_playerPhysic.m_sideFlag, a.m_playerPhysic.m_sideFlag);
  // Each swerves to his own right-hand... the same world side relative to his travel: opposite
  // x offsets, so they pass each other rather than meet.
  const float ax = t_Physic::UnitVector(a.m_playerPhysic.m_targetDirection).x;
  const float bx = t_Physic::UnitVector(b.m_playerPhysic.m_targetDirection).x;
  EXPECT_LT(ax * bx, 0.0f);
}

// The push starts 12 in inside the edge at 336, grows unevenly (4 at 330, 9 at 332) and is capped
// at 10, also beyond the line at 340. Its sign points back to the court, so -330 gives +4.
TEST_F(AvoidanceTest, CourtEdgePushWeights) {
  struct Case {
    float c;
    float expected;
  } cases[] = {{300, 0}, {324, 0}, {330, -4}, {332, -9}, {335, -10}, {340, -10}, {-330, 4}};
  for (const Case &k : cases)
    EXPECT_NEAR(PersonPhysic::CalcBoundsSteering(k.c, 336, Vec3(0, 0, 1)).z, k.expected, 1e-3) << k.c;
}

// Giving up is decided by counting ticks spent against an obstacle while getting nowhere; the
// mover stays at the origin throughout because only the steering is run.
TEST_F(AvoidanceTest, StuckOnlyCountsObstacleTicksAndNeverInAPostUp) {
  t_Player &mover = Player[0];
  mover.m_playerPhysic.SetAllDirection(0);
  Put(Player[5], Vec3(0, 0, 60), Vec3(0, 0, 60));
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 300));
  PersonPhysic &ph = mover.m_playerPhysic;
  ph.m_step = 0;
  for (int t = 0; t < 100; ++t) ph.DoAvoidance(PersonPhysic::AvoidOpponents);
  // A few ticks with the way clear are not counted (and, under eleven, clear nothing).
  Put(Player[5], Vec3(0, 0, 200), Vec3(0, 0, 200));
  for (int t = 0; t < 5; ++t) ph.DoAvoidance(PersonPhysic::AvoidOpponents);
  Put(Player[5], Vec3(0, 0, 60), Vec3(0, 0, 60));
  for (int t = 0; t < 50; ++t) ph.DoAvoidance(PersonPhysic::AvoidOpponents);
  // 100 ticks before the gap and 50 after it make 150; the 5 clear ticks neither add to the count
  // nor restart it. The limit is not yet passed at 150, so the next tick is the one that gives up.
  EXPECT_EQ(ph.m_countedTicks, 150);
  EXPECT_EQ(ph.m_stuck, 0);
  ph.DoAvoidance(PersonPhysic::AvoidOpponents);
  EXPECT_EQ(ph.m_stuck, 1);
  // Giving up replaces the target with the mover's own position and asks for a stand, which is why
  // the second half has to set the target again.
  EXPECT_EQ(ph.m_target, Vec3(0, 0, 0));
  EXPECT_EQ(ph.m_requestedPhysAction, PersonPhysic::PhysStand);

  // Locked in a post-up he keeps trying.
  ph.m_stuck = 0;
  // The count and the summed distance start afresh, so the 200 ticks below would pass the limit of
  // 150 on their own were he not locked.
  ph.m_countedTicks = 0;
  ph.m_summedDistance = 0;
  ph.m_target = Vec3(0, 0, 300);
  mover.m_personRecord.m_locked = 1;
  for (int t = 0; t < 200; ++t) ph.DoAvoidance(PersonPhysic::AvoidOpponents);
  EXPECT_EQ(ph.m_stuck, 0);
  EXPECT_EQ(ph.m_target, Vec3(0, 0, 300));
  mover.m_personRecord.m_locked = 0;
}

TEST_F(AvoidanceTest, OccupancyPushesTargetsOffBodiesWithASixHitCache) {
  t_Player &mover = Player[0];
  PersonPhysic &ph = mover.m_playerPhysic;
  mover.m_radius = 15;
  Player[5].m_radius = 15;
  Put(mover, Vec3(0, 0, 0), Vec3(0, 0, 0));
  Put(Player[5], Vec3(0, 0, 100), Vec3(0, 0, 100));
  float x = 0, z = 100;
  ph.AdjustTargetForOccupance(x, z);
  // Radii of 15 and 15 keep the centres 30 apart: 100 - 30 = 70.
  EXPECT_FLOAT_EQ(z, 70.0f);  // pushed back toward the mover until clear of both radii
  EXPECT_FLOAT_EQ(x, 0.0f);
  // Six cached answers, then a fresh one: moving the obstacle shows which is which.
  Put(Player[5], Vec3(0, 0, 110), Vec3(0, 0, 110));
  for (int i = 0; i < 6; ++i) {
    // The call overwrites both coordinates with its answer, so the request is restored each round.
    x = 0, z = 100;
    ph.AdjustTargetForOccupance(x, z);
    EXPECT_FLOAT_EQ(z, 70.0f) << i;
  }
  x = 0, z = 100;
  ph.AdjustTargetForOccupance(x, z);
  // The seventh request after the move is worked out anew against the body at 110: 110 - 30 = 80.
  // Rebuilding the tables alone did not drop the cached answer.
  EXPECT_FLOAT_EQ(z, 80.0f);
  // A target on the mover himself is left alone, even inside somebody.
  Put(Player[5], Vec3(0, 0, 5), Vec3(0, 0, 5));
  x = 0, z = 0;
  ph.AdjustTargetForOccupance(x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 0);
}

// Contact areas.
class ContactTest : public PlayersTest {};

// Arms out give a capsule across the body, arms in a circle. The overall radius of 24 is the half
// spacing of 13.5 plus the cap radius of 10.5, and it is also written to the player. The area sits
// 1.5 in forward, half the head's lead of 3.
TEST_F(ContactTest, AreasFromThePose) {
  CDPerson a(&Player[0], nullptr);
  // Facing +z: the head a little forward, the elbows 20 in out to each side.
  a.BuildArea(Vec3(0, 70, 3), Vec3(20, 50, 0), Vec3(-20, 50, 0), 0);
  EXPECT_EQ(a.m_circular, 0);
  EXPECT_FLOAT_EQ(a.m_radius, 24);
  EXPECT_FLOAT_EQ(a.m_capRadius, 10.5f);
  EXPECT_FLOAT_EQ(a.m_halfSpacing, 13.5f);
  EXPECT_EQ(a.m_end1, Vec3(13.5f, 0, 1.5f));
  EXPECT_EQ(a.m_end2, Vec3(-13.5f, 0, 1.5f));
  EXPECT_FLOAT_EQ(Player[0].m_radius, 24);

  a.BuildArea(Vec3(0, 70, 3), Vec3(5, 50, 0), Vec3(-5, 50, 0), 0);  // arms in
  EXPECT_EQ(a.m_circular, 1);
  EXPECT_FLOAT_EQ(a.m_radius, 10.5f);
  EXPECT_EQ(a.m_centre, Vec3(0, 0, 1.5f));

  Player[0].m_personRecord.m_singleCircle = 1;  // a block attempt or a free throw
  // The same arms-out pose that gave a capsule above, so the circle comes from the flag alone.
  a.BuildArea(Vec3(0, 70, 3), Vec3(20, 50, 0), Vec3(-20, 50, 0), 0);
  EXPECT_EQ(a.m_circular, 1);
  EXPECT_FLOAT_EQ(a.m_radius, 10.5f);
  Player[0].m_personRecord.m_singleCircle = 0;

  // Facing +x the capsule lies along z.
  a.BuildArea(Vec3(3, 70, 0), Vec3(0, 50, -20), Vec3(0, 50, 20), 90);
  a.BuildArea(Vec3(3, 70, 0), Vec3(0, 50, -20), Vec3(0, 50, 20), 90);
  EXPECT_EQ(a.m_circular, 0);
  // The first end follows the first elbow, now at z = -20, and the forward shift of 1.5 has moved
  // to x.
  EXPECT_NEAR(a.m_end1.z, -13.5f, 1e-4);
  EXPECT_NEAR(a.m_end1.x, 1.5f, 1e-4);
}

// Areas are kept relative to the body, so moving a player needs no new area before the next test.
// The value returned is the distance between the bodies plus the overlap, that is, how far apart
// they would have to be to just touch.
TEST_F(ContactTest, TouchingAreas) {
  CDPerson a(&Player[0], nullptr), b(&Player[5], nullptr);
  Player[0].m_playerPhysic.m_position = Vec3(0, 0, 0);
  Player[5].m_playerPhysic.m_position = Vec3(15, 0, 0);
  a.BuildArea(Vec3(0, 70, 3), Vec3(5, 50, 0), Vec3(-5, 50, 0), 0);
  b.BuildArea(Vec3(0, 70, 3), Vec3(5, 50, 0), Vec3(-5, 50, 0), 0);
  float value;
  ASSERT_TRUE(a.TestForCollision(&b, value));
  EXPECT_FLOAT_EQ(value, 21.0f);  // two circles: the sum of the radii
  // At exactly 21, the sum of the radii, the circles only meet, and that is no contact.
  Player[5].m_playerPhysic.m_position = Vec3(21, 0, 0);
  EXPECT_FALSE(a.TestForCollision(&b, value));

  // A capsule across the body against a circle beside it.
  a.BuildArea(Vec3(0, 70, 3), Vec3(20, 50, 0), Vec3(-20, 50, 0), 0);
  Player[5].m_playerPhysic.m_position = Vec3(30, 0, 0);  // his circle sits 1.5 in ahead of him too
  ASSERT_TRUE(a.TestForCollision(&b, value));
  // The capsule's near end is at x = 13.5, so the centres are 30 - 13.5 = 16.5 apart; the radii
  // sum to 21, the overlap is 4.5 and the value 34.5.
  EXPECT_NEAR(value, 30.0f + (10.5f + 10.5f - 16.5f), 1e-3);
  Player[5].m_playerPhysic.m_position = Vec3(0, 0, 30);  // in front: beyond the caps
  // The circle is 30 in from the capsule's axis, more than 21. A full circle of radius 24 would
  // have reached him, since 24 + 10.5 = 34.5.
  EXPECT_FALSE(a.TestForCollision(&b, value));
}

// The callback has no parameter for a test's own data, so the pairs go to a global that has to be
// cleared before each pass.
std::vector<std::pair<int, int>> g_contacts;
void RecordContact(Person *a, Vec3 &, Person *b, Vec3 &, float) { g_contacts.push_back({a->m_index, b->m_index}); }

TEST_F(ContactTest, RegistrationActivationAndThePairTest) {
  CollisionDetection cd(2);
  cd.AddPerson(&Player[0], RecordContact);
  cd.AddPerson(&Player[0], RecordContact);
  cd.AddPerson(nullptr, RecordContact);
  cd.AddPerson(&Player[5], RecordContact);
  cd.AddPerson(&Player[6], RecordContact);
  // Five calls leave three people: the repeated player and the null are ignored.
  EXPECT_EQ(cd.Count(), 3);
  Place({{0, 0, 0}, {-400, 0, 0}, {-400, 0, 100}, {-400, 0, 200}, {-400, 0, 300},
         {10, 0, 0}, {0, 0, 12}, {400, 0, 0}, {400, 0, 100}, {400, 0, 200}});
  g_contacts.clear();
  cd.TestCollision();
  // Players 0, 5 and 6 stand 10, 12 and about 15.6 in apart, so all three pairs touch. Each is
  // reported once, the earlier registered person first.
  EXPECT_EQ(g_contacts, (std::vector<std::pair<int, int>>{{0, 5}, {0, 6}, {5, 6}}));

  EXPECT_TRUE(cd.ChangeActivation(&Player[5], false));
  EXPECT_FALSE(cd.ChangeActivation(&Player[7], false));
  // Zeroed so that a positive radius after the pass can only come from the area being built again,
  // although he is inactive and reported in no pair.
  Player[5].m_radius = 0;
  g_contacts.clear();
  cd.TestCollision();
  EXPECT_EQ(g_contacts, (std::vector<std::pair<int, int>>{{0, 6}}));
  EXPECT_GT(Player[5].m_radius, 0.0f);  // his area is still built

}

TEST_F(ContactTest, CollisionModeZeroTakesThePersonOutOfTheTest) {
  t_Player::AddToCollision();  // a second registration changes nothing
  CDPerson **slot = nullptr;
  // Asserted because the slot is dereferenced from here on; it leads to the live entry in the
  // shared list, so mode changes show through it.
  ASSERT_TRUE(g_collisionDetection.FindPerson(&Player[6], slot));
  PersonSkill *skill = Player[6].m_currentSkill;
  skill->SetCollisionMode(0);
  EXPECT_EQ((*slot)->m_active, 0);
  skill->SetCollisionMode(2);
  EXPECT_EQ((*slot)->m_active, 1);
  (*slot)->m_active = 0;
  skill->SetCollisionMode(1);  // only a change from 0 puts him back
  EXPECT_EQ((*slot)->m_active, 0);
  (*slot)->m_active = 1;

  // A touch with somebody ahead marks both people; damping holds for two ticks outside a post-up.
  Player[6].m_playerPhysic.m_facing = t_Physic::CalcDirection(Player[6].m_playerPhysic.m_position,
                                                              Player[1].m_playerPhysic.m_position);
  Vec3 offA(1, 0, 0), offB(-1, 0, 0);
  // Called directly, without a collision pass; each person keeps his own offset.
  Person::CollisionCallBack(&Player[6], offA, &Player[1], offB, 30.0f);
  EXPECT_EQ(Player[1].m_currentSkill->m_person->m_contact, 1);
  EXPECT_EQ(Player[6].m_personRecord.m_contactOffset, offA);
  EXPECT_EQ(Player[1].m_personRecord.m_contactOffset, offB);
  ASSERT_EQ(skill->m_person->m_contact, 1);
  EXPECT_TRUE(skill->IsDampingCollision());
  // The first accounting after the touch still leaves the damping on; the second ends it.
  skill->CollisionAccounting(0);
  EXPECT_TRUE(skill->IsDampingCollision());
  skill->CollisionAccounting(0);
  EXPECT_FALSE(skill->IsDampingCollision());
}

}  // namespace
