#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "libraries/graphics/Object.h"
#include "libraries/math/Vec3.h"

class IeMesh;
class IeRenderVU;
class IeShader;
class IeVifVertexPacket;

// Primitive kinds as meshes and line sets add them.
enum PrimitiveType : int32_t {
  TriangleList = 1,
  TriangleStrip = 2,
  TriangleFan = 3,
  LineList = 4,
  LineStrip = 5,
};

// One piece of a poly group or line set: at most one vector-unit batch.
struct IePrimitive {
  int16_t kind = 0;          // PrimitiveType
  int16_t gsAttributes = 0;  // material drawing attributes | GS primitive kind
  int16_t firstIndex = 0;
  int16_t vertexCount = 0;
  uint32_t packetAddress = 0;  // the piece inside its packet, 0 until built
};

// Piece limits by size class 1 to 4: the more vector-unit memory a vertex
// needs, the fewer fit one batch.
extern const int s_maxVerticesPerPrimitive[4];
// Counts every registration of a group as horizontal.
extern int hzcount;

// Cuts count items from first into pieces of at most limit and hands each
// (first, count) to emit. With overlap > 0 each further piece starts that
// many items before the previous one ended, while anything is left.
template <class Emit>
void cutIntoPieces(int first, int count, int limit, int overlap, Emit emit) {
  int remaining = count, start = first;
  do {
    const int n = remaining < limit ? remaining : limit;
    emit(start, n);
    remaining -= n;
    start += n;
    if (remaining > 0 && overlap > 0) {
      remaining += overlap;
      start -= overlap;
    }
  } while (remaining > 0);
}

// The triangles of one material in a mesh: its primitives (pieces that fit
// a vector-unit batch), the prebuilt packet they are replayed from, and the
// texture level-of-detail base computed from the geometry.
class IePolyGroup : public IeObject {
 public:
  // Pre-sized for primitives pieces; the counters start at zero.
  IePolyGroup(IeShader *material, int faces, int primitives);
  ~IePolyGroup() override;

  // Appends the pieces of a list, strip or fan (other kinds are ignored).
  // A size class outside 1..4, a negative range or one past the 16-bit
  // index fields is refused with a message.
  void addPrimitive(PrimitiveType kind, int first, int count, int sizeClass);
  // Primitive i, or null past the primitives.
  IePrimitive *getPrimitive(int i);
  // Builds or rebuilds the packet from the mesh's arrays. A primitive that
  // reaches outside the index array, or an index outside the vertex arrays,
  // refuses the whole group with a message: it keeps no packet and draws
  // nothing.
  void buildVifPackets(IeMesh *mesh);
  // The level-of-detail base from every second triangle, and the
  // registration of groups that lie flat; only with a texture that has a
  // bitmap.
  void computeTextureLOD(IeMesh *mesh);
  // The horizontal bias of every registered group, from the camera position
  // or one value for all.
  static void setHorizLodBiasFromCamPos(Vec3 &camera);
  static void setHorizontalLODBias(int16_t bias);
  // Material with its level-of-detail constant, then the packet.
  void draw(IeRenderVU *renderer);
  // The same for vertices produced each frame: no horizontal bias, and the
  // packet is the caller's (streamed to the destination).
  void draw(IeRenderVU *renderer, void *destination);
  static void clearDrawStatistics();
  // The groups found lying flat, each once.
  static std::set<IePolyGroup *> &horizPolyGroups();

  IeShader *material() const { return m_material; }
  void setMaterial(IeShader *material) { m_material = material; }
  IeVifVertexPacket *packet() const { return m_packet; }
  int16_t lodBase() const { return m_lodBase; }
  int16_t horizontalBias() const { return m_horizBias; }
  int faceCount() const { return m_faceCount; }
  int primitiveCount() const { return m_primitiveCount; }
  int vertexCount() const { return m_vertexCount; }
  int listTriangleCount() const { return m_listTriangles; }
  int stripCount() const { return m_stripCount; }
  const Vec3 &centre() const { return m_centre; }

  // Per-frame counters the renderer clears; nothing adds to them.
  static int s_drawnObjects, s_drawnFaces, s_drawnPrimitives, s_drawnTriangles, s_drawnTriStrips,
      s_drawnVertices;

 private:
  bool validate(const IeMesh *mesh) const;
  void appendPiece(int kind, int first, int count);

  std::vector<IePrimitive> m_primitives;
  IeShader *m_material;  // not counted
  IeVifVertexPacket *m_packet = nullptr;
  int16_t m_lodBase = 0;
  int16_t m_horizBias = 0;
  int32_t m_faceCount;
  int32_t m_primitiveCount = 0;
  int32_t m_vertexCount = 0;
  int32_t m_listTriangles = 0;
  int32_t m_stripCount = 0;
  Vec3 m_centre;
};
