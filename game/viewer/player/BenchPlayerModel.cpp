/*
 * Runs a fixed pool of 14 seated character models and picks random idle clips for them. Update
 * drives the idling: unless a replay is on, it calls PlayFluffAnimations, which requests a clip
 * and puts the body back on its seat, before the base class advances the model. PlayAnimation
 * switches idling off, and only a direct call to PlayFluffAnimations starts it again. A seat has
 * to be assigned first, because each idle request looks up its location.
 */
#include "game/viewer/player/BenchPlayerModel.h"

#include "game/viewer/BaseViewer.h"
#include "game/viewer/court/BenchSeats.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/math/mathlib.h"

namespace {

const Vec3 kBenchHandOffsets[4] = {
    {0.0f, -0.4f, 0.0f}, {-0.4f, -0.4f, 0.0f}, {0.0f, -0.4f, 0.0f}, {0.4f, -0.4f, 0.0f}};

}  // namespace

BenchPlayerBoneInfo::BenchPlayerBoneInfo()
    : HumanBoneInfo(g_playerBoneNames, 22, g_playerBonesToRightHand, g_playerBonesToLeftHand, kBenchHandOffsets) {}

// The bone description first: every model is built over it.
BenchPlayerBoneInfo BenchPlayerModel::s_boneInfo;
BenchPlayerModel BenchPlayerModel::s_benchPlayer[14];
int BenchPlayerModel::s_numPlayers = 14;
int BenchPlayerModel::s_numPlayersPerTeam = 7;
int BenchPlayerModel::fluff_delay_min = 15 * BaseViewer::s_frameRate;
int BenchPlayerModel::fluff_delay_max = 30 * BaseViewer::s_frameRate;

// The right-hand clip of a row plays first: {343, 344} runs 344, then 343. Repeated rows weight
// the draw; {334, 335} fills three of the twelve in each set.
const short BenchPlayerModel::s_idleAnims[2 * kIdlePairs][2] = {
    // big-player set
    {334, 335}, {336, kNoClip}, {345, kNoClip}, {343, 344}, {334, 335}, {337, kNoClip},
    {338, kNoClip}, {334, 335}, {341, kNoClip}, {339, 340}, {346, kNoClip}, {339, 340},
    // guard set
    {334, 335}, {336, kNoClip}, {345, kNoClip}, {343, 344}, {334, 335}, {337, kNoClip},
    {338, kNoClip}, {334, 335}, {341, kNoClip}, {339, 340}, {346, kNoClip}, {339, 340},
};

BenchPlayerModel::BenchPlayerModel() : HumanModel(&s_boneInfo) {}

void BenchPlayerModel::Init() {
  for (BenchPlayerModel &model : s_benchPlayer) model.SetModelType(PlayerModel::ModelTypeBigPlayers);
}

void BenchPlayerModel::AssignSeat(int side, int player) {
  m_seat = BenchSeats::AssignSeat(side, player, this);
  GetKinematics()->m_location = BenchSeats::GetSeatLocation(m_seat) * 12.0f;
}

void BenchPlayerModel::UnassignSeat() {
  // ResetSeats comes through here for the whole pool, so the seat passed on can be -1.
  BenchSeats::UnassignSeat(m_seat);
  m_seat = -1;
}

void BenchPlayerModel::ResetSeats() {
  for (BenchPlayerModel &model : s_benchPlayer) {
    model.UnassignSeat();
    model.m_idleCountdown = 0;
  }
}

void BenchPlayerModel::PlayAnimation(short id, short flags, bool queue) {
  m_idleCountdown = 0;
  // Forgetting the pair keeps its partner from following the requested clip. The idle code calls
  // HumanModel::PlayAnimation directly to avoid this reset.
  m_pendingPair = kNoPair;
  m_idleActive = 0;
  HumanModel::PlayAnimation(id, flags, queue);
}

void BenchPlayerModel::MoveToSeat() {
  const Vec3 seat = BenchSeats::GetSeatLocation(m_seat) * 12.0f;
  Kinematics *k = GetKinematics();
  k->m_location = seat;
  k->SetModelLocation(seat);
}

void BenchPlayerModel::PlayFluffAnimations() {
  Kinematics *k = GetKinematics();
  // A request not yet started counts as playing: it starts at the model's next update, and
  // replacing it would drop the clip.
  const bool busy = k->m_playState != Kinematics::Stopped || k->IsPending();
  if (m_pendingPair != kNoPair) {
    // The second clip of a pair plays first; its partner follows once it has ended, facing the
    // same way.
    if (busy) return;
    short flags = AnimAction::FlagLockOrientation;
    // The action that has just ended still holds its flags, which is where the partner's mirroring
    // comes from.
    if (k->GetAction().m_flags & AnimAction::FlagMirrored) flags |= AnimAction::FlagMirrored;
    HumanModel::PlayAnimation(s_idleAnims[m_pendingPair][0], flags, true);
    MoveToSeat();
    m_idleCountdown = randInt(fluff_delay_min, fluff_delay_max);
    m_pendingPair = kNoPair;
    return;
  }
  --m_idleCountdown;
  // A new idle is picked when the pause runs out or the clip stops playing, whichever comes first.
  // After PlayAnimation the countdown is 0, so the next call drops it to -1 and picks at once.
  if (m_idleCountdown > 0 && (k->m_playState == Kinematics::Playing || k->IsPending())) return;

  short flags = AnimAction::FlagLockOrientation;
  if (randInt(0, 99) >= 50) flags |= AnimAction::FlagMirrored;
  int pair = randInt(0, kIdlePairs - 1);
  // Guards use the second half of the table: a draw of 3 becomes row 15. m_pendingPair stores this
  // final row, so the partner is looked up without the shift.
  if (GetModelType() == PlayerModel::ModelTypeGuards) pair += kIdlePairs;
  if (s_idleAnims[pair][1] < kNoClip) {
    HumanModel::PlayAnimation(s_idleAnims[pair][1], flags, true);
    // No pause is set yet; the countdown starts when the partner clip is requested.
    m_pendingPair = pair;
  } else {
    HumanModel::PlayAnimation(s_idleAnims[pair][0], flags, true);
    m_pendingPair = kNoPair;
    m_idleCountdown = randInt(fluff_delay_min, fluff_delay_max);
  }
  MoveToSeat();
  m_idleActive = 1;
}

void BenchPlayerModel::Update(float dt) {
  if (!m_enabled) return;
  // Idling runs before the base update so that a clip requested here can start in the same step. A
  // disabled model does neither, which also freezes its countdown.
  if (m_idleActive && !GetKinematics()->m_replay) PlayFluffAnimations();
  HumanModel::Update(dt);
}
