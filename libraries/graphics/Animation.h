#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libraries/graphics/Action.h"
#include "libraries/graphics/KeyTrack.h"

class IeTransform;

// Drives named transforms with timed position and rotation tracks. It plays
// once (halting at its end), loops, plays with no end handling (the tracks
// hold their last keys), or morphs between two key frames. Neither the
// transforms nor the tracks are owned: clones share the tracks.
class IeAnimation : public IeAction {
 public:
  enum PlayMode : int32_t { PlayOnce = 0, PlayLoop = 1, PlayNoEnd = 2, PlayMorph = 3 };
  // Stored for the owner; nothing here depends on it.
  using TweenMethod = int32_t;

  struct AnimChannel {
    IeTransform *transform;
    IePosAnim *position;  // may be null
    IeRotAnim *rotation;  // may be null
  };

  IeAnimation() = default;
  ~IeAnimation() override = default;

  // The transform's channel takes the track (a track it had is replaced, not
  // deleted); a new transform gets a channel at the end. The duration grows
  // to the track's end time.
  void addTransformAnim(IePosAnim *track, IeTransform *transform);
  void addTransformAnim(IeRotAnim *track, IeTransform *transform);

  int findChannel(const IeTransform *transform) const;
  bool drivesTransform(const IeTransform *transform) const { return findChannel(transform) >= 0; }
  // The first channel's transform with exactly that name.
  IeTransform *findTransform(const std::string &name) const;

  // Also sets the rate to 0: setMorphFrames gives it.
  void setPlayMode(PlayMode mode, TweenMethod tween);
  // Morph from key a to key b over the given seconds.
  void setMorphFrames(int a, int b, float seconds);

  void act(float t) override;
  void start(float t) override;
  void halt(float t) override;

  // A halted copy whose channels share these tracks, bound to the transforms
  // of the same names below root.
  IeAnimation *clone(const IeTransform *root) const;

  const std::vector<AnimChannel> &channels() const { return m_channels; }
  PlayMode playMode() const { return m_playMode; }
  TweenMethod tweenMethod() const { return m_tween; }
  float startTime() const { return m_startTime; }
  float rate() const { return m_rate; }
  float duration() const { return m_duration; }
  int morphFrameA() const { return m_morphA; }
  int morphFrameB() const { return m_morphB; }

 private:
  AnimChannel &channelFor(IeTransform *transform);

  std::vector<AnimChannel> m_channels;
  PlayMode m_playMode = PlayOnce;
  TweenMethod m_tween = 0;
  float m_startTime = 0.0f;
  float m_rate = 1.0f;
  float m_duration = 0.0f;
  int32_t m_morphA = 0;
  int32_t m_morphB = 0;
};
