#pragma once

#include <string>
#include <vector>

#include "libraries/graphics/Object.h"
#include "libraries/math/Vec3.h"

class IeCamera;
class IeNode;
class IeRenderVU;

// Alpha-blended surfaces drawn after the opaque scene, back to front. As a
// traversal callback it collects the meshes and mesh instances with
// alpha-blended poly groups, once per such group, and hides them; draw then
// shows each in turn, farthest first.
class IeAlphaSorter : public IeCallback {
 public:
  struct SortNode {
    IeNode *node;  // a mesh or mesh instance, not owned
    float depth;   // along the view, from the last draw
  };

  IeAlphaSorter() = default;
  virtual ~IeAlphaSorter() = default;

  // Collects (and hides) what has alpha-blended groups; visits everything.
  bool operator()(IeObject *object) override;
  // Moves the sorting point of every collected entry of that name: the
  // mesh's model sphere centre by the offset, for each listing.
  void setSortBias(const std::string &name, const Vec3 &offset);
  // Hides every collected node (after the normal cull shows them again).
  void cull();
  // Every entry in front of the camera, farthest first, each shown for its
  // own draw only.
  void draw(IeRenderVU *renderer, IeCamera *camera);
  static bool compareCameraZ(const SortNode &a, const SortNode &b) { return a.depth > b.depth; }

  const std::vector<SortNode> &sortNodes() const { return m_sortNodes; }

 private:
  std::vector<SortNode> m_sortNodes;
};
