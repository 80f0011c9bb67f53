/*
 * Checks line sets and card sets from adding primitives to drawing the packet built from them.
 * addPrimitive() cuts long ranges into pieces, buildVertexBuffer() writes positions and colours
 * into a VIF packet, and draw() hands that packet to a recording renderer, or draws nothing when
 * there is none. A card is two vertices with one texture byte in the packet, and assignTextures()
 * fills those bytes after the build. Tests that read a line set's arrays after building ask for
 * them to be kept first. Packet words are checked by position, so a change of layout has to be
 * carried into these numbers.
 */
#include "libraries/graphics/LineSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/host/trace.h"

namespace {

struct Piece {
  int first, count;
  bool operator==(const Piece &) const = default;
};

std::vector<Piece> pieces(const IeLineSet &s) {
  std::vector<Piece> out;
  for (int i = 0; i < s.primitiveCount(); ++i) out.push_back({s.primitive(i)->firstIndex, s.primitive(i)->vertexCount});
  return out;
}

uint32_t f(float x) { return std::bit_cast<uint32_t>(x); }

TEST(IeLineSet, CutsListsAndStripsIntoPieces) {
  IeLineSet lines(100, 0x05, 1);
  lines.addPrimitive(LineList, 0, 100);
  // A piece holds at most 78 vertices. The number is even, so no line of a list is split between
  // pieces.
  EXPECT_EQ(pieces(lines), (std::vector<Piece>{{0, 78}, {78, 22}}));
  EXPECT_EQ(lines.lineCount(), 50);
  EXPECT_EQ(lines.primitive(0)->gsAttributes, 1);

  // A plain line set's strip pieces overlap by one vertex, which the packet
  // then holds twice.
  IeLineSet strip(100, 0x05, 1);
  strip.addPrimitive(LineStrip, 0, 100);
  // The second piece starts again at vertex 77 so that the segment from 77 to 78 is not lost: 78 +
  // 23 = 101 vertices.
  EXPECT_EQ(pieces(strip), (std::vector<Piece>{{0, 78}, {77, 23}}));
  EXPECT_EQ(strip.vertexCount(), 101);
  EXPECT_EQ(strip.stripCount(), 2);
  EXPECT_EQ(strip.primitive(1)->gsAttributes, 2);

  IeCardSet cards(100, 0x05, 1);
  cards.addPrimitive(LineList, 0, 100);
  // Card pieces stop at 48 vertices, which is 24 cards.
  EXPECT_EQ(pieces(cards), (std::vector<Piece>{{0, 48}, {48, 48}, {96, 4}}));
  IeCardSet cardStrip(100, 0x05, 1);
  cardStrip.addPrimitive(LineStrip, 0, 100);
  // In a card set a strip is cut just like a list. No vertex is shared, so the count stays at 100.
  EXPECT_EQ(pieces(cardStrip), (std::vector<Piece>{{0, 48}, {48, 48}, {96, 4}}));
  EXPECT_EQ(cardStrip.vertexCount(), 100);
  EXPECT_EQ(cards.type(), IeGeometry::Mesh);
  EXPECT_EQ(cards.cardCount(), 50);

  host::TraceCapture cap;
  lines.addPrimitive(TriangleList, 0, 3);  // not a line kind: ignored
  lines.addPrimitive(LineList, -2, 4);
  lines.addPrimitive(LineList, 0, -4);
  EXPECT_EQ(lines.primitiveCount(), 2);
  // Only the negative start and the negative count are reported; the wrong kind is passed over
  // without this message.
  EXPECT_EQ(cap.linesStartingWith("OUT line set: primitive").size(), 2u);
}

TEST(IeLineSet, BuildingLiftsAndBrightensOnce) {
  IeLineSet lines(4, 0x05, 1);
  for (int k = 0; k < 4; ++k) {
    lines.positions()[size_t(k)] = Vec3(float(k), 0.5f, 0);
    lines.colors()[size_t(k)] = ColorRGBA(0.4f, 0.2f, 0, 1);
  }
  lines.addPrimitive(LineList, 0, 4);
  lines.setKeepArrays(true);
  lines.buildVertexBuffer();
  lines.buildVertexBuffer();
  // The build takes y from 0.5 to 2.5 and multiplies the colour by 2.25, so 0.4 becomes 0.9 and
  // 0.2 becomes 0.45. The second call must leave these values as they are.
  EXPECT_FLOAT_EQ(lines.positions()[2].y, 2.5f);
  EXPECT_FLOAT_EQ(lines.colors()[2].r, 0.9f);
  EXPECT_FLOAT_EQ(lines.colors()[2].g, 0.45f);
  // The packet: position, colour and zero UV per vertex, a GS line.
  const IeVifVertexPacket *p = lines.packet();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->format(), 0x15);
  // The GIF tag starts at word 4, and its 11-bit PRIM field begins at bit 47, which is bit 15 of
  // the tag's second word.
  EXPECT_EQ((p->words()[5] >> 15) & 0x7FF, 1u);  // PRIM
  EXPECT_EQ(p->words()[11 + 3 + 1], f(2.5f));  // vertex 1's y
  // Four positions fill words 11 to 22 and one code word follows, so colours start at word 24.
  // Colour 1.0 is stored as 128.
  EXPECT_EQ(p->words()[11 + 12 + 1], f(lines.colors()[0].r * 128.0f));
}

// Where two strip pieces share a vertex it is lifted once, so the pieces
// still meet.
TEST(IeLineSet, SharedStripVertexIsChangedOnce) {
  IeLineSet strip(80, 0x01, 1);
  strip.addPrimitive(LineStrip, 0, 80);
  strip.setKeepArrays(true);
  strip.buildVertexBuffer();
  // Vertex 77 ends the first piece and starts the second, while 78 belongs to the second alone.
  // Equal heights show that sharing did not lift 77 twice.
  EXPECT_EQ(strip.positions()[77].y, 1.0f);
  EXPECT_EQ(strip.positions()[78].y, 1.0f);
  const IeVifVertexPacket *p = strip.packet();
  // Packed positions of piece 0 from word 11; piece 1 starts after piece 0.
  const uint32_t *w = p->words();
  EXPECT_EQ(w[11 + 3 * 77 + 1], f(1.0f));
  // packetAddress counts bytes, so the distance is divided by 4 to index words. Each piece has the
  // same 11 words ahead of its positions.
  const int second = int(strip.primitive(1)->packetAddress - p->physicalAddress()) / 4;
  EXPECT_EQ(w[second + 11 + 1], f(1.0f));
}

TEST(IeLineSet, DrawsItsPacketWithTheLineProgram) {
  IeLineSet lines(2, 0x01, 1);
  lines.addPrimitive(LineList, 0, 2);
  lines.buildVertexBuffer();
  IeRenderVU r;
  lines.draw(&r);
  ASSERT_EQ(r.draws().size(), 1u);
  EXPECT_EQ(r.draws()[0].call, "drawLines");
  EXPECT_EQ(r.draws()[0].packet, lines.packet()->cachedAddress());
  IeNode *copy = lines.clone();
  ASSERT_NE(dynamic_cast<IeLineSetInstance *>(copy), nullptr);
  copy->draw(&r);
  EXPECT_EQ(r.draws().size(), 2u);
  delete copy;
}

TEST(IeLineSet, PrimitivesPastTheVerticesAreRefused) {
  host::TraceCapture cap;
  IeLineSet lines(4, 0x05, 1);
  lines.setName("rope");
  lines.addPrimitive(LineList, 2, 6);
  lines.buildVertexBuffer();
  EXPECT_EQ(lines.packet(), nullptr);
  // Six vertices from 2 on end at 2 + 6 - 1 = 7, beyond the four in the set. One bad primitive
  // leaves the whole set without a packet.
  EXPECT_EQ(cap.linesStartingWith("OUT line set \"rope\": primitive 0 uses vertices 2 to 7 of 4").size(), 1u);
  IeCardSet cards(4, 0x05, 1);
  cards.addPrimitive(LineList, 0, 8);
  cards.buildVertexBuffer();
  EXPECT_EQ(cards.cardPacket(), nullptr);
  IeRenderVU r;
  lines.draw(&r);
  cards.draw(&r);
  EXPECT_TRUE(r.draws().empty());
}

// Two cards facing away from the origin, one across z and one across x.
IeCardSet *twoCards() {
  IeCardSet *cards = new IeCardSet(4, 0x05, 1);
  // Each pair of positions is one card: the first two span x at z = 5, the last two span z at x =
  // 5. The caller deletes the set.
  const Vec3 pos[4] = {{-1, 0, 5}, {1, 0, 5}, {5, 0, -1}, {5, 0, 1}};
  for (int k = 0; k < 4; ++k) {
    cards->positions()[size_t(k)] = pos[k];
    cards->colors()[size_t(k)] = ColorRGBA(0.5f, 0.25f, 1, 1);
  }
  cards->addPrimitive(LineList, 0, 4);
  return cards;
}

TEST(IeCardSet, PacketWordsOfOnePrimitive) {
  IeCardSet *cards = twoCards();
  cards->buildVertexBuffer();
  const IeCardVertexPacket *p = cards->cardPacket();
  ASSERT_NE(p, nullptr);
  // The packet is 44 words, or 11 quadwords, and the RET tag counts the 10 that follow it. Colours
  // are scaled by 128, so 0.5 is stored as 64.
  const std::vector<uint32_t> expect = {
      0x6000000A, 0, 0x01000404, 0x6C018000,   // RET 10, STCYCL 4/4, UNPACK V4-32 1 to TOPS+0
      0x00008002, 0xE0020001, 0x41241260, 0x00412412,  // GIF 0xE002000100008000 + 2 cards, registers
      0x20000000, 0x40404040, 0, 0x78048001,   // STMASK, 0, UNPACK V3-32 masked 4 to TOPS+1
      f(-1), f(0), f(5), f(1), f(0), f(5), f(5), f(0), f(-1), f(5), f(0), f(1),
      0x78048005,                              // the colours to TOPS+5
      f(64), f(32), f(128), f(64), f(32), f(128), f(64), f(32), f(128), f(64), f(32), f(128),
      0x6E018009,                              // UNPACK V4-8 1 to TOPS+9
      0,                                       // two texture bytes
      0,                                       // to the quadword boundary
      0x07000000, 0x17000000, 0, 0,            // MARK 0, MSCNT
  };
  EXPECT_EQ(std::vector<uint32_t>(p->words(), p->words() + p->sizeQwords() * 4), expect);
  EXPECT_EQ(cards->primitive(0)->packetAddress, p->physicalAddress());
  // (0, 0, 2) and (2, 0, 0) once turned outward.
  EXPECT_NEAR(cards->facing().x, 0.7071068f, 1e-6f);
  // The two vectors add up to (2, 0, 2), and normalising that gives 0.7071 in x and z.
  EXPECT_EQ(cards->facing().y, 0.0f);
  EXPECT_NEAR(cards->facing().z, 0.7071068f, 1e-6f);
  EXPECT_TRUE(cards->positions().empty());
  IeRenderVU r;
  uint64_t table[32] = {};
  IeCardSet::s_textureTable = table;
  cards->draw(&r);
  ASSERT_EQ(r.draws().size(), 1u);
  EXPECT_EQ(r.draws()[0].call, "drawCards");
  EXPECT_EQ(r.draws()[0].extra, table);
  // The table is a local array, so the static pointer is cleared before it goes out of scope.
  IeCardSet::s_textureTable = nullptr;
  delete cards;
}

TEST(IeCardVertexPacket, SizeAndReuse) {
  IeCardVertexPacket p(1, 4);
  // (21 + 2 + 24 + 4 + 3) / 4 = 13, raised to 16.
  EXPECT_EQ(p.sizeQwords(), 16);
  EXPECT_EQ(p.words()[0], 0x6000000Fu);
  const uint32_t *buffer = p.words();
  p.resetPacket(1, 2);  // 12 quadwords: 4 less, kept
  // A slightly smaller plan keeps the same buffer, but the size and the RET count are written
  // anew: 12 quadwords give 11, or 0xB.
  EXPECT_EQ(p.words(), buffer);
  EXPECT_EQ(p.sizeQwords(), 12);
  EXPECT_EQ(p.words()[0], 0x6000000Bu);
  // Out of order or past the plan: refused.
  ASSERT_NE(p.beginPrimitive(2), 0u);
  p.addVertex(Vec3(), ColorRGBA());
  p.addVertex(Vec3(), ColorRGBA());
  p.addTextureByte(1);
  EXPECT_FALSE(p.refused());
  // The open primitive already has its 2 vertices, so a further begin returns 0, the value that
  // stands for no address.
  EXPECT_EQ(p.beginPrimitive(2), 0u);
  p.addVertex(Vec3(), ColorRGBA());
  p.addTextureByte(2);
  EXPECT_TRUE(p.refused());
  p.endPrimitive();
  EXPECT_EQ(p.beginPrimitive(40), 0u);
}

// A card set of n cards in primitives of cardsPerPrimitive, at height y.
IeCardSet *cardRow(int n, int cardsPerPrimitive, float y = 0.0f) {
  IeCardSet *cards = new IeCardSet(2 * n, 0x05, 1);
  for (int k = 0; k < 2 * n; ++k) cards->positions()[size_t(k)] = Vec3(float(k), y, 10);
  // The last primitive takes what is left: 10 cards in groups of 4 make 4, 4 and 2. The caller
  // owns the set, which is returned already built.
  for (int first = 0; first < n; first += cardsPerPrimitive)
    cards->addPrimitive(LineList, 2 * first, 2 * std::min(cardsPerPrimitive, n - first));
  cards->buildVertexBuffer();
  return cards;
}

// The texture bytes of every card, primitive by primitive.
std::vector<std::vector<int>> bytes(IeCardSet &cards) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < cards.primitiveCount(); ++i) {
    const IePrimitive *p = cards.primitive(i);
    // The bytes are found through the primitive's address inside the packet, so the set must have
    // been built first.
    const uint8_t *b = cards.cardPacket()->textureBytes(p->packetAddress, p->vertexCount);
    out.emplace_back(b, b + p->vertexCount / 2);
  }
  return out;
}

TEST(IeCardSet, FewChoicesCycle) {
  // Seeding the C library generator makes the random choices repeat from run to run.
  std::srand(7);
  IeCardSet *cards = cardRow(10, 4);
  cards->assignTextures(10, 3, nullptr, -1, 0);
  std::vector<int> all;
  for (const auto &p : bytes(*cards)) all.insert(all.end(), p.begin(), p.end());
  ASSERT_EQ(all.size(), 10u);
  // With three choices from 10 the bytes run 10, 11, 12, 10 and so on, and the cycle carries on
  // from one primitive to the next.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i] - 10, (all[i - 1] - 10 + 1) % 3);
  for (int b : all) EXPECT_TRUE(b >= 10 && b < 13);
  delete cards;
}

TEST(IeCardSet, WeightedPicksAreNeverNeighbours) {
  const int weights[8] = {1, 5, 2, 8, 1, 3, 4, 2};
  for (unsigned seed : {1u, 2u, 3u}) {
    std::srand(seed);
    IeCardSet *cards = cardRow(200, 24);
    cards->assignTextures(0, 8, weights, -1, 0);
    // The spacing is checked inside each primitive only, not across the boundary between two. A
    // difference of at least 2 means that 3 may not be followed by 2, 3 or 4.
    for (const auto &p : bytes(*cards))
      for (size_t i = 1; i < p.size(); ++i) EXPECT_GE(std::abs(p[i] - p[i - 1]), 2) << seed;
    delete cards;
  }
}

// The choices below the first ordinary one are handed out once each, from
// a random start down to 1, or to 0 with the last-figure flag.
TEST(IeCardSet, UniqueFiguresCountDown) {
  int weights[31];
  for (int &w : weights) w = 1;
  for (int flag : {0, 1}) {
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
      std::srand(seed);
      IeCardSet *cards = cardRow(300, 24);
      cards->assignTextures(0, 31, weights, 5, flag);
      std::vector<int> figures;
      for (const auto &p : bytes(*cards))
        for (int b : p)
          if (b < 5) figures.push_back(b);
      ASSERT_FALSE(figures.empty());
      const int start = figures[0];
      EXPECT_TRUE(start >= 1 && start <= 4);
      std::vector<int> expect;
      // From a start of 3 the expected figures are 3, 2, 1, and with the flag 3, 2, 1, 0. Once
      // they run out, no card gets a value below 5 again.
      for (int v = start; v >= (flag ? 0 : 1); --v) expect.push_back(v);
      EXPECT_EQ(figures, expect) << "flag " << flag << " seed " << seed;
      delete cards;
    }
  }
}

TEST(IeCardSet, HighCardsGetNoUniqueFigure) {
  int weights[31];
  for (int &w : weights) w = 1;
  std::srand(5);
  // All cards stand at height 4.5, and at that height not one of the figures 0 to 4 may be handed
  // out, even with the flag set.
  IeCardSet *cards = cardRow(200, 24, 4.5f);
  cards->assignTextures(0, 31, weights, 5, 1);
  for (const auto &p : bytes(*cards))
    for (int b : p) EXPECT_GE(b, 5);
  delete cards;
}

// Nothing to assign, or no pick that could satisfy the spacing: the call
// still ends.
TEST(IeCardSet, DegenerateChoices) {
  std::srand(9);
  IeCardSet *cards = cardRow(6, 6);
  cards->assignTextures(3, 0, nullptr, -1, 0);
  EXPECT_EQ(bytes(*cards)[0], std::vector<int>(6, 0));
  // Five choices without a weight table leave the bytes at 0, just as no choices do.
  cards->assignTextures(3, 5, nullptr, -1, 0);
  EXPECT_EQ(bytes(*cards)[0], std::vector<int>(6, 0));
  // Only choice 2 has any weight, so every card gets 3 + 2 = 5 and the spacing rule gives way.
  const int onlyTwo[4] = {0, 0, 5, 0};
  cards->assignTextures(3, 4, onlyTwo, -1, 0);
  EXPECT_EQ(bytes(*cards)[0], std::vector<int>(6, 5));
  delete cards;
}

}  // namespace
