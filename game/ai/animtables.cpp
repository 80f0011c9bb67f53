#include "game/ai/animtables.h"

#include <algorithm>
#include <cstdio>

#include "game/ai/animphys.h"
#include "game/ai/physic.h"

t_SpecialAnim SpecialAnim;

namespace {

// The rebound jumps, both clip sets: category 0, every octant, style 0; the last two from a stand.
constexpr int kReboundRows = 6;
constexpr int32_t kReboundAnims[kReboundRows] = {178, 176, 175, 180, 182, 181};
constexpr int32_t kReboundMoveFlags[kReboundRows] = {5, 5, 5, 5, 1, 1};

t_SpecialAnimInfo ReboundInfo[kReboundRows];
t_SpecialAnimInfo ReboundInfopg[kReboundRows];

void FillRebound(t_SpecialAnimInfo *rows) {
  for (int i = 0; i < kReboundRows; ++i) {
    rows[i] = t_SpecialAnimInfo();
    rows[i].m_anim = kReboundAnims[i];
    rows[i].m_octants = 255;
    rows[i].m_moveFlags = kReboundMoveFlags[i];
  }
}

}  // namespace

void t_SpecialAnimInfo::Init(int db, bool firstBallFrame) {
  m_frame = t_Frame(firstBallFrame ? t_SemanticsFrame::FirstBallFrame(db, m_anim) : t_SemanticsFrame::LastBallFrame(db, m_anim));
  m_rootTrans = t_AnimPhysic::GetFullRootTrans(db, m_anim, m_frame, SequenceInfo::Right, 0.0f, true);
  m_ballTrans = t_AnimPhysic::GetFullBallTrans(db, m_anim, m_frame, SequenceInfo::Right, 0.0f, true);
  m_rootDistance = t_Physic::CalcDistance(m_rootTrans);
  m_ballDistance = t_Physic::CalcDistance(m_ballTrans);
  m_rootDirection = t_Physic::CalcDirection(m_rootTrans);
  m_ballDirection = t_Physic::CalcDirection(m_ballTrans);
}

void t_SpecialAnimGroup::Init(t_SpecialAnimInfo *rows, int count, int db, bool firstBallFrame) {
  m_pInfo = rows;
  m_count = 0;
  for (int i = 0; i < count; ++i) {
    t_SpecialAnimInfo row = rows[i];
    row.Init(db, firstBallFrame);
    if (row.m_frame.Value() < 0) {
      std::fprintf(stderr, "special animations: clip %d of model set %d has no ball frame; left out\n", row.m_anim, db);
      continue;
    }
    rows[m_count++] = row;
  }
}

void t_SpecialAnimGroup::Sort() {
  for (int i = 0; i < m_count; ++i)
    for (int j = i + 1; j < m_count; ++j)
      if (m_pInfo[j].m_rootDistance < m_pInfo[i].m_rootDistance) std::swap(m_pInfo[i], m_pInfo[j]);
}

void t_SpecialAnim::Init() {
  FillRebound(ReboundInfo);
  FillRebound(ReboundInfopg);
  m_rebound.Init(ReboundInfo, kReboundRows, 1, true);
  m_rebound.Sort();
  m_reboundpg.Init(ReboundInfopg, kReboundRows, 2, true);
  m_reboundpg.Sort();
}

int t_SpecialAnim::GetReboundAnimation(int clipSet, int row) const {
  const t_SpecialAnimGroup &group = GetReboundGroup(clipSet);
  return row >= 0 && row < group.m_count ? group.m_pInfo[row].m_anim : 0;
}
