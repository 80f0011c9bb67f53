#pragma once

#include "libraries/graphics/Mesh.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IeShader;

// A grid of quads spread bilinearly between four corners, one triangle
// strip per row; vertex (0, 0) lies on corner 3 and the last vertex on
// corner 0. Floors, panels, billboards and projected shadows use it.
class QuadMesh : public IeMesh {
 public:
  // n x n, position, colour and texture coordinates.
  QuadMesh(const Vec3 *corners, int n, float uRepeat, float vRepeat, IeShader *material, const ColorRGBA &color,
           bool keepArrays);
  // columns x rows; swapUV exchanges the two texture axes.
  QuadMesh(const Vec3 *corners, int columns, int rows, float uRepeat, float vRepeat, IeShader *material,
           const ColorRGBA &color, bool keepArrays, bool swapUV);
  // n x n, position and texture coordinates, white.
  QuadMesh(const Vec3 *corners, int n, float uRepeat, float vRepeat, IeShader *material);
  // n x n in the given format, white; repeats (1, 1) without a vector.
  QuadMesh(const Vec3 *corners, int format, int n, IeShader *material, const Vec2 *repeats, bool keepArrays);

  // Builds the grid (every constructor calls it). A grid needs at least two
  // vertices each way; anything less is refused with a message and leaves
  // the mesh empty.
  void buildMesh(const Vec3 *corners, int columns, int rows, IeShader *material, bool keepArrays, bool swapUV);
  // Scrolls the texture: uv = (s x u repeat, t x v repeat) + offset, then
  // the packet is rebuilt. Only for a quad with texture coordinates whose
  // arrays were kept; otherwise nothing happens.
  void offsetUVs(const Vec2 &offset);

  int columns() const { return m_columns; }
  int rows() const { return m_rows; }
  IePolyGroup *grid() const { return m_grid; }
  const ColorRGBA &color() const { return m_color; }

 private:
  int32_t m_columns = 0, m_rows = 0;
  int32_t m_format;
  float m_uRepeat, m_vRepeat;
  IePolyGroup *m_grid = nullptr;
  ColorRGBA m_color;
};
