// The pixel pipeline for processors with AVX2 (chosen at start-up; the same pixels as the baseline's).
// Everything the standard headers define is compiled before the target changes, so no code of this
// file can be picked for the baseline's callers.
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include "platform/gs/raster_pipeline.h"
#include "platform/gs/regs.h"

#pragma GCC target("avx2")

#define PIPELINE_AVX2 1   // the stages may use AVX2 intrinsics
#define PIPELINE avx2
#include "platform/gs/raster_stages.inc"

const gs::rast::Pipeline& gs::rast::pipelineAvx2() { return avx2::kPipeline; }
