#pragma once

#include <algorithm>
#include <vector>

#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

// Key tracks: the data of the engine's keyframe animation. Timed tracks hold
// keys at arbitrary times (seconds, increasing) and remember the segment of
// their last lookup, so a time that moves forward a little each frame costs
// one or two comparisons; fixed-rate tracks hold a key every interval and find
// their segment by one division. A track holds its last key after its end.
//
// A track is built once by a reader and then only read; the cursor is the one
// thing that changes while it plays.

// Where a lookup lands in a key list: blend keys index and index + 1 by
// fraction, or (fraction unused) take key index alone.
struct IeKeySegment {
  int index;
  bool blend;
  float fraction;
};

// The timed search shared by every timed key list: n keys (n >= 1) whose
// times timeAt(i) increase. Going back in time rescans from key 0; a time
// before the first key extrapolates along the first segment.
template <class TimeAt>
IeKeySegment ieFindTimedSegment(int n, int &cursor, float t, TimeAt timeAt) {
  if (cursor < 0 || cursor >= n || t < timeAt(cursor)) cursor = 0;
  for (int i = cursor; i < n - 1; ++i) {
    float t1 = timeAt(i + 1);
    if (t < t1) {
      cursor = i;
      float t0 = timeAt(i);
      return {i, true, (t - t0) / (t1 - t0)};
    }
  }
  cursor = n - 1;
  return {n - 1, false, 0.0f};
}

// The fixed-rate search: n keys (n >= 1), key k at k x interval. Times below
// 0 count as 0.
IeKeySegment ieFindFixedSegment(int n, float interval, int &cursor, float t);

// The blends of the two kinds of value.
inline Vec3 ieBlendKeys(const Vec3 &a, const Vec3 &b, float f) { return a + (b - a) * f; }
inline Quat ieBlendKeys(const Quat &a, const Quat &b, float f) { return a.slerp(f, b); }

// Keys of one kind of value at given times. Key is {float time; Value v;}
// where valueOf names the value.
template <class Key, class Value, Value Key::*valueOf>
class IeTimedTrack {
 public:
  int numKeys() const { return int(m_keys.size()); }
  const Key &key(int i) const { return m_keys[size_t(i)]; }
  float endTime() const { return m_endTime; }

 protected:
  explicit IeTimedTrack(int reserve) { m_keys.reserve(size_t(std::max(reserve, 0))); }
  void append(const Key &k) {
    m_keys.push_back(k);
    m_endTime = k.time;
  }
  Value at(float t) {
    if (m_keys.empty()) return Value();
    IeKeySegment s = ieFindTimedSegment(numKeys(), m_cursor, t, [this](int i) { return m_keys[size_t(i)].time; });
    return s.blend ? between(s.index, s.index + 1, s.fraction) : m_keys[size_t(s.index)].*valueOf;
  }
  // Indices outside the track name its nearest key.
  Value between(int a, int b, float f) const {
    if (m_keys.empty()) return Value();
    int last = numKeys() - 1;
    return ieBlendKeys(m_keys[size_t(std::clamp(a, 0, last))].*valueOf, m_keys[size_t(std::clamp(b, 0, last))].*valueOf, f);
  }

 private:
  std::vector<Key> m_keys;
  int m_cursor = 0;
  float m_endTime = 0.0f;
};

// Keys of one kind of value every interval seconds, key k at time k x interval.
template <class Value>
class IeFixedTrack {
 public:
  int numKeys() const { return int(m_keys.size()); }
  const Value &key(int i) const { return m_keys[size_t(i)]; }
  float interval() const { return m_interval; }

 protected:
  IeFixedTrack(float interval, int reserve) : m_interval(interval) { m_keys.reserve(size_t(std::max(reserve, 0))); }
  void append(const Value &v) { m_keys.push_back(v); }
  Value at(float t) {
    if (m_keys.empty()) return Value();
    IeKeySegment s = ieFindFixedSegment(numKeys(), m_interval, m_cursor, t);
    const Value &v = m_keys[size_t(s.index)];
    return s.blend ? ieBlendKeys(v, m_keys[size_t(s.index) + 1], s.fraction) : v;
  }

 private:
  std::vector<Value> m_keys;
  float m_interval;
  int m_cursor = 0;
};

struct IePosAnimKey {
  float time;
  Vec3 position;
};

struct IeRotAnimKey {
  float time;
  Quat rotation;
};

class IePosAnim : public IeTimedTrack<IePosAnimKey, Vec3, &IePosAnimKey::position> {
 public:
  using Key = IePosAnimKey;

  explicit IePosAnim(int reserve) : IeTimedTrack(reserve) {}

  // Keys must come in increasing time order.
  void addPosKey(float time, const Vec3 &position) { append({time, position}); }
  Vec3 lerp(float t) { return at(t); }
  // Key a + f x (key b - key a); indices outside the track name its nearest key.
  Vec3 lerp(int a, int b, float f) const { return between(a, b, f); }
};

class IeRotAnim : public IeTimedTrack<IeRotAnimKey, Quat, &IeRotAnimKey::rotation> {
 public:
  using Key = IeRotAnimKey;

  explicit IeRotAnim(int reserve) : IeTimedTrack(reserve) {}

  void addRotKey(float time, const Quat &rotation) { append({time, rotation}); }
  Quat slerp(float t) { return at(t); }
  // Quat::slerp from key a towards key b; indices are clamped as for positions.
  Quat slerp(int a, int b, float f) const { return between(a, b, f); }
};

class IePosAnimFixed : public IeFixedTrack<Vec3> {
 public:
  IePosAnimFixed(float interval, int reserve) : IeFixedTrack(interval, reserve) {}
  void addPosKey(const Vec3 &position) { append(position); }
  Vec3 lerp(float t) { return at(t); }
};

class IeRotAnimFixed : public IeFixedTrack<Quat> {
 public:
  IeRotAnimFixed(float interval, int reserve) : IeFixedTrack(interval, reserve) {}
  void addRotKey(const Quat &rotation) { append(rotation); }
  Quat slerp(float t) { return at(t); }
};
