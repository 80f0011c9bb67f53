#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "libraries/graphics/Action.h"
#include "libraries/graphics/KeyTrack.h"
#include "libraries/graphics/Object.h"
#include "libraries/math/Vec3.h"

class IeSkeleton;
class IeTransform;

// The data of a skeleton animation: fixed-rate tracks indexed by joint
// number, 0 to 63 (the masks have 64 bits). The tracks are not owned.
class IeSkeletalAnimation : public IeObject {
 public:
  static constexpr int kMaxJoints = 64;

  IeSkeletalAnimation();

  // Stores the track for the joint; the duration becomes this track's
  // (key count - 1) x interval. Joint numbers outside 0..63 are ignored.
  void addJointAnimation(IePosAnimFixed *track, int joint);
  void addJointAnimation(IeRotAnimFixed *track, int joint);

  bool positionData(int joint) const { return joint >= 0 && joint < kMaxJoints && (m_posMask >> joint & 1); }
  bool rotationData(int joint) const { return joint >= 0 && joint < kMaxJoints && (m_rotMask >> joint & 1); }
  int numberOfJoints() const { return int(std::max(m_positions.size(), m_rotations.size())); }
  IePosAnimFixed *positionTrack(int joint) const;
  IeRotAnimFixed *rotationTrack(int joint) const;
  float duration() const { return m_duration; }

 private:
  std::vector<IePosAnimFixed *> m_positions;
  std::vector<IeRotAnimFixed *> m_rotations;
  float m_duration = 0.0f;
  uint64_t m_posMask = 0;
  uint64_t m_rotMask = 0;
};

// Plays a skeletal animation on a skeleton. Joints are written, not updated:
// their world matrices follow at the frame's tree update.
class IeBasicAnimEngine : public IeAction {
 public:
  enum PlayMode : int32_t { PlayOnce = 0, PlayLoop = 1, PlayNoEnd = 2 };  // and any other value
  // 0: horizontal motion relative to the first key, height absolute;
  // 1: absolute positions; 2: height only.
  enum TranslateMode : int32_t { TranslateRelative = 0, TranslateAbsolute = 1, TranslateHeight = 2 };

  IeBasicAnimEngine() = default;

  void driveSkeleton(IeSkeleton *skeleton) { m_skeleton = skeleton; }
  void setTranslationMode(TranslateMode mode) { m_translateMode = mode; }
  // When set, the root joint's positions go to this transform instead.
  void setRootTransform(IeTransform *root) { m_rootTransform = root; }
  void setScale(const Vec3 &scale) { m_scale = scale; }

  // False, changing nothing, for an animation with more joints than the
  // skeleton (or with no skeleton to drive). Does not start the engine.
  bool playAnimation(PlayMode mode, IeSkeletalAnimation *animation);

  void act(float t) override;
  void start(float t) override;
  void halt(float t) override;

  IeSkeleton *skeleton() const { return m_skeleton; }
  IeSkeletalAnimation *animation() const { return m_animation; }
  PlayMode playMode() const { return m_playMode; }
  TranslateMode translateMode() const { return m_translateMode; }
  float startTime() const { return m_startTime; }

 private:
  // A position key as the translate mode and the scale make it.
  Vec3 placePosition(const Vec3 &p, const Vec3 &first) const;

  IeSkeleton *m_skeleton = nullptr;          // not owned
  IeSkeletalAnimation *m_animation = nullptr;  // not owned
  PlayMode m_playMode = PlayOnce;
  TranslateMode m_translateMode = TranslateRelative;
  IeTransform *m_rootTransform = nullptr;
  float m_startTime = 0.0f;
  Vec3 m_scale = Vec3::ONES;
};
