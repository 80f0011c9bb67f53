#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Action.h"

class IeBlendMesh;

// Animates the shape weights of a blend mesh: timed keys of channel-count
// weights, each channel driving one blend target of the mesh.
class IeBlendAnim : public IeAction {
 public:
  // The weight buffers of act and halt hold this many channels.
  static constexpr int kMaxChannels = 8;
  enum PlayMode : int32_t { PlayOnce = 0, PlayLoop = 1, PlayNoEnd = 2 };  // and any other value

  // Channel count (at most 8; more are cut to 8), number of channel targets
  // (zeros until set), keys to reserve.
  IeBlendAnim(int channels, int targets, int keys);

  // Appends a key of channel-count weights.
  void addBlendKey(float time, const float *weights);
  // The index of the n-th channel (from 0) whose target is the given one; -1
  // when there is none.
  int findBlendTarget(int target, int n) const;
  // The channel weights at time t into out (channel-count floats).
  void lerp(float t, float *out);

  void act(float t) override;
  void start(float t) override;
  // Hands the mesh zero weights (its base shape) before halting.
  void halt(float t) override;

  void setChannelTarget(int channel, int16_t target);
  void setPlayMode(int32_t mode) { m_playMode = mode; }
  void setTargetMesh(IeBlendMesh *mesh) { m_mesh = mesh; }

  int channelCount() const { return m_channels; }
  int numKeys() const { return int(m_times.size()); }
  float endTime() const { return m_endTime; }
  const std::vector<int16_t> &channelTargets() const { return m_targets; }
  IeBlendMesh *targetMesh() const { return m_mesh; }
  int32_t playMode() const { return m_playMode; }

 private:
  void deformMesh(float *weights);

  std::vector<float> m_times;
  std::vector<float> m_weights;   // channel-count weights per key, key after key
  std::vector<int16_t> m_targets;  // the blend target each channel drives
  float m_endTime = 0.0f;
  int32_t m_channels;
  int32_t m_cursor = 0;
  int32_t m_playMode = PlayOnce;
  int32_t m_unused = 1;
  IeBlendMesh *m_mesh = nullptr;  // not owned
  float m_startTime = 0.0f;
};
