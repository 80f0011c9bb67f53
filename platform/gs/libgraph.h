// The graphics library's calls: reset, double buffering, display and drawing environments, vertical
// sync, path sync and image read-back.
//
// The structures are prebuilt register values: a display environment holds the values of the
// privileged registers one buffer is shown with (read circuit 2); a drawing environment and a clear
// are GIF packets of A+D writes, sent as they are.
#pragma once

#include <cstdint>

#include "platform/ee/types.h"

// One A+D write: a GS register number and its value, as the GIF's A+D descriptor reads them.
struct sceGsAdData {
  uint64_t data;
  uint64_t addr;
};
static_assert(sizeof(sceGsAdData) == 16);

// What showing one buffer takes (privileged register values).
struct sceGsDispEnv {
  uint64_t pmode;
  uint64_t smode2;
  uint64_t dispfb;    // DISPFB2
  uint64_t display;   // DISPLAY2
  uint64_t bgcolor;
};

// The drawing environment of one buffer (context 1), a GIF packet of eight A+D writes.
struct sceGsDrawEnv {
  ee::Qword giftag;
  sceGsAdData frame, zbuf, xyoffset, scissor, prmodecont, colclamp, dthe, test;
};

// The clear of one buffer: a sprite over the whole buffer in the clear colour at depth 0, drawn with
// `testClear` (depth test ALWAYS), after which `test` puts the drawing environment's TEST back.
struct sceGsClear {
  ee::Qword giftag;
  sceGsAdData testClear, prim, rgbaq, xyz2a, xyz2b, test;
};

// Two buffers: display environment i shows buffer i while drawing environment i draws the other one.
struct sceGsDBuff {
  sceGsDispEnv disp[2];
  sceGsDrawEnv draw[2];
  sceGsClear clear[2];
  uint32_t clearOnSwap;   // draw the clear at every swap
};

// A local-to-host transfer: its register writes and its size.
struct sceGsStoreImage {
  ee::Qword giftag;
  sceGsAdData bitbltbuf, trxpos, trxreg, trxdir;
  uint32_t qwc;
};

// Video output modes (sceGsResetGraph's omode).
enum { SCE_GS_NTSC = 2, SCE_GS_PAL = 3 };
// Interlace and field/frame modes.
enum { SCE_GS_NOINTERLACE = 0, SCE_GS_INTERLACE = 1, SCE_GS_FIELD = 0, SCE_GS_FRAME = 1 };

// Resets the GS (mode 0: registers, paths and the display circuits, which are switched off) and
// records the video mode (omode SCE_GS_NTSC or SCE_GS_PAL), interlace and frame mode for the
// environments that follow.
int sceGsResetGraph(short mode, short inter, short omode, short ffmode);
// Drops every GIF path's unfinished packet.
void sceGsResetPath();

// Fills `db` for two w x h buffers of `psm`: buffer 0 at page 0, buffer 1 right after it (whole pages),
// the depth buffer (`zpsm`, PSMZ32/24/16) after that; depth test `ztest` (ZTST 1..3; 0 no depth
// test); drawing centred on 2048; the clears on when `clear` is non-zero.
int sceGsSetDefDBuff(sceGsDBuff* db, short psm, short w, short h, short ztest, short zpsm, short clear);
// Fills a display environment for a w x h buffer of `psm` at page 0, placed (dx, dy) pixels from the
// standard picture origin of the video mode.
void sceGsSetDefDispEnv(sceGsDispEnv* disp, short psm, short w, short h, short dx, short dy);
// Shows buffer id & 1 and draws into the other: writes the display environment into the privileged
// registers, sends the drawing environment and, when clearing, the clear.
int sceGsSwapDBuff(sceGsDBuff* db, int id);
// XYOFFSET of `draw` for drawing centred on (centrex, centrey), half a pixel lower when `halfoff`.
int sceGsSetHalfOffset(sceGsDrawEnv* draw, short centrex, short centrey, short halfoff);
// Sends a GIF packet (a drawing environment or any packet that starts with a GIF tag) now.
int sceGsPutDrawEnv(void* giftag);
// Waits until every path to the GS is idle: in the stand-in they always are. Returns 0.
int sceGsSyncPath(int mode, unsigned short timeout);

// Waits for the next vertical blank and returns the field that starts (0 even, 1 odd). Each call is
// one poll of the simulated devices; the displayed picture goes to the window and the captures.
int sceGsSyncV(int mode);

// Prepares the read-back of a w x h rectangle at (x, y) of the buffer (sbp in blocks, sbw in 64-pixel
// units, spsm).
void sceGsSetDefStoreImage(sceGsStoreImage* sp, short sbp, short sbw, short spsm, short x, short y, short w,
                           short h);
// Reads the rectangle into `dst` (sp->qwc quadwords, packed as the format's transfer order). Returns 0,
// or -1 when the format is not one the GS knows (nothing is written).
int sceGsExecStoreImage(sceGsStoreImage* sp, void* dst);
