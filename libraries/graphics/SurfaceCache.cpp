/*
 * Decides which bitmaps have their pixels in GS local memory, where they lie there, and which give
 * way when space runs out. A bitmap is registered to get a set of surfaces (base, mip levels,
 * colour table), and the set is then placed from page pools by download or allocate, or placed in
 * a rolling area by reserve and filled by cacheReserved. Resident sets sit in lists by size class,
 * and a failed allocation gives up a set from those lists and tries again. A use counter and a
 * mark that moves forward tell recently used sets from old ones. Frame and depth surfaces must be
 * created before flushCache, because the pools are laid out above them.
 */
#include "libraries/graphics/SurfaceCache.h"

#include <bit>
#include <cstdlib>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/CacheAlloc.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Palette.h"
#include "platform/ee/kernel.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"

IeSurfaceCache *IeSurfaceCache::s_instance = nullptr;

namespace {

// Each index is the base-two logarithm of the pool's unit in pages: 32 pages give 5, 16 give 4.
constexpr int kPoolIndex32 = 5, kPoolIndex16 = 4, kPoolIndex8 = 3;
constexpr int kLargeList = 6;  // 64-page sets
constexpr int kUnitAreaOffset = 2048;  // blocks from the 32-page pool's base to the cache-unit area
constexpr int kCachedFlags = 0xFF0;

// The size-class index of a page count: the power of two that holds it.
int sizeIndex(int blocks) {
  // Rounds up to whole pages of 32 blocks, then to the next power of two: 256 blocks are 8 pages
  // and give 3, while 33 blocks are 2 pages and give 1. Three pages give 2, the class of four.
  const int pages = (blocks + 31) / 32;
  const int i = pages <= 1 ? 0 : int(std::bit_width(unsigned(pages) - 1));
  // Larger sizes share the last list, so the result can index m_lists without a further check.
  return i < IeSurfaceCache::kSizeLists ? i : IeSurfaceCache::kSizeLists - 1;
}

// Sizes 1, 4 and 16 have a class each; every other size goes to class 3, whose list therefore
// mixes sizes and has to be searched by size.
int subPageIndex(int blocks) { return blocks == 1 ? 0 : (blocks == 4 ? 1 : (blocks == 16 ? 2 : 3)); }

bool poolExists(int index) {
  return index >= 0 && index < IeCachePoolAllocator::kPools && s_cacheAllocator.pool(index).units > 0;
}

// The GS format of a CLUT of that palette layout. The GS keeps no 24-bit CLUT: 24-bit colour in
// 32-bit entries is stored, and read, as 32-bit.
int clutPsm(const IePalette *palette) { return palette->layout() == IePalette::Layout16 ? gs::PSMCT16 : gs::PSMCT32; }

}  // namespace

// Gives the position of the highest set bit, so it rounds down: 256 gives 8 and 640 gives 9. Only
// bits 0 to 10 are looked at, and 0 gives 0.
int IeSurfaceCache::pow2(int n) {
  for (int b = 10; b >= 0; --b)
    if (n & (1 << b)) return b;
  return 0;
}

IeSurfaceCache::IeSurfaceCache() {
  initialize();
  // Live caches form a singly linked chain, newest first, which BySerial walks and the destructor
  // unlinks from.
  m_olderLive = s_newestLive;
  s_newestLive = this;
}

// Returns null once the cache with that serial has been destroyed, so a kept serial can be tested
// where a kept pointer could not.
IeSurfaceCache *IeSurfaceCache::BySerial(uint32_t serial) {
  for (IeSurfaceCache *c = s_newestLive; c; c = c->m_olderLive)
    if (c->m_serial == serial) return c;
  return nullptr;
}

IeSurfaceCache::~IeSurfaceCache() {
  // Sets still held (by bitmaps that outlive the cache, such as those of the program-wide bitmap
  // table) are forgotten with it, and so are the bitmaps' handles: a later cache registers them
  // afresh instead of reading a set that is gone.
  for (auto &[bitmap, set] : m_sets) {
    // The bitmap has to drop its handle while the set still exists; setOf reads that handle
    // without looking in m_sets.
    const_cast<IeBitmap *>(bitmap)->forgetSurfaceSet(set);
    freeSurfaces(set);
    delete set;
  }
  if (s_instance == this) s_instance = nullptr;
  // Walks the links themselves and not the nodes, so removing the newest cache needs no special
  // case.
  for (IeSurfaceCache **link = &s_newestLive; *link; link = &(*link)->m_olderLive)
    if (*link == this) {
      *link = m_olderLive;
      break;
    }
}

void IeSurfaceCache::initialize() {
  m_frameCount = m_mark = m_useCounter = 0;
  m_frameTop = 0;
}

// Moving the mark up to a fresh counter value makes every set used earlier count as old, while a
// set used from now on gets a higher lastUse.
uint64_t IeSurfaceCache::nextFrame() {
  ++m_frameCount;
  m_mark = ++m_useCounter;
  return m_frameCount;
}

// Frame and depth surfaces are stacked from block 0 upwards and take nothing from the pools. Other
// types come from the pools without anything being released for them, so null is possible. The
// caller owns the returned object.
IeSurface *IeSurfaceCache::createSurface(SurfaceType type, int width, int height, int psm) {
  IeSurface *s = new IeSurface(type, short(width), short(height), short(psm));
  if (type == SurfaceFrame || type == SurfaceDepth) {
    s->address = m_frameTop;
    m_frameTop = int16_t(m_frameTop + s->size);
    return s;
  }
  if (!s_cacheAllocator.alloc(s)) {
    delete s;
    return nullptr;
  }
  return s;
}

// Forgets where everything lies and lays the pools out again above the frame surfaces. Sets stay
// registered, but have to be downloaded or allocated again, and a cache unit has to be claimed
// again.
void IeSurfaceCache::flushCache() {
  for (SetList &list : m_lists) {
    // The list index is reset along with the list because the stored iterator dies in clear();
    // removeCacheSet leaves a set with index -1 alone.
    for (IeTextureSet *set : list) set->state = IeTextureSet::NotResident, set->list = -1;
    list.clear();
  }
  // Reserved sets are in none of the size lists, so they have to be found through the map.
  for (auto &[bitmap, set] : m_sets)
    if (set->state == IeTextureSet::Reserved) set->state = IeTextureSet::NotResident;
  m_frameCount = m_mark = m_useCounter = 0;
  m_cacheUnit = nullptr;
  m_unitAreaClaimed = false;

  s_cacheAllocator.setCacheBase(m_frameTop);
  struct Layout {
    int16_t units[6];  // of 32, 16, 8, 4, 2 and 1 pages
    int16_t smallPages;
  };
  // The low layout takes 256 pages in units and 44 small ones, 300 pages or 9600 blocks; from 6720
  // that ends at 16320. The high one takes 232 pages or 7424 blocks, and from 8960 it ends exactly
  // at 16384. Changed counts must still fit under that limit.
  static constexpr Layout kLow{{4, 0, 7, 8, 14, 12}, 44}, kHigh{{4, 0, 4, 4, 8, 8}, 32};
  if (m_frameTop > 8960) return;  // no room left for pools
  const Layout &l = m_frameTop <= 6720 ? kLow : kHigh;
  // Unit sizes run 32, 16, 8, 4, 2, 1. Neither layout has 16-page units, so sets of that size have
  // to lie in another pool.
  for (int i = 0; i < 6; ++i) s_cacheAllocator.reservePagePool(int16_t(32 >> i), l.units[i]);
  s_cacheAllocator.reservePagePool(0, l.smallPages);
}

IeTextureSet *IeSurfaceCache::setOf(const IeBitmap *bitmap) const { return bitmap ? bitmap->surfaceSet() : nullptr; }

// Creates the surface objects without placing them in graphics memory. Registering the same bitmap
// again returns the same set with one more reference, and each reference needs its own unregister
// call.
IeTextureSet *IeSurfaceCache::registerBitmap(const IeBitmap *bitmap) {
  if (!bitmap) return nullptr;
  auto it = m_sets.find(bitmap);
  if (it != m_sets.end()) {
    ++it->second->refCount;
    return it->second;
  }
  auto *set = new IeTextureSet;
  set->owner = bitmap;
  set->refCount = 1;
  set->mipCount = int16_t(bitmap->mipCount());
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  set->base = new IeSurface(SurfaceTexture, short(bitmap->width()), short(bitmap->height()), short(bitmap->psm()));
  int total = set->base->size;
  for (int k = 0; k < set->mipCount; ++k) {
    // mips[k] holds texture level k + 1: for a bitmap 128 wide, mips[0] is 64 wide and mips[1] is
    // 32.
    set->mips[k] = new IeSurface(SurfaceTexture, short(bitmap->width() >> (k + 1)), short(bitmap->height() >> (k + 1)),
                                 short(bitmap->psm()));
    total += set->mips[k]->size;
  }
  if (const IePalette *palette = bitmap->palette(); palette && bitmap->kind() == IeBitmap::Indexed) {
    const bool eight = bitmap->depth() == 8;
    // The table's shape gives one pixel per colour: 16 x 16 is 256 entries for 8-bit pixels, 8 x 2
    // is 16 entries otherwise.
    set->clut = new IeSurface(SurfaceClut, short(eight ? 16 : 8), short(eight ? 16 : 2), short(clutPsm(palette)));
    total += set->clut->size;
  }
  set->totalBlocks = int16_t(total);
  m_sets.emplace(bitmap, set);
  return set;
}

// Deletes the surface objects only. Blocks they hold in the pools are returned by releaseCacheSet,
// which reads these objects and so has to run first.
void IeSurfaceCache::freeSurfaces(IeTextureSet *set) {
  delete set->base;
  delete set->clut;
  for (IeSurface *&m : set->mips) delete m, m = nullptr;
  set->base = set->clut = nullptr;
}

void IeSurfaceCache::unregisterBitmap(const IeBitmap *bitmap) {
  auto it = m_sets.find(bitmap);
  if (it != m_sets.end()) unregisterSet(it->second, bitmap);
}

void IeSurfaceCache::unregisterSet(IeTextureSet *set, const IeBitmap *holder) {
  if (!set) return;
  auto named = set->owner ? m_sets.find(set->owner) : m_sets.end();
  // The map entry may be missing, or belong to a different set registered later under the same
  // address, so it is erased only if it still names this set.
  const bool keyed = named != m_sets.end() && named->second == set;
  if (--set->refCount > 0) {
    // The owner goes first: a new bitmap at its address must not find this set.
    if (holder == set->owner) {
      if (keyed) m_sets.erase(named);
      // From here on the remaining holders reach the set by pointer only, and a null owner keeps
      // later calls from looking it up in the map.
      set->owner = nullptr;
    }
    return;
  }
  if (set->state == IeTextureSet::Resident) releaseCacheSet(set);
  freeSurfaces(set);
  if (keyed) m_sets.erase(named);
  delete set;
}

// A hit also counts as a use: it renews lastUse, which moves the set away from being the oldest
// and can make it pending.
bool IeSurfaceCache::isCached(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state != IeTextureSet::Resident) return false;
  set->lastUse = ++m_useCounter;
  return true;
}

// For 16-page sets the result depends on the base address, so the base must be placed before the
// set is listed.
int IeSurfaceCache::listIndexOf(const IeSurface *base) const {
  if (base->size < 32) return kSizeLists + subPageIndex(base->size);
  int index = sizeIndex(base->size);
  // A 16-page set is listed under the pool it lies in (there may be no 16-page pool).
  if (index == kPoolIndex16) {
    const int pool = s_cacheAllocator.findPagePool(base->address);
    if (pool < IeCachePoolAllocator::kPools) index = pool;
  }
  return index;
}

void IeSurfaceCache::insertCacheSet(IeTextureSet *set) {
  set->list = listIndexOf(set->base);
  SetList &list = m_lists[set->list];
  // The iterator is kept in the set so that removal needs no search; list iterators stay valid
  // while other entries come and go.
  set->entry = list.insert(list.end(), set);
}

void IeSurfaceCache::removeCacheSet(IeTextureSet *set) {
  if (set->list < 0) return;
  m_lists[set->list].erase(set->entry);
  set->list = -1;
}

// Pending means placed at or above kPendingFloor and used no earlier than the mark. With the mark
// at 8, a set last used at 9 is pending and one last used at 6 is not.
bool IeSurfaceCache::pendingCache(const IeTextureSet *set) const {
  return set->base && set->base->address >= kPendingFloor && set->lastUse >= m_mark;
}

// Returns null when the list is empty or holds only pending or excluded sets; the callers choose
// their own fallback.
IeTextureSet *IeSurfaceCache::findOldestCacheSet(const SetList &list) const {
  IeTextureSet *oldest = nullptr;
  for (IeTextureSet *set : list) {
    if (pendingCache(set) || (set->flags & kReleaseExcluded)) continue;
    if (!oldest || set->lastUse < oldest->lastUse) oldest = set;
  }
  return oldest;
}

// Returns the blocks to the pools and unlists the set, but keeps its surface objects, so the
// bitmap stays registered and can be downloaded again.
void IeSurfaceCache::releaseCacheSet(IeTextureSet *set) {
  if (set->state != IeTextureSet::Resident) return;
  if (pendingCache(set)) ++m_pendingReleases;
  for (IeSurface *m : set->mips)
    if (m && m->size > 0) s_cacheAllocator.free(m);
  if (set->clut) s_cacheAllocator.free(set->clut);
  s_cacheAllocator.free(set->base);
  removeCacheSet(set);
  set->state = IeTextureSet::NotResident;
}

// Gives up one set to make room for a surface of this many blocks, and returns false when it finds
// none. One release need not free enough, which is why allocateWithRelease calls it in a loop.
bool IeSurfaceCache::releaseCacheSet(short size) {
  if (size <= 0) return false;
  const int pages = size / 32;
  if (pages >= 1) {
    const int index = sizeIndex(size);
    int li = index;
    // With nothing of the same class listed, a set of the next larger class is given up instead.
    if (m_lists[li].empty() && li + 1 < kSizeLists) ++li;
    SetList &list = m_lists[li];
    if (pages < 32) {
      if (IeTextureSet *oldest = findOldestCacheSet(list)) {
        releaseCacheSet(oldest);
        return true;
      }
      if (poolExists(index)) {
        if (list.empty()) return false;
        // All sets here are pending or excluded, yet the pool exists and its space is needed, so
        // the front one goes anyway.
        releaseCacheSet(list.front());
        return true;
      }
      if (index == 0) return false;
      // Without a pool of this class, its surfaces may lie among smaller units: for 512 blocks,
      // index 4, the 8-page list is tried.
      if (IeTextureSet *oldest = findOldestCacheSet(m_lists[index - 1])) {
        releaseCacheSet(oldest);
        return true;
      }
      return false;
    }
    if (list.empty()) return false;
    // Past render targets and pending sets, at most once round the list.
    for (size_t n = list.size(); n > 0; --n) {
      IeTextureSet *front = list.front();
      if (!(front->flags & kReleaseExcluded) && !pendingCache(front)) break;
      list.splice(list.end(), list, list.begin());
    }
    releaseCacheSet(list.front());
    return true;
  }
  if (size == 1 || size == 4 || size == 16) {
    SetList &list = m_lists[kSizeLists + subPageIndex(size)];
    if (!list.empty()) {
      IeTextureSet *oldest = findOldestCacheSet(list);
      releaseCacheSet(oldest ? oldest : list.front());
      return true;
    }
  }
  // Among the other sub-page sets: the oldest of the requested size, else the smallest larger one,
  // else the largest smaller one.
  IeTextureSet *exact = nullptr, *larger = nullptr, *smaller = nullptr;
  // This list mixes sizes. For a request of 8 blocks with sets of 2, 12 and 24, the 12 is given
  // up; with only 2 and 6, the 6.
  for (IeTextureSet *set : m_lists[kSizeLists + 3]) {
    if (pendingCache(set)) continue;
    const int s = set->base->size;
    if (s == size) {
      if (!exact || set->lastUse < exact->lastUse) exact = set;
    } else if (s > size) {
      if (!larger || s < larger->base->size) larger = set;
    } else if (!smaller || s > smaller->base->size) {
      smaller = set;
    }
  }
  IeTextureSet *victim = exact ? exact : (larger ? larger : smaller);
  if (!victim) return false;
  releaseCacheSet(victim);
  return true;
}

void IeSurfaceCache::releaseWhere(int list, short from, short to, bool firstOnly) {
  // The victims are collected first because releaseCacheSet erases entries from the very list
  // being walked.
  std::vector<IeTextureSet *> victims;
  for (IeTextureSet *set : m_lists[list])
    if (set->base->address >= from && set->base->address < to) {
      victims.push_back(set);
      if (firstOnly) break;
    }
  for (IeTextureSet *set : victims) releaseCacheSet(set);
}

// Clears sets whose base starts in the first `blocks` blocks of the pool with that unit size.
void IeSurfaceCache::releasePagePool(short unitPages, short blocks) {
  const int index = IeCachePoolAllocator::pageIndex(unitPages);
  if (index < 0 || index >= IeCachePoolAllocator::kPools) return;
  const short from = s_cacheAllocator.poolAddress(unitPages), to = short(from + blocks);
  if (index == kPoolIndex32) {
    for (IeTextureSet *set : m_lists[kLargeList])
      if (set->base->address >= from && set->base->address < to) {
        releaseCacheSet(set);
        // One large set is enough for this call, and the loop could not go on anyway: the release
        // has erased its current entry.
        return;
      }
  }
  releaseWhere(index, from, to, false);
}

void IeSurfaceCache::releaseCacheRange(short from, short to) {
  const int pool = s_cacheAllocator.findPagePool(from);
  if (pool >= IeCachePoolAllocator::kPools) return;
  releaseWhere(pool, from, to, false);
}

// Each failed try gives up one set before the next, and the number of tries is bounded so that a
// request that can never fit still ends.
bool IeSurfaceCache::allocateWithRelease(IeSurface *surface, bool high) {
  for (int attempt = 0; attempt < kAllocTries; ++attempt) {
    if (high ? s_cacheAllocator.allocHigh(surface) : s_cacheAllocator.alloc(surface)) return true;
    releaseCacheSet(surface->size);
  }
  return false;
}

void IeSurfaceCache::loadSurface(IeSurface *surface, const void *data) {
  if (!surface || surface->size <= 0) return;
  if (!allocateWithRelease(surface, false)) {
    // Nothing is left to give up: the texture cannot be shown, and the program cannot go on.
    scePrintf("unable to allocate surface (w=%d h=%d d=%d size=%d\n", surface->width, surface->height,
              surface->bitsPerPixel, surface->size);
    std::exit(1);
  }
  // Null data leaves the surface placed with its contents unset.
  if (data) surface->load(data);
}

// Places and fills all surfaces of a set that is not yet resident. The set is listed only at the
// end, so releases made while placing its later surfaces cannot pick it as their victim.
void IeSurfaceCache::download(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state == IeTextureSet::Resident) return;
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  loadSurface(set->base, bitmap->pixels());
  // The content serials record which version of the pixels and colours was sent.
  set->loaded = bitmap->contentSerial();
  if (set->clut) loadSurface(set->clut, bitmap->palette()->entries());
  set->loadedClut = set->clut ? bitmap->palette()->contentSerial() : 0;
  for (int k = 0; k < set->mipCount; ++k) loadSurface(set->mips[k], bitmap->mip(k));
  set->state = IeTextureSet::Resident;
  set->lastUse = ++m_useCounter;
  insertCacheSet(set);
  IeSurface::lastPath3Transfer();
  // The mark now equals this set's lastUse, so it still counts as recent while sets used before it
  // no longer do.
  m_mark = m_useCounter;
}

// Takes space without sending pixels, as a render target needs. Success includes a set that is
// already resident; on failure the blocks taken so far are given back and the program goes on.
bool IeSurfaceCache::allocate(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state == IeTextureSet::Resident) return set != nullptr;
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  IeSurface *base = set->base;
  bool placed = false;
  if (base->size == 256) {
    if (base->psm == gs::PSMCT16) {
      const short poolEnd = short(s_cacheAllocator.poolAddress(8) + s_cacheAllocator.poolSize(8));
      // Clears the last 512 blocks of the 8-page pool, two units of 256, before the high
      // allocation below.
      releaseCacheRange(short(poolEnd - 512), poolEnd);
    }
    placed = allocateWithRelease(base, true);
  } else if (base->size > 0 && base->size <= 1024) {
    placed = allocateWithRelease(base, false);
  } else if (base->size > 1024 && base->size <= 4096) {
    // Sizes above 1024 blocks, 32 pages, need the large allocation; above 4096 nothing is tried
    // and the call fails.
    placed = allocateLargeSurface(base);
  }
  int mipsPlaced = 0;
  while (placed && mipsPlaced < set->mipCount) {
    IeSurface *m = set->mips[mipsPlaced];
    if (m->size > 0 && !allocateWithRelease(m, false)) break;
    ++mipsPlaced;
  }
  if (!placed || mipsPlaced < set->mipCount) {
    scePrintf("unable to allocate render target (w=%d h=%d d=%d size=%d)\n", base->width, base->height,
              base->bitsPerPixel, base->size);
    // mipsPlaced stops at the level that failed, so only levels that really hold blocks are freed.
    for (int k = 0; k < mipsPlaced; ++k)
      if (set->mips[k]->size > 0) s_cacheAllocator.free(set->mips[k]);
    if (placed) s_cacheAllocator.free(base);
    return false;
  }
  set->state = IeTextureSet::Resident;
  set->lastUse = ++m_useCounter;
  insertCacheSet(set);
  return true;
}

// Sends changed pixels or colours again to the addresses the set already has, so nothing is
// allocated or released.
void IeSurfaceCache::refresh(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state != IeTextureSet::Resident) return;
  set->lastUse = ++m_useCounter;
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  if (bitmap->flags() & IeBitmap::Dirty) {
    set->base->load(bitmap->pixels());
    for (int k = 0; k < set->mipCount; ++k) set->mips[k]->load(bitmap->mip(k));
    set->loaded = bitmap->contentSerial();
  }
  if (set->clut && (bitmap->palette()->flags() & IePalette::kDirty)) {
    set->clut->load(bitmap->palette()->entries());
    set->loadedClut = bitmap->palette()->contentSerial();
  }
  IeSurface::lastPath3Transfer();
  m_mark = m_useCounter;
}

// Copies the surfaces back from graphics memory into the bitmap's own pixels, level by level;
// levels without main-memory pixels are passed over.
void IeSurfaceCache::upload(IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state == IeTextureSet::NotResident) return;
  if (bitmap->pixels()) set->base->read(bitmap->pixels());
  for (int k = 0; k < set->mipCount; ++k)
    if (bitmap->mip(k) && set->mips[k]->size > 0) set->mips[k]->read(bitmap->mip(k));
}

// Releases the set at once, even if it is pending or its flags kept it from being chosen as a
// victim.
void IeSurfaceCache::flush(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || set->state != IeTextureSet::Resident) return;
  set->flags = 0;
  releaseCacheSet(set);
}

// Only assigns addresses in the rolling area, which startCacheUnit has to have laid out before.
// The state changes when cacheReserved sends the pixels.
bool IeSurfaceCache::reserve(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set) return false;
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  s_rollingCache.alloc(set->base);
  for (int k = 0; k < set->mipCount; ++k) s_rollingCache.alloc(set->mips[k]);
  if (set->clut) s_rollingCache.alloc(set->clut);
  return true;
}

// Loads a reserved set through the current cache unit, and returns whether level zero was sent as
// well.
bool IeSurfaceCache::cacheReserved(const IeBitmap *bitmap) {
  IeTextureSet *set = setOf(bitmap);
  if (!set || !m_cacheUnit) return false;
  set->flags = int16_t(bitmap->flags() & kCachedFlags);
  for (int k = 0; k < set->mipCount; ++k) set->mips[k]->load(bitmap->mip(k));
  if (set->clut) set->clut->load(bitmap->palette()->entries());
  const bool levelZero = !(set->mipCount > 0 && (bitmap->flags() & IeBitmap::MipZeroSkipped));
  if (levelZero) set->base->load(bitmap->pixels());
  set->state = IeTextureSet::Reserved;
  const int fill = IeSurface::s_cacheUnit ? IeSurface::s_cacheUnit->fillOffset() : 0;
  // A non-zero fill offset means the second half is being filled. Address and serials are kept per
  // half, since the two can hold different versions.
  IeTextureSet::UnitHalf &half = set->unitHalf[fill ? 1 : 0];
  half.address = (set->base->address + fill) & (int(gs::kBlocks) - 1);
  half.mips = bitmap->contentSerial();
  half.clut = set->clut ? bitmap->palette()->contentSerial() : 0;
  // When level zero is skipped, the half keeps the serial of the level zero it was last given.
  if (levelZero) half.levelZero = bitmap->contentSerial();
  return levelZero;
}

void IeSurfaceCache::flushReserved(const IeBitmap *bitmap) {
  if (IeTextureSet *set = setOf(bitmap); set && set->state == IeTextureSet::Reserved) set->state = IeTextureSet::NotResident;
}

void IeSurfaceCache::startCacheUnit(int firstPages, int pages) {
  // This base has to match the start claimed in allocCacheUnit, which holds while the 32-page pool
  // begins at m_frameTop.
  s_rollingCache.setCacheBase(int16_t(m_frameTop + kUnitAreaOffset));
  s_rollingCache.reservePagePool(int16_t(firstPages), int16_t(pages));
}

// Claims graphics memory for the unit's one or two halves, from 2048 blocks into the 32-page pool.
// Sets in the way are released; claiming the current unit again changes nothing.
bool IeSurfaceCache::allocCacheUnit(IeCacheUnit *unit) {
  if (!unit) return false;
  if (unit == m_cacheUnit) return true;
  int n = unit->halfSize() * (unit->doubleBuffered() ? 2 : 1);
  const IeCachePoolAllocator::Pool &pool32 = s_cacheAllocator.pool(kPoolIndex32);
  const int available = pool32.pages * 32 - kUnitAreaOffset;
  // With 2048 blocks available, a need of 1500 rounds up to 2048 in steps of 1024, while 2100
  // rounds to 2304 in steps of 256, which keeps the excess over the pool small.
  const int step = n >= available ? 256 : 1024;
  n = (n + step - 1) / step * step;
  if (n > available) {
    const int excess = n - available;
    // The excess runs past the end of the 32-page pool, so room is made at the start of a
    // following pool: the 16-page one if it is large enough, else the 8-page one.
    if (s_cacheAllocator.poolSize(16) >= excess)
      releasePagePool(16, short(excess));
    else
      releasePagePool(8, short(excess));
  }
  const int start = pool32.base + kUnitAreaOffset;
  releaseWhere(kPoolIndex32, short(start), short(start + (n < available ? n : available)), false);
  IeCacheBlock area{int16_t(start), int16_t(n), 0};
  // Whatever still lies in the area (a set of another size class) gives way, a bounded number of
  // times; space held outside the cache (a large surface) cannot, and the unit is refused.
  bool claimed = false;
  for (int attempt = 0; attempt < kAllocTries && !(claimed = s_cacheAllocator.allocArea(&area)); ++attempt) {
    bool released = false;
    for (int list = 0; list < kSizeLists; ++list) {
      std::vector<IeTextureSet *> victims;
      for (IeTextureSet *set : m_lists[list])
        if (set->base->address < start + n && set->base->address + set->base->size > start) victims.push_back(set);
      for (IeTextureSet *set : victims) releaseCacheSet(set);
      released |= !victims.empty();
    }
    // With nothing released, another try would fail in the same way.
    if (!released) break;
  }
  if (!claimed) {
    scePrintf("unable to claim the cache unit area (size=%d)\n", n);
    return false;
  }
  // The claimed block is kept so that flushCacheUnit frees exactly what was taken.
  m_unitArea = area;
  m_unitAreaClaimed = true;
  m_cacheUnit = unit;
  return true;
}

void IeSurfaceCache::flushCacheUnit() {
  if (m_unitAreaClaimed) s_cacheAllocator.freeArea(&m_unitArea);
  m_unitAreaClaimed = false;
  m_cacheUnit = nullptr;
}

// Builds the GS texture registers for a bitmap. For a registered set, TEX0 and TEX1 start from the
// caller's values, so fields not written here, such as the filter modes, pass through. A bitmap
// with neither a set nor a display surface gets a cleared state and false.
bool IeSurfaceCache::surfaceState(const IeBitmap *bitmap, IeSurfaceState *state) {
  if (!state) return false;
  if (IeTextureSet *set = setOf(bitmap)) {
    sceGsTex0 t0 = std::bit_cast<sceGsTex0>(state->tex0);
    sceGsTex1 t1 = std::bit_cast<sceGsTex1>(state->tex1);
    sceGsMiptbp1 m1{};
    sceGsMiptbp2 m2{};
    // A double-buffered unit fills one half while the other is drawn, so reserved sets are
    // addressed through the draw offset.
    const bool offset = m_cacheUnit && set->state == IeTextureSet::Reserved && m_cacheUnit->doubleBuffered();
    auto at = [&](const IeSurface *s) {
      // Block addresses are 14 bits and wrap: 16000 + 1024 gives 640.
      return uint64_t((s->address + (offset ? m_cacheUnit->drawOffset() : 0)) & 0x3FFF);
    };
    const IeSurface *base = set->base;
    t0.TBP0 = at(base);
    t0.TBW = uint64_t(base->bufferWidth);
    t0.PSM = uint64_t(base->psm);
    t0.TW = uint64_t(pow2(base->width));
    t0.TH = uint64_t(pow2(base->height));
    if (set->clut) {
      t0.CBP = at(set->clut);
      t0.CPSM = uint64_t(set->clut->psm);
      t0.CLD = 4;
    } else {
      t0.CBP = t0.CPSM = t0.CLD = 0;
    }
    t0.CSM = t0.CSA = 0;
    t1.MXL = uint64_t(set->mipCount);
    t1.MTBA = 0;
    auto level = [&](int k, uint64_t &tbp, uint64_t &tbw) {
      // Levels the set does not have keep address and width 0.
      if (k >= set->mipCount || !set->mips[k]) return;
      tbp = at(set->mips[k]);
      tbw = uint64_t(set->mips[k]->bufferWidth);
    };
    uint64_t p[6] = {}, w[6] = {};
    for (int k = 0; k < 6; ++k) level(k, p[k], w[k]);
    m1.TBP1 = p[0], m1.TBW1 = w[0], m1.TBP2 = p[1], m1.TBW2 = w[1], m1.TBP3 = p[2], m1.TBW3 = w[2];
    m2.TBP4 = p[3], m2.TBW4 = w[3], m2.TBP5 = p[4], m2.TBW5 = w[4], m2.TBP6 = p[5], m2.TBW6 = w[5];
    state->tex0 = std::bit_cast<uint64_t>(t0);
    state->tex1 = std::bit_cast<uint64_t>(t1);
    state->miptbp1 = std::bit_cast<uint64_t>(m1);
    state->miptbp2 = std::bit_cast<uint64_t>(m2);
    return true;
  }
  const uint32_t buffer = bitmap ? bitmap->flags() & (IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1) : 0;
  // Index 1 is used only when FrameBuffer1 is the sole flag set; with both flags the first buffer
  // is taken.
  if (const IeSurface *s = buffer ? m_displaySurface[buffer == IeBitmap::FrameBuffer1 ? 1 : 0] : nullptr) {
    sceGsTex0 t0 = std::bit_cast<sceGsTex0>(state->tex0);
    t0.TBP0 = uint64_t(s->address);
    t0.TBW = uint64_t(s->bufferWidth);
    t0.PSM = uint64_t(s->psm);
    // Display sizes are seldom powers of two and pow2 rounds down, so one is added to cover them:
    // 640 gives 10, a width of 1024.
    t0.TW = uint64_t(pow2(s->width) + 1);
    t0.TH = uint64_t(pow2(s->height) + 1);
    t0.CBP = t0.CPSM = t0.CSM = t0.CSA = t0.CLD = 0;
    state->tex0 = std::bit_cast<uint64_t>(t0);
    state->miptbp1 = state->miptbp2 = 0;
    return true;
  }
  *state = IeSurfaceState{};
  return false;
}

// A set without valid contents yields null. A frame-buffer bitmap without a set yields the current
// display surface whichever id is asked for.
IeSurface *IeSurfaceCache::cachedSurface(const IeBitmap *bitmap, TextureSetId id) {
  IeTextureSet *set = setOf(bitmap);
  if (set && set->state != IeTextureSet::NotResident) {
    if (id == Base) return set->base;
    if (id == Clut) return set->clut;
    return id >= Mip1 && id <= Mip6 && id - 1 < set->mipCount ? set->mips[id - 1] : nullptr;
  }
  if (!set && bitmap && (bitmap->flags() & (IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1))) return m_displayCurrent;
  return nullptr;
}

bool IeSurfaceCache::allocateLargeSurface(IeCacheBlock *block) {
  for (int attempt = 0; attempt < kAllocTries; ++attempt) {
    if (s_cacheAllocator.allocLarge(block)) return true;
    // Large blocks need neighbouring space, so sets are cleared from the start of the 32-page pool
    // by address and not by age.
    releasePagePool(32, block->size);
  }
  scePrintf("unable to allocate large surface (size=%d)\n", block->size);
  return false;
}

void IeSurfaceCache::releaseLargeSurface(IeCacheBlock *block) { s_cacheAllocator.free(block); }

// The pointers are only borrowed: the cache never deletes them, so the surfaces must outlive their
// use here or be replaced by another call.
void IeSurfaceCache::setDisplaySurfaces(IeSurface *buffer0, IeSurface *buffer1, IeSurface *current) {
  m_displaySurface[0] = buffer0;
  m_displaySurface[1] = buffer1;
  m_displayCurrent = current;
}
