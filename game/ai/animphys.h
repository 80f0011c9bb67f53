// Where a clip carries a body and the ball, from the clip data alone, without playing anything:
// how far a run-up travels, where the ball is at a release frame, where a moving player will be in
// a few ticks, how many ticks a gait needs to cover a distance. Inches in the person's frame.
// Every query takes a person (his model and clip set; the first player model for none); the root
// and ball queries also come in a form that takes a model database (1 big players, 2 guards,
// 3 referees).
#pragma once

#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class Person;

class t_AnimPhysic {
 public:
  // The root's travel from frame 0 to the frame.
  static Vec3 GetRootTrans(Person *person, int clip, t_Frame frame);
  static Vec3 GetRootTrans(int database, int clip, t_Frame frame);
  // The ball relative to the root at the frame (the last frame past the clip's end); (0, 0, 0)
  // for a clip that does not handle the ball.
  static Vec3 GetBallTrans(Person *person, int clip, t_Frame frame);
  static Vec3 GetBallTrans(int database, int clip, t_Frame frame);
  // The root's travel (only its height unless keepXZ), mirrored for the left hand and turned to
  // the heading (degrees).
  static Vec3 GetFullRootTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                               bool keepXZ);
  static Vec3 GetFullRootTrans(int database, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                               bool keepXZ);
  // Root travel (its x and z dropped for a velocity clip unless keepXZ) plus the ball, mirrored
  // for the left hand and turned to the heading.
  static Vec3 GetFullBallTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                               bool keepXZ);
  static Vec3 GetFullBallTrans(int database, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                               bool keepXZ);
  // The ball in the shooting hand at a shot clip's release (its last ball frame), from the root,
  // mirrored for the left hand and turned to the heading: the body's pose when the model has a
  // skeleton. The match's models carry none (a held ball stays at the root, the pelvis), so there
  // the stand-in body's raised shooting hand, to the body's scale, answers for every shot clip.
  static Vec3 GetReleaseBallTrans(Person *person, int clip, SequenceInfo::Hand hand, float heading);
  // The same for the person's current clip and frame, his action's hand and his facing.
  static Vec3 GetCurrRootTrans(Person *person, bool keepXZ);
  static Vec3 GetCurrBallTrans(Person *person, bool keepXZ);
  // The horizontal travel of a moving clip over the coming ticks, at the person's playback speed,
  // in the clip's own frame; clip -1 is the current one.
  static Vec3 GetProjectedPosition(Person *person, t_GameFrame ticks, int clip = -1);
  // Game ticks a velocity-mode moving clip needs to carry the person the distance (inches) from the
  // start frame; 32767 when it is no such clip or cannot get that far.
  static int CalcFramesForDistance(Person *person, float distance, int clip, t_AnimFixFrame start);

  static constexpr int kUnreachable = 32767;
};

// The clip is in velocity mode: looping locomotion whose position keys hold each frame's travel.
bool VelocityMode(Person *person, int clip);
bool VelocityMode(int database, int clip);
