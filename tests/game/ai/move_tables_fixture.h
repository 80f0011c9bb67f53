// Small dunk and lay-up tables for tests that need some move to fit, without the disc's clips:
// one dunk row for every side and category, and a near and a far lay-up for every side and gait.
// The tables are put back as they were when the fixture goes.
#pragma once

#include "game/ai/animtables.h"

class MoveTablesFixture {
 public:
  // Dunks reach 1.3125 x `dunkBall` in; the lay-ups are taken from 22..64 and 92..134 in.
  explicit MoveTablesFixture(float dunkBall = 73.0f) : m_saved(SpecialAnim) {
    m_dunk.m_anim = 100;
    m_dunk.m_category = 31;
    m_dunk.m_octants = 255;
    m_dunk.m_style = 1;
    m_dunk.m_ballDistance = m_dunk.m_rootDistance = dunkBall;
    m_dunk.m_rootTrans = m_dunk.m_ballTrans = Vec3(0.0f, 70.0f, dunkBall);
    for (int i = 0; i < 2; ++i) {
      t_SpecialAnimInfo &l = m_layup[i];
      l.m_anim = i ? 93 : 85;
      l.m_category = 64;
      l.m_octants = 255;
      l.m_moveFlags = 15;
      l.m_style = 2;
      l.m_ballDistance = l.m_rootDistance = i ? 110.0f : 40.0f;
      l.m_rootTrans = l.m_ballTrans = Vec3(0.0f, 60.0f, l.m_ballDistance);
    }
    for (t_SpecialAnimGroup *g : {&SpecialAnim.m_dunk, &SpecialAnim.m_dunkpg}) *g = {1, &m_dunk};
    for (t_SpecialAnimGroup *g : {&SpecialAnim.m_layup, &SpecialAnim.m_layuppg}) *g = {2, m_layup};
  }
  ~MoveTablesFixture() { SpecialAnim = m_saved; }

 private:
  t_SpecialAnim m_saved;
  t_SpecialAnimInfo m_dunk;
  t_SpecialAnimInfo m_layup[2];
};
