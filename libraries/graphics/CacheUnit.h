#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Object.h"

class IeTextureSwitch;

// Streams the textures of a group of texture switches through a reserved
// area of graphics memory: before an object is drawn its bitmaps are
// selected in the switches and cache uploads those that changed, skipping
// level 0 of textures seen from far away. Double-buffered, the area has two
// halves: the object drawn now reads one while the next one's textures go
// into the other.
//
// The switches keep the order they were added in: bit i of the mask given to
// cache is the i-th switch added, whatever their addresses.
class IeCacheUnit : public IeCallback {
 public:
  IeCacheUnit() = default;
  // Collects the texture switches of the poly groups a traversal passes;
  // visits everything.
  bool operator()(IeObject *object) override;
  virtual ~IeCacheUnit();

  // Adds a switch once.
  void addTexture(IeTextureSwitch *sw);
  // Fixes the area's size (pages of 32 blocks) and prepares every switch:
  // its bitmap leaves the cache, its set is placed in the unit's area, and
  // dual gives it a second register block in the other half. False when a
  // switch cannot be placed.
  bool reserve(int16_t firstPages, int16_t pages, bool dual);
  // Both halves from the start, and the unit's area claimed in graphics
  // memory; false when it cannot be.
  bool alloc();
  // Every switch's set leaves the reserved state and the area is given back.
  void flush();
  // Waits until the unit's uploads are in graphics memory.
  void waitCached() const;
  // Uploads what the next draw needs, seen at distance: switch i's level 0
  // is wanted when bit i of mask is set or the distance is near enough. The
  // uploads go as one chain on the GIF channel.
  void cache(float distance, int mask);
  // Double-buffered: the half just filled becomes the one drawn.
  void flip();
  // The switch seen at that distance needs its level 0.
  bool needsMipZeroCached(IeTextureSwitch *sw, float distance) const;

  // While the unit fills, each upload appends a call of its packet here; the
  // entry's slot, or null when the list is full (the upload is then not sent).
  uint64_t *insertXferTag(uint64_t tag);

  int16_t drawOffset() const { return m_drawOffset; }
  int16_t fillOffset() const { return m_fillOffset; }
  int16_t halfSize() const { return m_halfSize; }
  bool doubleBuffered() const { return m_dual; }
  // Bitmaps sent since construction, and those of them sent with level 0.
  int uploads() const { return m_uploads; }
  int levelZeroUploads() const { return m_levelZeroUploads; }
  // The transfer list of the last cache: its calls, without the END tag.
  int transferCount() const { return m_listUsed; }
  const qwordU *transfers() const { return m_list; }
  int listCapacity() const { return m_listCapacity; }
  const std::vector<IeTextureSwitch *> &switches() const { return m_switches; }

 private:
  // The level of detail of a distance, in 1/16 levels.
  static int lodOf(float distance);

  std::vector<IeTextureSwitch *> m_switches;  // in the order added; not counted
  mutable IeDmaDrain m_gif{IeDmaDrain::GIF};
  bool m_dual = false;
  int16_t m_drawOffset = 0, m_fillOffset = 0;  // blocks
  int16_t m_halfSize = 0;
  int16_t m_extraTags = 0;
  int m_uploads = 0, m_levelZeroUploads = 0;
  // The transfer list: one CALL a quadword, an END after the last; in the
  // arena, 64-byte aligned, read by the GIF channel.
  qwordU *m_list = nullptr;
  int m_listCapacity = 0, m_listUsed = 0;  // quadwords
};
