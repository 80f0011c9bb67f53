#include "game/viewer/player/CreateDunk.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/KinematicsModel.h"
#include "platform/ee/kernel.h"

const short CreateDunk::s_createDunkAnim[2] = {188, 188};

const short CreateDunk::s_takeoffAnim[kTakeoffRows][2] = {
    {100, 100}, {101, 101}, {6, 6},     {10, 10},   {11, 11},   {12, 12},   {32, 32},   {33, 33},
    {183, 183}, {184, 184}, {185, 185}, {63, 63},   {68, 68},   {230, 230}, {244, 244}, {245, 245},
};

const short CreateDunk::s_landingAnim[kLandingRows][2] = {
    {66, 66}, {65, 65}, {70, 70}, {71, 71}, {183, 183}, {67, 67},
    {72, 72}, {73, 73}, {63, 63}, {64, 64}, {68, 68},   {69, 69},
};

namespace {

constexpr int kTimelineFrames = 256;     // frames of the rebuilt record's per-frame hand-ball list
constexpr int kTakeoffBallFrames = 128;  // a take-off's last ball frame lies below this
constexpr int kUpperBodyBones = 14;      // bones 0-13 run from the root to the hands, 14-21 are the legs
constexpr int kHandBallEvents = 10;
constexpr int kMaxRunLength = 255;       // a hand-ball event keeps its length in one byte

// The rotation keys of every curve of a clip in frame order, taken out of its key stream.
using CurveKeys = std::vector<std::vector<RotKeyVar>>;

CurveKeys SplitStream(const AnimClip &clip) {
  const int K = clip.GetNumCurves();
  CurveKeys curves(K);
  std::vector<short> latest(K);
  for (int c = 0; c < K; ++c) {
    curves[c] = {*clip.RotKeyFrames(2 * c), *clip.RotKeyFrames(2 * c + 1)};
    latest[c] = curves[c][1].frame;
  }
  for (int k = 2 * K; k < clip.GetNumRotKeys(); ++k) {
    const int owner = FindLowestTime(latest.data(), K);
    curves[owner].push_back(*clip.RotKeyFrames(k));
    latest[owner] = clip.RotKeyFrames(k)->frame;
  }
  return curves;
}

// The keys of the clip being assembled, kept per curve and merged into one stream at the end, so
// that the stream order holds whichever frames the parts were cut at.
class DunkKeys {
 public:
  DunkKeys(int curves, int posCapacity, int rotCapacity)
      : m_rot(curves), m_posCapacity(posCapacity), m_rotCapacity(rotCapacity) {}

  // A key at or before the latest one of its curve is dropped, so that a part that starts on the
  // frame where the previous one ended does not repeat it. A key past the capacity spoils the
  // assembly.
  void AddPos(PosKeyVar key) {
    if (!m_pos.empty() && key.frame <= m_pos.back().frame) return;
    if ((int)m_pos.size() >= m_posCapacity) {
      m_full = true;
      return;
    }
    m_pos.push_back(key);
  }

  void AddRot(int curve, int frame, const Fix12Vec4 &rotation) {
    std::vector<RotKeyVar> &keys = m_rot[curve];
    if (!keys.empty() && frame <= keys.back().frame) return;
    if (m_numRot >= m_rotCapacity) {
      m_full = true;
      return;
    }
    keys.push_back({int16_t(frame), rotation});
    ++m_numRot;
  }

  bool Full() const { return m_full; }

  // The keys behind the clip's header, rotation keys in stream order: the first two keys of every
  // curve, then always the next key of the curve whose latest key has the lowest frame. Null when
  // done, else why the keys make no clip.
  const char *Write(AnimClip &clip) const {
    const int K = (int)m_rot.size();
    clip.SetNumKeys((int)m_pos.size(), m_numRot);
    for (size_t i = 0; i < m_pos.size(); ++i) *clip.PosKeyFrames((int)i) = m_pos[i];
    std::vector<short> latest(K);
    std::vector<size_t> next(K, 2);
    int k = 0;
    for (int c = 0; c < K; ++c) {
      if (m_rot[c].size() < 2) return "a curve with fewer than two keys";
      *clip.RotKeyFrames(k++) = m_rot[c][0];
      *clip.RotKeyFrames(k++) = m_rot[c][1];
      latest[c] = m_rot[c][1].frame;
    }
    while (k < m_numRot) {
      const int owner = FindLowestTime(latest.data(), K);
      if (next[owner] == m_rot[owner].size()) return "the curves end on different frames";
      const RotKeyVar &key = m_rot[owner][next[owner]++];
      *clip.RotKeyFrames(k++) = key;
      latest[owner] = key.frame;
    }
    return nullptr;
  }

 private:
  std::vector<PosKeyVar> m_pos;
  std::vector<std::vector<RotKeyVar>> m_rot;
  int m_posCapacity;
  int m_rotCapacity;
  int m_numRot = 0;
  bool m_full = false;
};

// Root keys of src from the one at or before srcStart through the one at or before srcEnd, moved
// by dstStart - srcStart.
void CopyPosFrames(DunkKeys &dst, const AnimClip &src, int dstStart, int srcStart, int srcEnd) {
  const int n = src.GetNumPosKeys();
  int i = 0;
  while (i + 1 < n && src.PosKeyFrames(i + 1)->frame <= srcStart) ++i;
  if (n == 0) return;
  do {
    PosKeyVar key = *src.PosKeyFrames(i);
    key.frame = int16_t(key.frame + dstStart - srcStart);
    dst.AddPos(key);
  } while (++i < n && src.PosKeyFrames(i)->frame <= srcEnd);
}

// Each curve's keys from srcStart through srcEnd, moved by dstStart - srcStart. A curve starts
// with its key at srcStart; when it has none there it starts with its key before srcStart when
// srcStart is 0, else with its next key after it.
void CopyRotFrames(DunkKeys &dst, const CurveKeys &src, int dstStart, int srcStart, int srcEnd) {
  const int shift = dstStart - srcStart;
  for (int c = 0; c < (int)src.size(); ++c) {
    const std::vector<RotKeyVar> &keys = src[c];
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= srcStart) ++i;
    if (srcStart > 0 && keys[i].frame != srcStart && i + 1 < keys.size()) ++i;
    dst.AddRot(c, keys[i].frame + shift, keys[i].rotation);
    for (++i; i < keys.size() && keys[i].frame <= srcEnd; ++i) dst.AddRot(c, keys[i].frame + shift, keys[i].rotation);
  }
}

float FrameTime(int frame) { return (float)frame * AnimFrameTime::s_framePeriod; }

}  // namespace

CreateDunk::CreateDunk(Model model, int modelType) : m_model(int16_t(model)), m_modelType(int16_t(modelType)) {}

bool CreateDunk::IsDunkActive(int slot) const {
  return m_dunkData && slot >= 0 && slot < kCreateDunkSlots && m_dunkData[slot].m_inUse != 0;
}

int CreateDunk::AssembleAnimation(int slot) {
  if (slot < 0 || slot >= kCreateDunkSlots) return 0;
  auto refuse = [slot](const char *why) {
    scePrintf("CreateDunk: slot %d not assembled: %s\n", slot, why);
    return 0;
  };
  if (!m_dunkData) return refuse("no dunk table");
  const short id = s_createDunkAnim[m_model];
  AnimClip *clip = KinematicsModel::GetAnimationClip(m_modelType, id);
  AnimSemantics *record = KinematicsModel::GetSemantics(m_modelType, id);
  if (!clip || !record) return refuse("no reserved clip");
  if (clip != m_clip) {
    m_clip = clip;
    m_posCapacity = int16_t(clip->GetNumPosKeys());
    m_rotCapacity = int16_t(clip->GetNumRotKeys());
  }

  // The slot comes from the user's data and the parts from the package: nothing is trusted.
  const CreateDunkData &dunk = m_dunkData[slot];
  if (dunk.m_takeoff < 0 || dunk.m_takeoff >= kTakeoffRows) return refuse("take-off choice out of range");
  if (dunk.m_landing < 0 || dunk.m_landing >= kLandingRows) return refuse("landing choice out of range");
  const short takeoffId = s_takeoffAnim[dunk.m_takeoff][m_model];
  const short landingId = s_landingAnim[dunk.m_landing][m_model];
  const AnimClip *T = KinematicsModel::GetAnimationClip(m_modelType, takeoffId);
  const AnimClip *L = KinematicsModel::GetAnimationClip(m_modelType, landingId);
  const AnimSemantics *Tr = KinematicsModel::GetSemantics(m_modelType, takeoffId);
  const AnimSemantics *Lr = KinematicsModel::GetSemantics(m_modelType, landingId);
  if (!T || !L || !Tr || !Lr) return refuse("take-off or landing missing");
  const uint64_t mask = clip->GetBoneMask();
  if (T->GetBoneMask() != mask || L->GetBoneMask() != mask) return refuse("the parts drive other bones than the reserved clip");
  if (mask >> kCreateDunkBones) return refuse("the reserved clip drives bones the apex pose lacks");

  const int tb = Tr->m_lastBallFrame;  // the take-off plays up to here
  const int lb = Lr->m_lastBallFrame;  // the landing plays from the frame after this
  const int landingFrames = Lr->GetFrameCount();
  const int takeoffJump = Tr->GetEventFrameFirst(AnimSemantics::EventJump);
  const int landingJump = Lr->GetEventFrameLast(AnimSemantics::EventJump);
  if (tb < 1 || tb >= kTakeoffBallFrames) return refuse("take-off's last ball frame out of range");
  if (lb < 0 || lb + 1 >= landingFrames) return refuse("landing's last ball frame out of range");
  if (takeoffJump < 0 || landingJump < 0) return refuse("take-off or landing without a jump");
  const int shift = tb - lb;  // landing frame f plays at f + shift
  const int length = landingFrames - 1 + shift;
  if (length + 1 > kTimelineFrames) return refuse("the dunk is too long");

  // Keys: the take-off up to its last ball frame, the apex pose there, the landing after its last
  // ball frame.
  const CurveKeys takeoffCurves = SplitStream(*T), landingCurves = SplitStream(*L);
  DunkKeys keys(clip->GetNumCurves(), m_posCapacity, m_rotCapacity);
  CopyPosFrames(keys, *T, 0, 0, tb);
  CopyPosFrames(keys, *L, tb + 1, lb + 1, landingFrames - 1);
  CopyRotFrames(keys, takeoffCurves, 0, 0, tb - 3);
  for (int bone = 0; bone < kCreateDunkBones; ++bone) {
    const int c = clip->BoneCurveIndex(bone);
    if (c >= 0) keys.AddRot(c, tb, dunk.m_apex.m_rotation[bone]);
  }
  const bool hang = Lr->HasEventFrames(AnimSemantics::EventHang);
  if (hang) {
    const int first = Lr->GetEventFrameFirst(AnimSemantics::EventHang);
    CopyRotFrames(keys, landingCurves, first + shift, first, Lr->GetEventFrameLast(AnimSemantics::EventHang));
  } else {
    // No hang on the rim: the landing's pose a few frames on, the legs two frames after the body.
    for (int bone = 0; bone < kCreateDunkBones; ++bone) {
      const int c = clip->BoneCurveIndex(bone);
      if (c < 0) continue;
      const int lead = bone < kUpperBodyBones ? 2 : 4;
      Quat q;
      L->Evaluate(FrameTime(lb + lead), bone, q);
      keys.AddRot(c, tb + lead, q);
    }
  }
  CopyRotFrames(keys, landingCurves, landingJump + shift, landingJump, landingFrames - 1);
  if (keys.Full()) return refuse("the keys do not fit the reserved clip");

  // The clip is built beside the reserved one and copied over it only when it is sound.
  const size_t capacityBytes = sizeof(AnimClip) + 8u * m_posCapacity + 10u * m_rotCapacity;
  std::vector<int16_t> scratch(capacityBytes / 2 + 1);
  AnimClip *built = reinterpret_cast<AnimClip *>(scratch.data());
  std::memcpy(built, clip, sizeof(AnimClip));
  built->SetLength(length);
  if (const char *why = keys.Write(*built)) return refuse(why);
  const Vec3 travel = built->CalcTranslation(0.0f, built->GetDuration());
  built->SetDistance(std::sqrt(travel.x * travel.x + travel.z * travel.z));
  if (const char *why = AnimClip::Validate(built, (uint32_t)capacityBytes)) return refuse(why);

  // The record: the jump from take-off to landing, the landing's hang and critical window, and the
  // hand-ball runs of the new timeline.
  AnimSemantics r = *record;  // the flag word stays as the package has it
  int used = 0;
  uint16_t types = 0;
  for (AnimSemantics::Range &range : r.m_ranges) range = {0, 0};
  auto addRange = [&](int type, int first, int last) {
    r.m_ranges[used] = {int16_t(first), int16_t(last)};
    types |= uint16_t(type << (4 * used));
    ++used;
  };
  addRange(AnimSemantics::EventJump, takeoffJump, landingJump + shift);
  if (hang)
    addRange(AnimSemantics::EventHang, Lr->GetEventFrameFirst(AnimSemantics::EventHang) + shift,
             Lr->GetEventFrameLast(AnimSemantics::EventHang) + shift);
  if (Lr->HasEventFrames(AnimSemantics::EventCritical))
    addRange(AnimSemantics::EventCritical, Lr->GetEventFrameFirst(AnimSemantics::EventCritical),
             Lr->GetEventFrameLast(AnimSemantics::EventCritical));
  r.m_eventTypes = types;
  // One frame more than the clip's length, as in every record, so that the action lasts as long as
  // the clip and the hand-ball runs add up to the frame count.
  r.m_frameCount = uint16_t(length + 1);
  r.m_firstBallFrame = Tr->m_firstBallFrame;
  r.m_lastBallFrame = int16_t(tb);

  int kinds[kTimelineFrames];
  int frames = 0;
  for (int f = 0; f <= tb; ++f) kinds[frames++] = Tr->GetHandBallEvent(f);
  for (int f = lb + 1; f < landingFrames; ++f) kinds[frames++] = Lr->GetHandBallEvent(f);
  int runs = 0;
  std::memset(r.m_handBall, 0, sizeof r.m_handBall);
  for (int f = 0; f < frames;) {
    int n = 1;
    while (f + n < frames && kinds[f + n] == kinds[f] && n < kMaxRunLength) ++n;
    if (runs == kHandBallEvents) return refuse("more than ten hand-ball runs");
    r.m_handBall[runs++] = uint16_t(kinds[f] << 8 | n);
    f += n;
  }

  std::memcpy(clip, built, sizeof(AnimClip) + 8u * built->GetNumPosKeys() + 10u * built->GetNumRotKeys());
  *record = r;
  m_apexTime = FrameTime(tb);
  return 1;
}
