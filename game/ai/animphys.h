// Where a clip carries a body and the ball, from the clip data alone: inches in the person's frame.
#pragma once

#include "game/ai/frame.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class Person;

class t_AnimPhysic {
 public:
  // The root's travel from frame 0 to the frame, by the person's model.
  static Vec3 GetRootTrans(Person *person, int clip, t_Frame frame);
  // The ball relative to the root at the frame (the last frame past the clip's end); (0, 0, 0)
  // for a clip that does not handle the ball.
  static Vec3 GetBallTrans(Person *person, int clip, t_Frame frame);
  // Root travel (its x and z kept only when asked for a clip in velocity mode) plus the ball,
  // mirrored for the left hand and turned to the heading (degrees).
  static Vec3 GetFullBallTrans(Person *person, int clip, t_Frame frame, SequenceInfo::Hand hand, float heading,
                               bool keepXZ);
};

// The clip's translate mode is velocity keys (looping locomotion).
bool VelocityMode(Person *person, int clip);
