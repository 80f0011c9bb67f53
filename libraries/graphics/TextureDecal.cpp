#include "libraries/graphics/TextureDecal.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/DecalCache.h"
#include "libraries/graphics/DecalStamp.h"
#include "libraries/graphics/Palette.h"

IeBitmap *IeTextureDecal::s_renderBitmap = nullptr;

IeTextureDecal::IeTextureDecal(int slots) : m_stamps(size_t(slots > 0 ? slots : 0), nullptr) {}

IeTextureDecal::~IeTextureDecal() {
  for (IeDecalStamp *s : m_stamps)
    if (s) s->decRefCount();
  if (s_renderBitmap == m_bitmap) s_renderBitmap = nullptr;
  if (m_bitmap) IeDecalCache::forget(m_bitmap);
}

void IeTextureDecal::create(int width, int height, int mips) {
  if (m_bitmap) return;
  // attachBitmap turns the plain minification filters into their mip-map forms.
  attachBitmap(new IeBitmap(width, height, gs::PSMCT32, IeBitmap::RenderTarget | IeBitmap::NoPixels, mips));
}

void IeTextureDecal::attachStampAt(IeDecalStamp *stamp, int slot) {
  if (slot < 0) return;
  if (size_t(slot) >= m_stamps.size()) m_stamps.resize(size_t(slot) + 1, nullptr);
  IeDecalStamp *&entry = m_stamps[size_t(slot)];
  if (stamp) stamp->incRefCount();
  if (entry) {
    if (m_active == entry) m_active = nullptr;
    entry->decRefCount();
  } else {
    ++m_count;
  }
  entry = stamp;
  if (!stamp) {
    --m_count;
    return;
  }
  stamp->setTexture(this);
  if (m_bitmap) setActive(slot);
}

void IeTextureDecal::setActive(int slot) {
  IeDecalStamp *s = stamp(slot);
  if (!s) return;
  if (m_bitmap) {
    m_bitmap->markDirty();
    if (m_bitmap->kind() == IeBitmap::Indexed && m_bitmap->palette()) m_bitmap->palette()->markDirty();
  }
  m_active = s;
}

void IeTextureDecal::draw(IeRenderVU *renderer) {
  if (!m_active || !m_bitmap) return;
  s_renderBitmap = m_bitmap;
  if (!cache()) return;
  ++s_repaints;
  // A stamp that replays a recording may have its picture put back instead.
  if (IeDisplayList *list = m_active->replayList()) {
    IeDecalCache::repaint(renderer, m_bitmap, *list);
    return;
  }
  m_active->draw(renderer);
}

void IeTextureDecal::flush() {
  // The players are drawn and their queue has gone out: what they composed can be read back.
  IeDecalCache::capture(nullptr);
  if (s_renderBitmap) s_renderBitmap->flush();
  s_renderBitmap = nullptr;
}
