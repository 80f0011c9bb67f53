/*
 * Joins authored move rows with values measured from the loaded clips. t_SpecialAnim::Init refills
 * the row arrays from the constant specs, then takes the two model sets in turn: the groups are
 * emptied, rows are measured at a ball frame, unusable ones are disabled or left out, and groups
 * are sorted by root distance. Groups only point into the arrays here, so sorting moves the rows
 * themselves. Created dunks stay unsorted because their row index is the user slot. The last
 * functions give move choices their category bits, octant masks and random draw.
 */
#include "game/ai/animtables.h"

#include <algorithm>
#include <cstdio>

#include "game/ai/animphys.h"
#include "game/ai/basket.h"
#include "game/ai/player.h"
#include "libraries/utilities/ul_rand.h"
#include "game/ai/physic.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"

t_SpecialAnim SpecialAnim;

namespace {

// The constant part of a row: animation, categories, octant mask, gait flags, approach style.
struct RowSpec {
  // octants holds one bit per octant: 240 is octants 4 to 7, 15 is octants 0 to 3. category is
  // also a bit set, so 31 matches any of the five lowest bits.
  int32_t anim, category, octants, moveFlags, style;
};

constexpr RowSpec kDunk[] = {
    {100, 2, 240, 1, 2}, {101, 2, 15, 5, 8},   {183, 8, 224, 4, 2}, {184, 8, 7, 5, 8},   {196, 2, 240, 4, 1},
    {6, 8, 248, 5, 1},   {12, 2, 15, 5, 8},    {56, 8, 63, 4, 1},   {62, 4, 60, 5, 1},   {102, 4, 15, 5, 8},
    {104, 4, 30, 5, 1},  {185, 8, 248, 4, 1},  {188, 8, 224, 4, 1}, {197, 8, 6, 4, 8},   {199, 8, 112, 4, 1},
    {244, 8, 240, 4, 1}, {245, 8, 240, 4, 1},  {10, 8, 240, 5, 2},  {11, 8, 240, 5, 2},  {32, 2, 240, 4, 2},
    {33, 4, 126, 4, 1},  {103, 4, 15, 4, 8},   {117, 31, 15, 8, 8}, {142, 4, 240, 1, 2}, {230, 4, 62, 5, 1},
    {63, 8, 120, 4, 2},  {65, 2, 15, 4, 1},    {66, 2, 124, 4, 1},  {67, 8, 120, 4, 2},  {68, 8, 224, 4, 2},
    {69, 8, 15, 4, 8},   {70, 2, 248, 4, 2},   {71, 2, 240, 4, 2},  {72, 8, 7, 4, 8},    {73, 8, 7, 4, 8},
};
constexpr int kDunkRows = int(std::size(kDunk));
// The guard set's dunks, as the big players' row of the same animation (183 is category 2 here).
constexpr int32_t kDunkpgAnims[] = {196, 12, 6, 56, 10, 11, 63, 66, 70, 68, 71, 73, 103, 104, 183, 184, 33, 230};
constexpr int kDunkpgRows = int(std::size(kDunkpgAnims));

constexpr RowSpec kLayup[] = {
    {93, 64, 112, 15, 8}, {87, 64, 7, 1, 1},   {88, 64, 224, 1, 1}, {89, 64, 56, 1, 1},   {90, 64, 14, 1, 1},
    {91, 64, 112, 1, 1},  {92, 64, 112, 1, 8}, {74, 64, 126, 5, 4}, {76, 64, 7, 2, 1},    {77, 64, 224, 2, 1},
    {78, 64, 24, 2, 1},   {79, 64, 14, 2, 2},  {80, 64, 112, 2, 8}, {82, 64, 3, 4, 2},    {83, 64, 192, 4, 8},
    {84, 64, 56, 4, 1},   {85, 64, 14, 4, 2},  {86, 64, 112, 4, 8}, {94, 64, 3, 4, 4},    {81, 64, 3, 4, 4},
    {187, 128, 192, 4, 4}, {17, 128, 1, 4, 4}, {115, 64, 3, 8, 2},  {116, 64, 3, 8, 2},
};
constexpr int kLayupRows = int(std::size(kLayup));

constexpr int32_t kAlleyOopAnims[] = {3, 2, 0, 5};
constexpr int32_t kAlleyOoppgAnims[] = {0, 2, 3, 5};
constexpr int kAlleyOopRows = 4;

constexpr int32_t kReboundAnims[] = {178, 176, 175, 180, 182, 181};
// Runs parallel to kReboundAnims by index, so both lists must change together, along with
// kReboundRows.
constexpr int32_t kReboundMoveFlags[] = {5, 5, 5, 5, 1, 1};
constexpr int kReboundRows = 6;

constexpr int kCreateDunkRows = 10;
constexpr int32_t kCreateDunkAnim = 188;
constexpr int32_t kEveryDunk = 31;

// Storage the groups point into. Init rewrites it, so row pointers kept across a second Init may
// show a different clip.
t_SpecialAnimInfo DunkInfo[kDunkRows];
t_SpecialAnimInfo CreateDunkInfo[kCreateDunkRows];
t_SpecialAnimInfo LayupInfo[kLayupRows];
t_SpecialAnimInfo AlleyOopInfo[kAlleyOopRows];
t_SpecialAnimInfo ReboundInfo[kReboundRows];
t_SpecialAnimInfo DunkInfopg[kDunkpgRows];
t_SpecialAnimInfo CreateDunkInfopg[kCreateDunkRows];
t_SpecialAnimInfo LayupInfopg[kLayupRows];
t_SpecialAnimInfo AlleyOopInfopg[kAlleyOopRows];
t_SpecialAnimInfo ReboundInfopg[kReboundRows];

t_SpecialAnimInfo Row(const RowSpec &s) {
  t_SpecialAnimInfo r;
  r.m_anim = s.anim;
  r.m_category = s.category;
  r.m_octants = s.octants;
  r.m_moveFlags = s.moveFlags;
  r.m_style = s.style;
  return r;
}

// An animation absent from kDunk silently yields the first row (clip 100), so each entry of
// kDunkpgAnims must also be listed in kDunk.
const RowSpec &DunkSpec(int32_t anim) {
  for (const RowSpec &s : kDunk)
    if (s.anim == anim) return s;
  return kDunk[0];
}

// The constant part of every table; the measured part back at zero.
void FillTables() {
  // Whole rows are assigned, so a repeated Init returns to the authored order and undoes the
  // in-place sorting and the masks cleared by DisableUnfit.
  for (int i = 0; i < kDunkRows; ++i) DunkInfo[i] = Row(kDunk[i]);
  for (int i = 0; i < kDunkpgRows; ++i) {
    DunkInfopg[i] = Row(DunkSpec(kDunkpgAnims[i]));
    if (kDunkpgAnims[i] == 183) DunkInfopg[i].m_category = 2;
  }
  for (int i = 0; i < kLayupRows; ++i) LayupInfo[i] = LayupInfopg[i] = Row(kLayup[i]);
  for (int i = 0; i < kAlleyOopRows; ++i) {
    // Clip 5 is limited to octants 4 to 7; the other alley-oops accept all eight.
    AlleyOopInfo[i] = Row({kAlleyOopAnims[i], kEveryDunk, kAlleyOopAnims[i] == 5 ? 240 : 255, 5, 0});
    AlleyOopInfopg[i] = Row({kAlleyOoppgAnims[i], kEveryDunk, kAlleyOoppgAnims[i] == 5 ? 240 : 255, 5, 0});
  }
  for (int i = 0; i < kReboundRows; ++i) ReboundInfo[i] = ReboundInfopg[i] = Row({kReboundAnims[i], 0, 255, kReboundMoveFlags[i], 0});
  for (int i = 0; i < kCreateDunkRows; ++i) CreateDunkInfo[i] = CreateDunkInfopg[i] = Row({kCreateDunkAnim, kEveryDunk, 15, 5, 0});
}

// The measurement predicts the ball on a player model of the set.
bool HasModelOfSet(int db) {
  // Looks at no more than the first ten models; one without a clip library is passed over.
  for (int i = 0; i < PlayerModel::s_numPlayers && i < 10; ++i) {
    const ClipLibrary *library = PlayerModel::s_aplayermodel[i].GetKinematics()->GetClipLibrary();
    if (library && library->GetModelType() == db) return true;
  }
  return false;
}

// A fitted move divides by the root's horizontal travel and by its height at the ball frame.
void DisableUnfit(t_SpecialAnimInfo &row, int db) {
  // The missing frame is tested first, since distance and height mean nothing without one. Only
  // the first reason found is reported.
  const char *why = row.m_frame.Value() < 0        ? "no ball frame"
                    : row.m_rootDistance <= 0.0f   ? "no horizontal root travel"
                    : row.m_rootTrans.y == 0.0f    ? "no root height"
                                                   : nullptr;
  if (!why) return;
  if (row.m_frame.Value() < 0) {
    // Values measured at a negative frame are meaningless, so the row is reset and only its
    // authored part restored. Its root distance becomes 0, which sorts it to the front, away from
    // Last().
    const t_SpecialAnimInfo fixed = row;
    row = t_SpecialAnimInfo();
    row.m_anim = fixed.m_anim, row.m_category = fixed.m_category, row.m_moveFlags = fixed.m_moveFlags;
    row.m_style = fixed.m_style, row.m_octants = fixed.m_octants;
  }
  // The mask is already empty for a created-dunk slot not in use; that is no error, so no message
  // is printed.
  if (row.m_octants == 0) return;
  std::fprintf(stderr, "special animations: clip %d of model set %d disabled: %s at its ball frame\n", row.m_anim, db,
               why);
  // An empty mask shares no bit with the masks from SpecialAnimOctantMasks. The row stays in the
  // group, so the count and the slot numbering of created dunks hold.
  row.m_octants = 0;
}

}  // namespace

// The frame must be found first, as both positions are read at it. The ball position includes the
// root's travel: with the root 60 inches along and the ball 10 further the same way, the ball
// distance is 70, counted from the clip's start and not from the body.
void t_SpecialAnimInfo::Init(int db, BallFrame which) {
  m_frame = t_Frame(which == BallFrameFirst ? t_SemanticsFrame::FirstBallFrame(db, m_anim)
                                            : t_SemanticsFrame::LastBallFrame(db, m_anim));
  m_rootTrans = t_AnimPhysic::GetFullRootTrans(db, m_anim, m_frame, SequenceInfo::Right, 0.0f, true);
  m_ballTrans = t_AnimPhysic::GetFullBallTrans(db, m_anim, m_frame, SequenceInfo::Right, 0.0f, true);
  m_rootDistance = t_Physic::CalcDistance(m_rootTrans);
  m_ballDistance = t_Physic::CalcDistance(m_ballTrans);
  m_rootDirection = t_Physic::CalcDirection(m_rootTrans);
  m_ballDirection = t_Physic::CalcDirection(m_ballTrans);
}

void t_SpecialAnimGroup::Init(t_SpecialAnimInfo *rows, int count, int db, t_SpecialAnimInfo::BallFrame which) {
  m_pInfo = rows;
  m_count = count;
  for (int i = 0; i < count; ++i) {
    rows[i].Init(db, which);
    DisableUnfit(rows[i], db);
  }
}

void t_SpecialAnimGroup::InitCreate(t_SpecialAnimInfo *rows, int count, int db, t_SpecialAnimInfo::BallFrame which) {
  m_pInfo = rows;
  m_count = count;
  for (int i = 0; i < count; ++i) {
    // All ten rows name the same clip, so each slot has to be assembled right before its own
    // measurement. For an unused slot the clip still holds earlier content; the row is measured on
    // that and then masked out.
    const bool inUse = AssembleDunk(db == 1, i);
    rows[i].Init(db, which);
    if (!inUse) rows[i].m_octants = 0;
    DisableUnfit(rows[i], db);
  }
}

// Each pass leaves the smallest remaining distance at position i: 30, 10, 20 becomes 10, 30, 20
// and then 10, 20, 30. Whole rows are exchanged, measured values included.
void t_SpecialAnimGroup::Sort() {
  for (int i = 0; i < m_count; ++i)
    for (int j = i + 1; j < m_count; ++j)
      if (m_pInfo[j].m_rootDistance < m_pInfo[i].m_rootDistance) std::swap(m_pInfo[i], m_pInfo[j]);
}

namespace {

// The rebound rows are not fitted to the rim: one without a catch frame is left out instead.
void InitRebound(t_SpecialAnimGroup &group, t_SpecialAnimInfo *rows, int db) {
  group.m_pInfo = rows;
  group.m_count = 0;
  for (int i = 0; i < kReboundRows; ++i) {
    // Works on a copy and packs the kept rows to the front. m_count never exceeds i, so no row is
    // overwritten before it is read: if row 1 is dropped, row 2 lands in slot 1.
    t_SpecialAnimInfo row = rows[i];
    row.Init(db, t_SpecialAnimInfo::BallFrameFirst);
    if (row.m_frame.Value() < 0) {
      std::fprintf(stderr, "special animations: clip %d of model set %d has no ball frame; left out\n", row.m_anim, db);
      continue;
    }
    rows[group.m_count++] = row;
  }
  group.Sort();
}

// Everything that differs between the two sets. It is filled by position in t_SpecialAnim::Init,
// so the member order matters; the dunk count is the only row count that varies.
struct SetTables {
  int db;
  t_SpecialAnimGroup &dunk, &createDunk, &layup, &alleyOop, &rebound;
  t_SpecialAnimInfo *dunkRows;
  int dunkCount;
  t_SpecialAnimInfo *createRows, *layupRows, *alleyOopRows, *reboundRows;
};

void InitSet(const SetTables &s) {
  // Cleared before the model test, so a set without a model ends with empty groups instead of
  // those of an earlier Init.
  for (t_SpecialAnimGroup *g : {&s.dunk, &s.createDunk, &s.layup, &s.alleyOop, &s.rebound}) *g = t_SpecialAnimGroup();
  if (!HasModelOfSet(s.db)) {
    std::fprintf(stderr, "special animations: no player model of set %d to measure on; its moves are off\n", s.db);
    return;
  }
  constexpr auto kLast = t_SpecialAnimInfo::BallFrameLast;
  s.dunk.Init(s.dunkRows, s.dunkCount, s.db, kLast);
  s.dunk.Sort();
  s.layup.Init(s.layupRows, kLayupRows, s.db, kLast);
  s.layup.Sort();
  s.alleyOop.Init(s.alleyOopRows, kAlleyOopRows, s.db, kLast);
  s.alleyOop.Sort();
  InitRebound(s.rebound, s.reboundRows, s.db);
  // Comes after the ordinary dunks because AssembleDunk rebuilds clip 188, which kDunk lists too.
  // It is not sorted: row i must remain slot i.
  s.createDunk.InitCreate(s.createRows, kCreateDunkRows, s.db, kLast);
}

}  // namespace

void t_SpecialAnim::Init() {
  FillTables();
  InitSet({1, m_dunk, m_createDunk, m_layup, m_alleyOop, m_rebound, DunkInfo, kDunkRows, CreateDunkInfo, LayupInfo,
           AlleyOopInfo, ReboundInfo});
  InitSet({2, m_dunkpg, m_createDunkpg, m_layuppg, m_alleyOoppg, m_reboundpg, DunkInfopg, kDunkpgRows,
           CreateDunkInfopg, LayupInfopg, AlleyOopInfopg, ReboundInfopg});
}

// No rebound row uses clip 0, so a result of 0 always means the row was out of range.
int t_SpecialAnim::GetReboundAnimation(int clipSet, int row) const {
  const t_SpecialAnimGroup &group = GetReboundGroup(clipSet);
  return row >= 0 && row < group.m_count ? group.m_pInfo[row].m_anim : 0;
}

// The first byte gives bits 0 to 7, the second bits 8 to 15: 0x42 and 0x01 make 0x0142. The
// uint8_t casts stop a byte of 128 or more from sign-extending over the other bits. Without a
// personality the result is 0, which matches no category.
int SpecialAnimCategories(const t_Player *p) {
  return p && p->m_personality ? int(uint8_t(p->m_personality[0])) | int(uint8_t(p->m_personality[1])) << 8 : 0;
}

// Mirroring a clip turns octant o into 7 - o. In octant 1, a is 2 and b is 64, so a clip with mask
// 15 fits unmirrored only; in octant 6 it fits mirrored only.
void SpecialAnimOctantMasks(const t_Player *p, bool exchange, int &a, int &b) {
  const int o = t_Basket::GetPlayerOctant(p);
  a = 1 << o;
  b = 1 << (7 - o);
  if (exchange) std::swap(a, b);
}

// An empty list returns before Random is called, so it uses up no random number.
int t_SpecialAnimCandidates::Draw() const { return m_count > 0 ? int(Random.Get(uint32_t(m_count))) : -1; }
