/*
 * Builds a rectangular grid of vertices between four corners and draws it as one triangle strip
 * per row of cells. The constructors differ in vertex format, colour and texture repeats, and then
 * hand over to buildMesh(), which fills local arrays, passes them to the base mesh and builds the
 * vertex buffer. offsetUVs() later recomputes the texture coordinates from the stored grid size
 * and repeats, and builds the buffer again.
 */
#include "libraries/graphics/QuadMesh.h"

#include <vector>

#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "platform/ee/kernel.h"

QuadMesh::QuadMesh(const Vec3 *corners, int n, float uRepeat, float vRepeat, IeShader *material,
                   const ColorRGBA &color, bool keepArrays)
    : m_format(0x15), m_uRepeat(uRepeat), m_vRepeat(vRepeat), m_color(color) {
  buildMesh(corners, n, n, material, keepArrays, false);
}

QuadMesh::QuadMesh(const Vec3 *corners, int columns, int rows, float uRepeat, float vRepeat, IeShader *material,
                   const ColorRGBA &color, bool keepArrays, bool swapUV)
    : m_format(0x15), m_uRepeat(uRepeat), m_vRepeat(vRepeat), m_color(color) {
  buildMesh(corners, columns, rows, material, keepArrays, swapUV);
}

QuadMesh::QuadMesh(const Vec3 *corners, int n, float uRepeat, float vRepeat, IeShader *material)
    : m_format(0x11), m_uRepeat(uRepeat), m_vRepeat(vRepeat), m_color(ColorRGBA::WHITE) {
  buildMesh(corners, n, n, material, false, false);
}

// Without repeats the texture spans the grid once in both directions.
QuadMesh::QuadMesh(const Vec3 *corners, int format, int n, IeShader *material, const Vec2 *repeats,
                   bool keepArrays)
    : m_format(format),
      m_uRepeat(repeats ? repeats->x : 1.0f),
      m_vRepeat(repeats ? repeats->y : 1.0f),
      m_color(ColorRGBA::WHITE) {
  buildMesh(corners, n, n, material, keepArrays, false);
}

// The format set by the constructor holds unless the material's shade source is flat at this
// moment, in which case normals and colours are dropped from it.
void QuadMesh::buildMesh(const Vec3 *corners, int columns, int rows, IeShader *material, bool keepArrays,
                         bool swapUV) {
  // Two vertices each way are the least that work, since the interpolation divides by columns - 1
  // and rows - 1.
  if (!corners || columns < 2 || rows < 2 || int64_t(columns) * rows > 0x7FFF) {
    scePrintf("quad mesh \"%s\": a grid of %d x %d vertices cannot be built\n", name().c_str(), columns, rows);
    return;
  }
  m_columns = columns;
  m_rows = rows;
  const int vertices = columns * rows;
  // A grid of 4 columns and 3 rows has 12 vertices, 16 indices in two strips of 8, and 12
  // triangles.
  const int indices = (rows - 1) * 2 * columns;
  const int faces = (columns - 1) * 2 * (rows - 1);

  const size_t count = size_t(vertices);
  std::vector<Vec3> positions(count), normals(count, Vec3(0, 1, 0));
  std::vector<Vec2> uvs(count);
  std::vector<ColorRGBA> colors(count, m_color);
  std::vector<int> index(static_cast<size_t>(indices));
  for (int j = 0; j < rows; ++j) {
    const float t = float(j) / float(rows - 1);
    // Row 0 runs from corners[3] to corners[2] and the last row from corners[1] to corners[0], so
    // vertex 0 is corners[3] and the last vertex is corners[0].
    const Vec3 a = corners[0] * t + corners[2] * (1.0f - t);
    const Vec3 b = corners[1] * t + corners[3] * (1.0f - t);
    for (int i = 0; i < columns; ++i) {
      const float s = float(i) / float(columns - 1);
      const size_t v = size_t(j * columns + i);
      positions[v] = a * s + b * (1.0f - s);
      uvs[v] = swapUV ? Vec2(t * m_vRepeat, s * m_uRepeat) : Vec2(s * m_uRepeat, t * m_vRepeat);
    }
  }
  for (int j = 0; j < rows - 1; ++j)
    for (int i = 0; i < columns; ++i) {
      // The strip zigzags between a row and the next: with 4 columns the first one is 0 4 1 5 2 6
      // 3 7.
      index[size_t(j * 2 * columns + 2 * i)] = j * columns + i;
      index[size_t(j * 2 * columns + 2 * i + 1)] = j * columns + i + columns;
    }

  m_grid = new IePolyGroup(material, faces, rows - 1);
  // Size class 1 takes 78 indices a piece, so a row of more than 39 columns is cut further.
  for (int j = 0; j < rows - 1; ++j) m_grid->addPrimitive(TriangleStrip, j * 2 * columns, 2 * columns, 1);
  // A flat material draws positions only, with texture coordinates when it
  // is textured.
  if (material && material->shadeSource() == IeShader::ShadeFlat) m_format = material->texture() ? 0x11 : 0x01;

  create(vertices, m_format, indices, 1, positions.data(), normals.data(), uvs.data(), colors.data(), index.data());
  addPolyGroup(m_grid);
  computeModelBounds();
  m_keepArrays = keepArrays;
  buildVertexBuffer();
}

// The offset is absolute: coordinates are computed afresh from the grid, so passing the same
// offset twice does not move the texture further. A mesh whose format has no UVs, or whose UV
// array is shorter than the grid, is left alone.
void QuadMesh::offsetUVs(const Vec2 &offset) {
  if (!(m_vertexFormat & VertexUV) || m_uvs.size() < size_t(m_columns) * size_t(m_rows) || m_columns < 2 ||
      m_rows < 2)
    return;
  for (int j = 0; j < m_rows; ++j)
    for (int i = 0; i < m_columns; ++i) {
      const float s = float(i) / float(m_columns - 1), t = float(j) / float(m_rows - 1);
      m_uvs[size_t(j * m_columns + i)] = Vec2(s * m_uRepeat + offset.x, t * m_vRepeat + offset.y);
    }
  buildVertexBuffer();
}
