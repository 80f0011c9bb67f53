/*
 * Builds GS register values and GIF packets for double-buffered display, drawing, clearing and
 * image read-back, and sends them. A reset records the video mode, which later display
 * environments take their position and mode bits from, so it has to come before they are filled.
 * The fill functions only write the caller's structures; nothing reaches the GS until a swap, put
 * or store call. Display values then go straight to privileged registers, while packets go through
 * PATH3, their length worked out from their own tags.
 */
#include "platform/gs/libgraph.h"

#include <algorithm>
#include <cstdio>

#include "platform/gs/display.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "platform/gs/transfer.h"
#include "platform/host/clock.h"
#include "platform/host/poll.h"
#include "platform/host/trace.h"

namespace {

// The video settings of the last reset.
struct Video {
  // Read when a display environment is filled, so a later reset leaves environments already filled
  // as they were.
  short inter = SCE_GS_INTERLACE, omode = SCE_GS_NTSC, ffmode = SCE_GS_FIELD;
} s_video;

sceGsAdData ad(uint8_t reg, uint64_t value) { return {value, reg}; }
// The tag ends its packet, so `count` must equal the A+D writes that follow it: packetLength takes
// count + 1 quadwords.
ee::Qword adTag(uint32_t count) { return gs::makeGifTag(count, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD); }

uint32_t pageHeight(uint32_t psm) { return psm == gs::PSMCT16 || psm == gs::PSMCT16S || psm == gs::PSMZ16 || psm == gs::PSMZ16S ? 64 : 32; }
// Both directions round up to whole pages: 640x448 takes 10 * 14 = 140 pages in a 32-bit format
// and 10 * 7 = 70 in a 16-bit one.
uint32_t pagesFor(uint32_t psm, uint32_t w, uint32_t h) {
  return ((w + 63) / 64) * ((h + pageHeight(psm) - 1) / pageHeight(psm));
}

// Quadwords of the GIF packet at `q`, up to and including the tag with EOP (at most `limit`).
uint32_t packetLength(const ee::Qword* q, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit) {
    gs::GifTag t = gs::decodeGifTag(q[n]);
    // REGLIST data holds two registers to a quadword, rounded up: 3 loops of 3 registers take 5
    // quadwords.
    uint64_t data = t.flg == gs::GIF_PACKED ? uint64_t(t.nloop) * t.nreg
                    : t.flg == gs::GIF_REGLIST ? (uint64_t(t.nloop) * t.nreg + 1) / 2
                                               : t.nloop;
    n += 1 + uint32_t(std::min<uint64_t>(data, limit));
    if (t.eop) break;
  }
  return std::min(n, limit);
}

// Sends a packet through PATH3 now, whatever the mask: the library's own transfers go out at once.
void send(const void* packet) {
  const ee::Qword* q = static_cast<const ee::Qword*>(packet);
  uint32_t n = packetLength(q, 1u << 20);
  bool masked = gs::gifPath3Masked();
  // The mask is lifted only for this transfer and put back only if it was set, so the caller's
  // PATH3 state is unchanged.
  if (masked) gs::gifSetMaskPath3(false);
  gs::gifTransfer(gs::GifPath::Path3, q, n);
  if (masked) gs::gifSetMaskPath3(true);
}

}  // namespace

int sceGsResetGraph(short mode, short inter, short omode, short ffmode) {
  host::trace("sceGsResetGraph(%d, %d, %d, %d)", mode, inter, omode, ffmode);
  s_video.inter = inter;
  s_video.omode = omode;
  s_video.ffmode = ffmode;
  // Other modes keep registers, paths and PMODE, and only record the settings and rewrite SMODE2.
  if (mode == 0) {
    gs::reset();
    gs::gifReset();
    gs::writePrivileged(gs::GS_PMODE, gs::makePmode(false, false, 1, 0, 0, 0xFF));
  }
  gs::writePrivileged(gs::GS_SMODE2, gs::makeSmode2(inter, ffmode));
  return 0;
}

void sceGsResetPath() {
  host::trace("sceGsResetPath()");
  gs::gifReset();
}

void sceGsSetDefDispEnv(sceGsDispEnv* disp, short psm, short w, short h, short dx, short dy) {
  if (!disp) return;
  const bool pal = s_video.omode == SCE_GS_PAL;
  // The picture is 2560 video clocks wide; each pixel takes (MAGH + 1) of them.
  uint32_t width = uint32_t(std::max<short>(w, 1)), height = uint32_t(std::max<short>(h, 1));
  // Clamping before the subtraction keeps widths above 2560 from wrapping below zero. A width of
  // 640 gives magh 3 and a display width field of 640 * 4 - 1 = 2559.
  uint32_t magh = std::clamp(2560u / width, 1u, 16u) - 1;
  uint32_t x0 = pal ? 656 : 636, y0 = (pal ? 72 : 50) / (s_video.inter ? 1 : 2);
  disp->pmode = gs::makePmode(false, true, 1, 0, 0, 0xFF);
  disp->smode2 = gs::makeSmode2(s_video.inter, s_video.ffmode);
  disp->dispfb = gs::makeDispfb(0, (width + 63) / 64, uint32_t(psm) & 0x1F, 0, 0);
  disp->display = gs::makeDisplay(x0 + uint32_t(dx) * (magh + 1), y0 + uint32_t(dy), magh, 0, width * (magh + 1) - 1,
                                  height - 1);
  disp->bgcolor = 0;
}

int sceGsSetDefDBuff(sceGsDBuff* db, short psm, short w, short h, short ztest, short zpsm, short clear) {
  host::trace("sceGsSetDefDBuff(psm %d, %dx%d, ztest %d, zpsm %d, clear %d)", psm, w, h, ztest, zpsm, clear);
  if (!db) return -1;
  const uint32_t width = uint32_t(std::max<short>(w, 1)), height = uint32_t(std::max<short>(h, 1));
  // Only the low four bits of `zpsm` count, so 0 and 0x30 both select format 0x30.
  const uint32_t cpsm = uint32_t(psm) & 0x3F, dpsm = 0x30 | (uint32_t(zpsm) & 0xF);
  const uint32_t pages = pagesFor(cpsm, width, height), fbw = (width + 63) / 64;
  // Offsets are in sixteenths of a pixel: a width of 640 gives (2048 - 320) * 16 = 27648.
  const uint32_t ofx = (2048 - width / 2) * 16, ofy = (2048 - height / 2) * 16;
  const uint32_t ztst = uint32_t(ztest) & 3;
  const uint64_t test = gs::makeTest(false, 0, 0, 0, false, false, ztst != 0, ztst);
  for (int i = 0; i < 2; ++i) {
    sceGsSetDefDispEnv(&db->disp[i], psm, w, h, 0, 0);
    // Replaces the page 0 address the default environment was given. At 640x448 in 32 bits, buffer
    // 1 starts at page 140 and the depth buffer at page 280.
    db->disp[i].dispfb = gs::makeDispfb(i * pages, fbw, cpsm & 0x1F, 0, 0);
    // Drawing environment i draws the buffer that display environment i does not show.
    sceGsDrawEnv& d = db->draw[i];
    d.giftag = adTag(8);
    d.frame = ad(gs::FRAME_1, gs::makeFrame((1 - i) * pages, fbw, cpsm, 0));
    d.zbuf = ad(gs::ZBUF_1, gs::makeZbuf(2 * pages, dpsm, ztst == 0));
    d.xyoffset = ad(gs::XYOFFSET_1, gs::makeXyoffset(ofx, ofy));
    d.scissor = ad(gs::SCISSOR_1, gs::makeScissor(0, width - 1, 0, height - 1));
    d.prmodecont = ad(gs::PRMODECONT, 1);
    d.colclamp = ad(gs::COLCLAMP, 1);
    d.dthe = ad(gs::DTHE, 0);
    d.test = ad(gs::TEST_1, test);
    sceGsClear& c = db->clear[i];
    c.giftag = adTag(6);
    // The order of the writes matters: the test and PRIM must be set before the vertices, the
    // second XYZ2 draws the sprite, and only then may the normal test return.
    c.testClear = ad(gs::TEST_1, gs::makeTest(false, 0, 0, 0, false, false, true, 1));
    c.prim = ad(gs::PRIM, gs::PRIM_SPRITE);
    c.rgbaq = ad(gs::RGBAQ, gs::makeRgbaq(0, 0, 0, 0x80));
    c.xyz2a = ad(gs::XYZ2, gs::makeXyz(ofx, ofy, 0));
    c.xyz2b = ad(gs::XYZ2, gs::makeXyz(ofx + width * 16, ofy + height * 16, 0));
    c.test = ad(gs::TEST_1, test);
  }
  db->clearOnSwap = clear != 0;
  return 0;
}

int sceGsSwapDBuff(sceGsDBuff* db, int id) {
  host::trace("sceGsSwapDBuff(%d)", id);
  if (!db) return -1;
  const int i = id & 1;
  const sceGsDispEnv& d = db->disp[i];
  gs::writePrivileged(gs::GS_PMODE, d.pmode);
  gs::writePrivileged(gs::GS_SMODE2, d.smode2);
  gs::writePrivileged(gs::GS_DISPFB2, d.dispfb);
  gs::writePrivileged(gs::GS_DISPLAY2, d.display);
  gs::writePrivileged(gs::GS_BGCOLOR, d.bgcolor);
  // The drawing environment goes first because the clear relies on its frame, scissor and offset.
  send(&db->draw[i]);
  if (db->clearOnSwap) send(&db->clear[i]);
  return 0;
}

int sceGsSetHalfOffset(sceGsDrawEnv* draw, short centrex, short centrey, short halfoff) {
  if (!draw) return -1;
  // The buffer's size is what its scissor covers.
  const uint64_t sc = draw->scissor.data;
  // The scissor holds inclusive last coordinates, hence the + 1: 639 means a width of 640.
  const int32_t w = int32_t(gs::field(sc, 16, 11)) + 1, h = int32_t(gs::field(sc, 48, 11)) + 1;
  // The 8 is half a pixel in sixteenths. The new offset takes effect once the packet is sent.
  const int32_t ofx = (centrex - w / 2) * 16, ofy = (centrey - h / 2) * 16 + (halfoff ? 8 : 0);
  draw->xyoffset = ad(gs::XYOFFSET_1, gs::makeXyoffset(uint32_t(ofx), uint32_t(ofy)));
  return 0;
}

int sceGsPutDrawEnv(void* giftag) {
  host::trace("sceGsPutDrawEnv()");
  if (!giftag) return -1;
  send(giftag);
  return 0;
}

int sceGsSyncPath(int mode, unsigned short timeout) {
  (void)mode;
  (void)timeout;
  return 0;
}

int sceGsSyncV(int mode) {
  (void)mode;
  // The clock advances first, so the display and the returned parity both use the new field.
  host::vblankClock().advanceField();
  host::pollDevices();
  gs::displayVblank(host::vblankClock().field());
  return int(host::vblankClock().field() & 1);
}

void sceGsSetDefStoreImage(sceGsStoreImage* sp, short sbp, short sbw, short spsm, short x, short y, short w,
                           short h) {
  if (!sp) return;
  const uint32_t psm = uint32_t(spsm) & 0x3F;
  sp->giftag = adTag(4);
  sp->bitbltbuf = ad(gs::BITBLTBUF, gs::makeBitbltbuf(uint32_t(sbp), uint32_t(sbw), psm, 0, 0, 0));
  sp->trxpos = ad(gs::TRXPOS, gs::makeTrxpos(uint32_t(x), uint32_t(y), 0, 0));
  sp->trxreg = ad(gs::TRXREG, gs::makeTrxreg(uint32_t(w), uint32_t(h)));
  // Writing TRXDIR starts the transfer, so it comes after the registers that describe it.
  sp->trxdir = ad(gs::TRXDIR, 1);
  // Rounded up to whole quadwords: a 3x3 rectangle of 32-bit pixels is 36 bytes, so 3 quadwords.
  sp->qwc = uint32_t((gs::transferBytes(psm, uint32_t(std::max<short>(w, 0)), uint32_t(std::max<short>(h, 0))) + 15) / 16);
}

int sceGsExecStoreImage(sceGsStoreImage* sp, void* dst) {
  if (sp) host::trace("sceGsExecStoreImage(bbuf %016llx, %u quadwords)", static_cast<unsigned long long>(sp->bitbltbuf.data), sp->qwc);
  if (!sp || !dst) return -1;
  // Checked before sending, so an unknown source format starts no transfer.
  if (!gs::isKnownPsm(gs::field(sp->bitbltbuf.data, 24, 6))) return -1;
  send(sp);
  // `dst` needs room for all qwc * 16 bytes, as the tail past the rectangle's data is filled with
  // zeros.
  gs::readImageBytes(dst, size_t(sp->qwc) * 16);
  return 0;
}
