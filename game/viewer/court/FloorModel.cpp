#include "game/viewer/court/FloorModel.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"

namespace {

// The texture of a mesh's first poly group, or null.
IeTexture *firstTexture(const IeMesh *mesh) {
  if (mesh->polyGroupCount() < 1) return nullptr;
  const IePolyGroup *group = mesh->polyGroup(0);
  return group && group->material() ? group->material()->texture() : nullptr;
}

ColorRGB fromWord(unsigned w) {
  return {float(w & 0xFF) / 255.0f, float((w >> 8) & 0xFF) / 255.0f, float((w >> 16) & 0xFF) / 255.0f};
}

}  // namespace

FloorModel::FloorModel(IeTransform *floor) {
  if (!floor) return;
  editShaders(floor);
  attachChild(floor);
  floor->updateBounds();
  buildBounds(floor);
}

void FloorModel::editShaders(IeNodeSet *group) {
  for (int i = 0; i < group->slotCount(); ++i) {
    IeNode *child = group->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
      IeTexture *texture = firstTexture(mesh);
      IeBitmap *bitmap = texture ? texture->bitmap() : nullptr;
      if (mesh->name() != "section1Shape" || !bitmap) continue;
      unsigned texel = bitmap->getPixel(10, 10);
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
  cull(camera, CullTest(3));
  if (visible()) IeTransform::draw(renderer);
}

Logo::Logo(IeTransform *group) {
  if (!group) return;
  editShaders(group);
  attachChild(group);
}

void Logo::editShaders(IeNodeSet *group) {
  for (int i = 0; i < group->slotCount(); ++i) {
    IeNode *child = group->childAt(i);
    if (auto *mesh = dynamic_cast<IeMesh *>(child)) {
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
