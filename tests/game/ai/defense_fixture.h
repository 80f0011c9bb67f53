// The computer defence's fixture: the match's players with the defence and the offence reset, the
// rim the home side attacks and the way from it toward the centre line, everybody out of the way
// on a line (each test places the players it needs), 12 in wide and standing still.
#pragma once

#include <vector>

#include "game/ai/basket.h"
#include "game/ai/defensejob.h"
#include "game/ai/offense.h"
#include "game/ai/physic.h"
#include "tests/game/ai/players_fixture.h"

class DefenseTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    DefenseJob::ResetDefense();
    GetOffenseManager()->Init();
    m_rim = t_Basket::GetPosition();
    m_toCentre = m_rim.x > 0.0f ? -1.0f : 1.0f;
    LineUp(-400.0f, 80.0f, 300.0f);
    for (t_Player &p : Player) {
      p.m_radius = 12.0f;
      p.m_playerPhysic.m_step = 0.0f;
    }
  }
  void TearDown() override {
    DefenseJob::ResetDefense();
    DefenseJob::m_currentStrategy[0] = DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
    PlayersTest::TearDown();
  }
  // Everybody on the line z from x, a step apart.
  void LineUp(float x, float step, float z) {
    std::vector<Vec3> where;
    for (int i = 0; i < kPlayers; ++i) where.push_back(Vec3(x + step * float(i), 0.0f, z));
    Place(where);
  }
  // `dist` in from the rim toward the centre line, z across.
  Vec3 At(float dist, float z = 0.0f) const { return Vec3(m_rim.x + m_toCentre * dist, 0.0f, z); }
  void Put(t_Player &p, const Vec3 &at) {
    p.m_playerPhysic.m_position = at;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  DefenseJob *Job(int i) { return Player[i].GetDefenseJob(); }
  float FromRim(const Vec3 &p) const { return t_Physic::CalcDistance(m_rim, p); }

  Vec3 m_rim;
  float m_toCentre = -1.0f;
};
