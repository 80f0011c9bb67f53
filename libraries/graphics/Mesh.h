#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Geometry.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IePolyGroup;

// Vertex attribute bits of a mesh; the packet formats are 0x15 (pre-lit),
// 0x13 (dynamically lit), 0x11 and 0x01. Blend meshes add their target bits.
enum VertexFormat : int32_t {
  VertexPosition = 0x01,
  VertexNormal = 0x02,
  VertexColor = 0x04,
  VertexUV = 0x10,
};

// The engine's triangle geometry: vertex arrays and one poly group per
// material. Once finished, buildVertexBuffer turns the arrays into one
// prebuilt packet per group and frees them unless they are to be kept.
class IeMesh : public IeGeometry {
 public:
  IeMesh() : IeGeometry(Mesh) {}
  // Arrays the format names sized to the vertex count (colours zero), the
  // index array to the index count, group slots to the group count.
  IeMesh(int vertices, int format, int indices, int groups);
  IeMesh(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
         const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray);
  // Releases one reference on each poly group.
  ~IeMesh() override;

  // Sizes the arrays as the constructor does and copies those given; the
  // flags and counts return to their defaults. Negative counts count as 0.
  void create(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
              const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray);
  // Into the next slot, with a reference; its faces count towards the mesh.
  void addPolyGroup(IePolyGroup *group);
  // Group i, or null past the groups.
  IePolyGroup *polyGroup(int i) const;
  // With positions: every group builds its packet, then the arrays go
  // unless kept. Without positions nothing happens.
  virtual void buildVertexBuffer();
  void freeVertexArrays();

  IeNode *clone() const override;
  void updateBounds() override { updateWorldSphere(); }
  void draw(IeRenderVU *renderer) override { drawUnderParent(renderer); }
  // The mesh, then each poly group in order; the first true stops the walk.
  bool traverse(IeCallback *callback) override;
  void computeModelBounds() override;
  // Cull mode 3 draws every group twice: back faces, then front faces.
  void drawInstance(IeRenderVU *renderer) override;

  int vertexCount() const { return m_vertexCount; }
  int vertexFormat() const { return m_vertexFormat; }
  std::vector<Vec3> &positions() { return m_positions; }
  std::vector<Vec3> &normals() { return m_normals; }
  std::vector<Vec2> &uvs() { return m_uvs; }
  std::vector<ColorRGBA> &colors() { return m_colors; }
  std::vector<int> &indices() { return m_indices; }
  const std::vector<Vec3> &positions() const { return m_positions; }
  const std::vector<Vec3> &normals() const { return m_normals; }
  const std::vector<Vec2> &uvs() const { return m_uvs; }
  const std::vector<ColorRGBA> &colors() const { return m_colors; }
  const std::vector<int> &indices() const { return m_indices; }
  int faceCount() const { return m_faceCount; }
  int polyGroupCount() const { return m_polyGroupCount; }
  bool compact() const { return m_compact; }
  void setCompact(bool c) { m_compact = c; }
  bool keepArrays() const { return m_keepArrays; }
  void setKeepArrays(bool keep) { m_keepArrays = keep; }

 protected:
  int32_t m_vertexCount = 0;
  int32_t m_vertexFormat = 0;
  std::vector<Vec3> m_positions;
  std::vector<Vec3> m_normals;
  std::vector<Vec2> m_uvs;
  std::vector<ColorRGBA> m_colors;
  std::vector<int> m_indices;
  int32_t m_faceCount = 0;
  int32_t m_polyGroupCount = 0;
  std::vector<IePolyGroup *> m_polyGroups;
  bool m_compact = true;     // positions and normals as three floats
  bool m_keepArrays = false;  // the arrays survive buildVertexBuffer
};

// A mesh drawn again under another parent, sharing all of it.
class IeMeshInstance : public IeGeometryInstance {
 public:
  explicit IeMeshInstance(IeMesh *mesh) : IeGeometryInstance(mesh) {}
  IeNode *clone() const override;
  IeMesh *mesh() const { return static_cast<IeMesh *>(m_geometry); }
};
