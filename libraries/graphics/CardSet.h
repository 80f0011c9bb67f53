#pragma once

#include <cstdint>

#include "libraries/graphics/LineSet.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

// The packet of a card set: per primitive, the GIF tag of its cards, their
// base points and colours and one texture byte per card, which the card
// program expands into camera-facing quads. Layout per primitive of n
// vertices (c = n / 2 cards), from a quadword boundary:
//   DMA tag space (the leading RET tag in the first primitive), STCYCL 4/4,
//   UNPACK V4-32 1 to TOPS+0
//   GIF tag: NLOOP c, EOP, 14 registers PRIM, TEX0 and four ST RGBAQ XYZ2
//   STMASK 0x40404040, 0, UNPACK V3-32 masked n to TOPS+1; n positions
//   UNPACK V3-32 masked n to TOPS+1+n; n colours (r, g, b x 128)
//   UNPACK V4-8 (c+3)/4 to TOPS+1+2n; c texture bytes in (c+3)/4 words
//   zeros to the quadword boundary, MARK index, MSCNT, 0, 0
class IeCardVertexPacket {
 public:
  IeCardVertexPacket(int primitives, int vertices) { resetPacket(primitives, vertices); }
  ~IeCardVertexPacket();
  IeCardVertexPacket(const IeCardVertexPacket &) = delete;
  IeCardVertexPacket &operator=(const IeCardVertexPacket &) = delete;

  // Sizes the buffer (kept unless too small or more than 8 quadwords too
  // large) and writes the leading tag.
  void resetPacket(int primitives, int vertices);
  // Header, GIF tag and unpack codes of a primitive of count vertices; its
  // address (physical), or 0 when it does not fit the planned size.
  uint32_t beginPrimitive(int count);
  // The next vertex's position and colour; the next card's texture byte.
  void addVertex(const Vec3 &position, const ColorRGBA &color);
  void addTextureByte(uint8_t byte);
  void endPrimitive();
  // The leading RET tag with the written size.
  void closePacket();

  // The texture bytes of the primitive at address, or null when the address
  // is not a primitive of this packet.
  uint8_t *textureBytes(uint32_t address, int vertices);
  // The first position of the primitive at address (null likewise).
  const float *firstPosition(uint32_t address);

  const uint32_t *words() const { return m_words; }
  void *cachedAddress() const { return m_words; }
  uint32_t physicalAddress() const;
  int sizeQwords() const { return m_sizeQwords; }
  bool refused() const { return m_refused; }

 private:
  uint32_t *m_words = nullptr;  // 64-byte aligned
  int m_allocQwords = 0;
  int m_write = 0;  // word index
  int m_primitives = 0, m_vertices = 0;
  int m_sizeQwords = 0;
  int m_primCounter = 0, m_cardCounter = 0;
  // The open primitive.
  bool m_open = false;
  int m_count = 0, m_posWrite = -1, m_colorWrite = -1, m_byteWrite = -1, m_end = 0;
  int m_posAdded = 0;
  bool m_refused = false;
};

// Crowd cards: every pair of vertices is one card, every card carries a
// byte that chooses its picture from the shared texture table.
class IeCardSet : public IeLineSet {
 public:
  IeCardSet(int vertices, int format, int primitives);
  ~IeCardSet() override;

  // The card packet; the facing is the normalised sum of the cards' outward
  // normals.
  void buildVertexBuffer() override;
  // Spreads a weighted variety of pictures over the cards: base + a choice
  // per card, never within 1 of the card before in the weighted mode; the
  // choices below `ordinary` are unique figures handed out once each.
  // Fewer than 4 choices cycle through them. No choices (or no weights for
  // the weighted mode) leaves the bytes as they are.
  void assignTextures(int base, int choices, const int *weights, int ordinary, int lastFigure);
  void drawInstance(IeRenderVU *renderer) override;

  int cardCount() const { return m_cardCount; }
  IeCardVertexPacket *cardPacket() const { return m_cardPacket; }
  const Vec3 &facing() const { return m_facing; }

  // The card pictures' TEX0 values, set by the crowd.
  static uint64_t *s_textureTable;

 private:
  int32_t m_cardCount;
  IeCardVertexPacket *m_cardPacket = nullptr;
  Vec3 m_facing;
};
