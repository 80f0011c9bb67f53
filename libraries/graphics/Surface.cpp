/*
 * Moves images into, out of and within GS local memory by DMA, using a ring of prebuilt transfer
 * packets. An upload fills the next packet and hands it to the cache unit, to the path 3 queue or
 * straight to the GIF channel, depending on which is set up. Queued images form groups:
 * lastPath3Transfer closes one, insertTransferSync places a matching sync in the drawing chain,
 * and startPath3Transfers sets the uploads going. In interrupt mode the VIF1 handler starts
 * further groups, so it shares the chain queue and the idle flag with the normal code.
 */
#include "libraries/graphics/Surface.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/DmaDrainQueue.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"
#include "platform/gs/gif.h"
#include "platform/gs/libgraph.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "platform/gs/transfer.h"

IeSurface::SyncMode IeSurface::s_syncMode = IeSurface::SyncImmediate;
IeCacheUnit *IeSurface::s_cacheUnit = nullptr;
IeDmaDrainQueue *IeSurface::s_path3Queue = nullptr;
// The GIF tag of the newest queued image; its end-of-packet bit stays clear until
// lastPath3Transfer closes the group.
qwordU *IeSurface::s_path3FinalGifTag = nullptr;
// Images queued in the group still open; lastPath3Transfer uses it to find the group's first tag
// and then resets it.
int IeSurface::s_path3ImagesQueued = 0;
// Closed groups whose sync has not yet been written into the drawing chain.
int IeSurface::s_path3TransfersQueued = 0;
// 1 when no interrupt-driven chain is running, so that startPath3Transfers has to start one
// itself; the handler sets it again when it finds the queue empty.
int IeSurface::s_path3Idle = 1;
int IeSurface::s_transfers = 0;
const qwordU *IeSurface::s_textureSyncPacket = nullptr;
int IeSurface::s_vif1Interrupts = 0;
int IeSurface::s_nextLoadPacket = 0;
IeDmaDrain IeSurface::s_gifDma(IeDmaDrain::GIF);
FreePool<IeSurface, IeSurface::kPoolSize> IeSurface::s_surfacePool;

namespace {

// Seven quadwords of set-up plus three for each of up to three chunks make 16; a larger kMaxChunks
// needs a larger packet.
constexpr int kPacketQwords = 16;
constexpr int kSyncCodes = 128;          // the VIF codes of the mask sync's 32 quadwords
constexpr uint32_t kFlushA = 0x13000000u;
// The same code as kFlushA with the top bit set, which makes the VIF raise an interrupt and stall.
constexpr uint32_t kFlushAInterrupt = 0x93000000u;
constexpr uint32_t kMaskPath3On = 0x06008000u, kMaskPath3Off = 0x06000000u;
constexpr uint32_t kGifEop = 1u << 15;
constexpr int kTransferQueueSize = 256;

qwordU tagQword(uint64_t tag) { return qwordU{{uint32_t(tag), uint32_t(tag >> 32), 0, 0}}; }
qwordU adQword(uint8_t reg, uint64_t value) { return gs::makeAd(reg, value); }
// DMA addresses count whole quadwords, so the low four bits are dropped; data handed to the
// hardware must start on a 16-byte boundary.
uint32_t hardwareAddr(const void *p) { return ee::physicalAddr(ee::consoleAddr(p)) & 0x0FFFFFF0u; }

// What DMA reads of the upload machinery lives in main memory; it is built on first use.
struct UploadMemory {
  qwordU *packets;  // the ring, through the uncached-accelerated alias
  qwordU *maskSync;  // the mode 1 sync: its tag, then 32 quadwords of VIF codes
  qwordU *intSync;   // the mode 2 sync
  qwordU *transferQueue[kTransferQueueSize];
  int queueHead = 0, queueCount = 0;

  UploadMemory() {
    auto *cached = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(IeSurface::kLoadPackets) * kPacketQwords * 16));
    // Writing through the uncached alias means packet changes reach main memory without a cache
    // flush before each send.
    packets = reinterpret_cast<qwordU *>(cached + ee::kUncachedAccelAlias);
    for (int i = 0; i < IeSurface::kLoadPackets; ++i) {
      qwordU *p = packets + i * kPacketQwords;
      // Seven quadwords follow this tag: the GIF tag, its five register writes and the first
      // chunk's image tag. loadSurface leaves this tag and the next quadword alone and relies on
      // them.
      p[0] = tagQword(ee::dmaTag(ee::DMA_CNT, 7));
      p[1] = gs::makeGifTag(5, false, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
      p[2] = adQword(gs::TEXFLUSH, 0);
      p[3] = adQword(gs::BITBLTBUF, 0);
      p[4] = adQword(gs::TRXPOS, 0);
      p[5] = adQword(gs::TRXREG, gs::makeTrxreg(64, 64));
      p[6] = adQword(gs::TRXDIR, 0);
      for (int c = 0; c < IeSurface::kMaxChunks; ++c) {
        // Each chunk is an image GIF tag, a reference to the pixels, and a tag that either leads
        // to the next chunk or ends the packet.
        p[7 + 3 * c] = gs::makeGifTag(0, true, false, 0, gs::GIF_IMAGE, 0, 0);
        p[8 + 3 * c] = tagQword(ee::dmaTag(ee::DMA_REF, 0));
        p[9 + 3 * c] = tagQword(ee::dmaTag(ee::DMA_END, 0));
      }
    }
    maskSync = static_cast<qwordU *>(ee::eeMemalign(128, 33 * 16));
    // A zero word is a VIF no-op, so only the three codes set below do anything.
    std::memset(maskSync, 0, 33 * 16);
    maskSync[0] = ee::dmaTagQword(ee::DMA_REF, 32, hardwareAddr(maskSync + 1), 0, kMaskPath3On);
    uint32_t *codes = maskSync[1].w;
    // Waits for earlier drawing to finish, then opens path 3. The 125 no-ops that follow give the
    // pending upload time to begin before the last code masks the path again; a GIF packet already
    // under way still runs to its end.
    codes[0] = kFlushA;
    codes[1] = kMaskPath3Off;
    codes[kSyncCodes - 1] = kMaskPath3On;
    intSync = static_cast<qwordU *>(ee::eeMemalign(16, 16));
    *intSync = ee::dmaTagQword(ee::DMA_CNT, 0, 0, 0, kFlushAInterrupt);
  }
  void push(qwordU *chain) {
    if (queueCount == kTransferQueueSize) return;
    // The index wraps: with the head at 250 and 10 chains waiting, the next one goes into slot 260
    // % 256 = 4.
    transferQueue[(queueHead + queueCount++) % kTransferQueueSize] = chain;
  }
  // Null means nothing is waiting, which is how the interrupt handler knows to go idle.
  qwordU *front() const { return queueCount ? transferQueue[queueHead] : nullptr; }
  void pop() {
    if (!queueCount) return;
    queueHead = (queueHead + 1) % kTransferQueueSize;
    --queueCount;
  }
};

UploadMemory &memory() {
  static UploadMemory m;
  return m;
}

// Block, page and storage size of a format from the GS's own layout tables.
struct Geometry {
  int bits = 0, blockW = 1, blockH = 1, pageW = 1, pageH = 1;
};
Geometry geometryOf(int psm) {
  const gs::Layout *l = gs::layoutFor(uint32_t(psm));
  // An unknown format keeps bits at 0, which extentOf turns into a size of zero blocks.
  if (!l) return {};
  // T8H, T4HL and T4HH live in the top bits of 32-bit pixels and take their space.
  return Geometry{32 >> l->unitShift, 1 << l->blockShiftX, 1 << l->blockShiftY, int(l->pageWidth()),
                  int(l->pageHeight())};
}

struct Extent {
  int size, across, down, bufferWidth;
};
Extent extentOf(int width, int height, int psm) {
  const Geometry g = geometryOf(psm);
  if (!g.bits || width <= 0 || height <= 0) return {0, 0, 0, 1};
  // Partial blocks count as whole ones: with 8-pixel blocks, a width of 20 takes (20 + 7) / 8 = 3.
  int across = (width + g.blockW - 1) / g.blockW, down = (height + g.blockH - 1) / g.blockH;
  int bufferWidth = width <= 64 ? 1 : width / 64;
  if (width < g.pageW && height > g.pageH) {
    // Narrower than a page but taller: the rows of pages take whole page widths.
    bufferWidth = g.pageW / 64;
    across = g.pageW / g.blockW;
  } else if (width > g.pageW && height < g.pageH) {
    // Wider than a page but shorter: whole page heights are taken. At 32 bits, 128 by 16 pixels is
    // 16 blocks across, and down rises from 2 to 4, giving 64 blocks.
    down = g.pageH / g.blockH;
  }
  int size = across * down;
  if (size >= 2 && size <= 31 && width != height && across != down) {
    // Under a page the surface reaches as far as the highest block it touches.
    size = int(gs::blockInPage(uint32_t(psm), uint32_t(across - 1), uint32_t(down - 1))) + 1;
    if (size > 16) size = 32;
  }
  if (size == 12) size = 16;
  return {size, across, down, bufferWidth};
}

}  // namespace

int IeSurface::calcVramSize(int width, int height, int psm) { return extentOf(width, height, psm).size; }

IeSurface::IeSurface(SurfaceType type, short width, short height, short psm)
    : type(type), width(width), height(height), psm(psm) {
  const Geometry g = geometryOf(psm);
  const Extent e = extentOf(width, height, psm);
  bitsPerPixel = int16_t(g.bits);
  rowBytes = int16_t(width * g.bits / 8);
  blocksAcross = int16_t(e.across);
  blocksDown = int16_t(e.down);
  bufferWidth = int16_t(e.bufferWidth);
  // Address and size both count GS blocks of 256 bytes, and loadSurface checks their sum against
  // the size of GS memory.
  address = 0;
  size = int16_t(e.size);
}

void *IeSurface::operator new(size_t size) {
  // A request larger than IeSurface, as from a bigger derived class, is not served by the pool and
  // ends the program just as an empty pool does.
  void *p = size <= sizeof(IeSurface) ? s_surfacePool.take() : nullptr;
  if (!p) {
    scePrintf("Surface cache pool exhausted. More than %d surfaces allocated\n", kPoolSize);
    std::exit(1);
  }
  return p;
}

void IeSurface::operator delete(void *p) { s_surfacePool.give(p); }

qwordU *IeSurface::loadPacket(int i) { return memory().packets + (i % kLoadPackets) * kPacketQwords; }
const qwordU &IeSurface::maskPath3Sync() { return *memory().maskSync; }
const qwordU &IeSurface::vif1IntSync() { return *memory().intSync; }
int IeSurface::transferQueueLength() { return memory().queueCount; }

qwordU *IeSurface::nextPacket() {
  // A packet comes round again after kLoadPackets requests, so its earlier transfer must have run
  // by then, or it would be overwritten while still queued.
  qwordU *p = loadPacket(s_nextLoadPacket);
  s_nextLoadPacket = (s_nextLoadPacket + 1) % kLoadPackets;
  return p;
}

bool IeSurface::load(const void *pixels) { return loadSurface(pixels, 0, 0, width, height) != 0; }

int IeSurface::loadSurface(const void *pixels, int x, int y, int w, int h) {
  // Returns 0 when nothing is sent. Otherwise the cache unit and immediate routes return 1, and
  // the queued route returns the number of images in the open group.
  if (address < 0 || address + size > int(gs::kBlocks) || !pixels || w <= 0 || h <= 0) return 0;
  // An image past three chunks does not fit the packet: it is not sent rather than cut.
  uint64_t q = gs::transferBytes(uint32_t(psm), uint32_t(w), uint32_t(h)) / 16;
  if (q > uint64_t(kMaxChunks) * kChunkQwords) return 0;

  qwordU *p = nextPacket();
  const bool unitFills = s_cacheUnit != nullptr;
  p[2] = adQword(unitFills ? gs::NOPREG : gs::TEXFLUSH, 0);
  // The cache unit can redirect the upload by an offset; the mask wraps the sum within GS memory
  // and works only while kBlocks is a power of two.
  const int dest = (address + (unitFills ? s_cacheUnit->fillOffset() : 0)) & (gs::kBlocks - 1);
  p[3] = adQword(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, unsigned(dest), unsigned(bufferWidth), unsigned(psm)));
  p[4] = adQword(gs::TRXPOS, gs::makeTrxpos(0, 0, unsigned(x), unsigned(y)));
  p[5] = adQword(gs::TRXREG, gs::makeTrxreg(unsigned(w), unsigned(h)));
  p[6] = adQword(gs::TRXDIR, 0);

  // The packet refers to the caller's pixels without copying them, so on the queued and cache unit
  // routes they must stay valid until the transfer has run.
  uint32_t data = hardwareAddr(pixels);
  int chunk = 0;
  // An image 100 quadwords over one chunk gets a full first chunk, then a count tag in p[9] that
  // sends the image tag in p[10]; p[11] references the last 100 quadwords and p[12] closes the
  // packet.
  while (q > uint64_t(kChunkQwords) && chunk < kMaxChunks - 1) {
    p[7 + 3 * chunk] = gs::makeGifTag(kChunkQwords, false, false, 0, gs::GIF_IMAGE, 0, 0);
    p[8 + 3 * chunk] = tagQword(ee::dmaTag(ee::DMA_REF, kChunkQwords, data));
    p[9 + 3 * chunk] = tagQword(ee::dmaTag(ee::DMA_CNT, 1));
    data += kChunkQwords * 16;
    q -= kChunkQwords;
    ++chunk;
  }
  p[7 + 3 * chunk] = gs::makeGifTag(uint32_t(q), false, false, 0, gs::GIF_IMAGE, 0, 0);
  p[8 + 3 * chunk] = tagQword(ee::dmaTag(ee::DMA_REF, uint32_t(q), data));
  qwordU *lastTag = p + 7 + 3 * chunk, *endTag = p + 9 + 3 * chunk;

  if (unitFills) {
    // Each cache unit upload is a complete GIF packet of its own, and the return tag goes back to
    // the chain that called it.
    lastTag->w[0] |= kGifEop;
    *endTag = tagQword(ee::dmaTag(ee::DMA_RET, 0));
    if (!s_cacheUnit->insertXferTag(ee::dmaTag(ee::DMA_CALL, 0, hardwareAddr(p)))) return 0;
    s_path3FinalGifTag = nullptr;
    return 1;
  }
  if (s_path3Queue) {
    *endTag = tagQword(ee::dmaTag(ee::DMA_RET, 0));
    s_path3Queue->insertTag(ee::dmaTag(ee::DMA_CALL, 0, hardwareAddr(p)));
    // The end-of-packet bit is left clear, so the images of a group run on as one GIF packet;
    // lastPath3Transfer sets it on the last of them.
    s_path3FinalGifTag = lastTag;
    return ++s_path3ImagesQueued;
  }
  lastTag->w[0] |= kGifEop;
  *endTag = tagQword(ee::dmaTag(ee::DMA_END, 0));
  // The first wait lets an earlier transfer finish with the channel; the second means the pixels
  // may be changed as soon as the call returns.
  s_gifDma.sync();
  s_gifDma.sendChainNoTag(p);
  s_gifDma.sync();
  return 1;
}

bool IeSurface::read(void *dst) { return readSurface(dst, 0, 0, width, height); }

bool IeSurface::readSurface(void *dst, int x, int y, int w, int h) {
  if (!dst || w <= 0 || h <= 0) return false;
  sceGsStoreImage image;
  sceGsSetDefStoreImage(&image, address, bufferWidth, psm, short(x), short(y), short(w), short(h));
  FlushCache(0);
  // The library reads whole quadwords; the destination holds the rectangle's bytes only.
  const size_t bytes = size_t(gs::transferBytes(uint32_t(psm), uint32_t(w), uint32_t(h)));
  std::vector<uint8_t> staging(size_t(image.qwc) * 16);
  const int result = sceGsExecStoreImage(&image, staging.data());
  sceGsSyncPath(0, 0);
  // A failed read leaves the destination untouched, since the data has only reached the staging
  // buffer.
  if (result != 0) return false;
  std::memcpy(dst, staging.data(), bytes);
  return true;
}

void IeSurface::blit(IeSurface *src, const Point2I &from, const Point2I &to, int w, int h) {
  if (!src) return;
  qwordU *p = nextPacket();
  // The ring slot may later serve an upload, which depends on these first two quadwords; they are
  // written with the values the ring was built with.
  p[0] = tagQword(ee::dmaTag(ee::DMA_CNT, 7));
  p[1] = gs::makeGifTag(5, false, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
  p[2] = adQword(gs::TEXFLUSH, 0);
  p[3] = adQword(gs::BITBLTBUF, gs::makeBitbltbuf(unsigned(src->address), unsigned(src->bufferWidth),
                                                  unsigned(src->psm), unsigned(address), unsigned(bufferWidth),
                                                  unsigned(psm)));
  p[4] = adQword(gs::TRXPOS, gs::makeTrxpos(unsigned(from.x), unsigned(from.y), unsigned(to.x), unsigned(to.y)));
  p[5] = adQword(gs::TRXREG, gs::makeTrxreg(unsigned(w), unsigned(h)));
  // Direction 2 copies within GS local memory; uploads use 0.
  p[6] = adQword(gs::TRXDIR, 2);
  // The copy carries no data: a tag with nothing after it ends the packet.
  p[7] = gs::makeGifTag(0, true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
  if (s_path3Queue) {
    p[8] = tagQword(ee::dmaTag(ee::DMA_RET, 0));
    s_path3Queue->insertTag(ee::dmaTag(ee::DMA_CALL, 0, hardwareAddr(p)));
    return;
  }
  p[8] = tagQword(ee::dmaTag(ee::DMA_END, 0));
  s_gifDma.sync();
  s_gifDma.sendChainNoTag(p);
  s_gifDma.sync();
}

void IeSurface::setSyncMode(SyncMode mode) {
  static bool handlerInstalled = false;
  s_syncMode = mode;
  // No mode sets the queue itself: without one, uploads still go out immediately, and only
  // SyncImmediate clears it.
  switch (mode) {
    case SyncImmediate:
      s_path3Queue = nullptr;
      s_textureSyncPacket = nullptr;
      break;
    case SyncMaskPath3:
      s_textureSyncPacket = &maskPath3Sync();
      break;
    case SyncInterrupt:
      // The handler is added once, however often the mode changes.
      if (!handlerInstalled) {
        AddIntcHandler(kVif1Interrupt, vif1StallHandler, -1);
        EnableIntc(kVif1Interrupt);
        handlerInstalled = true;
      }
      s_textureSyncPacket = &vif1IntSync();
      break;
  }
  s_path3TransfersQueued = 0;
  s_path3ImagesQueued = 0;
}

void IeSurface::lastPath3Transfer() {
  if (s_path3FinalGifTag) {
    s_path3FinalGifTag->w[0] |= kGifEop;
    s_path3FinalGifTag = nullptr;
  }
  if (s_syncMode == SyncInterrupt && s_path3Queue) {
    // The interrupt handler pops from the same queue, so interrupts stay off while a chain is
    // added and closed.
    DIntr();
    // Each queued image added one call tag, so stepping back by the image count finds the group's
    // first: three images, three tags back. The end tag below stops the chain after this group.
    memory().push(s_path3Queue->m_write - s_path3ImagesQueued);
    s_path3Queue->insertTag(ee::dmaTag(ee::DMA_END, 0));
    EIntr();
  }
  s_path3ImagesQueued = 0;
  ++s_transfers;
  ++s_path3TransfersQueued;
}

int IeSurface::transferSyncCount(bool first) {
  if (!s_path3Queue || !s_textureSyncPacket) return 0;
  // Matches what insertTransferSync writes given enough room: with two groups waiting and first
  // set, three syncs.
  return s_path3TransfersQueued + (first && s_path3TransfersQueued > 0 ? 1 : 0);
}

void IeSurface::insertTransferSync(qwordU *&p, bool first, int room) {
  if (!s_path3Queue || !s_textureSyncPacket || room <= 0) return;
  if (first) {
    if (s_path3TransfersQueued == 0) return;
    // The uploads are started before the extra leading sync is written, and that sync does not use
    // up a waiting group.
    startPath3Transfers();
    *p++ = *s_textureSyncPacket;
    --room;
  }
  // Groups that find no room stay counted for a later call. With two groups, first set and room
  // for 2, the leading sync and one group's sync are written and one group remains.
  for (; s_path3TransfersQueued > 0 && room > 0; --s_path3TransfersQueued, --room) *p++ = *s_textureSyncPacket;
}

void IeSurface::startPath3Transfers() {
  if (!s_path3Queue || s_path3Queue->m_count == 0) return;
  if (s_syncMode == SyncMaskPath3) {
    // Mask mode sends everything queued as one chain, once the previous one has left the channel;
    // the syncs in the drawing chain decide when each group may pass.
    s_gifDma.sync();
    s_path3Queue->flush();
  } else if (s_syncMode == SyncInterrupt) {
    s_path3Queue->flushNoDma();
    UploadMemory &m = memory();
    // Only the first chain is started here. While the flag is 0 the interrupt handler starts the
    // others, one for each interrupt.
    if (s_path3Idle && m.front()) {
      s_gifDma.sync();
      s_gifDma.sendChainNoTag(m.front());
      DIntr();
      m.pop();
      s_path3Idle = 0;
      EIntr();
    }
  }
}

void IeSurface::restartPath3Transfers() {
  UploadMemory &m = memory();
  // Called from the interrupt handler: either the next group starts, or the idle flag hands the
  // next start back to startPath3Transfers.
  if (qwordU *chain = m.front()) {
    s_gifDma.sendChainNoTag(chain);
    m.pop();
  } else {
    s_path3Idle = 1;
  }
}

// Waits for the chain now on the GIF channel; groups still in the queue are not waited for.
void waitPath3Done() { IeSurface::s_gifDma.sync(); }

int vif1StallHandler(int cause) {
  (void)cause;
  ++IeSurface::s_vif1Interrupts;
  // The next upload is started before the stall is lifted, while VIF1 is still held at the sync.
  IeSurface::restartPath3Transfers();
  // Cancels the stall caused by the interrupt code; without this write VIF1 would stay stopped and
  // drawing would not continue.
  ee::hwWrite32(ee::VIF1_BASE_ADDR + ee::VIFn_FBRST, ee::VIF_FBRST_STC);
  return 0;
}
