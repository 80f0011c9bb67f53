// The pixel pipeline for the baseline instruction set.
#include <cmath>
#include <cstring>

#include "platform/gs/raster_pipeline.h"
#include "platform/gs/regs.h"

#define PIPELINE baseline
#include "platform/gs/raster_stages.inc"

const gs::rast::Pipeline& gs::rast::pipelineBaseline() { return baseline::kPipeline; }
