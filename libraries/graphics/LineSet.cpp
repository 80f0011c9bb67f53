/*
 * Collects line lists and strips as pieces of limited length, then turns them and the vertex
 * arrays into one packet that is drawn by its address. Primitives are added and the arrays filled
 * first, then buildVertexBuffer checks the ranges, changes the vertices and writes the packet.
 * Unless the arrays are to be kept, the build frees them, so anything that needs positions, such
 * as the model bounds, has to run before it. Clones are instances that refer to the same line set.
 */
#include "libraries/graphics/LineSet.h"

#include <algorithm>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/ee/kernel.h"

IeLineSet::IeLineSet(Type type, int limit, int vertices, int format, int primitives)
    : IeGeometry(type), m_vertexCount(vertices < 0 ? 0 : vertices), m_vertexFormat(format), m_pieceLimit(limit) {
  if (format & 0x01) m_positions.assign(size_t(m_vertexCount), Vec3());
  if (format & 0x04) m_colors.assign(size_t(m_vertexCount), ColorRGBA(0, 0, 0, 0));
  if (primitives > 0) m_primitives.reserve(size_t(primitives));
}

IeLineSet::~IeLineSet() { delete m_packet; }

const IePrimitive *IeLineSet::primitive(int i) const {
  return i >= 0 && i < m_primitiveCount ? &m_primitives[size_t(i)] : nullptr;
}

void IeLineSet::addPrimitive(PrimitiveType kind, int first, int count) {
  if (kind != LineList && kind != LineStrip) return;
  // The sum is taken in 64 bits so that two large ints cannot overflow before the test against the
  // 16-bit range.
  if (first < 0 || count < 0 || int64_t(first) + count > 0x7FFF) {
    scePrintf("line set: primitive of %d vertices from %d is outside the vertex range; dropped\n", count, first);
    return;
  }
  auto append = [&](int f, int n) {
    IePrimitive p;
    p.kind = int16_t(kind);
    p.gsAttributes = kind == LineList ? 1 : 2;  // GS line, line strip
    p.firstIndex = int16_t(f);
    p.vertexCount = int16_t(n);
    m_primitives.push_back(p);
    ++m_primitiveCount;
  };
  if (kind == LineList) {
    // An odd last vertex makes no line: 7 vertices count as 3 lines.
    m_lineCount += count / 2;
    cutIntoPieces(first, count, m_pieceLimit, 0, append);
    return;
  }
  // The pieces of a plain line set's strip share their end vertices, which
  // the packet then holds twice.
  const int overlap = m_type == LineSet ? 1 : 0;
  int pieces = 0;
  cutIntoPieces(first, count, m_pieceLimit, overlap, [&](int f, int n) {
    append(f, n);
    ++m_stripCount;
    // Each piece after the first repeats one vertex, so a strip cut into three adds 2. The count
    // therefore sizes the packet and can exceed the length of the arrays.
    if (pieces++ > 0) m_vertexCount += overlap;
  });
}

bool IeLineSet::validPrimitives() const {
  size_t vertices = m_positions.size();
  // With colours in use the shorter array sets the limit, as both are read at the same index.
  if (m_vertexFormat & 0x04) vertices = std::min(vertices, m_colors.size());
  for (int i = 0; i < m_primitiveCount; ++i) {
    const IePrimitive &p = m_primitives[size_t(i)];
    // The end is exclusive: 5 vertices from 10 need 15 in the arrays.
    if (size_t(p.firstIndex) + size_t(p.vertexCount) <= vertices) continue;
    scePrintf("line set \"%s\": primitive %d uses vertices %d to %d of %zu; its packet is not built\n",
              name().c_str(), i, p.firstIndex, p.firstIndex + p.vertexCount - 1, vertices);
    return false;
  }
  return true;
}

void IeLineSet::buildVertexBuffer() {
  // Once the arrays are freed a further build stops here and leaves the existing packet in place.
  // With kept arrays each build changes them again: two builds raise a line by 2.
  if (m_positions.empty()) return;
  if (!validPrimitives()) {
    // The old packet goes too, and the null pointer makes drawInstance draw nothing.
    delete m_packet;
    m_packet = nullptr;
    return;
  }
  const int format = m_vertexFormat | 0x10;
  if (m_packet)
    m_packet->resetPacket(m_primitiveCount, m_vertexCount, format, true);
  else
    m_packet = new IeVifVertexPacket(m_primitiveCount, m_vertexCount, format, true);
  // Lines are lifted off the floor and brightened once per build; a vertex
  // that two strip pieces share is changed once, so the pieces still meet.
  std::vector<bool> lifted(m_positions.size(), false);
  for (int i = 0; i < m_primitiveCount; ++i) {
    const IePrimitive &p = m_primitives[size_t(i)];
    for (int k = p.firstIndex; k < p.firstIndex + p.vertexCount; ++k) {
      if (lifted[size_t(k)]) continue;
      lifted[size_t(k)] = true;
      m_positions[size_t(k)].y += 1.0f;
      if (m_vertexFormat & 0x04) {
        ColorRGBA &c = m_colors[size_t(k)];
        c = ColorRGBA(c.r * 1.5f, c.g * 1.5f, c.b * 1.5f, c.a * 1.5f);
      }
    }
  }
  const Vec2 noUV(0, 0);
  for (int i = 0; i < m_primitiveCount; ++i) {
    IePrimitive &p = m_primitives[size_t(i)];
    p.packetAddress = m_packet->beginPrimitive(p.gsAttributes, p.vertexCount);
    for (int k = p.firstIndex; k < p.firstIndex + p.vertexCount; ++k) {
      if (m_vertexFormat & 0x04)
        m_packet->addVertex(&m_positions[size_t(k)], &m_colors[size_t(k)], &noUV);
      else
        m_packet->addVertex(&m_positions[size_t(k)], &noUV);
    }
    m_packet->endPrimitive();
  }
  m_packet->closePacket();
  if (!m_keepArrays) freeVertexArrays();
}

void IeLineSet::freeVertexArrays() {
  // Swapping with an empty temporary gives the memory back, which clear() would not do.
  std::vector<Vec3>().swap(m_positions);
  std::vector<ColorRGBA>().swap(m_colors);
}

IeNode *IeLineSet::clone() const { return new IeLineSetInstance(const_cast<IeLineSet *>(this)); }

void IeLineSet::computeModelBounds() {
  // Without positions the earlier bounds stay as they are.
  if (m_positions.empty()) return;
  m_modelBox.compute(int(m_positions.size()), m_positions.data());
  m_modelSphere.compute(int(m_positions.size()), m_positions.data());
}

void IeLineSet::drawInstance(IeRenderVU *renderer) {
  if (m_packet) renderer->drawLines(m_packet->cachedAddress());
}

IeNode *IeLineSetInstance::clone() const {
  IeLineSetInstance *copy = new IeLineSetInstance(lineSet());
  // The qualified call copies just the node's own members; the line set was already passed to the
  // constructor.
  copy->IeNode::copyMembers(this);
  return copy;
}
