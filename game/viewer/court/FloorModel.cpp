/*
 * Takes over the floor and logo groups cut from the arena model and builds the two stanchion
 * shadow quads. The FloorModel and Logo constructors walk their group recursively through
 * transforms down to the meshes and hang it under the new node; FloorModel also gathers a base
 * colour and a bounding box. These walks run once, so later changes to the group do not reach the
 * stored colour or bounds. FloorShadow loads its texture by name, so the shadow pack must be in
 * force while it is constructed.
 */
#include "game/viewer/court/FloorModel.h"

#include <string>

#include "game/viewer/ball/BallShadow.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "platform/ee/kernel.h"

namespace {

// The texture of a mesh's first poly group, or null.
IeTexture *firstTexture(const IeMesh *mesh) {
  if (mesh->polyGroupCount() < 1) return nullptr;
  const IePolyGroup *group = mesh->polyGroup(0);
  return group && group->material() ? group->material()->texture() : nullptr;
}

// Red is the lowest byte and the top byte is ignored: 0x00336699 gives red 0.6, green 0.4 and blue
// 0.2.
ColorRGB fromWord(unsigned w) {
  return {float(w & 0xFF) / 255.0f, float((w >> 8) & 0xFF) / 255.0f, float((w >> 16) & 0xFF) / 255.0f};
}

}  // namespace

FloorModel::FloorModel(IeTransform *floor) {
  if (!floor) return;
  editShaders(floor);
  attachChild(floor);
  // buildBounds reads world boxes, so they are refreshed first, with the group already under this
  // node.
  floor->updateBounds();
  buildBounds(floor);
}

// Changes no shader: it only looks for the floor's base colour. If several meshes match, the last
// one visited wins; if none does, m_floorColor keeps its default.
void FloorModel::editShaders(IeNodeSet *group) {
  for (int i = 0; i < group->slotCount(); ++i) {
    IeNode *child = group->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
      IeTexture *texture = firstTexture(mesh);
      IeBitmap *bitmap = texture ? texture->bitmap() : nullptr;
      if (mesh->name() != "section1Shape" || !bitmap) continue;
      unsigned texel = bitmap->getPixel(10, 10);
      // In an indexed bitmap the texel is a palette index and must be looked up; otherwise it is
      // already the colour word.
      if (bitmap->kind() == IeBitmap::Indexed && bitmap->palette()) texel = bitmap->palette()->getEntry(int(texel));
      m_floorColor = fromWord(texel);
    } else if (auto *t = dynamic_cast<IeTransform *>(child)) {
      editShaders(t);
    }
  }
}

void FloorModel::buildBounds(IeNodeSet *group) {
  for (int i = 0; i < group->slotCount(); ++i) {
    IeNode *child = group->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
      const IeBoundingBox box = mesh->worldBoundingBox();
      // The first box replaces the default one, because combining with that zero box would stretch
      // the bounds to the origin.
      if (m_hasBounds) m_bounds.combine(box);
      else m_bounds = box;
      m_hasBounds = true;
    } else if (auto *t = dynamic_cast<IeTransform *>(child)) {
      buildBounds(t);
    }
  }
}

void FloorModel::draw(IeRenderVU *renderer, IeCamera *camera) {
  if (!renderer) return;
  // Run on each draw before visible() is read, so that the answer belongs to this camera.
  cull(camera, CullTest(3));
  if (visible()) IeTransform::draw(renderer);
}

// A null group leaves a node without children, which draws nothing.
Logo::Logo(IeTransform *group) {
  if (!group) return;
  editShaders(group);
  attachChild(group);
}

void Logo::editShaders(IeNodeSet *group) {
  for (int i = 0; i < group->slotCount(); ++i) {
    IeNode *child = group->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
      // Blending between mipmap levels keeps the logos from shimmering when seen small or at a
      // slant.
      if (IeTexture *texture = firstTexture(mesh)) texture->setMinFilter(IeTexture::LinearMipmapLinear);
    } else if (auto *t = dynamic_cast<IeTransform *>(child)) {
      editShaders(t);
    }
  }
}

void Logo::draw(IeRenderVU *renderer) {
  if (!renderer) return;
  // Colour written, alpha kept; a clear texel writes nothing.
  renderer->setFrameBufferMask(0xFF000000u);
  renderer->enableAlphaTest(true);
  renderer->setAlphaTest(IeRenderVU::AlphaNotEqual, 0.0f, IeRenderVU::FailKeep);
  IeNodeSet::draw(renderer);
  renderer->setFrameBufferMask(0);
}

// Type 0, which CourtViewer passes when there is no arena viewer, falls to the default and picks
// the fourth texture.
const char *FloorShadow::TextureName(int basketType) {
  switch (basketType) {
    case 1: return "BBSh1.gst";
    case 2: return "BBSh2.gst";
    case 3: return "BBSh3.gst";
    default: return "BBSh4.gst";
  }
}

FloorShadow::FloorShadow(int basketType) {
  m_texture = new IeTexture(std::string(TextureName(basketType)));
  m_texture->incRefCount();
  if (IeBitmap *bitmap = m_texture->bitmap()) {
    // Black texels become fully clear, so that they take nothing from the floor.
    if (IePalette *palette = bitmap->palette(); palette && bitmap->kind() == IeBitmap::Indexed) {
      // The test masks off the top byte, so 0x80000000 counts as black and becomes 0, while
      // 0x80000001 is kept.
      for (int i = 0; i < palette->entryCount(); ++i)
        if ((palette->getEntry(i) & 0xFFFFFFu) == 0) palette->setEntry(i, 0);
      bitmap->markDirty();
      // On the EE this writes the data cache back to main memory, so that a DMA transfer of the
      // palette sees the changed entries.
      FlushCache(0);
    }
    m_shader = makeShadowShader(m_texture, 0.2f);
    m_shader->enableColorKey(true);
  }
  for (int q = 0; q < 2; ++q) {
    // For q = 0 the quad spans x from 43.5 to 59.5, across the baseline at 47; q = 1 mirrors it to
    // -43.5 and -59.5. Since out changes sign with centre, corners 0 and 2 are the outer edge at
    // both ends.
    const float side = q == 0 ? 1.0f : -1.0f, centre = 51.5f * side, out = 8.0f * side;
    Vec3 corners[4];
    for (int k = 0; k < 4; ++k)
      corners[k] = Vec3(k % 2 == 0 ? centre + out : centre - out, 0.2f, k < 2 ? 4.0f : -4.0f);
    m_quad[q] = new QuadMesh(corners, 2, 1.0f, 1.0f, m_shader, ColorRGBA::WHITE, false);
    attachChild(m_quad[q]);
  }
}

FloorShadow::~FloorShadow() {
  for (QuadMesh *q : m_quad) {
    // Detached before deletion so that the node holds no dangling child when its base destructor
    // runs.
    detachChild(q);
    delete q;
  }
  if (m_shader) m_shader->decRefCount();
  m_texture->decRefCount();
}
