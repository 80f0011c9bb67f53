/*
 * Drives matrix products on vector unit 0: vu0MatrixTag builds the DMA tags that bring matrices
 * into its data memory, and vu0MulMatrixArray loads the program's registers and starts it.
 */
#include "libraries/graphics/vu0fn.h"

#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"

void vu0MulMatrixArray(int first, int second, int count) {
  ee::Vu &vu = ee::vu0();
  vu.vi[1] = uint16_t(first);
  vu.vi[2] = uint16_t(second);
  vu.vi[3] = uint16_t(first);  // the products overwrite the first array
  vu.vi[10] = uint16_t(count);
  vu.start(kVu0MulMatrixArrayAddr / 8);
}

qwordU vu0MatrixTag(const Mat4 &matrix, int vuAddr) {
  // Cycle lengths 4/4 make the unpack store the rows in consecutive quadwords.
  return ee::dmaTagQword(ee::DMA_REF, 4, ee::consoleAddr(&matrix) & 0x0FFFFFFF, ee::vifCode(ee::VIF_STCYCL, 0, 0x0404),
                         ee::vifUnpack(ee::UNPACK_V4_32, 4, uint32_t(vuAddr)));
}
