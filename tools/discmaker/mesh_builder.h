// The disc tool's mesh assembly: small vector helpers, a builder of meshes and skins from boxes and
// quads, and the materials and transforms the model files are written with.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "tools/discmaker/ies_writer.h"

namespace dm {
namespace mesh {

constexpr float kPi = 3.14159265f;

inline V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 mul(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 unit(V3 a) {
  float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 0 ? mul(a, 1 / l) : a;
}

// Where a box's faces take their texture: by default each face the whole image (u along the
// box, v across); a jersey window maps the front face (+z) on the image's left half and the back
// face on its right half, u across the body as seen from that side and v up the body from t0 at
// a's end to t1 at b's end; the other faces take the edge of the front half.
struct UvWindow {
  bool jersey = false;
  float t0 = 0, t1 = 1;
};

// One mesh being assembled: its groups, and triangle lists added per group in group order.
struct MeshBuilder {
  IesMesh mesh;
  std::vector<std::vector<int32_t>> groupIndices;
  std::vector<IesSkinWeight> weights;  // for skins, one per vertex

  int group(const std::string &material) {
    mesh.groups.push_back({material, 0, 0});
    groupIndices.emplace_back();
    return int(mesh.groups.size()) - 1;
  }

  int vertex(V3 p, V3 n, V2 uv, V4 color = {1, 1, 1, 1}) {
    mesh.positions.push_back(p);
    if (mesh.format & kIesNormal) mesh.normals.push_back(n);
    if (mesh.format & kIesUV) mesh.uvs.push_back(uv);
    if (mesh.format & kIesColor) mesh.colors.push_back(color);
    return int(mesh.positions.size()) - 1;
  }

  void quad(int g, int a, int b, int c, int d) {
    for (int i : {a, b, c, a, c, d}) groupIndices[size_t(g)].push_back(i);
    mesh.groups[size_t(g)].faces += 2;
  }


  // A box along the segment from a to b, half widths across (w) and deep (d); vertices at a's end
  // weighted to joint ja, at b's end to jb.
  void box(int g, V3 a, V3 b, float w, float d, int ja = -1, int jb = -1, UvWindow window = UvWindow()) {
    V3 axis = unit(sub(b, a));
    V3 side = std::fabs(axis.y) > 0.7f ? V3{1, 0, 0} : V3{0, 1, 0};
    V3 up = unit(cross(axis, side));
    side = unit(cross(up, axis));
    V3 c[8];
    for (int i = 0; i < 8; ++i) {
      V3 end = i & 4 ? b : a;
      c[i] = add(end, add(mul(side, i & 1 ? w : -w), mul(up, i & 2 ? d : -d)));
    }
    // Faces as corner quads, each with its outward normal.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const V3 normals[6] = {mul(axis, -1), axis, mul(up, -1), up, mul(side, -1), side};
    for (int f = 0; f < 6; ++f) {
      int v[4];
      for (int k = 0; k < 4; ++k) {
        const int corner = faces[f][k];
        V2 uv{k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f};
        if (window.jersey) {
          const float across = corner & 1 ? 1.0f : 0.0f, deep = corner & 2 ? 1.0f : 0.0f;
          const float t = corner & 4 ? window.t1 : window.t0;
          // Face 2 looks along +z (the front), face 3 along -z; the sides take the seam between the
          // halves and the ends a strip at their edge, at about the texel density of the front.
          const float sideSpan = 0.5f * d / w;
          uv = f == 2   ? V2{0.5f * across, t}
               : f == 3 ? V2{0.5f + 0.5f * (1.0f - across), t}
               : f >= 4 ? V2{0.5f + (deep - 0.5f) * sideSpan, t}
                        : V2{0.5f * across, t + (window.t1 > window.t0 ? 1.0f : -1.0f) * 0.5f * sideSpan * deep};
        }
        v[k] = vertex(c[corner], normals[f], uv);
        if (ja >= 0) {
          IesSkinWeight wgt;
          wgt.joint[0] = int8_t(corner & 4 && jb >= 0 ? jb : ja);
          wgt.weight[0] = 1;
          weights.push_back(wgt);
        }
      }
      quad(g, v[0], v[1], v[2], v[3]);
    }
  }

  // The groups' lists into the index array, one triangle-list primitive per group.
  IesMesh finish() {
    for (size_t g = 0; g < groupIndices.size(); ++g) {
      const std::vector<int32_t> &list = groupIndices[g];
      mesh.primitives.push_back({1, int16_t(g), int16_t(mesh.indices.size()), int16_t(list.size())});
      mesh.groups[g].primitives = 1;
      mesh.indices.insert(mesh.indices.end(), list.begin(), list.end());
    }
    return mesh;
  }
};


inline IesMaterial material(V3 diffuse, const std::string &texture = "", int32_t shader = 4) {
  IesMaterial m;
  m.shaderType = shader;
  // Faces turned from the lights keep a dim share of their own colour, not a grey wash over it.
  m.ambient = {0.4f * diffuse.x, 0.4f * diffuse.y, 0.4f * diffuse.z};
  m.diffuse = diffuse;
  m.texture = texture;
  return m;
}

inline IesXform at(V3 p) {
  IesXform x;
  x.translation = p;
  return x;
}

}  // namespace mesh
}  // namespace dm
