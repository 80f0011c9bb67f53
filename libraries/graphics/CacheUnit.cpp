#include "libraries/graphics/CacheUnit.h"

#include <climits>
#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

bool IeCacheUnit::operator()(IeObject *object) {
  if (auto *group = dynamic_cast<IePolyGroup *>(object))
    if (IeShader *material = group->material())
      if (auto *sw = dynamic_cast<IeTextureSwitch *>(material->texture())) addTexture(sw);
  return false;
}

void IeCacheUnit::addTexture(IeTextureSwitch *sw) {
  if (sw) m_switches.insert(sw);
}

bool IeCacheUnit::reserve(int16_t firstPages, int16_t pages, bool dual) {
  m_drawOffset = m_fillOffset = 0;
  m_halfSize = int16_t((firstPages + pages) * 32);
  m_dual = dual;
  for (IeTextureSwitch *sw : m_switches)
    if (dual) sw->enableDualCache(int16_t(firstPages + pages));
  return true;
}

void IeCacheUnit::waitCached() const { m_gif.sync(); }

int IeCacheUnit::lodOf(float distance) {
  // Nearer than anything measurable: always the finest level.
  if (!(distance > 1e-30f)) return SHRT_MIN;
  return int16_t(int(std::log(distance) * 1.442695f * 16.0f));
}

bool IeCacheUnit::needsMipZeroCached(IeTextureSwitch *sw, float distance) const {
  return lodOf(distance) + sw->computedLOD() <= sw->mipZeroThreshold();
}

void IeCacheUnit::cache(float distance, int mask) {
  if (m_dual) m_fillOffset = m_fillOffset ? 0 : m_halfSize;
  const int half = m_fillOffset ? 1 : 0;
  int i = 0;
  for (IeTextureSwitch *sw : m_switches) {
    IeBitmap *b = sw->bitmap();
    const bool wanted = (mask >> i++) & 1;
    if (!b) continue;
    const bool needsLevel0 = wanted || needsMipZeroCached(sw, distance);
    b->setFlags(needsLevel0 ? (b->flags() & ~uint32_t(IeBitmap::MipZeroSkipped))
                            : (b->flags() | IeBitmap::MipZeroSkipped));
    if (b->flags() & IeBitmap::Dirty) {
      sw->uploaded(half);
      ++m_uploads;
      b->setFlags(b->flags() & ~uint32_t(IeBitmap::Dirty));
    }
  }
}

void IeCacheUnit::flip() {
  if (!m_dual) return;
  m_drawOffset = m_drawOffset ? 0 : m_halfSize;
  for (IeTextureSwitch *sw : m_switches) sw->switchCache(m_drawOffset > 0);
}
