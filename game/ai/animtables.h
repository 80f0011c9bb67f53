// The special-animation tables: dunks, lay-ups, alley-oops, rebounds, created dunks. The constant
// part of each row is authored here; the measured part is read from the loaded clips at start-up.
#pragma once
#include <cstdint>

#include "game/ai/frame.h"
#include "libraries/math/Vec3.h"

// One clip of a move table, measured in clip space (heading 0, right hand, unit scale).
struct t_SpecialAnimInfo {
  int32_t m_anim = 0;
  int32_t m_category = 0;
  int32_t m_octants = 0;
  int32_t m_moveFlags = 0;
  int32_t m_style = 0;
  t_Frame m_frame;  // the row's ball frame (first ball frame for the rebound rows)
  float m_rootDistance = 0.0f;
  float m_ballDistance = 0.0f;
  float m_rootDirection = 0.0f;
  float m_ballDirection = 0.0f;
  Vec3 m_rootTrans;
  Vec3 m_ballTrans;
  // Measures the row on model database `db` at its first (or last) ball frame.
  void Init(int db, bool firstBallFrame);
};

struct t_SpecialAnimGroup {
  int32_t m_count = 0;
  t_SpecialAnimInfo *m_pInfo = nullptr;
  // Measures the rows; a row whose clip has no such ball frame is left out with a message.
  void Init(t_SpecialAnimInfo *rows, int count, int db, bool firstBallFrame);
  // Ascending root distance, by exchange.
  void Sort();
};

class t_SpecialAnim {
 public:
  // Builds and sorts the tables, once at start-up after the animations are loaded. Only the rebound
  // groups are built so far; the dunk, lay-up and alley-oop groups come with their moves.
  void Init();
  // The rebound group of a clip set (1 big players, 2 guards).
  const t_SpecialAnimGroup &GetReboundGroup(int clipSet) const { return clipSet == 2 ? m_reboundpg : m_rebound; }
  // The clip of a row of the rebound group; 0 for a row outside the group.
  int GetReboundAnimation(int clipSet, int row) const;

  t_SpecialAnimGroup m_rebound;
  t_SpecialAnimGroup m_reboundpg;
};
extern t_SpecialAnim SpecialAnim;
