/*
 * Cuts triangle lists, strips and fans into pieces that fit one vector-unit batch, writes the
 * vertices they index into a packet and hands that packet to the renderer. The addPrimitive()
 * calls come first, then buildVifPackets(), which checks the indices, measures the texture density
 * and fills the packet; pieces added later need another build. Groups measured as flat enter a
 * shared set, through which the two static bias functions reach them. Drawing from the group's own
 * packet adds that bias to the measured base before the shader is set.
 */
#include "libraries/graphics/PolyGroup.h"

#include <algorithm>
#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/Plane.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

// These are multiples of 3, so a triangle list cut at a limit is never split inside a triangle.
const int s_maxVerticesPerPrimitive[4] = {78, 51, 39, 30};
int hzcount = 0;

int IePolyGroup::s_drawnObjects = 0;
int IePolyGroup::s_drawnFaces = 0;
int IePolyGroup::s_drawnPrimitives = 0;
int IePolyGroup::s_drawnTriangles = 0;
int IePolyGroup::s_drawnTriStrips = 0;
int IePolyGroup::s_drawnVertices = 0;

std::set<IePolyGroup *> &IePolyGroup::horizPolyGroups() {
  // Never destroyed, so a group that outlives static destruction can still
  // leave it.
  static std::set<IePolyGroup *> *s_horizPolyGroups = new std::set<IePolyGroup *>;
  return *s_horizPolyGroups;
}

IePolyGroup::IePolyGroup(IeShader *material, int faces, int primitives)
    : m_material(material), m_faceCount(faces) {
  // A negative count converted to size_t would ask for an enormous reservation.
  if (primitives > 0) m_primitives.reserve(size_t(primitives));
}

IePolyGroup::~IePolyGroup() {
  // The static bias functions write through the pointers in this set, so a deleted group must not
  // stay in it.
  horizPolyGroups().erase(this);
  delete m_packet;
}

// The pointer is good until the next addPrimitive(), which may reallocate the vector.
IePrimitive *IePolyGroup::getPrimitive(int i) {
  return i >= 0 && i < m_primitiveCount ? &m_primitives[size_t(i)] : nullptr;
}

void IePolyGroup::appendPiece(int kind, int first, int count) {
  // GS primitive kinds: triangle 3, strip 4, fan 5.
  const int gsKind = kind + 2;
  IePrimitive p;
  p.kind = int16_t(kind);
  // The material's attributes are read once, here; a later setMaterial() leaves the pieces already
  // added with the old ones.
  p.gsAttributes = int16_t((m_material ? m_material->drawingAttributes() : 0) | gsKind);
  p.firstIndex = int16_t(first);
  p.vertexCount = int16_t(count);
  m_primitives.push_back(p);
  ++m_primitiveCount;
  // Vertices shared by overlapping strip or fan pieces are counted once per piece, which is what
  // the packet needs, as it stores them again for each.
  m_vertexCount += count;
}

void IePolyGroup::addPrimitive(PrimitiveType kind, int first, int count, int sizeClass) {
  if (kind != TriangleList && kind != TriangleStrip && kind != TriangleFan) return;
  if (sizeClass < 1 || sizeClass > 4) {
    scePrintf("poly group: size class %d is not 1 to 4; primitive dropped\n", sizeClass);
    return;
  }
  // The sum is taken in 64 bits so that two large ints cannot overflow before the comparison.
  if (first < 0 || count < 0 || int64_t(first) + count > 0x7FFF) {
    scePrintf("poly group: primitive of %d indices from %d is outside the index range; dropped\n", count, first);
    return;
  }
  const int limit = s_maxVerticesPerPrimitive[sizeClass - 1];
  if (kind == TriangleList) {
    m_listTriangles += count / 3;
    cutIntoPieces(first, count, limit, 0, [&](int f, int n) { appendPiece(kind, f, n); });
  } else {
    // Strip and fan pieces share an edge with the piece before. Strip pieces are cut to an even
    // length, so that each starts at an even vertex of the strip and keeps its facing parity.
    const int pieceLimit = kind == TriangleStrip ? limit & ~1 : limit;
    // A strip of 100 indices from 0 in size class 2 has its limit of 51 lowered to 50 and becomes
    // (0, 50), (48, 50) and (96, 4). The overlap of two restarts the strip on the last edge of the
    // piece before, so no triangle is lost at a cut.
    cutIntoPieces(first, count, pieceLimit, 2, [&](int f, int n) {
      appendPiece(kind, f, n);
      ++m_stripCount;
    });
  }
}

// Checks everything buildVifPackets() will read, since its copying loop has no bounds checks of
// its own. The vertex limit is the length of the shortest array the format uses: with 24 positions
// but 20 UVs, index 20 is refused.
bool IePolyGroup::validate(const IeMesh *mesh) const {
  const int f = mesh->vertexFormat() & 0x17;
  // The packets hold positions alone, or with UVs, with normals and UVs, or with colours and UVs:
  // any other format would leave them with primitives but no vertices.
  if (f != 0x15 && f != 0x13 && f != 0x11 && f != 0x01) {
    scePrintf("mesh \"%s\": vertex format 0x%x is not one the renderer draws; its packets are not built\n",
              mesh->name().c_str(), f);
    return false;
  }
  // The arrays this format reads per vertex.
  size_t vertices = size_t(mesh->vertexCount() > 0 ? mesh->vertexCount() : 0);
  vertices = std::min(vertices, mesh->positions().size());
  if (f == 0x15) vertices = std::min({vertices, mesh->colors().size(), mesh->uvs().size()});
  if (f == 0x13) vertices = std::min({vertices, mesh->normals().size(), mesh->uvs().size()});
  if (f == 0x11) vertices = std::min(vertices, mesh->uvs().size());
  const std::vector<int> &indices = mesh->indices();
  for (int i = 0; i < m_primitiveCount; ++i) {
    const IePrimitive &p = m_primitives[size_t(i)];
    if (p.firstIndex < 0 || p.vertexCount < 0 || size_t(p.firstIndex) + size_t(p.vertexCount) > indices.size()) {
      scePrintf("mesh \"%s\": primitive %d uses indices %d to %d of %zu; its packets are not built\n",
                mesh->name().c_str(), i, p.firstIndex, p.firstIndex + p.vertexCount - 1, indices.size());
      return false;
    }
    for (int k = p.firstIndex; k < p.firstIndex + p.vertexCount; ++k) {
      const int index = indices[size_t(k)];
      if (index < 0 || size_t(index) >= vertices) {
        scePrintf("mesh \"%s\": index %d at position %d is not below its %zu vertices; its packets are not built\n",
                  mesh->name().c_str(), index, k, vertices);
        return false;
      }
    }
  }
  return true;
}

void IePolyGroup::buildVifPackets(IeMesh *mesh) {
  const int f = mesh->vertexFormat() & 0x17;
  if (m_material)
    m_material->setShadeSource(f == 0x15   ? IeShader::ShadePreLit
                               : f == 0x13 ? IeShader::ShadeDynamicLit
                                           : IeShader::ShadeFlat);
  if (!validate(mesh)) {
    // The stored addresses point into the packet, so they are cleared along with it. With m_packet
    // null, draw(renderer) returns early.
    delete m_packet;
    m_packet = nullptr;
    for (IePrimitive &p : m_primitives) p.packetAddress = 0;
    return;
  }
  if (m_packet)
    m_packet->resetPacket(m_primitiveCount, m_vertexCount, mesh->vertexFormat(), mesh->compact());
  else
    m_packet = new IeVifVertexPacket(m_primitiveCount, m_vertexCount, mesh->vertexFormat(), mesh->compact());
  if (m_material && m_material->texture()) computeTextureLOD(mesh);

  const std::vector<int> &idx = mesh->indices();
  const Vec3 *pos = mesh->positions().data();
  const Vec3 *nrm = mesh->normals().data();
  const Vec2 *uv = mesh->uvs().data();
  const ColorRGBA *col = mesh->colors().data();
  for (int i = 0; i < m_primitiveCount; ++i) {
    IePrimitive &p = m_primitives[size_t(i)];
    // Indices are resolved here: a vertex used by several indices is written again for each, and
    // the vertices go in piece by piece in index order.
    p.packetAddress = m_packet->beginPrimitive(p.gsAttributes, p.vertexCount);
    for (int k = p.firstIndex; k < p.firstIndex + p.vertexCount; ++k) {
      const size_t v = size_t(idx[size_t(k)]);
      switch (f) {
        case 0x15:
          m_packet->addVertex(&pos[v], &col[v], &uv[v]);
          break;
        case 0x13:
          m_packet->addVertex(&pos[v], &nrm[v], &uv[v]);
          break;
        case 0x11:
          m_packet->addVertex(&pos[v], &uv[v]);
          break;
        case 0x01:
          m_packet->addVertex(&pos[v]);
          break;
        default:
          break;
      }
    }
    m_packet->endPrimitive();
  }
  m_packet->closePacket();
}

// Estimates how many texels the texture advances per unit of distance on the surface, and keeps
// the average base-2 logarithm as the level-of-detail base. The same pass decides whether the
// group lies flat. It validates the mesh itself because it can also be called outside
// buildVifPackets().
void IePolyGroup::computeTextureLOD(IeMesh *mesh) {
  const IeTexture *texture = m_material ? m_material->texture() : nullptr;
  const IeBitmap *bitmap = texture ? texture->bitmap() : nullptr;
  if (!bitmap || !validate(mesh)) return;
  const float W = float(bitmap->width()), H = float(bitmap->height());
  const std::vector<int> &idx = mesh->indices();
  const std::vector<Vec3> &pos = mesh->positions();
  const std::vector<Vec2> &uvs = mesh->uvs();
  const Vec3 up(0, 1, 0);
  float sum = 0.0f;
  int measured = 0;
  bool horizontal = true;
  Vec3 centreSum;
  int centreCount = 0;

  for (int pi = 0; pi < m_primitiveCount; ++pi) {
    const IePrimitive &p = m_primitives[size_t(pi)];
    const int end = p.firstIndex + p.vertexCount;
    // A list triangle takes three indices and a strip or fan step takes one, so 6 and 2 both skip
    // every second triangle.
    const int step = p.kind == TriangleList ? 6 : 2;
    for (int i = p.firstIndex; i < end - 2; i += step) {
      const size_t v[3] = {size_t(idx[size_t(i)]), size_t(idx[size_t(i) + 1]), size_t(idx[size_t(i) + 2])};
      const Vec3 &p0 = pos[v[0]], &p1 = pos[v[1]], &p2 = pos[v[2]];
      // Repeated corners, as in the joins of a strip, span no plane and have no density to
      // measure.
      if (p0 == p1 || p1 == p2 || p0 == p2) continue;
      const Vec3 n = (p1 - p0).cross(p2 - p0).normalizedOrZero(0.000001f);
      if (n.length() < 0.000001f) continue;
      Vec3 ref = up;
      // An up vector nearly parallel to the normal would make the cross product below vanish, so
      // steep normals use -z instead. The absolute value makes floors and ceilings alike count as
      // flat; one measured triangle tilted more than about 26 degrees rules the whole group out.
      if (std::fabs(n.dot(up)) > 0.9f)
        ref = Vec3(0, 0, -1);
      else
        horizontal = false;
      if (horizontal) {
        centreSum += p0;
        ++centreCount;
      }
      // s and t span the triangle's plane. Plotting u, then v, in texels as a height over these
      // axes gives two planes whose normals hold the slopes: a.x / a.z is the change of u along s,
      // up to its sign.
      const Vec3 s = ref.cross(n), t = n.cross(s);
      Vec3 pu[3], pv[3];
      for (int k = 0; k < 3; ++k) {
        const Vec3 &q = pos[v[k]];
        // Texture coordinates of a mesh without them count as zero.
        const Vec2 uv = v[k] < uvs.size() ? uvs[v[k]] : Vec2();
        pu[k] = Vec3(q.dot(s), q.dot(t), uv.x * W);
        pv[k] = Vec3(q.dot(s), q.dot(t), uv.y * H);
      }
      const Vec3 a = Plane(pu[0], pu[1], pu[2]).normal, b = Plane(pv[0], pv[1], pv[2]).normal;
      // A plane standing upright over the axes has no finite slope, and the divisions below would
      // blow up.
      if (std::fabs(a.z) < 0.0000001f || std::fabs(b.z) < 0.0000001f) continue;
      const float gx = std::sqrt((a.x / a.z) * (a.x / a.z) + (b.x / b.z) * (b.x / b.z));
      const float gy = std::sqrt((a.y / a.z) * (a.y / a.z) + (b.y / b.z) * (b.y / b.z));
      // The direction in which the texture is stretched most decides.
      const float g = gx < gy ? gx : gy;
      // 1.442695 is 1 / ln 2, which turns the natural logarithm into base 2: 4 texels per unit add
      // 2. A density of 0.001 or less adds nothing but still counts in the average.
      if (g > 0.001f) sum += std::log(g) * 1.442695f;
      ++measured;
    }
  }
  if (horizontal) m_centre = centreCount > 0 ? centreSum / float(centreCount) : centreSum;
  // Nothing measured leaves the neutral base.
  int16_t base = measured > 0 ? int16_t(int(16.0f * sum / float(measured) + 0.5f)) : 0;
  // The base is in sixteenths of a level, so an average of 1.5 gives 24; the clamp allows 100
  // levels either way.
  m_lodBase = base < -1600 ? -1600 : (base > 1600 ? 1600 : base);
  if (horizontal) {
    horizPolyGroups().insert(this);
    ++hzcount;
  }
}

// b is near 0 for a group straight below or above the camera and near 1 for one seen edge-on.
// Under 0.7 the camera height is blended in; above it the bias climbs eight times as fast, and
// both formulas meet at 0.7. Edge-on, b = 1 gives 0.3 * 8 + 0.7 = 3.1, stored as 49 sixteenths.
void IePolyGroup::setHorizLodBiasFromCamPos(Vec3 &camera) {
  const Vec3 c(camera.z, camera.y, -camera.x);
  for (IePolyGroup *g : horizPolyGroups()) {
    const Vec3 d = (g->m_centre - c).normalizedOrZero(0.000001f);
    const float b = 1.0f - std::fabs(d.y);
    const float value = b < 0.7f ? b + (camera.y / 100.0f) * (0.7f - b) / 0.7f : (b - 0.7f) * 8.0f + 0.7f;
    g->m_horizBias = int16_t(int(value * 16.0f));
  }
}

void IePolyGroup::setHorizontalLODBias(int16_t bias) {
  for (IePolyGroup *g : horizPolyGroups()) g->m_horizBias = bias;
}

// Without pictures a group's shader (its textures' uploads, the skin stamps' painting) and its packet
// feed nothing that is shown.
void IePolyGroup::draw(IeRenderVU *renderer) {
  if (!m_material || !m_packet || !host::settings().pictures) return;
  // Set on every draw, ahead of the shader, because groups may share a texture while having
  // different bases.
  if (IeTexture *texture = m_material->texture()) texture->setComputedLODBase(int16_t(m_lodBase + m_horizBias));
  renderer->setShader(m_material);
  renderer->drawPolyGroup(m_packet->cachedAddress());
}

void IePolyGroup::draw(IeRenderVU *renderer, void *destination) {
  if (!m_material || !host::settings().pictures) return;
  if (IeTexture *texture = m_material->texture()) texture->setComputedLODBase(m_lodBase);
  renderer->setShader(m_material);
  renderer->drawPolyGroup(nullptr, destination);
}

void IePolyGroup::clearDrawStatistics() {
  s_drawnObjects = s_drawnFaces = s_drawnVertices = 0;
}
