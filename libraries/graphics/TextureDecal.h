// A texture whose picture is composed on the GS at run time: its bitmap is a 32-bit render target
// without main-memory pixels, painted by the active one of its decal stamps (a base image, decals,
// then the mip levels, each rendered from the level above). The surface cache may release a render
// target's set at any time, so the active stamp repaints whenever the texture finds it gone.
#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Texture.h"

class IeDecalStamp;

class IeTextureDecal : public IeTexture {
 public:
  explicit IeTextureDecal(int slots);
  ~IeTextureDecal() override;

  // Only while there is no bitmap: a w x h render target with that many mip levels.
  void create(int width, int height, int mips);
  // The stamp goes into the slot (one reference held); it paints this texture from now on, and the
  // slot becomes active when the texture has a bitmap.
  void attachStampAt(IeDecalStamp *stamp, int slot);
  // An empty slot is ignored; otherwise the picture must be repainted by that slot's stamp.
  void setActive(int slot);
  // Repaints through the active stamp when the target was (re)allocated or marked dirty.
  void draw(IeRenderVU *renderer) override;
  bool reserve() override { return false; }

  IeDecalStamp *activeStamp() const { return m_active; }
  IeDecalStamp *stamp(int slot) const { return slot >= 0 && slot < int(m_stamps.size()) ? m_stamps[size_t(slot)] : nullptr; }
  short stampCount() const { return m_count; }
  short mipZeroThreshold() const { return m_mipZeroThreshold; }

  // Gives the graphics memory of the last target drawn through a decal texture back.
  static void flush();
  static IeBitmap *s_renderBitmap;
  // Repaints through any decal texture since the program started (the benchmarks count them a frame).
  static inline uint64_t s_repaints = 0;

 private:
  std::vector<IeDecalStamp *> m_stamps;
  IeDecalStamp *m_active = nullptr;
  short m_count = 0;
  short m_mipZeroThreshold = 16;  // 1/16 levels
};
