#include "libraries/graphics/Bitmap.h"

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

bool IeBitmap::create(int width, int height, int psm, int flags, int mips) {
  if (width == m_width && height == m_height && psm == m_psm && mips == m_mipCount && m_pixels) {
    m_flags = uint32_t(flags) & 0xFFFFu;
    return true;
  }
  release();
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
  m_rowBytes = width * mode->bits / 8;
  if ((m_flags & RenderTarget) && m_kind == Indexed) return false;

  m_pixels = nullptr;
  for (uint8_t *&p : m_mips) p = nullptr;
  m_mipCount = mips;
  m_pixelBytes = 0;
  if (m_flags & (FrameBuffer0 | FrameBuffer1)) m_flags |= NoPixels;
  if (m_flags & NoPixels) return true;
  // A negative size would wrap the allocation; such a bitmap gets no pixels.
  if (width < 0 || height < 0) return false;

  m_pixelBytes = int(int64_t(mode->bits) * width * height / 8);
  m_pixels = static_cast<uint8_t *>(ee::eeMemalign(128, size_t(m_pixelBytes)));
  if (!m_pixels) return false;
  m_mipCount = mips < 0 ? 0 : (mips > kMaxMips ? kMaxMips : mips);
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
