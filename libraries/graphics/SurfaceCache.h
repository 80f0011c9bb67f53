#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>

#include "libraries/graphics/CacheBlock.h"
#include "libraries/graphics/Surface.h"

class IeBitmap;
class IeCacheUnit;

// What a registered bitmap has in graphics memory: the surfaces of its base level, its mip levels
// and its colour look-up table, and whether they are there.
struct IeTextureSet {
  enum State : int16_t { NotResident = 0, Resident = 1, Reserved = 2 };
  const IeBitmap *owner = nullptr;
  uint32_t refCount = 0;
  IeSurface *base = nullptr;
  IeSurface *clut = nullptr;  // null for direct colour
  IeSurface *mips[6] = {};
  int16_t mipCount = 0;
  int16_t totalBlocks = 0;
  int16_t flags = 0;  // the bitmap's flags & 0xFF0
  int16_t state = NotResident;
  uint64_t lastUse = 0;
  // The content serials of the pixels and the CLUT last loaded into the set (their bitmap's and
  // palette's), 0 before any: what graphics memory holds there.
  uint64_t loaded = 0, loadedClut = 0;
  // Streamed by a cache unit: what each half of the unit's area holds of the set, by the block
  // address of its level 0 there (-1 before the first upload into that half).
  struct UnitHalf {
    int32_t address = -1;
    uint64_t levelZero = 0, mips = 0, clut = 0;
  } unitHalf[2];
  // Where the set is listed while resident.
  int list = -1;
  std::list<IeTextureSet *>::iterator entry;
};

// GS register values for texturing from a set.
struct IeSurfaceState {
  uint64_t tex0 = 0, tex1 = 0, miptbp1 = 0, miptbp2 = 0;
};

// GS local memory as a cache of texture sets. The display's frame and depth buffers sit at the
// bottom (up to the frame top); above them the page pools hold one set per registered bitmap,
// loaded on first use and released least recently used first when space runs out. Sets used since
// the last mark are pending: the frame being drawn may still read them, so the oldest-search passes
// over them (for sets at block 10816 and above, the pools past the 32-page one).
class IeSurfaceCache {
 public:
  enum TextureSetId { Base = 0, Mip1 = 1, Mip6 = 6, Clut = 7 };
  static constexpr int kSizeLists = 8;      // log2 of the base's pages: 1 to 128
  static constexpr int kSubPageLists = 4;   // 1, 4, 16 blocks, any other size under a page
  static constexpr int16_t kPendingFloor = 10816;
  static constexpr int kAllocTries = 64;
  static constexpr uint32_t kReleaseExcluded = 0x30;  // render targets and sets kept resident

  IeSurfaceCache();
  ~IeSurfaceCache();
  IeSurfaceCache(const IeSurfaceCache &) = delete;
  IeSurfaceCache &operator=(const IeSurfaceCache &) = delete;

  void initialize();
  uint64_t nextFrame();
  // Frame and depth buffers go at the frame top, which moves up; other surfaces come from the pools
  // (null when they do not fit).
  IeSurface *createSurface(SurfaceType type, int width, int height, int psm);
  void flushCache();

  IeTextureSet *registerBitmap(const IeBitmap *bitmap);
  void unregisterBitmap(const IeBitmap *bitmap);
  // A bitmap that shares a set holds it too, so the set outlives whichever of its bitmaps goes
  // first; an owner that goes while others hold the set takes its name out of the table.
  void holdSet(IeTextureSet *set) { ++set->refCount; }
  void unregisterSet(IeTextureSet *set, const IeBitmap *holder);
  // Resident; stamps the set as used now.
  bool isCached(const IeBitmap *bitmap);
  void download(const IeBitmap *bitmap);
  // Render targets: space only. False (and nothing placed) when it cannot be found.
  bool allocate(const IeBitmap *bitmap);
  void refresh(const IeBitmap *bitmap);
  // Reads the base and mip levels back into the bitmap's memory.
  void upload(IeBitmap *bitmap);
  void flush(const IeBitmap *bitmap);

  bool reserve(const IeBitmap *bitmap);
  // Uploads the reserved set's levels into the cache unit's fill half; true
  // when level 0 went too.
  bool cacheReserved(const IeBitmap *bitmap);
  void flushReserved(const IeBitmap *bitmap);
  void startCacheUnit(int firstPages, int pages);
  // False when the unit's area cannot be claimed (reported; the unit is not current).
  bool allocCacheUnit(IeCacheUnit *unit);
  void flushCacheUnit();

  bool surfaceState(const IeBitmap *bitmap, IeSurfaceState *state);
  IeSurface *cachedSurface(const IeBitmap *bitmap, TextureSetId id);

  // 64 pages or more at the start of the 32-page pool; false when that space cannot be freed.
  bool allocateLargeSurface(IeCacheBlock *block);
  void releaseLargeSurface(IeCacheBlock *block);

  // The display's frame surfaces that bitmaps with flags 0x400 and 0x800 stand for, and the one
  // drawn into now.
  void setDisplaySurfaces(IeSurface *buffer0, IeSurface *buffer1, IeSurface *current);

  int16_t frameTop() const { return m_frameTop; }
  uint64_t frameCount() const { return m_frameCount; }
  uint64_t mark() const { return m_mark; }
  uint64_t useCounter() const { return m_useCounter; }
  // Advances the mark (a flush of the drawing queue, the end of a direct frame).
  void advanceMark() { m_mark = ++m_useCounter; }
  IeCacheUnit *currentCacheUnit() const { return m_cacheUnit; }
  const IeCacheBlock &cacheUnitArea() const { return m_unitArea; }
  const std::list<IeTextureSet *> &sizeList(int i) const { return m_lists[i]; }
  const std::list<IeTextureSet *> &subPageList(int i) const { return m_lists[kSizeLists + i]; }
  const std::unordered_map<const IeBitmap *, IeTextureSet *> &sets() const { return m_sets; }
  bool pendingCache(const IeTextureSet *set) const;
  // Pending sets released since construction (what the policy's last resorts gave up).
  int pendingReleases() const { return m_pendingReleases; }

  // Release policy for a request of size blocks; false when nothing was released.
  bool releaseCacheSet(short size);
  void releaseCacheSet(IeTextureSet *set);
  void releasePagePool(short unitPages, short blocks);
  void releaseCacheRange(short from, short to);

  static IeSurfaceCache *s_instance;
  // Different for every cache made in the program's life, so that a bitmap can tell its
  // registration with a cache that has gone (another may stand at the same address) from one with
  // the cache in use.
  uint32_t serial() const { return m_serial; }
  // The live cache of that serial; null once it has gone. A bitmap registered with a cache other
  // than the one in use lets go of its registration there.
  static IeSurfaceCache *BySerial(uint32_t serial);
  // pow2(n): index of the highest set bit of n among bits 10 to 0.
  static int pow2(int n);

 private:
  using SetList = std::list<IeTextureSet *>;
  IeTextureSet *setOf(const IeBitmap *bitmap) const;
  void insertCacheSet(IeTextureSet *set);
  void removeCacheSet(IeTextureSet *set);
  IeTextureSet *findOldestCacheSet(const SetList &list) const;
  int listIndexOf(const IeSurface *base) const;
  // Allocates a surface, releasing sets for its size between tries; false after the last try.
  bool allocateWithRelease(IeSurface *surface, bool high);
  void loadSurface(IeSurface *surface, const void *data);
  void freeSurfaces(IeTextureSet *set);
  void releaseWhere(int list, short from, short to, bool firstOnly);

  SetList m_lists[kSizeLists + kSubPageLists];
  std::unordered_map<const IeBitmap *, IeTextureSet *> m_sets;
  static inline uint32_t s_serials = 0;
  // The live caches, newest first, linked through the caches themselves: the list takes nothing
  // from the heap, whose blocks may be reset while a cache lives on.
  static inline IeSurfaceCache *s_newestLive = nullptr;
  IeSurfaceCache *m_olderLive = nullptr;
  uint32_t m_serial = ++s_serials;
  int16_t m_frameTop = 0;
  uint64_t m_frameCount = 0, m_mark = 0, m_useCounter = 0;
  IeCacheUnit *m_cacheUnit = nullptr;
  IeCacheBlock m_unitArea;
  bool m_unitAreaClaimed = false;
  IeSurface *m_displaySurface[2] = {};
  IeSurface *m_displayCurrent = nullptr;
  int m_pendingReleases = 0;
};
