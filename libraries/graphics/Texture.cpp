/*
 * Keeps GS texture register values in step with where a bitmap sits in graphics memory, and writes
 * them out as a packet. Attaching, caching and reserving lead to setRegisters(), which asks the
 * bitmap for its addresses, while the setters change just their own bit fields in the same words.
 * setCurrent() then copies the block in use, so cache() or reserve() has to run before it. Bitmaps
 * loaded by name are shared through one static table. The switch variant swaps bitmaps over one
 * shared texture set and can keep a second register block for the other half of a streaming area.
 */
#include "libraries/graphics/Texture.h"

#include <bit>
#include <cmath>
#include <new>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "platform/ee/dma.h"
#include "platform/gs/gif.h"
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
  // This has to come first, since the setters below write through m_regs. The block is
  // placement-constructed in GS-allocated memory, so the destructor returns it with gsFreeBlock()
  // and not delete.
  m_regs = m_inUse = new (gsAllocUncached(sizeof(Registers))) Registers{};
  setTextureFunction(Modulate);
  setMinFilter(Linear);
  setMagFilter(Linear);
  setWrapU(Repeat);
  setWrapV(Repeat);
  enablePerspectiveCorrection(true);
  useComputedLOD(0);
}

IeTexture::IeTexture(IeBitmap *bitmap) : IeTexture() { attachBitmap(bitmap); }

IeTexture::IeTexture(const std::string &name) : IeTexture() { attachBitmap(name); }

IeTexture::~IeTexture() {
  detachBitmap();
  gsFreeBlock(m_regs);
}

bool IeTexture::mipMapped() const { return m_bitmap && m_bitmap->mipCount() > 0; }

void IeTexture::attachBitmap(IeBitmap *bitmap) {
  // The new reference is taken before the old one is dropped, so attaching the bitmap already held
  // cannot release its last reference.
  if (bitmap) bitmap->incRefCount();
  detachBitmap();
  m_bitmap = bitmap;
  // Applied again because the new bitmap may have mip levels, which changes the filter that a
  // plain Nearest or Linear turns into.
  setMinFilter(m_minFilter);
  setRegisters();
}

void IeTexture::attachBitmap(const std::string &name) {
  // A name that cannot be read is not registered: the next texture of that name tries again.
  IeBitmap *bitmap = findBitmap(name);
  if (!bitmap) bitmap = loadBitmap(name);
  attachBitmap(bitmap ? bitmap : defaultBitmap());
}

void IeTexture::detachBitmap() {
  IeBitmap *old = m_bitmap;
  m_bitmap = nullptr;
  if (old) old->decRefCount();
  setRegisters();
}

void IeTexture::setRegisters() {
  // Starting from the present values hands surfaceInfo() the function and filter bits already set,
  // instead of zeroes.
  sceGsTex0 tex0 = std::bit_cast<sceGsTex0>(m_regs->tex0);
  sceGsTex1 tex1 = std::bit_cast<sceGsTex1>(m_tex1);
  if (!m_bitmap) {
    // The MIPTBP registers keep their old values here; with MXL at 0 the GS uses level 0 alone and
    // does not read them.
    tex0.TBP0 = tex0.CBP = 0;
    tex1.MXL = tex1.MTBA = 0;
    m_regs->tex0 = std::bit_cast<uint64_t>(tex0);
    m_tex1 = std::bit_cast<uint64_t>(tex1);
    return;
  }
  sceGsMiptbp1 m1{};
  sceGsMiptbp2 m2{};
  m_bitmap->surfaceInfo(tex0, tex1, m1, m2);
  m_regs->tex0 = std::bit_cast<uint64_t>(tex0);
  m_regs->miptbp1 = std::bit_cast<uint64_t>(m1);
  m_regs->miptbp2 = std::bit_cast<uint64_t>(m2);
  m_tex1 = std::bit_cast<uint64_t>(tex1);
}

bool IeTexture::cache() {
  if (!m_bitmap) return false;
  const bool loaded = m_bitmap->cache();
  // The serial decides, not the result of cache(): another texture sharing this bitmap may have
  // caused the upload, and this one's registers must still follow.
  if (m_bitmap->uploadSerial() != m_serial) {
    m_serial = m_bitmap->uploadSerial();
    setRegisters();
  }
  return loaded;
}

bool IeTexture::reserve() {
  if (!m_bitmap) return false;
  const bool reserved = m_bitmap->reserve();
  setRegisters();
  return reserved;
}

void IeTexture::draw(IeRenderVU *renderer) {
  (void)renderer;
  cache();
}

void IeTexture::setCurrent(qwordU *&p) const {
  // Values are copied at the time of the call, so later register changes do not reach a packet
  // already written. TEX1 comes from the texture itself and is the same for both blocks of a
  // switch.
  const Registers &r = *m_inUse;
  *p++ = ee::dmaTagQword(ee::DMA_CNT, 6, 0, 0x10000000u, 0x50000006u);  // FLUSHE, DIRECT 6
  *p++ = gsAdTag(5);
  *p++ = gs::makeAd(gs::TEX0_1, r.tex0);
  *p++ = gs::makeAd(gs::MIPTBP1_1, r.miptbp1);
  *p++ = gs::makeAd(gs::MIPTBP2_1, r.miptbp2);
  *p++ = gs::makeAd(gs::CLAMP_1, r.clamp);
  *p++ = gs::makeAd(gs::TEX1_1, m_tex1);
}

void IeTexture::setTextureFunction(TextureFunction f) {
  m_function = f;
  // Modulate2 is 4 and does not fit the 2-bit field, so it is sent as 0 like Modulate; m_function
  // alone keeps the two apart.
  if (f == Modulate || f == Modulate2)
    gsSetField(m_regs->tex0, kTex0Tfx, 2, 0);
  else if (f >= Decal && f <= Highlight2)
    gsSetField(m_regs->tex0, kTex0Tfx, 2, uint64_t(f));
}

void IeTexture::setMagFilter(TextureFilter f) {
  if (f != Nearest && f != Linear) return;
  m_magFilter = f;
  gsSetField(m_tex1, kTex1Mmag, 1, uint64_t(f));
}

void IeTexture::setMinFilter(TextureFilter f) {
  if (mipMapped()) {
    // Nearest (0) becomes 2 and Linear (1) becomes 4; filters that already name a mipmap mode pass
    // unchanged.
    if (f == Nearest) f = NearestMipmapNearest;
    if (f == Linear) f = LinearMipmapNearest;
  }
  m_minFilter = f;
  gsSetField(m_tex1, kTex1Mmin, 3, uint64_t(f));
}

void IeTexture::setWrapU(TextureWrapMode m) { gsSetField(m_regs->clamp, kClampWms, 2, uint64_t(m) & 3); }
void IeTexture::setWrapV(TextureWrapMode m) { gsSetField(m_regs->clamp, kClampWmt, 2, uint64_t(m) & 3); }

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
  // The scale must be above zero. A scale of 2 gives -16, one whole level towards the larger
  // image; fractions are cut towards zero, so 1.5 gives -9.
  s_mipmapLODFov = int16_t(-int(std::log2(scale) * 16.0f));
}

void IeTexture::setComputedLODBase(int16_t base) {
  if (!(m_flags & kComputedLOD)) return;
  const int l = int((m_tex1 >> kTex1L) & 3);
  // The GS shifts its own depth term left by L, so the base is scaled the same way, while the
  // biases are added unscaled. Base 32, view term -16, L = 1 and a bias of 4 give 16 * 2 + 4 = 36,
  // or 2.25 levels. A negative K is stored as 12-bit two's complement.
  const int k = ((base + s_mipmapLODFov) * (1 << l)) + m_lodBias + s_mipmapLODBias;
  gsSetField(m_tex1, kTex1K, 12, uint64_t(uint32_t(k)) & 0xFFF);
}

int16_t IeTexture::computedLOD() const {
  const int k = int((m_tex1 >> kTex1K) & 0xFFF);
  // For example, the initial 0xFC0 is 4032, and 4032 - 4096 = -64.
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
  // This reference belongs to the table; a texture that attaches the bitmap takes another of its
  // own. Textures still holding a replaced bitmap therefore keep it alive.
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
      // The checks are two texels wide and one high: row 0 starts with two black texels, row 1
      // with two red ones.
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

// The active pointer is cleared before the base destructor runs, because its detachBitmap() would
// otherwise drop a reference that the slots own.
IeTextureSwitch::~IeTextureSwitch() {
  // The active bitmap is one of the slots' and holds no reference here.
  m_bitmap = nullptr;
  for (IeBitmap *b : m_slots)
    if (b) b->decRefCount();
  gsFreeBlock(m_second);
}

void IeTextureSwitch::attachBitmapAt(IeBitmap *bitmap, int slot) {
  if (!bitmap || slot < 0) return;
  if (size_t(slot) >= m_slots.size()) m_slots.resize(size_t(slot) + 1, nullptr);
  bitmap->incRefCount();
  // Read before m_filled is raised below, as it decides who registers the shared set.
  const bool first = m_filled == 0;
  IeBitmap *&entry = m_slots[size_t(slot)];
  if (entry) {
    // The resident records are not counted, so they must forget the old bitmap before its
    // reference goes, or they could point at a freed one.
    for (IeBitmap *&r : m_resident)
      if (r == entry) r = nullptr;
    if (m_bitmap == entry) m_bitmap = bitmap;
    entry->shareSurface(nullptr);
    entry->decRefCount();
  } else {
    ++m_filled;
  }
  entry = bitmap;
  if (!m_bitmap) m_bitmap = bitmap;
  setMinFilter(minFilter());
  // One texture set for every slot: the first bitmap's, which it holds as shared.
  if (first) {
    bitmap->registerSurface();
    bitmap->setFlags(bitmap->flags() | IeBitmap::SharedSurface);
  } else {
    for (IeBitmap *other : m_slots)
      if (other && other != bitmap && other->surfaceSet()) {
        bitmap->shareSurface(other);
        break;
      }
  }
}

void IeTextureSwitch::setActive(int slot) {
  IeBitmap *b = this->slot(slot);
  if (!b) return;
  // Only the pointer moves and no reference changes hands. The upload marks are needed because the
  // shared set may still hold another slot's image.
  m_bitmap = b;
  if (b->kind() == IeBitmap::Indexed && b->palette()) b->palette()->markForUpload();
  b->markForUpload();
}

void IeTextureSwitch::enableDualCache(int16_t pages) {
  if (!m_second) m_second = new (gsAllocUncached(sizeof(Registers))) Registers(*m_regs);
  m_dual = true;
  // A page is 32 blocks, so 4 pages give an offset of 128. The second block's addresses take up
  // the offset at the next successful reserve().
  m_secondOffset = int16_t(pages * 32);
}

void IeTextureSwitch::switchCache(int second) {
  if (!m_dual) return;
  m_block = second ? 1 : 0;
  m_inUse = m_block ? m_second : m_regs;
}

bool IeTextureSwitch::reserve() {
  const bool reserved = IeTexture::reserve();
  for (IeBitmap *b : m_slots)
    if (b) b->clearUploadSerial();
  // With 0 here, the first non-zero upload serial that cache() sees makes it rebuild the
  // registers.
  m_serial = 0;
  // Copying the whole block also brings over the wrap modes and texture function set on the first
  // block since the last copy.
  if (reserved && m_dual) {
    // The second block reads the same images from the other half of the unit's area.
    *m_second = *m_regs;
    sceGsTex0 t0 = std::bit_cast<sceGsTex0>(m_second->tex0);
    sceGsMiptbp1 m1 = std::bit_cast<sceGsMiptbp1>(m_second->miptbp1);
    sceGsMiptbp2 m2 = std::bit_cast<sceGsMiptbp2>(m_second->miptbp2);
    // Block addresses have 14 bits, so the sum wraps at 16384: 16000 + 512 gives 128.
    auto shift = [this](uint64_t tbp) { return (tbp + uint64_t(m_secondOffset)) & 0x3FFF; };
    t0.TBP0 = shift(t0.TBP0), t0.CBP = shift(t0.CBP);
    m1.TBP1 = shift(m1.TBP1), m1.TBP2 = shift(m1.TBP2), m1.TBP3 = shift(m1.TBP3);
    m2.TBP4 = shift(m2.TBP4), m2.TBP5 = shift(m2.TBP5), m2.TBP6 = shift(m2.TBP6);
    m_second->tex0 = std::bit_cast<uint64_t>(t0);
    m_second->miptbp1 = std::bit_cast<uint64_t>(m1);
    m_second->miptbp2 = std::bit_cast<uint64_t>(m2);
  }
  return reserved;
}

// Recorded per half, so residentBitmap() can differ from the active bitmap until the half in use
// is uploaded again.
void IeTextureSwitch::uploaded(int half) { m_resident[half & 1] = m_bitmap; }
