#pragma once

#include <cstdint>
#include <set>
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
class IeCacheUnit : public IeCallback {
 public:
  IeCacheUnit() = default;
  // Collects the texture switches of the poly groups a traversal passes;
  // visits everything.
  bool operator()(IeObject *object) override;
  virtual ~IeCacheUnit() = default;

  void addTexture(IeTextureSwitch *sw);
  // Fixes the area's size (pages of 32 blocks) and prepares every switch;
  // dual gives each switch a second register block.
  bool reserve(int16_t firstPages, int16_t pages, bool dual);
  // Waits until the unit's uploads are in graphics memory.
  void waitCached() const;
  // Uploads what the next draw needs, seen at distance: switch i's level 0
  // is wanted when bit i of mask is set or the distance is near enough.
  void cache(float distance, int mask);
  // Double-buffered: the half just filled becomes the one drawn.
  void flip();
  // The switch seen at that distance needs its level 0.
  bool needsMipZeroCached(IeTextureSwitch *sw, float distance) const;

  int16_t drawOffset() const { return m_drawOffset; }
  int16_t fillOffset() const { return m_fillOffset; }
  int16_t halfSize() const { return m_halfSize; }
  bool doubleBuffered() const { return m_dual; }
  // Bitmaps sent since construction.
  int uploads() const { return m_uploads; }
  // The surface uploads append a call to their packet here while the unit fills.
  void addTransfer(uint64_t callTag) { m_transfers.push_back(qwordU{{uint32_t(callTag), uint32_t(callTag >> 32), 0, 0}}); }
  const std::vector<qwordU> &transfers() const { return m_transfers; }
  const std::set<IeTextureSwitch *> &switches() const { return m_switches; }

 private:
  // The level of detail of a distance, in 1/16 levels.
  static int lodOf(float distance);

  std::set<IeTextureSwitch *> m_switches;  // not counted
  mutable IeDmaChannel m_gif{2};
  bool m_dual = false;
  int16_t m_drawOffset = 0, m_fillOffset = 0;  // blocks
  int16_t m_halfSize = 0;
  int m_uploads = 0;
  std::vector<qwordU> m_transfers;  // the transfer list: calls to upload packets
};
