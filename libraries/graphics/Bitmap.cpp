/*
 * Manages a texture's pixels, mip levels and optional palette in main memory, together with its
 * registration in the surface cache that places it in GS memory. create sizes and allocates, cache
 * places the bitmap or refreshes a dirty one, and release lets go of both sides. The cache in use
 * can change, so a stored set counts only while its recorded serial matches the current cache.
 * Clones borrow the source's pixel memory, while shareSurface borrows another bitmap's set.
 */
#include "libraries/graphics/Bitmap.h"

#include <bit>
#include <climits>

#include "libraries/graphics/Palette.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/ee/heap.h"

namespace {

// bits is the size of one pixel in main memory, from which create works out the row and buffer
// sizes.
struct PixelMode {
  int psm, bits;
  IeBitmap::Kind kind;
  int alpha;  // 1 sets the has-alpha flag, 0 clears it, -1 leaves it
};

// The GS storage modes a texture can be read from.
constexpr PixelMode kModes[] = {
    {0, 32, IeBitmap::Direct, 1},   {1, 24, IeBitmap::Direct, 0},   {2, 16, IeBitmap::Direct, 1},
    {10, 16, IeBitmap::Direct, 1},  {19, 8, IeBitmap::Indexed, -1}, {27, 8, IeBitmap::Indexed, -1},
    {20, 4, IeBitmap::Indexed, -1}, {36, 4, IeBitmap::Indexed, -1}, {44, 4, IeBitmap::Indexed, -1},
};

const PixelMode *findMode(int psm) {
  for (const PixelMode &m : kModes)
    if (m.psm == psm) return &m;
  return nullptr;
}

}  // namespace

int IeBitmap::bitsPerPixelOf(int psm) {
  const PixelMode *mode = findMode(psm);
  return mode ? mode->bits : 0;
}

// release leaves the palette attached, so its reference is given back here.
IeBitmap::~IeBitmap() {
  release();
  if (m_palette) m_palette->decRefCount();
}

bool IeBitmap::create(int width, int height, int psm, int flags, int mips) {
  // The same shape keeps the pixels, unless the new flags say the bitmap holds none: it would then
  // stop owning (and never free) the ones it has.
  const bool keepsNoPixels = uint32_t(flags) & (NoPixels | FrameBuffer0 | FrameBuffer1);
  // Taken before the early return, so a bitmap that keeps its buffer still counts as having new
  // content.
  m_contentSerial = nextContentSerial();
  if (width == m_width && height == m_height && psm == m_psm && mips == m_mipCount && m_pixels && !keepsNoPixels) {
    flush();
    m_flags = uint32_t(flags) & 0xFFFFu;
    return true;
  }
  // This must run before the new flags are stored: release reads the old ones to decide whether
  // the pixels are its own to free.
  release();
  // m_psm still holds the previous mode here. A palette fits one index depth, so it is kept only
  // when the mode stays the same.
  if (m_palette && psm != m_psm) {
    m_palette->decRefCount();
    m_palette = nullptr;
  }
  m_flags = uint32_t(flags);
  m_width = width;
  m_height = height;
  m_psm = psm;
  const PixelMode *mode = findMode(psm);
  if (!mode) return false;
  m_depth = m_bitsPerPixel = mode->bits;
  m_kind = mode->kind;
  if (mode->alpha == 1) m_flags |= HasAlpha;
  if (mode->alpha == 0) m_flags &= ~uint32_t(HasAlpha);
  // A negative size would wrap the allocation, and one whose bytes pass an
  // int has no place in memory; such a bitmap gets no pixels.
  const int64_t bytes64 = int64_t(mode->bits) * width * height / 8;
  if (width < 0 || height < 0 || int64_t(width) * mode->bits / 8 > INT_MAX || bytes64 > INT_MAX) return false;
  m_rowBytes = int(int64_t(width) * mode->bits / 8);
  m_uploadSerial = 0;
  // The GS cannot draw into an indexed format.
  if ((m_flags & RenderTarget) && m_kind == Indexed) return false;

  m_pixels = nullptr;
  for (uint8_t *&p : m_mips) p = nullptr;
  // Stored clamped: mip(k) indexes the six level pointers by it.
  m_mipCount = mips < 0 ? 0 : (mips > kMaxMips ? kMaxMips : mips);
  m_pixelBytes = 0;
  // A frame buffer bitmap has no main memory copy; the added flag also keeps release from freeing
  // anything for it.
  if (m_flags & (FrameBuffer0 | FrameBuffer1)) m_flags |= NoPixels;
  if (m_flags & NoPixels) return true;

  m_pixelBytes = int(bytes64);
  m_pixels = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(m_pixelBytes)));
  if (!m_pixels) {
    m_pixelBytes = 0;
    return false;
  }
  int bytes = m_pixelBytes;
  for (int k = 0; k < m_mipCount; ++k) {
    // Each level halves both sides and so takes a quarter of the bytes: 64 by 64 at 8 bits is
    // 4096, then 1024, then 256.
    bytes >>= 2;
    m_mips[k] = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(bytes)));
    // The base and the levels already made stay in place for release to free.
    if (!m_mips[k]) return false;
  }
  return true;
}

// Leaves the surface cache first, while the pixels still exist, and only then frees or forgets
// them.
void IeBitmap::release() {
  dropStaleSet();
  flush();
  if (m_surfaceSet) {
    if (IeSurfaceCache::s_instance) IeSurfaceCache::s_instance->unregisterSet(m_surfaceSet, this);
    m_surfaceSet = nullptr;
    m_flags &= ~uint32_t(SharedSurface);
  }
  // Borrowed pixels belong to the bitmap that was cloned, so the pointers are merely cleared. That
  // bitmap must keep its pixels for as long as a clone reads them.
  const bool own = !(m_flags & (BorrowedPixels | NoPixels));
  if (own) {
    ee::eeFree(m_pixels);
    for (uint8_t *p : m_mips) ee::eeFree(p);
  }
  m_pixels = nullptr;
  for (uint8_t *&p : m_mips) p = nullptr;
}

bool IeBitmap::attachPalette(IePalette *palette) {
  // A 4-bit bitmap needs exactly 16 entries and an 8-bit one 256.
  if (m_kind != Indexed || !palette || palette->entryCount() != 1 << m_depth) return false;
  // The new reference is taken before the old one is dropped, so attaching the same palette again
  // cannot bring its count to zero in between.
  palette->incRefCount();
  if (m_palette) m_palette->decRefCount();
  m_palette = palette;
  palette->markDirty();
  return true;
}

IeBitmap *IeBitmap::clone() const {
  auto *b = new IeBitmap;
  b->m_kind = m_kind;
  // The set is not copied, so the clone registers a surface of its own when it needs one and must
  // not carry the shared flag.
  b->m_flags = (m_flags & ~uint32_t(SharedSurface)) | BorrowedPixels;
  b->m_width = m_width;
  b->m_height = m_height;
  b->m_rowBytes = m_rowBytes;
  b->m_depth = m_depth;
  b->m_psm = m_psm;
  b->m_bitsPerPixel = m_bitsPerPixel;
  b->m_mipCount = m_mipCount;
  b->m_pixelBytes = m_pixelBytes;
  b->m_pixels = m_pixels;
  for (int k = 0; k < kMaxMips; ++k) b->m_mips[k] = m_mips[k];
  if (m_palette) {
    m_palette->incRefCount();
    b->m_palette = m_palette;
  }
  return b;
}

unsigned IeBitmap::getPixel(int x, int y) const {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // At 4 bits and width 16, pixel (5, 2) is number 37, whose 148 bits give byte 18; the odd x then
  // selects the high half of that byte.
  const uint8_t *p = m_pixels + (int64_t(m_width) * y + x) * m_bitsPerPixel / 8;
  switch (m_depth) {
    case 4: return (x & 1) ? *p >> 4 : *p & 0xF;
    case 8: return *p;
    case 16: return unsigned(p[0] | p[1] << 8);
    case 24: return unsigned(p[0] | p[1] << 8 | p[2] << 16);
    case 32: {
      // The GS keeps alpha 0..128; 128 and above read as fully opaque.
      const unsigned a = p[3] >= 128 ? 0xFF : p[3] * 2u;
      return unsigned(p[0] | p[1] << 8 | p[2] << 16) | a << 24;
    }
    default: return 0;
  }
}

void IeBitmap::setPixel(int x, int y, unsigned value) {
  markDirty();
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t *p = m_pixels + (int64_t(m_width) * y + x) * m_bitsPerPixel / 8;
  switch (m_depth) {
    case 4:
      *p = (x & 1) ? uint8_t((*p & 0x0F) | (value & 0xF) << 4) : uint8_t((*p & 0xF0) | (value & 0xF));
      break;
    case 8: *p = uint8_t(value); break;
    case 16: p[0] = uint8_t(value), p[1] = uint8_t(value >> 8); break;
    case 24: p[0] = uint8_t(value), p[1] = uint8_t(value >> 8), p[2] = uint8_t(value >> 16); break;
    case 32: {
      const unsigned a = value >> 24;
      p[0] = uint8_t(value), p[1] = uint8_t(value >> 8), p[2] = uint8_t(value >> 16);
      // Halves alpha to the GS range, rounding up: 255 becomes 128 and 1 stays 1, so no nonzero
      // alpha turns into 0. An odd value below 255 reads back one higher, as 127 is stored as 64
      // and returns as 128.
      p[3] = uint8_t((a >> 1) + (a & 1));
      break;
    }
    default: break;
  }
}

// The serial is compared before the set is handed out, because the pointer may refer to a cache
// that is gone. Null therefore means either no set or a stale one.
IeTextureSet *IeBitmap::surfaceSet() const {
  const IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  return m_surfaceSet && sc && sc->serial() == m_surfaceCacheSerial ? m_surfaceSet : nullptr;
}

void IeBitmap::dropStaleSet() {
  if (!m_surfaceSet || surfaceSet()) return;
  // Registered with a cache that is not the one in use (another display's, still there): that
  // cache must not keep a registration the bitmap no longer knows of.
  if (IeSurfaceCache *own = IeSurfaceCache::BySerial(m_surfaceCacheSerial)) own->unregisterSet(m_surfaceSet, this);
  m_surfaceSet = nullptr;
  m_flags &= ~uint32_t(SharedSurface);
}

void IeBitmap::registerSurface() {
  dropStaleSet();
  if (m_surfaceSet || (m_flags & (FrameBuffer0 | FrameBuffer1)) || !IeSurfaceCache::s_instance) return;
  // Recorded along with the set so that surfaceSet can later tell whether the set belongs to the
  // cache in use.
  m_surfaceCacheSerial = IeSurfaceCache::s_instance->serial();
  m_surfaceSet = IeSurfaceCache::s_instance->registerBitmap(this);
}

// True means the surface was placed or refreshed by this call. False covers both a surface that
// was already current and one that could not be placed, so it is not an error by itself.
bool IeBitmap::cache() {
  if (m_flags & (FrameBuffer0 | FrameBuffer1)) {
    m_flags &= ~uint32_t(Dirty);
    ++m_uploadSerial;
    return false;
  }
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  // A bitmap without a size has nothing to place.
  if (!sc || m_width <= 0 || m_height <= 0) return false;
  registerSurface();
  if (!m_surfaceSet) return false;
  // A set in a cache unit's area is streamed by the unit: loading it here would write into the
  // half being drawn and list unit memory as the cache's own.
  if (m_surfaceSet->state == IeTextureSet::Reserved) return false;
  if (!sc->isCached(this)) {
    // A render target gets space only; its main memory pixels are not sent, here or in the dirty
    // case below.
    if (isRenderTarget()) {
      if (!sc->allocate(this)) return false;
    } else {
      sc->download(this);
    }
    m_flags &= ~uint32_t(Dirty);
    if (m_palette) m_palette->cached();
    ++m_uploadSerial;
    return true;
  }
  if (!(m_flags & Dirty)) return false;
  if (m_palette) m_palette->markForUpload();
  if (!isRenderTarget()) sc->refresh(this);
  // A refresh leaves m_uploadSerial alone; it advances when the surface is newly placed.
  m_flags &= ~uint32_t(Dirty);
  if (m_palette) m_palette->cached();
  return true;
}

void IeBitmap::flush() {
  dropStaleSet();
  if (m_surfaceSet && IeSurfaceCache::s_instance) IeSurfaceCache::s_instance->flush(this);
}

bool IeBitmap::reserve() {
  if ((m_flags & (RenderTarget | FrameBuffer0 | FrameBuffer1)) || !IeSurfaceCache::s_instance) return false;
  registerSurface();
  return IeSurfaceCache::s_instance->reserve(this);
}

void IeBitmap::readSurface() {
  dropStaleSet();
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (!sc || !m_surfaceSet || m_surfaceSet->state == IeTextureSet::NotResident) return;
  if (!m_pixels) {
    const int64_t bytes = int64_t(m_bitsPerPixel) * m_width * m_height / 8;
    if (bytes <= 0 || bytes > INT_MAX) return;
    m_pixels = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(bytes)));
    if (!m_pixels) return;
    m_pixelBytes = int(bytes);
    // With the flag still set, release would not free the buffer just allocated.
    m_flags &= ~uint32_t(NoPixels);
  }
  sc->upload(this);
}

// tex0 and tex1 are read as well as written: they seed the state the cache fills in. The caller's
// TFX survives, and of tex1 only MXL and MTBA are replaced, so its filter settings stay as passed.
void IeBitmap::surfaceInfo(sceGsTex0 &tex0, sceGsTex1 &tex1, sceGsMiptbp1 &miptbp1, sceGsMiptbp2 &miptbp2) const {
  IeSurfaceState state;
  state.tex0 = std::bit_cast<uint64_t>(tex0);
  state.tex1 = std::bit_cast<uint64_t>(tex1);
  if (IeSurfaceCache::s_instance) IeSurfaceCache::s_instance->surfaceState(this, &state);
  const uint64_t tfx = tex0.TFX;
  tex0 = std::bit_cast<sceGsTex0>(state.tex0);
  tex0.TFX = tfx;
  // TCC 1 makes the GS take alpha from the texture, 0 from the vertex colour.
  tex0.TCC = (m_flags & (ColorKey | HasAlpha)) ? 1 : 0;
  const sceGsTex1 cached = std::bit_cast<sceGsTex1>(state.tex1);
  tex1.MXL = cached.MXL;
  tex1.MTBA = cached.MTBA;
  miptbp1 = std::bit_cast<sceGsMiptbp1>(state.miptbp1);
  miptbp2 = std::bit_cast<sceGsMiptbp2>(state.miptbp2);
}

// Null ends the sharing; another bitmap makes this one use that bitmap's set in place of its own.
void IeBitmap::shareSurface(IeBitmap *other) {
  dropStaleSet();
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (!other) {
    if ((m_flags & SharedSurface) && m_surfaceSet) {
      // Only a borrowed set is let go; the owner of a set keeps it.
      if (m_surfaceSet->owner != this) {
        if (sc) sc->unregisterSet(m_surfaceSet, this);
        m_surfaceSet = nullptr;
      }
      m_flags &= ~uint32_t(SharedSurface);
    }
    return;
  }
  if (other == this || !sc) return;
  if (m_surfaceSet) {
    // A set of its own is flushed before it is given up; a shared one is still in use by its
    // owner.
    if (!(m_flags & SharedSurface)) flush();
    sc->unregisterSet(m_surfaceSet, this);
    m_surfaceSet = nullptr;
  }
  other->registerSurface();
  m_surfaceSet = other->surfaceSet();
  // Without the other's serial, surfaceSet would treat the borrowed set as stale.
  m_surfaceCacheSerial = other->m_surfaceCacheSerial;
  if (m_surfaceSet) sc->holdSet(m_surfaceSet);
  m_flags |= SharedSurface;
}

// Copies a rectangle within the cached palette surface, leaving the palette in main memory
// untouched. Returns false when no such surface is cached.
bool IeBitmap::blitPalette(const Point2I &from, const Point2I &to, int w, int h, bool now) {
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  IeSurface *clut = sc ? sc->cachedSurface(this, IeSurfaceCache::Clut) : nullptr;
  if (!clut) return false;
  IeDmaDrainQueue *queue = IeSurface::s_path3Queue;
  // The queue pointer is shared by all surfaces, so it is taken away for this one blit and put
  // back below.
  if (now) IeSurface::s_path3Queue = nullptr;
  clut->blit(clut, from, to, w, h);
  m_contentSerial = nextContentSerial();
  // The set gets the same new serial as the bitmap, recording that its palette already holds the
  // changed content.
  if (IeTextureSet *set = surfaceSet()) set->loadedClut = m_contentSerial;
  IeSurface::s_path3Queue = queue;
  return true;
}
