#pragma once

#include <cstdint>

#include "libraries/graphics/Object.h"

class IePalette;

// An image in main memory in one of the GS pixel storage modes, with up to
// six mip levels. Residency in graphics memory is the surface cache's
// business; this class only describes and holds the pixels.
class IeBitmap : public IeObject {
 public:
  enum BitmapFlags : uint32_t {
    ColorKey = 0x1,          // black texels are transparent
    HasAlpha = 0x2,          // set by the 32- and 16-bit formats
    RenderTarget = 0x10,     // drawn into on the GS, never uploaded
    KeepResident = 0x20,     // kept out of least-recently-used release
    SharedSurface = 0x40,    // the surface set belongs to another bitmap
    NoPixels = 0x100,        // no main-memory copy
    MipZeroSkipped = 0x200,  // level 0 not needed this frame
    FrameBuffer0 = 0x400,    // stands for one of the display's buffers
    FrameBuffer1 = 0x800,
    BorrowedPixels = 0x10000,
    Dirty = 0x80000000u,  // main-memory pixels changed: send again on next use
  };
  enum Kind : int32_t { Direct = 1, Indexed = 2 };
  static constexpr int kMaxMips = 6;

  IeBitmap() = default;
  IeBitmap(int width, int height, int psm, int flags, int mips) { create(width, height, psm, flags, mips); }
  ~IeBitmap() override;

  // (Re)defines the image. The same size, mode and mip count on a bitmap that
  // has pixels only replaces the flags (low 16 bits) and keeps pixels and
  // palette; otherwise a change of mode drops the palette. False for a mode
  // the GS does not texture from, an indexed render target, a size whose
  // bytes do not fit an int or a failed allocation.
  bool create(int width, int height, int psm, int flags, int mips);
  // An indexed bitmap takes a palette of 2 to the bits per pixel entries: the
  // old one is released, the new one referenced and marked dirty. False (and
  // nothing changes) otherwise.
  bool attachPalette(IePalette *palette);
  // Bits per pixel of a mode create accepts; 0 for any other.
  static int bitsPerPixelOf(int psm);
  // Frees the pixel and mip memory unless it is borrowed or absent.
  void release();

  uint32_t flags() const { return m_flags; }
  void setFlags(uint32_t f) { m_flags = f; }
  void markDirty() { m_flags |= Dirty; }
  bool isRenderTarget() const { return (m_flags & RenderTarget) != 0; }
  Kind kind() const { return m_kind; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int rowBytes() const { return m_rowBytes; }
  int depth() const { return m_depth; }
  int psm() const { return m_psm; }
  int bitsPerPixel() const { return m_bitsPerPixel; }
  int mipCount() const { return m_mipCount; }
  int pixelBytes() const { return m_pixelBytes; }
  uint8_t *pixels() const { return m_pixels; }
  // Level k + 1 (k = 0 .. mipCount - 1), null past the count.
  uint8_t *mip(int k) const { return k >= 0 && k < m_mipCount && k < kMaxMips ? m_mips[k] : nullptr; }
  IePalette *palette() const { return m_palette; }

 private:
  Kind m_kind = Direct;
  uint32_t m_flags = 0;
  int32_t m_width = 0, m_height = 0;
  int32_t m_rowBytes = 0;
  int32_t m_depth = 24;
  int32_t m_psm = 1;
  int32_t m_bitsPerPixel = 24;
  int32_t m_mipCount = 0;
  int32_t m_pixelBytes = 0;
  uint8_t *m_pixels = nullptr;
  uint8_t *m_mips[kMaxMips] = {};
  IePalette *m_palette = nullptr;  // one reference held
};
