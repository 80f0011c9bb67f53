#include "game/ai/animphys.h"

#include "game/ai/person.h"
#include "game/ai/physic.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"

Vec3 t_AnimPhysic::GetRootTrans(Person *person, int clip, t_Frame frame) {
  if (person == nullptr || person->m_model == nullptr) return Vec3::ZERO;
  return person->m_model->GetRootTranslation(clip, 0, frame.GetAnimationFix());
}

Vec3 t_AnimPhysic::GetBallTrans(Person *person, int clip, t_Frame frame) {
  if (person == nullptr || person->m_model == nullptr) return Vec3::ZERO;
  const t_SemanticsFrame last = t_SemanticsFrame::LastFrame(person, clip);
  if (frame.GetSemantics() >= last.m_frame) frame = t_Frame(last);
  const AnimSemantics *record = person->m_model->GetSemantics(clip);
  if (record == nullptr || !record->IsBallHandled()) return Vec3::ZERO;
  return person->m_model->PredictBallLocation(clip, frame.GetSemantics(), HumanModel::BallHandBall);
}

Vec3 t_AnimPhysic::GetFullBallTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand,
                                    float heading, bool keepXZ) {
  Vec3 root = GetRootTrans(person, clip, frame);
  if (!keepXZ && VelocityMode(person, clip)) root.x = root.z = 0.0f;
  Vec3 v = root + GetBallTrans(person, clip, frame);
  if (hand == SequenceInfo::Left) v.x = -v.x;
  return t_Physic::Rotate2DVector(v, heading);
}

bool VelocityMode(Person *person, int clip) {
  if (person == nullptr || person->m_model == nullptr) return false;
  const ClipLibrary *library = person->m_model->GetKinematics()->GetClipLibrary();
  const AnimClip *c = library && clip >= 0 && clip < library->GetNumClips() ? library->GetAnimationClip(short(clip))
                                                                             : nullptr;
  return c != nullptr && c->GetTranslateByte() == AnimClip::VelocityKeys;
}
