/*
 * Poses transforms from key tracks. act turns the caller's clock into time since start, applies
 * the end rule of the play mode, samples the tracks, writes the results into the transforms and
 * lastly runs the child actions. Channels are looked up by transform pointer, so a position and a
 * rotation track added for one transform share a channel.
 */
#include "libraries/graphics/Animation.h"

#include <algorithm>

#include "libraries/graphics/Transform.h"

IeAnimation::AnimChannel &IeAnimation::channelFor(IeTransform *transform) {
  int i = findChannel(transform);
  if (i >= 0) return m_channels[size_t(i)];
  // Growing the vector can move the channels, so a reference returned earlier must not be kept
  // across this call.
  m_channels.push_back({transform, nullptr, nullptr});
  return m_channels.back();
}

void IeAnimation::addTransformAnim(IePosAnim *track, IeTransform *transform) {
  channelFor(transform).position = track;
  if (track) m_duration = std::max(m_duration, track->endTime());
}

void IeAnimation::addTransformAnim(IeRotAnim *track, IeTransform *transform) {
  channelFor(transform).rotation = track;
  if (track) m_duration = std::max(m_duration, track->endTime());
}

int IeAnimation::findChannel(const IeTransform *transform) const {
  for (size_t i = 0; i < m_channels.size(); ++i)
    if (m_channels[i].transform == transform) return int(i);
  return -1;
}

IeTransform *IeAnimation::findTransform(const std::string &name) const {
  for (const AnimChannel &c : m_channels)
    if (c.transform && c.transform->name() == name) return c.transform;
  return nullptr;
}

void IeAnimation::setPlayMode(PlayMode mode, TweenMethod tween) {
  m_playMode = mode;
  m_tween = tween;
  m_rate = 0.0f;
}

void IeAnimation::setMorphFrames(int a, int b, float seconds) {
  m_morphA = a;
  m_morphB = b;
  // The rate turns elapsed seconds into a 0 to 1 fraction: over 0.5 seconds it is 2, so 0.25
  // seconds in gives 0.5. Call this after setPlayMode, which zeroes the rate.
  m_rate = 1.0f / seconds;
}

void IeAnimation::start(float t) {
  m_startTime = t;
  IeAction::start(t);
}

void IeAnimation::halt(float t) { IeAction::halt(t); }

void IeAnimation::act(float t) {
  if (!running()) return;
  float e = t - m_startTime;
  switch (m_playMode) {
    case PlayLoop:
      // One wrap per call: after a long gap the following frames wrap again.
      if (e >= m_duration) {
        // With a duration of 2 and a start of 10, time 12.5 gives 2.5, which wraps to 0.5 and
        // moves the start to 12.
        e -= m_duration;
        m_startTime = t - e;
      }
      break;
    case PlayOnce:
      if (e >= m_duration) {
        halt(t);
        return;
      }
      break;
    case PlayMorph:
      if (e * m_rate > 1.0f) {
        halt(t);
        return;
      }
      break;
    default:
      break;
  }
  float u = e * m_rate;
  bool morph = m_playMode == PlayMorph;
  for (AnimChannel &c : m_channels) {
    if (!c.transform) continue;
    if (c.position)
      c.transform->setTranslation(morph ? c.position->lerp(m_morphA, m_morphB, u) : c.position->lerp(u));
    if (c.rotation) c.transform->rotate(morph ? c.rotation->slerp(m_morphA, m_morphB, u) : c.rotation->slerp(u));
    // The world matrix and the subtree are current at once.
    c.transform->update();
  }
  IeAction::act(t);
}

IeAnimation *IeAnimation::clone(const IeTransform *root) const {
  IeAnimation *a = new IeAnimation;
  a->m_playMode = m_playMode;
  a->m_tween = m_tween;
  a->m_startTime = m_startTime;
  a->m_rate = m_rate;
  a->m_duration = m_duration;
  a->m_morphA = m_morphA;
  a->m_morphB = m_morphB;
  a->m_channels.reserve(m_channels.size());
  for (const AnimChannel &c : m_channels) {
    IeTransform *target = nullptr;
    if (root && c.transform) target = dynamic_cast<IeTransform *>(root->findNode(c.transform->name()));
    // A transform with no namesake below root still gets its channel, with a null target that act
    // skips.
    a->m_channels.push_back({target, c.position, c.rotation});
  }
  return a;
}
