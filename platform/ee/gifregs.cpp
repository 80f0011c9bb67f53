#include "platform/ee/gifregs.h"

#include "platform/ee/hwreg.h"
#include "platform/gs/gif.h"

namespace ee {
namespace {

uint32_t s_ctrl = 0, s_mode = 0;

// The status the processor can see. The GIF's tag and counter registers read as 0: its packet state
// is kept by the GS stand-in and only matters to diagnostic dumps.
uint32_t readGifReg(uint32_t addr) {
  switch (addr) {
    case GIF_CTRL: return s_ctrl & GIF_CTRL_PSE;
    case GIF_MODE: return s_mode;
    case GIF_STAT:
      return (s_mode & 1 ? GIF_STAT_M3R : 0) | (gs::gifPath3Masked() ? GIF_STAT_M3P : 0) |
             (s_mode & 4 ? GIF_STAT_IMT : 0) | (s_ctrl & GIF_CTRL_PSE ? GIF_STAT_PSE : 0);
  }
  return 0;
}

void writeGifReg(uint32_t addr, uint32_t value) {
  switch (addr) {
    case GIF_CTRL:
      if (value & GIF_CTRL_RST) gs::gifReset();
      s_ctrl = value & GIF_CTRL_PSE;
      break;
    case GIF_MODE:
      s_mode = value & 5;
      break;
  }
}

const HwRegisterRange s_gifRegisters(GIF_CTRL, 0x800, readGifReg, writeGifReg);

}  // namespace
}  // namespace ee
