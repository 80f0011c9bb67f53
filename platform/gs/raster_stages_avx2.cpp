// The pixel pipeline for processors with AVX2 (chosen at start-up; the same pixels as the baseline's).
// Everything the standard headers define is compiled before the target changes, so no code of this
// file can be picked for the baseline's callers.
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "platform/gs/raster_pipeline.h"
#include "platform/gs/regs.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#define PIPELINE_AVX2 1   // the stages may use AVX2 intrinsics
#define PIPELINE avx2
#include "platform/gs/raster_stages.inc"
#if defined(__clang__)
#pragma clang attribute pop
#endif

const gs::rast::Pipeline& gs::rast::pipelineAvx2() { return avx2::kPipeline; }
