#include "libraries/graphics/KeyTrack.h"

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
