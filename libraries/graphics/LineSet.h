#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

class IeVifVertexPacket;

// Coloured lines: positions and colours, line lists and strips cut into
// pieces, replayed from one prebuilt packet. The base of card sets.
class IeLineSet : public IeGeometry {
 public:
  // Positions sized when the format has bit 1, colours (zero) with bit 4.
  IeLineSet(int vertices, int format, int primitives) : IeLineSet(LineSet, 78, vertices, format, primitives) {}
  ~IeLineSet() override;

  // Lists and strips (other kinds are ignored); a negative range or one past
  // the 16-bit fields is refused with a message.
  void addPrimitive(PrimitiveType kind, int first, int count);
  // Each vertex's colour x 1.5 and height + 1.0 go back into the arrays and
  // into the packet, with texture coordinates (0, 0).
  virtual void buildVertexBuffer();
  void freeVertexArrays();

  IeNode *clone() const override;
  void updateBounds() override { updateWorldSphere(); }
  void draw(IeRenderVU *renderer) override { drawUnderParent(renderer); }
  void computeModelBounds() override;
  void drawInstance(IeRenderVU *renderer) override;

  int vertexCount() const { return m_vertexCount; }
  int vertexFormat() const { return m_vertexFormat; }
  int lineCount() const { return m_lineCount; }
  int stripCount() const { return m_stripCount; }
  int pieceLimit() const { return m_pieceLimit; }
  int primitiveCount() const { return m_primitiveCount; }
  // Primitive i, or null past the primitives.
  const IePrimitive *primitive(int i) const;
  std::vector<Vec3> &positions() { return m_positions; }
  std::vector<ColorRGBA> &colors() { return m_colors; }
  IeVifVertexPacket *packet() const { return m_packet; }
  bool keepArrays() const { return m_keepArrays; }
  void setKeepArrays(bool keep) { m_keepArrays = keep; }

 protected:
  IeLineSet(Type type, int limit, int vertices, int format, int primitives);
  // Every primitive's vertices exist in the arrays; a message otherwise.
  bool validPrimitives() const;

  int32_t m_vertexCount;
  int32_t m_vertexFormat;
  int32_t m_lineCount = 0;
  int32_t m_stripCount = 0;
  int32_t m_pieceLimit;
  int32_t m_primitiveCount = 0;
  std::vector<IePrimitive> m_primitives;
  std::vector<Vec3> m_positions;
  std::vector<ColorRGBA> m_colors;
  IeVifVertexPacket *m_packet = nullptr;
  bool m_keepArrays = false;
};

class IeLineSetInstance : public IeGeometryInstance {
 public:
  explicit IeLineSetInstance(IeLineSet *lines) : IeGeometryInstance(lines) {}
  IeNode *clone() const override;
  IeLineSet *lineSet() const { return static_cast<IeLineSet *>(m_geometry); }
};
