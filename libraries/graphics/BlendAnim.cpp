/*
 * Plays timed keys of blend weights into a mesh. act turns the caller's time into a time since
 * start, lerp mixes the weights for that time, and deformMesh passes them to the target mesh if
 * one is set. The key added last sets the end time, so keys belong in rising order.
 */
#include "libraries/graphics/BlendAnim.h"

#include <algorithm>

#include "libraries/graphics/BlendMesh.h"
#include "libraries/graphics/KeyTrack.h"

IeBlendAnim::IeBlendAnim(int channels, int targets, int keys)
    : m_targets(size_t(std::max(targets, 0)), 0), m_channels(std::clamp(channels, 0, kMaxChannels)) {
  size_t k = size_t(std::max(keys, 0));
  m_times.reserve(k);
  m_weights.reserve(k * size_t(m_channels));
}

void IeBlendAnim::addBlendKey(float time, const float *weights) {
  m_times.push_back(time);
  m_weights.insert(m_weights.end(), weights, weights + m_channels);
  m_endTime = time;
}

void IeBlendAnim::setChannelTarget(int channel, int16_t target) {
  if (channel >= 0 && size_t(channel) < m_targets.size()) m_targets[size_t(channel)] = target;
}

int IeBlendAnim::findBlendTarget(int target, int n) const {
  // n counts down only on a match: with targets 3, 5, 3, a search for target 3 with n 1 returns
  // channel 2.
  for (size_t c = 0; c < m_targets.size(); ++c)
    if (m_targets[c] == target && n-- == 0) return int(c);
  return -1;
}

void IeBlendAnim::lerp(float t, float *out) {
  if (m_times.empty()) {
    std::fill(out, out + m_channels, 0.0f);
    return;
  }
  IeKeySegment s = ieFindTimedSegment(numKeys(), m_cursor, t, [this](int i) { return m_times[size_t(i)]; });
  const float *w0 = &m_weights[size_t(s.index) * size_t(m_channels)];
  if (!s.blend) {
    std::copy(w0, w0 + m_channels, out);
    return;
  }
  const float *w1 = w0 + m_channels;
  for (int c = 0; c < m_channels; ++c) out[c] = w0[c] + (w1[c] - w0[c]) * s.fraction;
}

void IeBlendAnim::start(float t) {
  m_startTime = t;
  IeAction::start(t);
}

void IeBlendAnim::halt(float t) {
  float zero[kMaxChannels] = {};
  deformMesh(zero);
  IeAction::halt(t);
}

void IeBlendAnim::act(float t) {
  if (!running()) return;
  float e = t - m_startTime;
  if (e >= m_endTime) {
    if (m_playMode == PlayLoop) {
      // Moving the start keeps the overshoot: with an end of 2, a start of 10 and t 12.5, e
      // becomes 0.5 and the start 12.
      e -= m_endTime;
      m_startTime = t - e;
    } else if (m_playMode == PlayOnce) {
      halt(t);
      return;
    }
  }
  float weights[kMaxChannels] = {};
  lerp(e, weights);
  deformMesh(weights);
}

void IeBlendAnim::deformMesh(float *weights) {
  if (m_mesh) m_mesh->deform(m_channels, weights);
}
