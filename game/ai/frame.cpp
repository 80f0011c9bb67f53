/*
 * Looks up moments of a person's animation, either from the action his body is playing or from a
 * clip's semantics record, and scales t_Frame times by his playback rate. Small helpers turn a
 * missing person, model or record into a null pointer, so each lookup returns a fixed fallback
 * instead of failing. The typed results are meant to be wrapped in t_Frame, which turns negative
 * frames into none.
 */
#include "game/ai/frame.h"

#include "game/ai/player.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/KinematicsModel.h"

namespace {

const Kinematics *BodyOf(Person *person) {
  return person && person->m_model ? person->m_model->GetKinematics() : nullptr;
}

const AnimSemantics *RecordOf(Person *person, int anim) {
  return person && person->m_model ? person->m_model->GetSemantics(anim) : nullptr;
}

t_SemanticsFrame EventFirst(const AnimSemantics *record, AnimSemantics::EventType type) {
  return t_SemanticsFrame(record ? record->GetEventFrameFirst(type) : -1);
}

t_SemanticsFrame EventLast(const AnimSemantics *record, AnimSemantics::EventType type) {
  return t_SemanticsFrame(record ? record->GetEventFrameLast(type) : -1);
}

}  // namespace

t_AnimFrame t_AnimFrame::CurrentFrame(Person *person) {
  const Kinematics *body = BodyOf(person);
  // Without a body the answer is frame 0, not the -1 that the semantics lookups use, so it cannot
  // be told from a clip that has just begun.
  return t_AnimFrame(body ? body->GetAction().GetFrame() : 0);
}

t_AnimFixFrame t_AnimFixFrame::CurrentFrame(Person *person) {
  const Kinematics *body = BodyOf(person);
  // Keeps the fraction of the frame: 3.5 frames is 14336 here, which t_Frame shifts down to 7 half
  // frames.
  return t_AnimFixFrame(body ? body->GetAction().GetFrameFix12() : 0);
}

t_SemanticsFrame t_SemanticsFrame::FirstBallFrame(Person *person, int anim) {
  const AnimSemantics *r = RecordOf(person, anim);
  return t_SemanticsFrame(r ? r->m_firstBallFrame : -1);
}

t_SemanticsFrame t_SemanticsFrame::FirstBallFrame(int db, int anim) {
  // The database form needs no person, so a clip can be measured before anybody plays it.
  const AnimSemantics *r = KinematicsModel::GetSemantics(db, anim);
  return t_SemanticsFrame(r ? r->m_firstBallFrame : -1);
}

t_SemanticsFrame t_SemanticsFrame::LastBallFrame(Person *person, int anim) {
  const AnimSemantics *r = RecordOf(person, anim);
  return t_SemanticsFrame(r ? r->m_lastBallFrame : -1);
}

t_SemanticsFrame t_SemanticsFrame::LastBallFrame(int db, int anim) {
  const AnimSemantics *r = KinematicsModel::GetSemantics(db, anim);
  return t_SemanticsFrame(r ? r->m_lastBallFrame : -1);
}

t_SemanticsFrame t_SemanticsFrame::FirstJumpFrame(Person *person, int anim) {
  return EventFirst(RecordOf(person, anim), AnimSemantics::EventJump);
}

t_SemanticsFrame t_SemanticsFrame::LastJumpFrame(Person *person, int anim) {
  return EventLast(RecordOf(person, anim), AnimSemantics::EventJump);
}

t_SemanticsFrame t_SemanticsFrame::FirstHangFrame(Person *person, int anim) {
  return EventFirst(RecordOf(person, anim), AnimSemantics::EventHang);
}

t_SemanticsFrame t_SemanticsFrame::LastHangFrame(Person *person, int anim) {
  return EventLast(RecordOf(person, anim), AnimSemantics::EventHang);
}

t_SemanticsFrame t_SemanticsFrame::LastFallFrame(Person *person, int anim) {
  return EventLast(RecordOf(person, anim), AnimSemantics::EventFall);
}

t_SemanticsFrame t_SemanticsFrame::NumFrames(Person *person, int anim) {
  const AnimSemantics *r = RecordOf(person, anim);
  // A missing record counts 0 frames, while LastFrame answers -1 for it.
  return t_SemanticsFrame(r ? r->GetFrameCount() : 0);
}

t_SemanticsFrame t_SemanticsFrame::LastFrame(Person *person, int anim) {
  const AnimSemantics *r = RecordOf(person, anim);
  // Frames count from 0, so a clip of 40 frames ends at 39; a count of 0 gives -1, the same as no
  // record.
  return t_SemanticsFrame(r ? r->GetFrameCount() - 1 : -1);
}

t_SemanticsFrame t_SemanticsFrame::LastFrame(int db, int anim) {
  const AnimSemantics *r = KinematicsModel::GetSemantics(db, anim);
  return t_SemanticsFrame(r ? r->GetFrameCount() - 1 : -1);
}

float t_Frame::PlaybackRate(Person *person) {
  // The factors multiply: a global scale of 1.0, a body factor of 1.25 and an action rate of 0.8
  // give 1.0. With no person, only the global scale remains.
  float rate = KinematicsModel::s_frameRateScaleGlobal;
  if (person && person->m_model) rate *= person->m_model->m_skeletonRateScale;
  // A referee's action hands the rate back unchanged.
  if (person && person->m_type == Person::PersonPlayer)
    rate *= static_cast<t_Player *>(person)->m_action.GetPlayerAdjustedFrameRate(1.0f);
  return rate;
}

int t_Frame::AdjustToPlayer(Person *person) const {
  if (m_value < 0) return 0;
  float rate = PlaybackRate(person);
  // A rate near zero would make the division blow up, so it is treated as normal speed.
  if (rate < 0.001f) rate = 1.0f;
  // At rate 1.25, 20 half frames become 16. The fraction is cut off, so converting there and back
  // can lose a half frame: 15 at rate 2 gives 7, then 14.
  return int(float(m_value) / rate);
}

int t_Frame::AdjustFromPlayer(Person *person) const {
  if (m_value < 0) return 0;
  // Multiplying needs no guard against a small rate; a stopped clip simply gives 0.
  return int(float(m_value) * PlaybackRate(person));
}

int16_t t_Anim::CurrentAnim(Person *person) {
  const Kinematics *body = BodyOf(person);
  // The newest clip sits in the slot named Incoming.
  return body ? body->m_action[Kinematics::Incoming].m_clip : int16_t(-1);
}

int16_t t_Anim::PreviousAnim(Person *person) {
  const Kinematics *body = BodyOf(person);
  // Despite its name, the Current slot holds the older clip, so swapping these two slots would
  // reverse the meaning of both lookups.
  return body ? body->m_action[Kinematics::Current].m_clip : int16_t(-1);
}
