#include "game/viewer/Replay.h"

#include <cstring>

#include "libraries/stats/lowmem.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"

Replay Replay::g_replay;

namespace {

// A frame: the ten player models, the three referees, the game ball, and half of the bench (the
// even models in even slots, the odd ones in odd slots).
constexpr int kPlayers = 10, kReferees = 3, kBenchRecords = 7;
constexpr int kNoBenchModel = -1;
struct BenchRecord {
  int32_t model;  // kNoBenchModel for an empty record
  KinematicsState state;
};
struct Frame {
  KinematicsState player[kPlayers];
  KinematicsState referee[kReferees];
  BallAnimState ball;
  BenchRecord bench[kBenchRecords];
  Baskets::ReplayState baskets;
};
static_assert(sizeof(Frame) <= Replay::kBytesPerFrame, "a replay frame outgrows its slot");

int playerCount() { return PlayerModel::s_numPlayers < kPlayers ? PlayerModel::s_numPlayers : kPlayers; }
int refereeCount() { return RefereeModel::s_numReferees < kReferees ? RefereeModel::s_numReferees : kReferees; }

}  // namespace

void Replay::Init(unsigned char *buffer, int bytes) {
  m_buffer = buffer;
  m_capacity = buffer && bytes > 0 ? int(unsigned(bytes) / kBytesPerFrame) : 0;
  m_recordEnabled = 0;
  m_warmup = 0;
  Reset();
}

void Replay::Reset() {
  m_oldestFrame = 0;
  m_frameCount = 0;
  m_playing = 0;
  m_userStarted = 0;
  m_firstFrame = 1;
}

unsigned char *Replay::Slot(int frame) const {
  int slot = frame % m_capacity;
  if (slot < 0) slot = 0;
  return m_buffer + slot * kBytesPerFrame;
}

void Replay::RecordFrame() {
  if (!m_recordEnabled || m_playing || m_warmup || m_capacity <= 0) return;
  // The frame is built in place; a slot is always aligned for it (the buffer comes from the pool).
  Frame *frame = reinterpret_cast<Frame *>(Slot(m_frameCount));
  const int parity = (m_frameCount % m_capacity) & 1;
  for (int i = 0; i < playerCount(); ++i) PlayerModel::s_aplayermodel[i].GetKinematics()->CaptureState(&frame->player[i]);
  for (int k = 0; k < refereeCount(); ++k)
    RefereeModel::s_refereeModel[k].GetKinematics()->CaptureState(&frame->referee[k]);
  BallModel::s_ballmodel[0].GetState(frame->ball);
  g_baskets.GetReplayState(frame->baskets);
  for (int k = 0; k < kBenchRecords; ++k) {
    const int b = parity + 2 * k;
    BenchRecord &rec = frame->bench[k];
    if (b < BenchPlayerModel::s_numPlayers && b < 14) {
      rec.model = b;
      BenchPlayerModel::s_benchPlayer[b].GetKinematics()->CaptureState(&rec.state);
    } else {
      rec.model = kNoBenchModel;
    }
  }
  if (!m_firstFrame) ++m_frameCount;
  m_firstFrame = 0;
  if (m_frameCount - m_capacity > m_oldestFrame) m_oldestFrame = m_frameCount - m_capacity;
}

void Replay::RestoreFrame(int number) {
  Frame *frame = reinterpret_cast<Frame *>(Slot(number));
  for (int i = 0; i < playerCount(); ++i) PlayerModel::s_aplayermodel[i].GetKinematics()->RestoreState(&frame->player[i]);
  for (int k = 0; k < refereeCount(); ++k)
    RefereeModel::s_refereeModel[k].GetKinematics()->RestoreState(&frame->referee[k]);
  BallModel::s_ballmodel[0].SetState(frame->ball);
  g_baskets.SetReplayState(frame->baskets);
  for (BenchRecord &rec : frame->bench)
    if (rec.model >= 0 && rec.model < BenchPlayerModel::s_numPlayers && rec.model < 14)
      BenchPlayerModel::s_benchPlayer[rec.model].GetKinematics()->RestoreState(&rec.state);
}

void Replay::PlayFrame(float t) {
  if (m_capacity <= 0 || m_frameCount <= 0) return;
  int number = t < 0.0f ? m_position >> 4 : int(t) + m_oldestFrame;
  if (number < m_oldestFrame) number = m_oldestFrame;
  if (number > m_frameCount - 1) number = m_frameCount - 1;
  RestoreFrame(number);
  g_baskets.ReplayUpdate();
  // The models evaluate their recorded times.
  const float dt = 1.0f / float(BaseViewer::s_frameRate);
  for (int i = 0; i < playerCount(); ++i) PlayerModel::s_aplayermodel[i].Update(dt);
  for (int k = 0; k < refereeCount(); ++k) RefereeModel::s_refereeModel[k].Update(dt);
  if (gameHasAnnouncers())
    for (int k = 0; k < AnnouncerModel::s_numAnnouncers && k < 2; ++k) AnnouncerModel::s_announcerModel[k].Update(dt);
  for (int b = 0; b < BenchPlayerModel::s_numPlayers && b < 14; ++b) BenchPlayerModel::s_benchPlayer[b].Update(dt * 0.5f);
}
