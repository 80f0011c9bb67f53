#pragma once

#include <cstdint>

// Integer points and rectangles (inclusive corners), as the renderers take
// them for viewports and blits.
struct Point2I {
  int32_t x = 0, y = 0;
  constexpr bool operator==(const Point2I &) const = default;
};

struct RectI {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  constexpr bool operator==(const RectI &) const = default;
};
