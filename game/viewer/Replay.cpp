/*
 * Copies the state of the models, ball, baskets, crowd and clocks into a ring of fixed-size frames
 * and later feeds it back to the same objects. RecordFrame writes the sections at fixed offsets
 * that InterpolateBetweenFrames and RestoreFrame read again, so writer and readers must change
 * together. Init has to come first, since it sets the capacity by which Slot divides. BeginReplay
 * switches the models to replay mode, PlayFrame shows the position that IncrementFrame and Seek
 * move, and EndReplay leaves the newest frame on the models.
 */
#include "game/viewer/Replay.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/AddBoards.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/bytes.h"

Replay Replay::g_replay;

// The replay touches fields inside its owners' records at these offsets: a change of their layout
// must not go unnoticed.
static_assert(std::is_trivially_copyable_v<KinematicsState> && sizeof(KinematicsState) == 84);
static_assert(sizeof(AnimAction) == 16 && offsetof(AnimAction, m_time) == 8);
static_assert(offsetof(KinematicsState, m_action) == 0 && offsetof(KinematicsState, m_motion) == 32);
static_assert(offsetof(MotionState, parameter1) == 8 && offsetof(MotionState, parameter2) == 12);
static_assert(offsetof(KinematicsState, m_location) == 64 && offsetof(KinematicsState, m_heading) == 76 &&
              offsetof(KinematicsState, m_segueHeading) == 80);
static_assert(std::is_trivially_copyable_v<BallAnimState> && sizeof(BallAnimState) == 36);
static_assert(offsetof(BallAnimState, m_location) == 4 && offsetof(BallAnimState, m_spin) == 16 &&
              offsetof(BallAnimState, m_inHand) == 32 && offsetof(BallAnimState, m_flag2) == 33);
static_assert(std::is_trivially_copyable_v<Baskets::ReplayState> && sizeof(Baskets::ReplayState) == 28);
static_assert(offsetof(Baskets::ReplayState, rimAngle) == 16 && offsetof(Baskets::ReplayState, netTime) == 20 &&
              offsetof(Baskets::ReplayState, boardTime) == 24);

namespace {

// The frame: every section at its fixed offset, little-endian.
constexpr int kPlayers = 10, kReferees = 3, kBenchRecords = 7, kBenchModels = 14;
// Player records carry no tag: their first word is the ball flag that FindReleaseFrame searches.
constexpr int kPlayerRecord = 4, kPlayerBytes = 140;  // +0 ball flag, +4 index, +8 body, +92 head
constexpr int kHeadBytes = 48;
constexpr int kRefereeRecord = 1404, kRefereeBytes = 88;  // +0 tag 2, +4 body
constexpr int kAnnouncerRecord = 1668;                    // +0 tag 8, +4 index, +8 body
constexpr int kBallTag = 1760, kBall = 1764, kBallHoldMode = kBall + int(offsetof(BallAnimState, m_flag2));
constexpr int kHolder = 1800;
constexpr int kBasketTag = 1804, kBaskets = 1808;
constexpr int kBenchRecord = 1836, kBenchBytes = 92;  // +0 tag 5, +4 index, +8 body
constexpr int kClockTag = 2480, kClocks = 2484, kBoardTime = 2492;
constexpr int kCrowdTag = 2496, kCrowd = 2500;
// Each section has to end where the next starts: ten player records of 140 bytes from offset 4 end
// at 1404. Resizing one moves every offset behind it.
static_assert(kPlayerRecord + kPlayers * kPlayerBytes == kRefereeRecord);
static_assert(kPlayerBytes == 8 + int(sizeof(KinematicsState)) + kHeadBytes);
static_assert(std::is_trivially_copyable_v<PlayerHead::ReplayState> && sizeof(PlayerHead::ReplayState) == kHeadBytes);
static_assert(kRefereeRecord + kReferees * kRefereeBytes == kAnnouncerRecord);
static_assert(kAnnouncerRecord + 8 + int(sizeof(KinematicsState)) == kBallTag);
static_assert(kBall + int(sizeof(BallAnimState)) == kHolder && kBallHoldMode == 1797);
static_assert(kBaskets + int(sizeof(Baskets::ReplayState)) == kBenchRecord);
static_assert(kBenchRecord + kBenchRecords * kBenchBytes == kClockTag);
static_assert(kCrowd + 2 * Crowds::kMembers == Replay::kBytesPerFrame);

enum Tag : uint32_t { TagReferee = 2, TagBall = 3, TagBaskets = 4, TagBench = 5, TagCrowd = 6, TagClocks = 7, TagAnnouncer = 8 };

// T alone decides how many bytes are written, so callers name it when the source value has another
// width.
template <class T>
void put(unsigned char *frame, int offset, const T &value) {
  std::memcpy(frame + offset, &value, sizeof(T));
}
template <class T>
T get(const unsigned char *frame, int offset) {
  T value;
  std::memcpy(&value, frame + offset, sizeof(T));
  return value;
}

// The counts are capped at the room in the frame: an eleventh player would be written at 1404,
// over the first referee.
int players() { return PlayerModel::s_numPlayers < kPlayers ? PlayerModel::s_numPlayers : kPlayers; }
int referees() { return RefereeModel::s_numReferees < kReferees ? RefereeModel::s_numReferees : kReferees; }
int benchModels() {
  return BenchPlayerModel::s_numPlayers < kBenchModels ? BenchPlayerModel::s_numPlayers : kBenchModels;
}
int announcers() { return AnnouncerModel::s_numAnnouncers < 2 ? AnnouncerModel::s_numAnnouncers : 2; }

void capture(KinematicsModel &model, unsigned char *frame, int offset) {
  KinematicsState state;
  model.GetKinematics()->CaptureState(&state);
  put(frame, offset, state);
}
void restore(KinematicsModel &model, const unsigned char *frame, int offset) {
  KinematicsState state = get<KinematicsState>(frame, offset);
  model.GetKinematics()->RestoreState(&state);
}
// The body at offset of frame a, moved toward frame b's by u.
void restoreBetween(KinematicsModel &model, const unsigned char *a, const unsigned char *b, int offset, float u) {
  KinematicsState state = get<KinematicsState>(a, offset);
  KinematicsState later = get<KinematicsState>(b, offset);
  Lerp(u, state, later);
  model.GetKinematics()->RestoreState(&state);
}

// The head of player record i, as recorded.
void restoreHead(int i, const unsigned char *frame) {
  if (PlayerHead *head = PlayerModel::s_aplayermodel[i].m_playerHead)
    head->SetReplayState(get<PlayerHead::ReplayState>(frame, kPlayerRecord + i * kPlayerBytes + 8 + int(sizeof(KinematicsState))));
}

// Announcer, ball, baskets aside: what comes from one frame, exactly as recorded.
void restoreFromFrame(const unsigned char *frame) {
  for (int m = 0; m < Crowds::kMembers; ++m) Crowds::s_crowdMember[m].SetState(get<int16_t>(frame, kCrowd + 2 * m));
  // These are the match's own globals, overwritten during playback until EndReplay brings back the
  // newest frame's values. The int16_t cast keeps the sign: -1 is stored as 65535 and read back as
  // -1.
  GameGlobals::g_nShotClockSeconds = int16_t(get<uint16_t>(frame, kClocks));
  GameGlobals::g_iTimeRemainingMinutes = int16_t(get<uint16_t>(frame, kClocks + 2));
  GameGlobals::g_iTimeRemainingSeconds = int16_t(get<uint16_t>(frame, kClocks + 4));
  GameGlobals::g_iTimeRemainingTenths = int16_t(get<uint16_t>(frame, kClocks + 6));
  AddBoards::m_replayTime = get<float>(frame, kBoardTime);
  for (int k = 0; k < kBenchRecords; ++k) {
    const int offset = kBenchRecord + k * kBenchBytes;
    const uint32_t b = get<uint32_t>(frame, offset + 4);
    // An index at or above the model count marks an empty record and is passed over.
    if (b < uint32_t(benchModels())) restore(BenchPlayerModel::s_benchPlayer[b], frame, offset + 8);
  }
}

// Not interpolated, because the next frame usually holds the other announcer's body; the recorded
// index tells whose this one is.
void restoreAnnouncer(const unsigned char *frame) {
  if (!gameHasAnnouncers()) return;
  const uint32_t k = get<uint32_t>(frame, kAnnouncerRecord + 4);
  if (k < uint32_t(announcers())) restore(AnnouncerModel::s_announcerModel[k], frame, kAnnouncerRecord + 8);
}

}  // namespace

void Lerp(float u, KinematicsState &a, KinematicsState &b) {
  // A later time that is lower leaves a's time alone instead of running the action backwards: 0.5
  // toward 0.6 at u 0.5 gives 0.55, but 0.5 toward 0.0 stays 0.5.
  for (int i = 0; i < 2; ++i)
    if (a.m_action[i].m_time < b.m_action[i].m_time)
      a.m_action[i].SetTime(a.m_action[i].m_time + (b.m_action[i].m_time - a.m_action[i].m_time) * u);
  for (int i = 0; i < 2; ++i) {
    a.m_motion[i].parameter1 += (b.m_motion[i].parameter1 - a.m_motion[i].parameter1) * u;
    a.m_motion[i].parameter2 += (b.m_motion[i].parameter2 - a.m_motion[i].parameter2) * u;
  }
  a.m_location += (b.m_location - a.m_location) * u;
  double heading = a.m_heading;
  const double later = b.m_heading;
  constexpr double kPiD = 3.14159265358979323846;
  // Brings the headings within half a turn of each other: 3.1 toward -3.1 becomes about -3.183, a
  // turn of 0.083 instead of 6.2. The result may therefore lie outside -pi to pi.
  if (std::fabs(heading - later) > kPiD) heading += heading < later ? 2.0 * kPiD : -2.0 * kPiD;
  // A larger turn is not blended; the heading jumps when the next frame becomes a.
  if (std::fabs(heading - later) < 0.4) heading += (later - heading) * u;
  a.m_heading = float(heading);
}

// A null buffer gives capacity 0, on which RecordFrame and PlayFrame return at once. Bytes beyond
// whole frames go unused: 770000 bytes hold 300 frames and leave 2000.
void Replay::Init(unsigned char *buffer, int bytes) {
  m_buffer = buffer;
  m_capacity = buffer ? int(unsigned(bytes) / kBytesPerFrame) : 0;
  m_recordEnabled = 0;
  m_warmups = 0;
  Reset();
}

// The old frames stay in the buffer but are no longer counted as held. The position is not
// touched; BeginReplay sets it.
void Replay::Reset() {
  m_oldestFrame = 0;
  m_frameCount = 0;
  m_playing = 0;
  m_userReplay = 0;
  m_firstFrame = 1;
}

// Frame numbers keep growing and only the slot wraps: with 300 slots, frame 301 lies in slot 1,
// where frame 1 was. The capacity must not be 0. A negative number, such as -1 when nothing is
// held, falls to slot 0.
unsigned char *Replay::Slot(int frame) const {
  int slot = frame % m_capacity;
  if (slot < 0) slot = 0;
  return m_buffer + slot * kBytesPerFrame;
}

void Replay::RecordFrame() {
  if (!m_recordEnabled || m_playing || m_warmups || m_capacity <= 0) return;
  unsigned char *frame = Slot(m_frameCount);
  // Announcers and bench models take turns by slot: an even slot holds announcer 0 and bench
  // models 0, 2 up to 12, an odd one announcer 1 and bench models 1, 3 up to 13.
  const int parity = (m_frameCount % m_capacity) & 1;
  // The bytes no section writes (and the state of empty bench records) are left cleared.
  std::memset(frame, 0, kBytesPerFrame);
  int16_t holder = -1;
  for (int i = 0; i < players(); ++i) {
    PlayerModel &model = PlayerModel::s_aplayermodel[i];
    const int offset = kPlayerRecord + i * kPlayerBytes;
    const bool hasBall = model.m_iconHasBall != 0;
    put<uint32_t>(frame, offset, hasBall ? 1 : 0);
    put<uint32_t>(frame, offset + 4, uint32_t(i));
    capture(model, frame, offset + 8);
    if (model.m_playerHead) {
      PlayerHead::ReplayState head;
      model.m_playerHead->GetReplayState(head);
      put(frame, offset + 8 + int(sizeof(KinematicsState)), head);
    }
    if (hasBall) holder = int16_t(i);
  }
  for (int k = 0; k < referees(); ++k) {
    const int offset = kRefereeRecord + k * kRefereeBytes;
    put<uint32_t>(frame, offset, TagReferee);
    capture(RefereeModel::s_refereeModel[k], frame, offset + 4);
  }
  if (gameHasAnnouncers() && AnnouncerModel::s_numAnnouncers >= 2) {
    put<uint32_t>(frame, kAnnouncerRecord, TagAnnouncer);
    put<uint32_t>(frame, kAnnouncerRecord + 4, uint32_t(parity));
    capture(AnnouncerModel::s_announcerModel[parity], frame, kAnnouncerRecord + 8);
  }
  put<int16_t>(frame, kHolder, holder);
  put<uint32_t>(frame, kBallTag, TagBall);
  BallAnimState ball;
  BallModel::s_ballmodel[0].GetState(ball);
  put(frame, kBall, ball);
  put<uint32_t>(frame, kBasketTag, TagBaskets);
  Baskets::ReplayState baskets;
  g_baskets.GetReplayState(baskets);
  put(frame, kBaskets, baskets);
  put<uint32_t>(frame, kCrowdTag, TagCrowd);
  for (int m = 0; m < Crowds::kMembers; ++m) put<int16_t>(frame, kCrowd + 2 * m, Crowds::s_crowdMember[m].GetState());
  put<uint32_t>(frame, kClockTag, TagClocks);
  put<uint16_t>(frame, kClocks, uint16_t(GameGlobals::g_nShotClockSeconds));
  put<uint16_t>(frame, kClocks + 2, uint16_t(GameGlobals::g_iTimeRemainingMinutes));
  put<uint16_t>(frame, kClocks + 4, uint16_t(GameGlobals::g_iTimeRemainingSeconds));
  put<uint16_t>(frame, kClocks + 6, uint16_t(GameGlobals::g_iTimeRemainingTenths));
  put<float>(frame, kBoardTime, AddBoards::m_time);
  for (int k = 0; k < kBenchRecords; ++k) {
    const int offset = kBenchRecord + k * kBenchBytes;
    const int b = parity + 2 * k;
    put<uint32_t>(frame, offset, TagBench);
    if (b < benchModels()) {
      put<uint32_t>(frame, offset + 4, uint32_t(b));
      capture(BenchPlayerModel::s_benchPlayer[b], frame, offset + 8);
    } else {
      // A cleared index would be 0 and put a zeroed state on bench model 0, so an empty record
      // gets an index that restoreFromFrame refuses.
      put<uint32_t>(frame, offset + 4, uint32_t(BenchPlayerModel::s_numPlayers + 1));
    }
  }
  // The first frame after Reset goes to slot 0 uncounted, so the second overwrites it and becomes
  // frame 0.
  if (!m_firstFrame) ++m_frameCount;
  m_firstFrame = 0;
  // With 300 slots and 301 frames counted the oldest becomes 1, because frame 300 has replaced
  // frame 0.
  if (m_frameCount - m_capacity > m_oldestFrame) m_oldestFrame = m_frameCount - m_capacity;
}

void Replay::SetModelsReplay(bool on) {
  for (int i = 0; i < players(); ++i) PlayerModel::s_aplayermodel[i].GetKinematics()->SetReplay(on);
  for (int k = 0; k < referees(); ++k) RefereeModel::s_refereeModel[k].GetKinematics()->SetReplay(on);
  for (int b = 0; b < benchModels(); ++b) BenchPlayerModel::s_benchPlayer[b].GetKinematics()->SetReplay(on);
  for (int k = 0; k < announcers(); ++k) AnnouncerModel::s_announcerModel[k].GetKinematics()->SetReplay(on);
}

void Replay::BeginReplay(bool user) {
  m_playing = 1;
  m_userReplay = user ? 1 : 0;
  // Positions count from frame 0, not from the oldest frame: oldest frame 20 starts playback at
  // 320.
  m_position = m_oldestFrame * 16;
  SetModelsReplay(true);
}

// The newest frame is restored without interpolation and advanced while the models are still in
// replay mode; only then is the mode switched off. With no frame held the restore is skipped, but
// the baskets are still updated and the mode still ends.
void Replay::EndReplay() {
  m_playing = 0;
  m_position = (m_frameCount - 1) * 16;
  if (m_capacity > 0 && m_frameCount > 0) {
    RestoreFrame();
    UpdateFrame();
  }
  g_baskets.Update(false, false);
  SetModelsReplay(false);
}

void Replay::RestoreFrame() {
  const unsigned char *frame = Slot(m_position >> 4);
  for (int i = 0; i < players(); ++i) {
    restore(PlayerModel::s_aplayermodel[i], frame, kPlayerRecord + i * kPlayerBytes + 8);
    restoreHead(i, frame);
  }
  for (int k = 0; k < referees(); ++k) restore(RefereeModel::s_refereeModel[k], frame, kRefereeRecord + k * kRefereeBytes + 4);
  restoreAnnouncer(frame);
  BallModel::s_ballmodel[0].SetState(get<BallAnimState>(frame, kBall));
  Baskets::ReplayState baskets = get<Baskets::ReplayState>(frame, kBaskets);
  g_baskets.SetReplayState(baskets);
  restoreFromFrame(frame);
}

void Replay::PlayFrame(float t) {
  if (m_capacity <= 0 || m_frameCount <= 0) return;
  // With oldest frame 20, t 2.5 means frame time 22.5; m_position already counts from frame 0, so
  // 360 gives 22.5 without the offset.
  const float frameTime = t < 0.0f ? float(m_position) / 16.0f : t + float(m_oldestFrame);
  InterpolateBetweenFrames(frameTime);
  UpdateFrame();
}

void Replay::InterpolateBetweenFrames(float frameTime) {
  const int f = int(frameTime);
  const float u = frameTime - float(f);
  const unsigned char *a = Slot(f);
  // Past the newest frame the ring has no later one, so at the end position a serves as both and
  // nothing moves.
  const unsigned char *b = IsAtEnd() ? a : Slot(f + 1);
  for (int i = 0; i < players(); ++i) {
    restoreBetween(PlayerModel::s_aplayermodel[i], a, b, kPlayerRecord + i * kPlayerBytes + 8, u);
    restoreHead(i, a);
  }
  BallAnimState ball = get<BallAnimState>(a, kBall);
  ball.InterpolateTo(u, get<BallAnimState>(b, kBall));
  BallModel::s_ballmodel[0].SetState(ball);
  for (int k = 0; k < referees(); ++k)
    restoreBetween(RefereeModel::s_refereeModel[k], a, b, kRefereeRecord + k * kRefereeBytes + 4, u);
  restoreAnnouncer(a);
  Baskets::ReplayState baskets = get<Baskets::ReplayState>(a, kBaskets);
  const Baskets::ReplayState later = get<Baskets::ReplayState>(b, kBaskets);
  // The rim angle is blended either way, but the net and board times only forward: a lower later
  // time keeps a's value.
  baskets.rimAngle = (1.0f - u) * baskets.rimAngle + u * later.rimAngle;
  if (baskets.netTime < later.netTime) baskets.netTime = (1.0f - u) * baskets.netTime + u * later.netTime;
  if (baskets.boardTime < later.boardTime) baskets.boardTime = (1.0f - u) * baskets.boardTime + u * later.boardTime;
  g_baskets.SetReplayState(baskets);
  restoreFromFrame(a);
}

void Replay::UpdateFrame() {
  // A frame rate of 0 or less counts as 30. At 60 the models advance by 1/60 and the bench by
  // 1/120.
  const float dt = 1.0f / float(BaseViewer::s_frameRate > 0 ? BaseViewer::s_frameRate : 30);
  for (int i = 0; i < players(); ++i) PlayerModel::s_aplayermodel[i].Update(dt);
  for (int k = 0; k < referees(); ++k) RefereeModel::s_refereeModel[k].Update(dt);
  if (gameHasAnnouncers())
    for (int k = 0; k < announcers(); ++k) AnnouncerModel::s_announcerModel[k].Update(dt);
  for (int b = 0; b < benchModels(); ++b) BenchPlayerModel::s_benchPlayer[b].Update(dt * 0.5f);
  g_baskets.ReplayUpdate();
}

void Replay::IncrementFrame(int speed) {
  m_position += speed;
  if (m_position < m_oldestFrame * 16)
    m_position = m_oldestFrame * 16;
  else if (m_position > (m_frameCount - 1) * 16)
    m_position = (m_frameCount - 1) * 16;
}

// From the newest frame the amount counts backwards: with 100 frames counted, 160 gives 1584 - 160
// = 1424, frame 89. The closing IncrementFrame(0) only clamps; an unknown type changes nothing.
void Replay::Seek(int amount, SeekType type) {
  switch (type) {
    case SeekFromOldest: m_position = m_oldestFrame * 16 + amount; break;
    case SeekRelative: m_position += amount; break;
    case SeekFromNewest: m_position = (m_frameCount - 1) * 16 - amount; break;
    default: return;
  }
  IncrementFrame(0);
}

int Replay::GetPercentReplayFrame() const {
  // With frames 0 to 100 held the span is 1600, and position 400 gives 25. A single held frame has
  // no span and gives 0 instead of a division by zero.
  const int span = (m_frameCount - 1) * 16 - m_oldestFrame * 16;
  return span > 0 ? (m_position - m_oldestFrame * 16) * 100 / span : 0;
}

int Replay::GetBallState() const {
  if (!m_playing || m_capacity <= 0) return -1;
  // The shift drops the fraction, so the answer belongs to the earlier of the two blended frames.
  return get<int8_t>(Slot(m_position >> 4), kBallHoldMode);
}

int Replay::GetBallPossession() const {
  if (!m_playing || m_capacity <= 0) return -1;
  return get<int16_t>(Slot(m_position >> 4), kHolder);
}

// Searches backwards for the player's ball flag and stops short of the oldest frame: with 301
// frames counted and 300 slots it tests 300 down to 2.
int Replay::FindReleaseFrame(int player) const {
  if (player < 0 || player >= kPlayers || m_capacity <= 0) return -1;
  const int stop = m_frameCount - m_capacity > 0 ? m_frameCount - m_capacity : 0;
  for (int n = m_frameCount - 1, left = m_capacity; n > stop && left > 0; --n, --left)
    if (get<uint32_t>(Slot(n), kPlayerRecord + player * kPlayerBytes) == 1) return n;
  return -1;
}
