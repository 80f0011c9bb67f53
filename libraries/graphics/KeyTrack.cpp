#include "libraries/graphics/KeyTrack.h"

#include <algorithm>

namespace {

// An index of a track of n keys (n >= 1) brought inside it.
int clampKey(int i, int n) { return std::clamp(i, 0, n - 1); }

int reserveCount(int n) { return std::max(n, 0); }

}  // namespace

IeKeySegment ieFindFixedSegment(int n, float interval, int &cursor, float t) {
  if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
  if (t >= float(n - 1) * interval) return {n - 1, false, 0.0f};
  // Here interval > 0: t is at least 0 and below (n - 1) x interval.
  float start = float(cursor) * interval;
  if (t < start || t >= start + interval) {
    double k = double(t) / double(interval);
    cursor = k < double(n - 1) ? int(k) : n - 1;
  }
  if (cursor < n - 1) return {cursor, true, (t - float(cursor) * interval) / interval};
  return {cursor, false, 0.0f};
}

// ---------------------------------------------------------------------------

IePosAnim::IePosAnim(int reserve) { m_keys.reserve(size_t(reserveCount(reserve))); }

void IePosAnim::addPosKey(float time, const Vec3 &position) {
  m_keys.push_back({time, position});
  m_endTime = time;
}

Vec3 IePosAnim::lerp(float t) {
  if (m_keys.empty()) return Vec3::ZERO;
  IeKeySegment s = ieFindTimedSegment(numKeys(), m_cursor, t, [this](int i) { return m_keys[size_t(i)].time; });
  return s.blend ? lerp(s.index, s.index + 1, s.fraction) : m_keys[size_t(s.index)].position;
}

Vec3 IePosAnim::lerp(int a, int b, float f) const {
  if (m_keys.empty()) return Vec3::ZERO;
  const Vec3 &pa = m_keys[size_t(clampKey(a, numKeys()))].position;
  const Vec3 &pb = m_keys[size_t(clampKey(b, numKeys()))].position;
  return pa + (pb - pa) * f;
}

// ---------------------------------------------------------------------------

IeRotAnim::IeRotAnim(int reserve) { m_keys.reserve(size_t(reserveCount(reserve))); }

void IeRotAnim::addRotKey(float time, const Quat &rotation) {
  m_keys.push_back({time, rotation});
  m_endTime = time;
}

Quat IeRotAnim::slerp(float t) {
  if (m_keys.empty()) return Quat();
  IeKeySegment s = ieFindTimedSegment(numKeys(), m_cursor, t, [this](int i) { return m_keys[size_t(i)].time; });
  return s.blend ? slerp(s.index, s.index + 1, s.fraction) : m_keys[size_t(s.index)].rotation;
}

Quat IeRotAnim::slerp(int a, int b, float f) const {
  if (m_keys.empty()) return Quat();
  const Quat &qa = m_keys[size_t(clampKey(a, numKeys()))].rotation;
  const Quat &qb = m_keys[size_t(clampKey(b, numKeys()))].rotation;
  return qa.slerp(f, qb);
}

// ---------------------------------------------------------------------------

IePosAnimFixed::IePosAnimFixed(float interval, int reserve) : m_interval(interval) {
  m_keys.reserve(size_t(reserveCount(reserve)));
}

void IePosAnimFixed::addPosKey(const Vec3 &position) { m_keys.push_back(position); }

Vec3 IePosAnimFixed::lerp(float t) {
  if (m_keys.empty()) return Vec3::ZERO;
  IeKeySegment s = ieFindFixedSegment(numKeys(), m_interval, m_cursor, t);
  const Vec3 &p = m_keys[size_t(s.index)];
  return s.blend ? p + (m_keys[size_t(s.index) + 1] - p) * s.fraction : p;
}

// ---------------------------------------------------------------------------

IeRotAnimFixed::IeRotAnimFixed(float interval, int reserve) : m_interval(interval) {
  m_keys.reserve(size_t(reserveCount(reserve)));
}

void IeRotAnimFixed::addRotKey(const Quat &rotation) { m_keys.push_back(rotation); }

Quat IeRotAnimFixed::slerp(float t) {
  if (m_keys.empty()) return Quat();
  IeKeySegment s = ieFindFixedSegment(numKeys(), m_interval, m_cursor, t);
  const Quat &q = m_keys[size_t(s.index)];
  return s.blend ? q.slerp(s.fraction, m_keys[size_t(s.index) + 1]) : q;
}
