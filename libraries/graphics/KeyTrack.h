#pragma once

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

class IePosAnim {
 public:
  struct Key {
    float time;
    Vec3 position;
  };

  explicit IePosAnim(int reserve);

  // Keys must come in increasing time order.
  void addPosKey(float time, const Vec3 &position);
  Vec3 lerp(float t);
  // Key a + f x (key b - key a). Indices outside the track name its nearest key.
  Vec3 lerp(int a, int b, float f) const;

  int numKeys() const { return int(m_keys.size()); }
  const Key &key(int i) const { return m_keys[size_t(i)]; }
  float endTime() const { return m_endTime; }

 private:
  std::vector<Key> m_keys;
  int m_cursor = 0;
  float m_endTime = 0.0f;
};

class IeRotAnim {
 public:
  struct Key {
    float time;
    Quat rotation;
  };

  explicit IeRotAnim(int reserve);

  void addRotKey(float time, const Quat &rotation);
  Quat slerp(float t);
  // Quat::slerp from key a towards key b; indices are clamped as for positions.
  Quat slerp(int a, int b, float f) const;

  int numKeys() const { return int(m_keys.size()); }
  const Key &key(int i) const { return m_keys[size_t(i)]; }
  float endTime() const { return m_endTime; }

 private:
  std::vector<Key> m_keys;
  int m_cursor = 0;
  float m_endTime = 0.0f;
};

class IePosAnimFixed {
 public:
  IePosAnimFixed(float interval, int reserve);

  void addPosKey(const Vec3 &position);
  Vec3 lerp(float t);

  int numKeys() const { return int(m_keys.size()); }
  const Vec3 &key(int i) const { return m_keys[size_t(i)]; }
  float interval() const { return m_interval; }

 private:
  std::vector<Vec3> m_keys;
  float m_interval;
  int m_cursor = 0;
};

class IeRotAnimFixed {
 public:
  IeRotAnimFixed(float interval, int reserve);

  void addRotKey(const Quat &rotation);
  Quat slerp(float t);

  int numKeys() const { return int(m_keys.size()); }
  const Quat &key(int i) const { return m_keys[size_t(i)]; }
  float interval() const { return m_interval; }

 private:
  std::vector<Quat> m_keys;
  float m_interval;
  int m_cursor = 0;
};
