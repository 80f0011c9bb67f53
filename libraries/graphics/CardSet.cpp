/*
 * Builds a packet of cards, each made of two vertices and one texture byte, and hands it to the
 * renderer. buildVertexBuffer fills the packet one primitive after another with beginPrimitive,
 * addVertex, addTextureByte and endPrimitive, then closePacket sets its length. assignTextures
 * later writes the texture bytes straight into the finished packet, finding them through each
 * primitive's packetAddress, so it has to follow buildVertexBuffer, which resets them to 0. A call
 * out of turn is refused and noted in m_refused, and a primitive that fails to start gets address
 * 0.
 */
#include "libraries/graphics/CardSet.h"

#include <cstring>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/mathlib.h"
#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/gs/regs.h"

uint64_t *IeCardSet::s_textureTable = nullptr;

namespace {

// GIF tag of c cards: NLOOP c, EOP, bit 32, PRIM field 4, 14 registers;
// PRIM, TEX0_1, then ST, RGBAQ, XYZ2 four times.
constexpr uint64_t kCardGifTag = 0xE002000100008000ull;
constexpr uint64_t kCardGifRegs = 0x0041241241241260ull;

// One byte a card, four to a word: 10 vertices are 5 cards and take 2 words.
int cardWords(int n) { return ((n / 2) + 3) / 4; }

// Words of one primitive: header, GIF tag, codes and data, padding, MARK.
int primitiveWords(int n) { return 12 + ((3 * n + 1 + 3 * n + 1 + cardWords(n) + 3) & ~3) + 4; }

}  // namespace

IeCardVertexPacket::~IeCardVertexPacket() { ee::eeFree(m_words); }

void IeCardVertexPacket::resetPacket(int primitives, int vertices) {
  m_primitives = primitives;
  m_vertices = vertices;
  int64_t qwords = 0;
  if (primitives >= 0 && vertices >= 0) {
    // An estimate for the whole packet, padding included: one primitive of 10 vertices gives 21 +
    // 2 + 60 + 4 = 87 words, 22 quadwords, raised to 24, while primitiveWords comes to 80 words.
    const int64_t words = 21 * int64_t(primitives) + ((vertices + 1) / 2 + 3 * int64_t(primitives) + 3) / 4 +
                          6 * int64_t(vertices) + ((vertices & 1) ? 6 : 4);
    qwords = (((words + 3) / 4) + 3) & ~int64_t(3);
  }
  m_words = vif::packetBuffer(m_words, m_allocQwords, qwords, "card packet", primitives, vertices);
  m_sizeQwords = int(qwords);
  m_write = 0;
  m_primCounter = m_cardCounter = 0;
  m_open = false;
  m_refused = false;
  // The RET tag's count leaves out its own quadword. closePacket writes the tag again with the
  // length really used.
  if (m_words) m_words[0] = vif::dmaTag(vif::kTagRet, uint32_t(m_sizeQwords - 1));
}

uint32_t IeCardVertexPacket::beginPrimitive(int count) {
  if (!m_words || m_open || count < 0 || count > IeVifVertexPacket::kMaxPrimitiveVertices ||
      m_write + primitiveWords(count) > m_allocQwords * 4) {
    m_refused = true;
    return 0;
  }
  const int n = count, cards = n / 2, start = m_write;
  uint32_t *w = m_words;
  // The first primitive's tag space holds the packet's RET tag.
  if (start != 0) w[start] = w[start + 1] = 0;
  w[start + 2] = vif::kStcycl44;
  w[start + 3] = vif::unpack(vif::kUnpackV4_32, 1, 0);
  const uint64_t tag = kCardGifTag + uint64_t(cards);
  w[start + 4] = uint32_t(tag);
  w[start + 5] = uint32_t(tag >> 32);
  w[start + 6] = uint32_t(kCardGifRegs);
  w[start + 7] = uint32_t(kCardGifRegs >> 32);
  w[start + 8] = vif::kStmask;
  w[start + 9] = vif::kMaskRowW;
  w[start + 10] = 0;
  w[start + 11] = vif::unpack(vif::kUnpackV3_32 | vif::kUnpackMasked, n, 1);
  // The unpack targets follow the GIF tag at 0: positions from 1, colours from 1 + n, card bytes
  // from 1 + 2n. In the packet, with n = 10 and start 0, their data begins at words 12, 43 and 74.
  m_posWrite = start + 12;
  w[m_posWrite + 3 * n] = vif::unpack(vif::kUnpackV3_32 | vif::kUnpackMasked, n, 1 + n);
  m_colorWrite = m_posWrite + 3 * n + 1;
  w[m_colorWrite + 3 * n] = vif::unpack(vif::kUnpackV4_8, cardWords(n), 1 + 2 * n);
  m_byteWrite = m_colorWrite + 3 * n + 1;
  m_end = (m_byteWrite + cardWords(n) + 3) & ~3;
  m_count = n;
  m_posAdded = 0;
  m_cardCounter = 0;
  m_open = true;
  return ee::physicalAddr(ee::consoleAddr(w + start));
}

void IeCardVertexPacket::addVertex(const Vec3 &position, const ColorRGBA &color) {
  if (!m_open || m_posAdded >= m_count) {
    m_refused = true;
    return;
  }
  uint32_t *p = m_words + m_posWrite + 3 * m_posAdded;
  uint32_t *c = m_words + m_colorWrite + 3 * m_posAdded;
  p[0] = gs::floatBits(position.x);
  p[1] = gs::floatBits(position.y);
  p[2] = gs::floatBits(position.z);
  c[0] = gs::floatBits(color.r * 128.0f);
  c[1] = gs::floatBits(color.g * 128.0f);
  c[2] = gs::floatBits(color.b * 128.0f);
  ++m_posAdded;
}

void IeCardVertexPacket::addTextureByte(uint8_t byte) {
  if (!m_open || m_cardCounter >= m_count / 2) {
    m_refused = true;
    return;
  }
  reinterpret_cast<uint8_t *>(m_words + m_byteWrite)[m_cardCounter++] = byte;
}

void IeCardVertexPacket::endPrimitive() {
  if (!m_open) {
    m_refused = true;
    return;
  }
  // m_end is a multiple of 4 words and the closing takes 4, so the next primitive starts on a
  // quadword, as textureBytes expects.
  vif::closeBatch(m_words + m_end, m_primCounter);
  m_write = m_end + 4;
  m_open = false;
  ++m_primCounter;
}

void IeCardVertexPacket::closePacket() {
  if (!m_words) return;
  m_sizeQwords = m_write > 0 ? m_write / 4 : 1;
  m_words[0] = vif::dmaTag(vif::kTagRet, uint32_t(m_sizeQwords - 1));
}

uint32_t IeCardVertexPacket::physicalAddress() const {
  return m_words ? ee::physicalAddr(ee::consoleAddr(m_words)) : 0;
}

uint8_t *IeCardVertexPacket::textureBytes(uint32_t address, int vertices) {
  const int64_t offset = int64_t(address) - int64_t(physicalAddress());
  // Primitives that endPrimitive has closed lie below m_write. vertices must be the primitive's
  // own count, as the position of the bytes follows from it.
  if (!m_words || address == 0 || offset < 0 || (offset & 15) || vertices < 0 ||
      offset / 4 + primitiveWords(vertices) > int64_t(m_write))
    return nullptr;
  return reinterpret_cast<uint8_t *>(m_words + offset / 4 + 12 + 6 * vertices + 2);
}

const float *IeCardVertexPacket::firstPosition(uint32_t address) {
  if (!textureBytes(address, 0)) return nullptr;
  return reinterpret_cast<const float *>(m_words + (address - physicalAddress()) / 4 + 12);
}

IeCardSet::IeCardSet(int vertices, int format, int primitives)
    : IeLineSet(Mesh, 48, vertices, format, primitives), m_cardCount(m_vertexCount / 2) {}

IeCardSet::~IeCardSet() { delete m_cardPacket; }

void IeCardSet::buildVertexBuffer() {
  if (m_positions.empty()) return;
  if (!validPrimitives()) {
    delete m_cardPacket;
    m_cardPacket = nullptr;
    return;
  }
  if (m_cardPacket)
    m_cardPacket->resetPacket(m_primitiveCount, m_vertexCount);
  else
    m_cardPacket = new IeCardVertexPacket(m_primitiveCount, m_vertexCount);
  Vec3 facing;
  for (int i = 0; i < m_primitiveCount; ++i) {
    IePrimitive &p = m_primitives[size_t(i)];
    p.packetAddress = m_cardPacket->beginPrimitive(p.vertexCount);
    for (int k = 0; k < p.vertexCount; ++k) {
      const size_t v = size_t(p.firstIndex + k);
      const Vec3 &pos = m_positions[v];
      if (k & 1) {
        m_cardPacket->addTextureByte(0);
        // The card's outward normal: away from the origin.
        const Vec3 d = pos - m_positions[v - 1];
        // d turned a quarter about y, its y kept: d = (2, 0, 0) gives n = (0, 0, 2), and a card at
        // z = -5 flips it to (0, 0, -2). It is not normalised, so longer cards weigh more in the
        // sum.
        Vec3 n(-d.z, d.y, d.x);
        if (pos.dot(n) < 0.0f) n = -n;
        facing += n;
      }
      m_cardPacket->addVertex(pos, v < m_colors.size() ? m_colors[v] : ColorRGBA(0, 0, 0, 0));
    }
    m_cardPacket->endPrimitive();
  }
  m_cardPacket->closePacket();
  if (!m_keepArrays) freeVertexArrays();
  m_facing = facing.normalizedOrZero(0.000001f);
}

void IeCardSet::assignTextures(int base, int choices, const int *weights, int ordinary, int lastFigure) {
  if (choices < 1 || !m_cardPacket || (choices >= 4 && !weights)) return;
  int start = randInt(0, choices - 1);
  int total = 0;
  if (choices >= 4)
    for (int i = 0; i < choices; ++i) total += weights[i];
  int countdown = 0;
  if (ordinary >= 0) countdown = randInt(1, ordinary - 1);
  bool exhausted = false;

  for (int i = 0; i < m_primitiveCount; ++i) {
    const IePrimitive &p = m_primitives[size_t(i)];
    uint8_t *bytes = m_cardPacket->textureBytes(p.packetAddress, p.vertexCount);
    if (!bytes) continue;
    // Read from the packet because buildVertexBuffer may have freed the vertex arrays.
    const float firstHeight = m_cardPacket->firstPosition(p.packetAddress)[1];
    // Far enough from every choice that a primitive's first card can take any pick.
    int previous = -4;
    for (int card = 0; card < p.vertexCount / 2; ++card) {
      if (choices < 4) {
        // Fewer than 4 choices go round in turn, on across primitives: base 10, choices 3 and
        // start 1 give 11, 12, 10, 11. The weights are not used.
        bytes[card] = uint8_t(base + start);
        start = (start + 1) % choices;
        continue;
      }
      const bool bounded = ordinary >= 0 && (exhausted || firstHeight > 4.0f);
      // With a lower bound the draw starts there, carrying the weights below.
      const int low = bounded ? ordinary : -1;
      int lowWeight = 0;
      for (int q = 0; q <= low && q < choices; ++q) lowWeight += weights[q];
      // Drawing again only helps when some choice two or more away from the
      // previous one can come out at all.
      bool farPickPossible = false;
      for (int j = low < 0 ? 0 : low; j < choices && !farPickPossible; ++j)
        farPickPossible = (j == low ? lowWeight : weights[j]) > 0 && (j - previous > 1 || previous - j > 1);
      int pick;
      do {
        // Weights 5, 3, 2, 10 make total 20. r = 7 passes 5 and stops at 8, pick 1; bounded with
        // ordinary 2, the sum starts at 10 and r = 7 gives pick 2 at once.
        const int r = randInt(1, total);
        int cumulative = bounded ? lowWeight : 0;
        pick = low;
        while (cumulative < r && pick < choices - 1) cumulative += weights[++pick];
      } while (farPickPossible && pick < choices && pick - previous <= 1 && previous - pick <= 1);
      if (pick < ordinary) {
        // A pick below ordinary is swapped for the countdown, so these numbers go out in falling
        // order, each once. From 3 they run 3, 2, 1, and then 0 too unless lastFigure is 0; after
        // that, picks start at ordinary.
        pick = countdown--;
        if (countdown == 0 && lastFigure == 0) exhausted = true;
        if (countdown < 0) exhausted = true;
      }
      bytes[card] = uint8_t(base + pick);
      previous = pick;
    }
  }
}

void IeCardSet::drawInstance(IeRenderVU *renderer) {
  if (m_cardPacket) renderer->drawCards(m_cardPacket->cachedAddress(), s_textureTable);
}
