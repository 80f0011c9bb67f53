/*
 * Checks the court's area tests and the basket's geometry against hand-placed points and players.
 * The answers depend on shared state: the attacking team, the period and the game state choose the
 * rim, while positions feed the distance and direction tables. Tests therefore set up the attack
 * with Attack, move players with Put, which rebuilds the tables, and then ask their questions.
 * Coordinates are in inches, with x running from baseline to baseline, z from sideline to sideline
 * and the rims at x -499 and 499.
 */
#include "game/ai/court.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class CourtTest : public PlayersTest {
 protected:
  void Put(t_Player &p, float x, float z) {
    // The position is written to the physics and to the kinematics, since some court questions
    // look at the heels rather than the body's position. The tables are rebuilt last so that they
    // see the new place.
    p.m_playerPhysic.m_position = Vec3(x, 0, z);
    // The heels stand where the body does.
    p.m_model->GetKinematics()->m_location = Vec3(x, 0, z);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  void Attack(int team, int period) {
    GameState.m_offenseTeam = team;
    // The exclusive or turns 0 into 1 and 1 into 0, so team must be one of those two. The game
    // state is left alone, and a test that needs the warm-up sets it separately.
    GameState.m_defenseTeam = team ^ 1;
    GameState.m_period = period;
  }
};

TEST_F(CourtTest, BasketIndexByPeriodAndPreGame) {
  // team0 and team1 are the expected basket indices. In play they swap from period 2 on, and stay
  // swapped for later periods such as 4 and 9. Before the game the pair is swapped in both periods
  // tried, so period 2 does not swap it back.
  struct Case {
    t_GameState::State state;
    int period;
    int team0, team1;
  } cases[] = {
      {t_GameState::InPlay, 0, 0, 1},  {t_GameState::InPlay, 1, 0, 1},  {t_GameState::InPlay, 2, 1, 0},
      {t_GameState::InPlay, 3, 1, 0},  {t_GameState::InPlay, 4, 1, 0},  {t_GameState::InPlay, 9, 1, 0},
      {t_GameState::PreGame, 0, 1, 0}, {t_GameState::PreGame, 2, 1, 0},
  };
  for (const Case &c : cases) {
    GameState.m_state = c.state;
    GameState.m_period = c.period;
    EXPECT_EQ(t_Basket::GetIndex(0), c.team0) << c.period;
    EXPECT_EQ(t_Basket::GetIndex(1), c.team1) << c.period;
    // Index 0 is the rim at x -499 with direction -1, index 1 the rim at 499 with direction 1.
    EXPECT_EQ(t_Basket::GetDirection(0), c.team0 ? 1 : -1);
    EXPECT_EQ(t_Basket::GetPosition(0).x, c.team0 ? 499.0f : -499.0f);
    // The rule is its own inverse.
    EXPECT_EQ(t_Basket::GetIndex(t_Basket::GetIndex(1)), 1);
  }
}

TEST_F(CourtTest, HeadingsAndSectorsAroundTheRim) {
  Attack(0, 0);  // rim at (-499, 120, 0)
  t_Player &p = Player[1];
  Put(p, -499, 100);  // straight toward +z of the rim: the heading to the rim is 180
  EXPECT_FLOAT_EQ(t_Basket::GetPlayerDirection(&p), 180);
  EXPECT_FLOAT_EQ(t_Basket::GetDirectionToPlayer(&p), 0);
  EXPECT_FLOAT_EQ(t_Basket::GetPlayerDistance(&p), 100);
  // A heading of exactly 180 folds onto sector 0 (eight sectors, never a ninth).
  EXPECT_EQ(t_Basket::GetPlayerOctant(&p), 0);

  // Headings 30 and -150 from the player to the rim share a sector.
  auto octantAtHeading = [&](float heading) {
    // The heading runs from player to rim, so the player goes 100 in the opposite direction. For
    // heading 30 that is 210, which puts him at about (-549, -87), and the rim then lies at 30
    // from him.
    const Vec3 back = t_Physic::UnitVector(heading + 180.0f) * 100.0f;
    Put(p, -499 + back.x, back.z);
    return t_Basket::GetPlayerOctant(&p);
  };
  EXPECT_EQ(octantAtHeading(30), 1);
  EXPECT_EQ(octantAtHeading(-150), 1);
  // This fits eight sectors of 22.5 degrees over a half turn: -1 counts as 179, and 179 / 22.5 is
  // about 7.96, so sector 7.
  EXPECT_EQ(octantAtHeading(-1), 7);
}

TEST_F(CourtTest, RimHangPositionLiesOnTheHangCircle) {
  Attack(0, 0);
  // The hang point is 9.275 from the rim's centre along the facing, at rim height. Facing 0 adds
  // it to z, facing 90 adds it to x.
  const Vec3 p = t_Basket::GetRimHangPosition(&Player[1], 0.0f);  // facing +z, unbent rim
  EXPECT_NEAR(p.x, -499.0f, 1e-3);
  EXPECT_NEAR(p.y, 120.0f, 1e-3);
  EXPECT_NEAR(p.z, 9.275f, 1e-3);
  const Vec3 q = t_Basket::GetRimHangPosition(&Player[6], 90.0f);  // team 1 hangs on the +x rim
  EXPECT_NEAR(q.x, 499.0f + 9.275f, 1e-3);
}

TEST_F(CourtTest, AreaBoundaries) {
  Attack(1, 0);  // team 1 attacks the +x end
  // Lambdas without captures convert to plain function pointers, and their parameter type picks
  // the Vec3 overload where a name also accepts a player.
  struct Case {
    const char *what;
    bool (*test)(const Vec3 &);
    Vec3 point;
    bool expected;
  } cases[] = {
      {"midline is not back court", [](const Vec3 &v) { return t_Court::IsInBackCourt(v); }, {0, 0, 0}, false},
      {"midline is not front court", [](const Vec3 &v) { return t_Court::IsInFrontCourt(v); }, {0, 0, 0}, false},
      {"back court", [](const Vec3 &v) { return t_Court::IsInBackCourt(v); }, {-1, 0, 0}, true},
      {"soft back court by 24 in", [](const Vec3 &v) { return t_Court::IsInBackCourtSoft(v); }, {-24, 0, 0}, false},
      {"soft back court past 24 in", [](const Vec3 &v) { return t_Court::IsInBackCourtSoft(v); }, {-25, 0, 0}, true},
      {"on court at |z| 320", [](const Vec3 &v) { return t_Court::IsOnCourt(v); }, {0, 0, 320}, true},
      {"out of bounds at |z| 320", [](const Vec3 &v) { return t_Court::IsOutOfBounds(v); }, {0, 0, -320}, true},
      {"on the sideline is in bounds", [](const Vec3 &v) { return t_Court::IsOutOfBounds(v); }, {0, 0, 300}, false},
      {"the baseline is off court", [](const Vec3 &v) { return t_Court::IsOnCourt(v); }, {564, 0, 0}, false},
      {"key", [](const Vec3 &v) { return t_Court::IsInKey(v); }, {400, 0, 71}, true},
      {"key edge", [](const Vec3 &v) { return t_Court::IsInKey(v); }, {400, 0, 72}, false},
      {"key at the other end", [](const Vec3 &v) { return t_Court::IsInKey(v); }, {-400, 0, 0}, false},
      {"inside", [](const Vec3 &v) { return t_Court::IsInside(v); }, {289, 0, -119}, true},
      {"outside is beyond 240 in of the rim", [](const Vec3 &v) { return t_Court::IsOutside(v); }, {258, 0, 0}, true},
      {"240 in from the rim is not outside", [](const Vec3 &v) { return t_Court::IsOutside(v); }, {259, 0, 0}, false},
      {"rotate-to area", [](const Vec3 &v) { return t_Court::IsInRotateToArea(v); }, {193, 0, 185}, true},
      {"inbound camera area", [](const Vec3 &v) { return t_Court::IsInInboundCameraArea(v); }, {215, 0, 0}, true},
      {"inbound camera area edge", [](const Vec3 &v) { return t_Court::IsInInboundCameraArea(v); }, {216, 0, 0}, false},
      {"sound trigger area", [](const Vec3 &v) { return t_Court::IsInSoundTriggerArea(v); }, {-100, 0, 0}, true},
  };
  // Many rows sit just on either side of a limit to pin down which side owns it. The rim is at
  // 499, so x 258 is 241 away and outside, while 259 is exactly 240 away and is not. A point at z
  // 320 is both on court and out of bounds, so the two tests are not opposites.
  for (const auto &c : cases) EXPECT_EQ(c.test(c.point), c.expected) << c.what;
}

TEST_F(CourtTest, PlayerAreasAndSides) {
  Attack(0, 0);
  t_Player &a = Player[0], &b = Player[1], &c = Player[2];
  Put(a, 0, 320);
  EXPECT_TRUE(t_Court::IsOnCourt(&a));
  EXPECT_TRUE(t_Court::IsOutOfBounds(a.m_playerPhysic.m_position));
  Put(a, -570, 0);  // past the baseline
  EXPECT_FALSE(t_Court::IsOnCourt(&a));
  EXPECT_FALSE(t_Court::IsOnCourt(nullptr));

  Put(a, 0, 0);
  Put(b, 10, 5);
  Put(c, 20, 0);
  EXPECT_TRUE(t_Court::IsInSameSide(&a, &b));
  EXPECT_FALSE(t_Court::IsInSameSide(&a, &c));
  EXPECT_FALSE(t_Court::IsInSameSide(&a, nullptr));
  EXPECT_TRUE(t_Court::IsInSameHalf(&b, &c));
  EXPECT_FALSE(t_Court::IsInSameHalf(&a, nullptr));

  Put(a, -520, 100);
  // The player is 21 further out than the rim's centre; standing 100 off to the side does not stop
  // him counting as behind the backboard.
  EXPECT_TRUE(t_Court::IsBehindBackboard(&a));
  // x is held to 516, which is 48 inside the baseline at 564, and z to -288, which is 12 inside
  // the sideline at 300. Height is flattened to 0.
  EXPECT_EQ(t_Court::ClampPosition(Vec3(600, 50, -400)), Vec3(516, 0, -288));
}

TEST_F(CourtTest, AreasFollowTheEndsAndThePreGameRimsAreSwapped) {
  t_Player &p = Player[0];
  Attack(0, 0);
  Put(p, -400, 0);
  EXPECT_TRUE(t_Court::IsInKey(&p));
  Attack(0, 2);  // after half-time
  // The player has not moved since the last check; only the period changed, so the same spot turns
  // from the key into the back court.
  EXPECT_FALSE(t_Court::IsInKey(&p));
  EXPECT_TRUE(t_Court::IsInBackCourt(&p));
  Put(p, 400, 0);
  EXPECT_TRUE(t_Court::IsInKey(&p));

  // In the warm-up the rims swap while the areas keep the period rule.
  Attack(0, 0);
  GameState.m_state = t_GameState::PreGame;
  Put(p, -400, 0);
  EXPECT_TRUE(t_Court::IsInKey(&p));
  EXPECT_EQ(t_Basket::GetPosition().x, 499.0f);
}

TEST_F(CourtTest, DefenceZones) {
  for (int team : {0, 1}) {
    Attack(team, 0);
    const float d = float(t_Basket::GetDirection());
    // The whole attacking team starts out of the way, so the counts below can only come from the
    // one player moved afterwards.
    for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) Put(*p, -d * 100, 0);  // back court
    t_Player &p = *t_Player::FirstOfTeam(team);
    Put(p, d * 450, 150);  // zone 2 whichever way the offence attacks
    EXPECT_EQ(t_Court::GetNumOffensePlayersInDefenseZone(2), 1) << team;
    // The same depth on the other side of the court still counts as zone 2, so the sign of z does
    // not matter here.
    Put(p, d * 450, -150);
    EXPECT_EQ(t_Court::GetNumOffensePlayersInDefenseZone(2), 1) << team;
    EXPECT_EQ(t_Court::GetNumOffensePlayersInDefenseZone(1), 0) << team;
    EXPECT_EQ(t_Court::GetNumOffensePlayersInDefenseZone(7), 0) << team;
    // The step is zeroed so that movement left over from setup does not affect the answers, which
    // then rest on where he stands.
    p.m_playerPhysic.m_step = 0;
    EXPECT_FALSE(t_Court::IsLeavingZone(&p, 2)) << team;
    EXPECT_TRUE(t_Court::IsLeavingZone(&p, 0)) << team;
    EXPECT_FALSE(t_Court::IsLeavingZone(&p, 9)) << team;
    // A missing player gives false, so a false answer alone does not show that someone is staying
    // in the zone.
    EXPECT_FALSE(t_Court::IsLeavingZone(nullptr, 2));
  }
}

}  // namespace
