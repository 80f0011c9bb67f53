// The special-animation tables: dunks, lay-ups, alley-oops, rebounds, created dunks. The constant
// part of each row is authored here; the measured part is read from the loaded clips at start-up.
#pragma once
#include <cstdint>

#include "game/ai/frame.h"
#include "libraries/math/Vec3.h"

// One clip of a move table, measured in clip space (heading 0, right hand, unit scale).
struct t_SpecialAnimInfo {
  enum BallFrame { BallFrameFirst = 0, BallFrameLast = 1 };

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
  void Init(int db, BallFrame which);
  t_Frame &GetFrame() { return m_frame; }
};

struct t_SpecialAnimGroup {
  int32_t m_count = 0;
  t_SpecialAnimInfo *m_pInfo = nullptr;
  // Measures the rows of a rim-fitted move. A row whose clip has no such ball frame, no horizontal
  // root travel or no root height there cannot be fitted: it is disabled (no octant) with a message.
  void Init(t_SpecialAnimInfo *rows, int count, int db, t_SpecialAnimInfo::BallFrame which);
  // The created dunks: row i measures the reserved clip as assembled for user slot i; a slot not
  // in use is disabled.
  void InitCreate(t_SpecialAnimInfo *rows, int count, int db, t_SpecialAnimInfo::BallFrame which);
  // Ascending root distance, by exchange (not stable).
  void Sort();
  // The row with the longest root displacement once sorted; null for an empty group.
  const t_SpecialAnimInfo *Last() const { return m_count > 0 ? &m_pInfo[m_count - 1] : nullptr; }
};

class t_SpecialAnim {
 public:
  // Builds and sorts the ten groups, once at start-up after the animations and the created-dunk
  // table are in place. A clip set without a player model to measure on gets empty groups.
  void Init();
  // The groups of a clip set (1 big players, 2 guards).
  const t_SpecialAnimGroup &GetDunkGroup(int clipSet) const { return clipSet == 2 ? m_dunkpg : m_dunk; }
  const t_SpecialAnimGroup &GetCreateDunkGroup(int clipSet) const { return clipSet == 2 ? m_createDunkpg : m_createDunk; }
  const t_SpecialAnimGroup &GetLayupGroup(int clipSet) const { return clipSet == 2 ? m_layuppg : m_layup; }
  const t_SpecialAnimGroup &GetAlleyOopGroup(int clipSet) const { return clipSet == 2 ? m_alleyOoppg : m_alleyOop; }
  const t_SpecialAnimGroup &GetReboundGroup(int clipSet) const { return clipSet == 2 ? m_reboundpg : m_rebound; }
  // The clip of a row of the rebound group; 0 for a row outside the group.
  int GetReboundAnimation(int clipSet, int row) const;

  t_SpecialAnimGroup m_dunk;
  t_SpecialAnimGroup m_createDunk;
  t_SpecialAnimGroup m_layup;
  t_SpecialAnimGroup m_alleyOop;
  t_SpecialAnimGroup m_rebound;
  t_SpecialAnimGroup m_dunkpg;
  t_SpecialAnimGroup m_createDunkpg;
  t_SpecialAnimGroup m_layuppg;
  t_SpecialAnimGroup m_alleyOoppg;
  t_SpecialAnimGroup m_reboundpg;
};
extern t_SpecialAnim SpecialAnim;

class t_Player;

// What the move choices share: the player's move-category bits (his first two personality bytes
// as one word), the octant bits tested for the unmirrored (a) and mirrored (b) clip, exchanged
// when asked, and the candidates (row, hand) drawn from.
int SpecialAnimCategories(const t_Player *player);
void SpecialAnimOctantMasks(const t_Player *player, bool exchange, int &a, int &b);
struct t_SpecialAnimCandidates {
  static constexpr int kMax = 16;
  explicit t_SpecialAnimCandidates(int limit) : m_limit(limit < kMax ? limit : kMax) {}
  bool Full() const { return m_count >= m_limit; }
  void Add(const t_SpecialAnimInfo *row, int hand) {
    if (!Full()) m_row[m_count] = row, m_hand[m_count++] = hand;
  }
  // One candidate drawn uniformly (one random draw); -1 with none.
  int Draw() const;
  const t_SpecialAnimInfo *m_row[kMax] = {};
  int m_hand[kMax] = {};
  int m_count = 0;
  int m_limit;
};

// Rebuilds the created-dunk clip of the big-player (true) or guard set from a user slot; true when
// the slot is in use. An unused slot leaves the clip as it is.
bool AssembleDunk(bool bigPlayers, int slot);
