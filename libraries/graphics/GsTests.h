// The GS's depth and alpha test methods and alpha-fail actions as TEST register fields, shared by both
// renderers (24-bit depth: greater is nearer).
#pragma once

#include <cstdint>

struct GsTestModes {
  enum DepthTest : int32_t { DepthNever = 0, DepthAlways = 1, DepthGEqual = 2, DepthGreater = 3 };
  enum AlphaTest : int32_t {
    AlphaNever = 0,
    AlphaAlways = 1,
    AlphaLess = 2,
    AlphaLEqual = 3,
    AlphaEqual = 4,
    AlphaGEqual = 5,
    AlphaGreater = 6,
    AlphaNotEqual = 7,
  };
  enum AlphaTestFail : int32_t { FailKeep = 0, FailFrameOnly = 1, FailDepthOnly = 2, FailRGBOnly = 3 };
};
