/*
 * Answers where a clip puts the body's root and the ball at a given frame, and how far or how long
 * a moving clip travels. Most questions come in two forms, one for a person with his own model and
 * one for a clip database without a person. The full forms add root and ball, mirror for the left
 * hand and turn to a heading, in that order. Clip positions are 12-bit fixed point, 4096 to a
 * frame. A missing model or clip gives a zero vector, or kUnreachable for a travel time.
 */
#include "game/ai/animphys.h"

#include "game/ai/person.h"
#include "game/ai/personphys.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"

namespace {

// The model whose clips answer for a person: his own, or the first player model for none.
HumanModel *ModelOf(Person *person) { return person ? person->m_model : &PlayerModel::s_aplayermodel[0]; }

// Null for a missing model or library and for a clip number outside the library, so callers can
// pass -1 for no clip.
const AnimClip *ClipOf(const HumanModel *model, int clip) {
  const ClipLibrary *library = model ? model->GetKinematics()->GetClipLibrary() : nullptr;
  return library && clip >= 0 && clip < library->GetNumClips() ? library->GetAnimationClip(short(clip)) : nullptr;
}

t_SemanticsFrame LastFrameOf(Person *person, int clip) {
  return person ? t_SemanticsFrame::LastFrame(person, clip) : t_SemanticsFrame::LastFrame(1, clip);
}

t_SemanticsFrame LastBallFrameOf(Person *person, int clip) {
  return person ? t_SemanticsFrame::LastBallFrame(person, clip) : t_SemanticsFrame::LastBallFrame(1, clip);
}

// Past the clip's last frame the ball stays where it was at that frame.
t_Frame ClampToLast(t_Frame frame, t_SemanticsFrame last) {
  return frame.GetSemantics() >= last.m_frame ? t_Frame(last) : frame;
}

Vec3 Finish(Vec3 v, SequenceInfo::Hand hand, float heading) {
  // The mirror has to come before the turn: x is the body's own side only while it still faces
  // heading 0.
  if (hand == SequenceInfo::Left) v.x = -v.x;
  return t_Physic::Rotate2DVector(v, heading);
}

// The action's moving test for the person's kind, and whether its own clip plays already.
bool IsMovingClip(Person *person, int clip) {
  if (!person || person->m_type == Person::PersonPlayer) {
    return person ? static_cast<t_Player *>(person)->m_action.IsActionMoving(clip) : t_Action::IsGaitClip(clip);
  }
  return person->m_type == Person::PersonReferee && static_cast<t_Referee *>(person)->m_refAction.IsActionMoving(clip);
}

// The action's clip, its hand, and whether the body already plays it.
void ActionOf(Person *person, int &clip, int &hand, bool &started) {
  // The clip is -1 when there is no person or he is neither player nor referee. The hand is 0 for
  // right, and anything else is taken as left by the callers.
  clip = -1;
  hand = 0;
  started = false;
  if (!person) return;
  if (person->m_type == Person::PersonPlayer) {
    const t_Action &a = static_cast<t_Player *>(person)->m_action;
    clip = a.m_animation;
    hand = a.m_hand;
    started = a.IsActionStarted();
  } else if (person->m_type == Person::PersonReferee) {
    const t_RefAction &a = static_cast<t_Referee *>(person)->m_refAction;
    clip = a.m_sequence;
    hand = a.m_hand;
    started = a.IsActionStarted();
  }
}

}  // namespace

Vec3 t_AnimPhysic::GetRootTrans(Person *person, int clip, t_Frame frame) {
  const HumanModel *model = ModelOf(person);
  return model ? model->GetRootTranslation(clip, 0, frame.GetAnimationFix()) : Vec3::ZERO;
}

Vec3 t_AnimPhysic::GetRootTrans(int database, int clip, t_Frame frame) {
  const AnimClip *c = KinematicsModel::GetAnimationClip(database, clip);
  return c ? c->CalcTranslation(0, frame.GetAnimationFix()) : Vec3::ZERO;
}

Vec3 t_AnimPhysic::GetBallTrans(Person *person, int clip, t_Frame frame) {
  const HumanModel *model = ModelOf(person);
  if (!model) return Vec3::ZERO;
  frame = ClampToLast(frame, LastFrameOf(person, clip));
  const AnimSemantics *record = model->GetSemantics(clip);
  // For a clip without ball handling the offset is zero, so the full ball position built on it is
  // the root itself.
  if (!record || !record->IsBallHandled()) return Vec3::ZERO;
  return model->PredictBallLocation(clip, frame.GetSemantics(), HumanModel::BallHandBall);
}

Vec3 t_AnimPhysic::GetBallTrans(int database, int clip, t_Frame frame) {
  frame = ClampToLast(frame, t_SemanticsFrame::LastFrame(database, clip));
  const AnimSemantics *record = KinematicsModel::GetSemantics(database, clip);
  if (!record || !record->IsBallHandled()) return Vec3::ZERO;
  // Referees are answered by the first referee's model; the search below goes through player
  // models only.
  if (database == KinematicsModel::TypeReferees) {
    const HumanModel *model = RefereeMgr::Referee[0].m_model;
    return model ? model->PredictBallLocation(clip, frame.GetSemantics(), HumanModel::BallHandBall) : Vec3::ZERO;
  }
  // A player model of that set, predicting without its own body's scales.
  for (int i = 0; i < PlayerModel::s_numPlayers && i < 10; ++i) {
    const PlayerModel &model = PlayerModel::s_aplayermodel[i];
    const ClipLibrary *library = model.GetKinematics()->GetClipLibrary();
    if (!library || library->GetModelType() != database) continue;
    // The unit scale is a switch shared by all models, so it must be turned off again before
    // returning, or later predictions for real players would ignore their body scales.
    HumanModel::UseUnitScalePrediction(true);
    const Vec3 ball = model.PredictBallLocation(clip, frame.GetSemantics(), HumanModel::BallHandBall);
    HumanModel::UseUnitScalePrediction(false);
    return ball;
  }
  return Vec3::ZERO;
}

Vec3 t_AnimPhysic::GetFullRootTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                                    bool keepXZ) {
  Vec3 root = GetRootTrans(person, clip, frame);
  // Here the floor travel is dropped for every kind of clip and the height kept; the ball versions
  // below drop it only for clips with velocity keys.
  if (!keepXZ) root.x = root.z = 0.0f;
  return Finish(root, hand, heading);
}

Vec3 t_AnimPhysic::GetFullRootTrans(int database, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                                    bool keepXZ) {
  Vec3 root = GetRootTrans(database, clip, frame);
  if (!keepXZ) root.x = root.z = 0.0f;
  return Finish(root, hand, heading);
}

Vec3 t_AnimPhysic::GetFullBallTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                                    bool keepXZ) {
  Vec3 root = GetRootTrans(person, clip, frame);
  // Cleared before the ball is added, so the ball keeps its sideways and forward offset from the
  // body and loses only the clip's travel.
  if (!keepXZ && VelocityMode(person, clip)) root.x = root.z = 0.0f;
  return Finish(root + GetBallTrans(person, clip, frame), hand, heading);
}

Vec3 t_AnimPhysic::GetFullBallTrans(int database, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                                    bool keepXZ) {
  Vec3 root = GetRootTrans(database, clip, frame);
  if (!keepXZ && VelocityMode(database, clip)) root.x = root.z = 0.0f;
  return Finish(root + GetBallTrans(database, clip, frame), hand, heading);
}

// The ball relative to the root at the clip's last ball frame. Without a skeleton to pose, a fixed
// hand position scaled to the body stands in: at scale 1.1 it is (-18.92, 51.37, 10.45), and the
// left hand turns x into +18.92.
Vec3 t_AnimPhysic::GetReleaseBallTrans(Person *person, int clip, SequenceInfo::Hand hand, float heading) {
  // Inches from the root, facing +z, the right hand (at -x), for a body of scale 1.
  static const Vec3 kHandAtRelease(-17.2f, 46.7f, 9.5f);
  const HumanModel *model = ModelOf(person);
  Vec3 ball;
  if (model && model->GetSkeleton()) {
    ball = model->PredictBallLocation(clip, LastBallFrameOf(person, clip).m_frame, HumanModel::BallHandBall);
  } else {
    const Vec3 s = person ? person->GetScale() : Vec3::ONES;
    ball = Vec3(kHandAtRelease.x * s.x, kHandAtRelease.y * s.y, kHandAtRelease.z * s.z);
  }
  return Finish(ball, hand, heading);
}

// Only the hand is used from the action. The clip is asked of the body, because an action that has
// not started yet names a clip other than the one playing.
Vec3 t_AnimPhysic::GetCurrRootTrans(Person *person, bool keepXZ) {
  if (!person || !person->m_physic) return Vec3::ZERO;
  int clip, hand;
  bool started;
  ActionOf(person, clip, hand, started);
  return GetFullRootTrans(person, t_Anim::CurrentAnim(person), t_Frame(t_AnimFixFrame::CurrentFrame(person)),
                          hand ? SequenceInfo::Left : SequenceInfo::Right, person->m_physic->m_facing, keepXZ);
}

Vec3 t_AnimPhysic::GetCurrBallTrans(Person *person, bool keepXZ) {
  if (!person || !person->m_physic) return Vec3::ZERO;
  int clip, hand;
  bool started;
  ActionOf(person, clip, hand, started);
  return GetFullBallTrans(person, t_Anim::CurrentAnim(person), t_Frame(t_AnimFixFrame::CurrentFrame(person)),
                          hand ? SequenceInfo::Left : SequenceInfo::Right, person->m_physic->m_facing, keepXZ);
}

// Gives the floor travel over the coming ticks, not a place on the court: it is not turned to his
// heading and no position is added. A negative clip means the action's own. The count starts at
// his present frame if that clip is already playing, else at frame 0. A clip that does not move
// gives zero.
Vec3 t_AnimPhysic::GetProjectedPosition(Person *person, t_GameFrame ticks, int clip) {
  const HumanModel *model = person ? person->m_model : nullptr;
  if (!model) return Vec3::ZERO;
  const int current = t_Anim::CurrentAnim(person);
  int start = 0;
  if (clip >= 0) {
    if (clip == current) start = t_AnimFixFrame::CurrentFrame(person).m_frame;
  } else {
    int actionClip, hand;
    bool started;
    ActionOf(person, actionClip, hand, started);
    if (started) {
      clip = current;
      start = t_AnimFixFrame::CurrentFrame(person).m_frame;
    } else {
      clip = actionClip;
    }
  }
  if (!IsMovingClip(person, clip)) return Vec3::ZERO;
  const int end = t_SemanticsFrame::LastFrame(person, clip).m_frame << 12;
  // The adjusted count is in half frames, so a shift by 11 gives the 12-bit form: 6 becomes 12288,
  // which is 3 frames. The cast keeps the shift of a negative count defined, and the test below
  // then rejects it.
  int n = int(uint32_t(t_Frame(ticks).AdjustFromPlayer(person)) << 11);
  if (n <= 0 || end <= 0) return Vec3::ZERO;
  // Keeps end - start above zero, without which the loop below would not use up n.
  if (start >= end) start = 0;
  // The loop wraps to frame 0 at its end.
  Vec3 travel;
  // With 10 frames, start at 8 and 4 to go, the first round adds frames 8 to 10 and leaves 2, the
  // second adds 0 to 2. A stretch that ends exactly on the last frame leaves n at 0 and stops
  // there.
  while (n > 0) {
    if (start + n < end) {
      travel += model->GetRootTranslation(clip, start, start + n);
      break;
    }
    travel += model->GetRootTranslation(clip, start, end);
    n -= end - start;
    start = 0;
  }
  travel.y = 0.0f;
  return travel;
}

// Adds up the forward steps of the keys, scaled to his body, until they cover the distance, and
// returns game ticks. A distance of 0 or less needs none. It works only for moving clips with
// velocity keys, where each key holds the movement of one frame.
int t_AnimPhysic::CalcFramesForDistance(Person *person, float distance, int clip, t_AnimFixFrame start) {
  const HumanModel *model = person ? person->m_model : nullptr;
  const AnimClip *c = ClipOf(model, clip);
  if (!c || !IsMovingClip(person, clip) || !VelocityMode(person, clip)) return kUnreachable;
  if (distance <= 0.0f) return 0;
  // The loop repeats every `length` frames: its last key, which moves nothing, is frame 0 again.
  const int keys = c->GetLength() < c->GetNumPosKeys() ? c->GetLength() : c->GetNumPosKeys();
  if (keys <= 0) return kUnreachable;
  const float s = person->GetScale().z;
  int f = start.m_frame >> 12;
  if (f < 0 || f >= keys) f = 0;
  // Whole frames before the one that reaches the distance, then the part of that one. A clip that
  // does not get there in a few loops never will.
  int count = 0;
  float sum = 0.0f;
  for (int steps = 0; steps < 4 * keys; ++steps) {
    PosKeyFrame key;
    c->GetTranslationKeyFrame(f, key);
    const float step = key.position.z * s;
    // A key that stands still or goes back cannot complete the distance, and the test also keeps
    // the division below from a zero step.
    if (step > 0.0f && sum + step >= distance) {
      // With steps of 4 and a distance of 10, two whole frames cover 8 and count is 8192; the
      // remaining 2 of 4 add 2048, so 10240 stands for 2.5 frames.
      count += int((distance - sum) / step * 4096.0f);
      return t_Frame(t_AnimFixFrame(count)).GetGame();
    }
    sum += step;
    count += 4096;
    if (++f >= keys) f = 0;
  }
  return kUnreachable;
}

// A missing clip answers false, so its root travel is not cleared and CalcFramesForDistance
// reports it as unreachable.
bool VelocityMode(Person *person, int clip) {
  const AnimClip *c = ClipOf(ModelOf(person), clip);
  return c != nullptr && c->GetTranslateByte() == AnimClip::VelocityKeys;
}

bool VelocityMode(int database, int clip) {
  const AnimClip *c = KinematicsModel::GetAnimationClip(database, clip);
  return c != nullptr && c->GetTranslateByte() == AnimClip::VelocityKeys;
}
