/*
 * Uploads a group's changed textures as one DMA chain ahead of the object that uses them. The
 * switches are collected first, then reserve sizes the area and the transfer list, and alloc
 * claims the area. cache goes through the switches, decides whether each needs level 0, and
 * gathers the transfer calls in m_list through insertXferTag before sending them. With two halves,
 * cache changes the half being filled and flip the half being drawn, so they are called in turn.
 */
#include "libraries/graphics/CacheUnit.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/Texture.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/host/settings.h"

IeCacheUnit::~IeCacheUnit() {
  if (IeSurface::s_cacheUnit == this) IeSurface::s_cacheUnit = nullptr;
  ee::eeFree(m_list);
}

bool IeCacheUnit::operator()(IeObject *object) {
  if (auto *group = dynamic_cast<IePolyGroup *>(object))
    if (IeShader *material = group->material())
      if (auto *sw = dynamic_cast<IeTextureSwitch *>(material->texture())) addTexture(sw);
  return false;
}

void IeCacheUnit::addTexture(IeTextureSwitch *sw) {
  if (sw && std::find(m_switches.begin(), m_switches.end(), sw) == m_switches.end()) m_switches.push_back(sw);
}

bool IeCacheUnit::reserve(int16_t firstPages, int16_t pages, bool dual) {
  m_drawOffset = m_fillOffset = 0;
  m_halfSize = int16_t((firstPages + pages) * 32);
  m_dual = dual;
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (sc) sc->startCacheUnit(firstPages, pages);
  int tags = 0;
  bool placed = true;
  for (IeTextureSwitch *sw : m_switches) {
    IeBitmap *b = sw->bitmap();
    if (sc && b) b->flush();
    if (dual) sw->enableDualCache(int16_t(firstPages + pages));
    // Without graphics memory there is nothing to place.
    if (sc && !sw->reserve()) placed = false;
    if (b) tags += 1 + b->mipCount() + (b->kind() == IeBitmap::Indexed ? 1 : 0);
  }
  // Rounded to an even count that still has a place for the END tag: with no extra tags, 5 give 7
  // & ~1 = 6, and 6 give 8.
  const int capacity = (tags + m_extraTags + 2) & ~1;
  if (capacity != m_listCapacity) {
    ee::eeFree(m_list);
    m_list = static_cast<qwordU *>(ee::eeMemalign(64, size_t(capacity) * sizeof(qwordU)));
    m_listCapacity = capacity;
  }
  m_listUsed = 0;
  return placed;
}

bool IeCacheUnit::alloc() {
  m_drawOffset = m_fillOffset = 0;
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  return sc && sc->allocCacheUnit(this);
}

void IeCacheUnit::flush() {
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (!sc) return;
  for (IeTextureSwitch *sw : m_switches)
    if (sw->bitmap()) sc->flushReserved(sw->bitmap());
  // Only the unit that holds the area gives it back; another unit's claim is left alone.
  if (sc->currentCacheUnit() == this) sc->flushCacheUnit();
}

void IeCacheUnit::waitCached() const { m_gif.sync(); }

int IeCacheUnit::lodOf(float distance) {
  // Nearer than anything measurable: always the finest level.
  if (!(distance > 1e-30f)) return SHRT_MIN;
  // The factor is 1 / ln 2, so this is 16 x log2(distance), cut toward zero: distance 10 gives 53,
  // distance 1 gives 0. The test above also catches NaN, zero and negative distances.
  return int16_t(int(std::log(distance) * 1.442695f * 16.0f));
}

bool IeCacheUnit::needsMipZeroCached(IeTextureSwitch *sw, float distance) const {
  return lodOf(distance) + sw->computedLOD() <= sw->mipZeroThreshold();
}

uint64_t *IeCacheUnit::insertXferTag(uint64_t tag) {
  // One quadword stays free for the END tag after the last call.
  if (!m_list || m_listUsed + 1 >= m_listCapacity) return nullptr;
  qwordU &q = m_list[m_listUsed++];
  q = qwordU{{uint32_t(tag), uint32_t(tag >> 32), 0, 0}};
  // END is written again after each call, so the list is complete at any length; the next call
  // replaces it.
  m_list[m_listUsed] = ee::dmaTagQword(ee::DMA_END, 0);
  return reinterpret_cast<uint64_t *>(&q);
}

void IeCacheUnit::cache(float distance, int mask) {
  // Without pictures no texture is shown: nothing is uploaded.
  if (!host::settings().pictures) return;
  // reserve and alloc leave both offsets at 0, so the first cache fills the second half while the
  // first is drawn.
  if (m_dual) m_fillOffset = m_fillOffset ? 0 : m_halfSize;
  const int half = m_fillOffset ? 1 : 0;
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  IeSurface::s_cacheUnit = this;
  m_listUsed = 0;
  int i = 0;
  for (IeTextureSwitch *sw : m_switches) {
    IeBitmap *b = sw->bitmap();
    // i also advances past switches without a bitmap, to keep the mask's bits in step with the
    // order added.
    const bool wanted = (mask >> i++) & 1;
    if (!b) continue;
    const bool needsLevel0 = wanted || needsMipZeroCached(sw, distance);
    b->setFlags(needsLevel0 ? (b->flags() & ~uint32_t(IeBitmap::MipZeroSkipped))
                            : (b->flags() | IeBitmap::MipZeroSkipped));
    if (b->flags() & IeBitmap::Dirty) {
      if (sc && sc->cacheReserved(b)) ++m_levelZeroUploads;
      sw->uploaded(half);
      ++m_uploads;
      b->setFlags(b->flags() & ~uint32_t(IeBitmap::Dirty));
    }
  }
  IeSurface::s_cacheUnit = nullptr;
  // Nothing changed: nothing is sent.
  if (m_listUsed == 0) return;
  m_gif.sync();
  m_gif.sendChainNoTag(m_list);
}

void IeCacheUnit::flip() {
  if (!m_dual) return;
  m_drawOffset = m_drawOffset ? 0 : m_halfSize;
  for (IeTextureSwitch *sw : m_switches) sw->switchCache(m_drawOffset > 0);
}
