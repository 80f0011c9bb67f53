/*
 * Keeps position and rotation tracks in tables indexed by joint number, samples them at the
 * elapsed time and writes the results into a skeleton's joints. playAnimation picks the data and
 * mode and places the root transform, start sets the time origin, and act does the sampling while
 * the action runs. Skeleton, animation and root transform are borrowed pointers.
 */
#include "libraries/graphics/SkeletalAnim.h"

#include "libraries/graphics/Skeleton.h"

namespace {

template <class Track>
void storeTrack(std::vector<Track *> &tracks, Track *track, int joint) {
  // Gaps are filled with null: joint 5 stored into an empty table makes six entries, 0 to 4 null.
  if (tracks.size() <= size_t(joint)) tracks.resize(size_t(joint) + 1, nullptr);
  tracks[size_t(joint)] = track;
}

template <class Track>
Track *trackAt(const std::vector<Track *> &tracks, int joint) {
  return joint >= 0 && size_t(joint) < tracks.size() ? tracks[size_t(joint)] : nullptr;
}

Vec3 scaled(const Vec3 &p, const Vec3 &s) { return {p.x * s.x, p.y * s.y, p.z * s.z}; }

}  // namespace

IeSkeletalAnimation::IeSkeletalAnimation() {
  m_positions.reserve(1);
  m_rotations.reserve(10);
}

void IeSkeletalAnimation::addJointAnimation(IePosAnimFixed *track, int joint) {
  if (!track || joint < 0 || joint >= kMaxJoints) return;
  storeTrack(m_positions, track, joint);
  m_posMask |= uint64_t(1) << joint;
  m_duration = track->interval() * float(track->numKeys() - 1);
}

void IeSkeletalAnimation::addJointAnimation(IeRotAnimFixed *track, int joint) {
  if (!track || joint < 0 || joint >= kMaxJoints) return;
  storeTrack(m_rotations, track, joint);
  m_rotMask |= uint64_t(1) << joint;
  m_duration = track->interval() * float(track->numKeys() - 1);
}

IePosAnimFixed *IeSkeletalAnimation::positionTrack(int joint) const { return trackAt(m_positions, joint); }
IeRotAnimFixed *IeSkeletalAnimation::rotationTrack(int joint) const { return trackAt(m_rotations, joint); }

// ---------------------------------------------------------------------------

Vec3 IeBasicAnimEngine::placePosition(const Vec3 &p, const Vec3 &first) const {
  Vec3 q = p;
  if (m_translateMode == TranslateRelative) {
    q.x -= first.x;
    q.z -= first.z;
  } else if (m_translateMode == TranslateHeight) {
    q.x = 0.0f;
    q.z = 0.0f;
  }
  return scaled(q, m_scale);
}

bool IeBasicAnimEngine::playAnimation(PlayMode mode, IeSkeletalAnimation *animation) {
  // numberOfJoints is the highest tracked joint number plus one, so a lone track on joint 20 needs
  // a skeleton of at least 21 joints.
  if (!m_skeleton || !animation || animation->numberOfJoints() > m_skeleton->jointCount()) return false;
  m_playMode = mode;
  m_animation = animation;
  auto *root = dynamic_cast<IeJoint *>(m_skeleton->rootJoint());
  if (root && m_rootTransform) {
    IePosAnimFixed *track = animation->positionTrack(root->number());
    if (track && track->numKeys() > 0) {
      Vec3 first = track->key(0);
      // The other two modes bring the first key to x and z 0, just as placePosition does for that
      // key in act, so both agree on where the root begins.
      if (m_translateMode != TranslateAbsolute) first = {0.0f, first.y, 0.0f};
      m_rootTransform->setTranslation(scaled(first, m_scale));
    }
  }
  return true;
}

void IeBasicAnimEngine::start(float t) {
  // playAnimation leaves this time alone, so an animation swapped in while running carries on from
  // the old elapsed time.
  m_startTime = t;
  IeAction::start(t);
}

void IeBasicAnimEngine::halt(float t) { IeAction::halt(t); }

void IeBasicAnimEngine::act(float t) {
  if (!running() || !m_skeleton || !m_animation) return;
  float e = t - m_startTime;
  float duration = m_animation->duration();
  if (m_playMode == PlayLoop) {
    // Moving the start keeps the overshoot: started at 10 with duration 2, t 12.5 gives e 0.5 and
    // a new start of 12.
    if (e >= duration) {
      e -= duration;
      m_startTime = t - e;
    }
  } else if (m_playMode == PlayOnce) {
    if (e >= duration) {
      // Returns before a joint is written, so the pose stays as the last earlier call left it.
      halt(t);
      return;
    }
  }
  IeNode *root = m_skeleton->rootJoint();
  int joints = std::min(m_skeleton->jointCount(), int(IeSkeletalAnimation::kMaxJoints));
  for (int j = 0; j < joints; ++j) {
    IeJoint *joint = m_skeleton->jointAt(j);
    if (!joint) continue;
    IePosAnimFixed *track = m_animation->positionData(j) ? m_animation->positionTrack(j) : nullptr;
    if (track && track->numKeys() > 0) {
      // Only the root's position is redirected; its rotation below still goes to the joint.
      IeTransform *target = joint == root && m_rootTransform ? m_rootTransform : joint;
      target->setTranslation(placePosition(track->lerp(e), track->key(0)));
    }
    IeRotAnimFixed *spin = m_animation->rotationData(j) ? m_animation->rotationTrack(j) : nullptr;
    if (spin && spin->numKeys() > 0) joint->rotate(spin->slerp(e));
  }
  IeAction::act(t);
}
