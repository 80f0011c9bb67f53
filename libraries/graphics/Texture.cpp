#include "libraries/graphics/Texture.h"

#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/bytes.h"
#include "libraries/graphics/GsRegisters.h"

int16_t IeTexture::s_mipmapLODBias = 0;
int16_t IeTexture::s_mipmapLODFov = 0;
const char *const IeTexture::DEFAULT_BITMAP = "~~DB~~";
std::map<std::string, IeBitmap *> IeTexture::s_bitmapLookup;

namespace {

// GS register fields.
constexpr int kTex0Tfx = 35;  // TEX0 TFX, 2 bits
constexpr int kTex1Lcm = 0, kTex1Mmag = 5, kTex1Mmin = 6, kTex1L = 19, kTex1K = 32;
constexpr int kClampWms = 0, kClampWmt = 2;

int16_t clampBias(int16_t b) { return b < -96 ? -96 : (b > 96 ? 96 : b); }

}  // namespace

IeTexture::IeTexture() {
  setTextureFunction(Modulate);
  setMinFilter(Linear);
  setMagFilter(Linear);
  setWrapU(Repeat);
  setWrapV(Repeat);
  enablePerspectiveCorrection(true);
  useComputedLOD(0);
}

IeTexture::IeTexture(IeBitmap *bitmap) : IeTexture() { attachBitmap(bitmap); }

IeTexture::~IeTexture() { detachBitmap(); }

bool IeTexture::mipMapped() const { return m_bitmap && m_bitmap->mipCount() > 0; }

void IeTexture::attachBitmap(IeBitmap *bitmap) {
  if (bitmap) bitmap->incRefCount();
  detachBitmap();
  m_bitmap = bitmap;
  setMinFilter(m_minFilter);
}

void IeTexture::detachBitmap() {
  IeBitmap *old = m_bitmap;
  m_bitmap = nullptr;
  if (old) old->decRefCount();
}

void IeTexture::setTextureFunction(TextureFunction f) {
  m_function = f;
  if (f == Modulate || f == Modulate2)
    gsSetField(m_tex0, kTex0Tfx, 2, 0);
  else if (f >= Decal && f <= Highlight2)
    gsSetField(m_tex0, kTex0Tfx, 2, uint64_t(f));
}

void IeTexture::setMagFilter(TextureFilter f) {
  if (f != Nearest && f != Linear) return;
  m_magFilter = f;
  gsSetField(m_tex1, kTex1Mmag, 1, uint64_t(f));
}

void IeTexture::setMinFilter(TextureFilter f) {
  if (mipMapped()) {
    if (f == Nearest) f = NearestMipmapNearest;
    if (f == Linear) f = LinearMipmapNearest;
  }
  m_minFilter = f;
  gsSetField(m_tex1, kTex1Mmin, 3, uint64_t(f));
}

void IeTexture::setWrapU(TextureWrapMode m) { gsSetField(m_clamp, kClampWms, 2, uint64_t(m) & 3); }
void IeTexture::setWrapV(TextureWrapMode m) { gsSetField(m_clamp, kClampWmt, 2, uint64_t(m) & 3); }

void IeTexture::enablePerspectiveCorrection(bool on) {
  m_flags = int16_t(on ? (m_flags | kPerspective) : (m_flags & ~kPerspective));
}

bool IeTexture::isRenderedTexture() const { return m_bitmap && m_bitmap->isRenderTarget(); }

void IeTexture::useComputedLOD(int16_t l) {
  m_flags |= kComputedLOD;
  gsSetField(m_tex1, kTex1Lcm, 1, 0);
  gsSetField(m_tex1, kTex1L, 2, uint64_t(l < 0 ? 0 : (l > 3 ? 3 : l)));
  gsSetField(m_tex1, kTex1K, 12, 0xFC0);  // -4.0 in 7.4 fixed point
}

void IeTexture::setLODBias(int16_t bias) { m_lodBias = clampBias(bias); }
void IeTexture::setGlobalLODBias(int16_t bias) { s_mipmapLODBias = clampBias(bias); }

void IeTexture::setGlobalLODFov(float scale) {
  s_mipmapLODFov = int16_t(-int(std::log2(scale) * 16.0f));
}

void IeTexture::setComputedLODBase(int16_t base) {
  if (!(m_flags & kComputedLOD)) return;
  const int l = int((m_tex1 >> kTex1L) & 3);
  const int k = ((base + s_mipmapLODFov) * (1 << l)) + m_lodBias + s_mipmapLODBias;
  gsSetField(m_tex1, kTex1K, 12, uint64_t(uint32_t(k)) & 0xFFF);
}

int16_t IeTexture::computedLOD() const {
  const int k = int((m_tex1 >> kTex1K) & 0xFFF);
  return int16_t(k >= 0x800 ? k - 0x1000 : k);
}

IeBitmap *IeTexture::findBitmap(const std::string &name) {
  auto it = s_bitmapLookup.find(name);
  return it == s_bitmapLookup.end() ? nullptr : it->second;
}

IeBitmap *IeTexture::loadBitmap(const std::string &name) {
  IeBitmap *bitmap = new IeBitmap;
  if (!IeGstFile(name).load(bitmap)) {
    delete bitmap;
    return nullptr;
  }
  bitmap->incRefCount();
  IeBitmap *&entry = s_bitmapLookup[name];
  if (entry) entry->decRefCount();  // the cache's reference on the bitmap it held before
  entry = bitmap;
  return bitmap;
}

IeBitmap *IeTexture::defaultBitmap() {
  if (IeBitmap *bitmap = findBitmap(DEFAULT_BITMAP)) return bitmap;
  IeBitmap *bitmap = new IeBitmap(8, 8, 2, 0, 0);  // PSMCT16
  uint8_t *p = bitmap->pixels();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint16_t texel = ((x >> 1) & 1) != (y & 1) ? 0x801F : 0;  // opaque red, else black
      ulPutU16(p + 2 * (8 * y + x), texel);
    }
  bitmap->markDirty();
  bitmap->incRefCount();
  s_bitmapLookup[DEFAULT_BITMAP] = bitmap;
  return bitmap;
}
IeTextureSwitch::IeTextureSwitch(int slots) {
  if (slots > 0) m_slots.assign(size_t(slots), nullptr);
}

IeTextureSwitch::~IeTextureSwitch() {
  // The active bitmap is one of the slots' and holds no reference here.
  m_bitmap = nullptr;
  for (IeBitmap *b : m_slots)
    if (b) b->decRefCount();
}

void IeTextureSwitch::attachBitmapAt(IeBitmap *bitmap, int slot) {
  if (!bitmap || slot < 0) return;
  if (size_t(slot) >= m_slots.size()) m_slots.resize(size_t(slot) + 1, nullptr);
  bitmap->incRefCount();
  IeBitmap *&entry = m_slots[size_t(slot)];
  if (entry) {
    for (IeBitmap *&r : m_resident)
      if (r == entry) r = nullptr;
    if (m_bitmap == entry) m_bitmap = bitmap;
    entry->decRefCount();
  } else {
    ++m_filled;
  }
  entry = bitmap;
  if (!m_bitmap) m_bitmap = bitmap;
  setMinFilter(minFilter());
}

void IeTextureSwitch::setActive(int slot) {
  IeBitmap *b = this->slot(slot);
  if (!b) return;
  m_bitmap = b;
  b->markDirty();
}

void IeTextureSwitch::enableDualCache(int16_t pages) {
  m_dual = true;
  m_secondOffset = int16_t(pages * 32);
}

void IeTextureSwitch::switchCache(int second) {
  if (m_dual) m_block = second ? 1 : 0;
}

void IeTextureSwitch::uploaded(int half) { m_resident[half & 1] = m_bitmap; }
