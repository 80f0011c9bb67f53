#include "libraries/graphics/Bitmap.h"

#include <climits>

#include "libraries/graphics/Palette.h"
#include "platform/ee/heap.h"

namespace {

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

IeBitmap::~IeBitmap() {
  release();
  if (m_palette) m_palette->decRefCount();
}

bool IeBitmap::create(int width, int height, int psm, int flags, int mips) {
  // The same shape keeps the pixels, unless the new flags say the bitmap holds none: it would then
  // stop owning (and never free) the ones it has.
  const bool keepsNoPixels = uint32_t(flags) & (NoPixels | FrameBuffer0 | FrameBuffer1);
  if (width == m_width && height == m_height && psm == m_psm && mips == m_mipCount && m_pixels && !keepsNoPixels) {
    m_flags = uint32_t(flags) & 0xFFFFu;
    return true;
  }
  release();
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
  if ((m_flags & RenderTarget) && m_kind == Indexed) return false;

  m_pixels = nullptr;
  for (uint8_t *&p : m_mips) p = nullptr;
  // Stored clamped: mip(k) indexes the six level pointers by it.
  m_mipCount = mips < 0 ? 0 : (mips > kMaxMips ? kMaxMips : mips);
  m_pixelBytes = 0;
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
    bytes >>= 2;
    m_mips[k] = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(bytes)));
    if (!m_mips[k]) return false;
  }
  return true;
}

void IeBitmap::release() {
  const bool own = !(m_flags & (BorrowedPixels | NoPixels));
  if (own) {
    ee::eeFree(m_pixels);
    for (uint8_t *p : m_mips) ee::eeFree(p);
  }
  m_pixels = nullptr;
  for (uint8_t *&p : m_mips) p = nullptr;
}

bool IeBitmap::attachPalette(IePalette *palette) {
  if (m_kind != Indexed || !palette || palette->entryCount() != 1 << m_depth) return false;
  palette->incRefCount();
  if (m_palette) m_palette->decRefCount();
  m_palette = palette;
  palette->markDirty();
  return true;
}
