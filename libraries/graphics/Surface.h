#pragma once

#include <climits>

#include <cstddef>
#include <cstdint>

#include "libraries/graphics/CacheBlock.h"
#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Rect.h"

class IeCacheUnit;
class IeDmaDrainQueue;

enum SurfaceType : int16_t { SurfaceFrame = 1, SurfaceDepth = 2, SurfaceTexture = 3, SurfaceClut = 4 };

// A fixed pool of objects handed out last-freed first.
template <typename T, int N>
class FreePool {
 public:
  static constexpr int kCapacity = N;
  FreePool() {
    for (int i = 0; i < N; ++i) m_free[i] = N - 1 - i;
    m_freeCount = N;
  }
  void *take() { return m_freeCount ? &m_items[m_free[--m_freeCount]] : nullptr; }
  void give(void *p) {
    const ptrdiff_t i = static_cast<Slot *>(p) - m_items;
    if (i >= 0 && i < N && m_freeCount < N) m_free[m_freeCount++] = int(i);
  }
  int freeCount() const { return m_freeCount; }

 private:
  struct alignas(16) Slot {
    unsigned char bytes[sizeof(T)];
  };
  Slot m_items[N];
  int m_free[N];
  int m_freeCount = 0;
};

// One rectangle of GS local memory: a frame buffer, a depth buffer, one level of a texture or a
// colour look-up table. It knows its block address and how many blocks its format takes, and
// moves pixels between main memory and graphics memory: uploads over the GIF path built from a
// ring of prebuilt DMA packets, local-to-local copies and read-back.
//
// While the vector-unit renderer builds a frame (sync mode 1) uploads are not sent at once: they
// are queued on the GIF DMA queue, one batch a bitmap, and let through between drawing packets by
// the sync quadwords the renderer puts into the VIF1 stream. Outside a frame (mode 0) each upload
// is sent and waited for.
class IeSurface : public IeCacheBlock {
 public:
  enum SyncMode : int32_t { SyncImmediate = 0, SyncMaskPath3 = 1, SyncInterrupt = 2 };
  static constexpr int kPoolSize = 1000;
  static constexpr int kLoadPackets = 160;
  static constexpr int kChunkQwords = 32767;
  static constexpr int kMaxChunks = 3;

  IeSurface(SurfaceType type, short width, short height, short psm);
  static void *operator new(size_t size);
  static void operator delete(void *p);

  void setVramAddr(short address) { this->address = address; }
  // The whole surface from pixels.
  bool load(const void *pixels);
  // A w x h rectangle at (x, y); 0 when the surface does not fit below block 16384, else the
  // images queued in this batch (queued) or 1 (sent or listed).
  int loadSurface(const void *pixels, int x, int y, int w, int h);
  // Read-back through the graphics library; true when the rectangle was read.
  bool read(void *dst);
  bool readSurface(void *dst, int x, int y, int w, int h);
  // A GS local-to-local copy from src at `from` to this surface at `to`.
  void blit(IeSurface *src, const Point2I &from, const Point2I &to, int w, int h);

  static void setSyncMode(SyncMode mode);
  // Closes the batch of one bitmap's uploads (one GIF packet).
  static void lastPath3Transfer();
  static void startPath3Transfers();
  static void restartPath3Transfers();
  // The sync quadwords for the batches queued so far (and one more before them when first).
  // At most `room` packets (the first one included); the rest stay queued for the next call.
  static void insertTransferSync(qwordU *&p, bool first, int room = INT_MAX);
  static int transferSyncCount(bool first);

  // Blocks a w x h surface of psm takes, 0 for a format the GS does not store.
  static int calcVramSize(int width, int height, int psm);

  SurfaceType type;
  int16_t width, height;
  int16_t bitsPerPixel;
  int16_t psm;
  int16_t bufferWidth;  // 64-pixel units
  int16_t rowBytes;
  int16_t blocksAcross, blocksDown;

  static SyncMode s_syncMode;
  static IeCacheUnit *s_cacheUnit;          // the unit whose transfer list takes uploads, or null
  static IeDmaDrainQueue *s_path3Queue;      // the GIF DMA queue uploads are queued on, or null
  static qwordU *s_path3FinalGifTag;         // the batch's last IMAGE tag, still without EOP
  static int s_path3ImagesQueued;
  static int s_path3TransfersQueued;
  static int s_path3Idle;
  static int s_transfers;
  static const qwordU *s_textureSyncPacket;  // the sync quadword of the mode, or null
  static int s_vif1Interrupts;
  static int s_nextLoadPacket;
  static IeDmaDrain s_gifDma;
  static FreePool<IeSurface, kPoolSize> s_surfacePool;

  // The ring of upload packets (16 quadwords each, through the uncached-accelerated alias) and
  // the two sync quadwords, in main memory.
  static qwordU *loadPacket(int i);
  static const qwordU &maskPath3Sync();
  static const qwordU &vif1IntSync();
  // Mode 2's queue of batch chains waiting for the GIF.
  static int transferQueueLength();
  // Interrupt cause of the VIF1 stall raised by mode 2's sync code.
  static constexpr int kVif1Interrupt = 5;

 private:
  qwordU *nextPacket();
  // Sends a finished packet chain now (mode 0) or appends a call to it to the GIF queue.
  void dispatch(qwordU *packet, qwordU *lastGifTag, qwordU *endTag);
};

// Waits until the GIF channel has finished.
void waitPath3Done();
// Mode 2's VIF1 stall interrupt: starts the next queued batch and lets VIF1 go on.
int vif1StallHandler(int cause);
