/*
 * Draws an object's shadow in two passes: the object is rendered from the light into one tile of
 * an atlas, then a quad projected onto the ground subtracts that tile from the picture. For each
 * shadow, updateView derives the light's camera and the quad's matrix, updateImage fills the tile
 * and draw lays the quad down. The passes are switched by static state common to the shadows: the
 * first updateImage opens the offscreen pass and the next draw closes it, so a frame's images
 * should be made before its first draw. The shadow node supplies simple caster meshes hung on a
 * skeleton's joints.
 */
#include "libraries/graphics/Shadow.h"

#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/Vec4.h"
#include "platform/ee/kernel.h"
#include "platform/host/settings.h"

namespace {

// The packet a shadow mesh draws: its first group's.
void *firstPacket(const IeMesh *mesh) {
  // Null when there is no mesh, group or packet yet; IeShadowNode::draw skips such an entry.
  const IePolyGroup *group = mesh ? mesh->polyGroup(0) : nullptr;
  return group && group->packet() ? group->packet()->cachedAddress() : nullptr;
}

}  // namespace

// Only the instances made by clone belong to the node; meshes handed to attachMesh are not deleted
// here.
IeShadowNode::~IeShadowNode() {
  for (IeNode *node : m_ownInstances) delete node;
}

void IeShadowNode::attachMesh(const std::string &joint, IeMesh *mesh) {
  if (!mesh) return;
  // The packet address is taken once, here, so a packet the mesh gets later is not picked up. The
  // mesh serves as its own node; if the joint is not found it is still listed and its parent stays
  // as it was.
  m_shadowMeshes.push_back({mesh, mesh, firstPacket(mesh)});
  if (IeJoint *j = m_skeleton ? m_skeleton->joint(joint) : nullptr) mesh->attachParent(j);
}

void IeShadowNode::attachMesh(const std::string &joint, IeMeshInstance *instance) {
  if (!instance || !instance->mesh()) return;
  // The vertices come from the shared mesh, while the instance supplies the position through its
  // own parent.
  m_shadowMeshes.push_back({instance->mesh(), instance, firstPacket(instance->mesh())});
  if (IeJoint *j = m_skeleton ? m_skeleton->joint(joint) : nullptr) instance->attachParent(j);
}

IeShadowNode *IeShadowNode::clone(IeSkeleton *skeleton) const {
  IeShadowNode *copy = new IeShadowNode(skeleton);
  copy->IeTransform::copyMembers(this);
  for (const ShadowMesh &sm : m_shadowMeshes) {
    // The joint is carried over by name, so that attachMesh can find its counterpart in the new
    // skeleton.
    const IeNode *joint = sm.node->parent() ? sm.node->parent() : sm.mesh->parent();
    IeNode *made = sm.mesh->clone();
    auto *instance = dynamic_cast<IeMeshInstance *>(made);
    if (!instance) {
      delete made;
      continue;
    }
    // Recorded as owned before attaching, so the destructor frees it even if attachMesh turns it
    // down.
    copy->m_ownInstances.push_back(instance);
    copy->attachMesh(joint ? joint->name() : std::string(), instance);
  }
  return copy;
}

// The meshes are measured only while the radius is zero. After that the radius is kept and the
// centre simply follows the node's translation, so a change of pose does not resize the sphere.
void IeShadowNode::updateBounds() {
  if (m_worldSphere.radius != 0.0f) {
    m_worldSphere.centre = m_worldMatrix.translation();
    return;
  }
  IeBoundingSphere all;
  for (const ShadowMesh &sm : m_shadowMeshes) {
    sm.node->updateBounds();
    all.combine(sm.node->worldSphere());
  }
  m_worldSphere = m_worldMatrix * all;
}

// Each mesh's parent matrix is stacked on the node's own, which takes two levels of the model
// stack. No material is set here: the casters are drawn in whatever is current, which updateImage
// relies on.
void IeShadowNode::draw(IeRenderVU *renderer) {
  if (!m_visible) return;
  renderer->pushModelTransform(m_worldMatrix);
  renderer->m_cullMode = IeRenderVU::FaceCullNone;
  for (const ShadowMesh &sm : m_shadowMeshes) {
    renderer->pushModelTransform(sm.node->parentWorldMatrix());
    if (sm.packet) renderer->drawPolyGroup(sm.packet);
    renderer->popModelTransform();
  }
  renderer->popModelTransform();
}

bool IeShadowNode::traverse(IeCallback *callback) {
  if (!callback) return false;
  for (const ShadowMesh &sm : m_shadowMeshes)
    if (sm.mesh->traverse(callback)) return true;
  return false;
}

MakeShadowNode::MakeShadowNode(IeSkeleton *skeleton) : m_node(new IeShadowNode(skeleton)) {}

// Takes only meshes whose direct parent is a joint. Returning false keeps the traversal going,
// since a true result would stop it at the first match.
bool MakeShadowNode::operator()(IeObject *object) {
  if (auto *mesh = dynamic_cast<IeMesh *>(object))
    if (auto *joint = dynamic_cast<IeJoint *>(mesh->parent())) m_node->attachMesh(joint->name(), mesh);
  return false;
}

// Maps a direction d from the light point e to where its ray meets the plane y = 0, then puts the
// result at height h. With e = (0, 100, 0), h = 0.05 and d = (1, -2, 0) it gives (100, 0.1, 0)
// with w = 2, that is (50, 0.05, 0). As w is -d.y, d must point downwards; the input's own w has
// no effect.
Mat4 planarProjectMatrix(const Vec3 &e, float h) {
  return Mat4(e.y, 0, 0, 0,         //
              -e.x, -h, -e.z, -1,   //
              0, 0, e.y, 0,         //
              0, 0, 0, 0);
}

IeShader *Shadow::s_flatShdr = nullptr;
// True from beginGen to beginDraw. The saved clipping switch and primitive transform below hold
// the scene's values for that time.
bool Shadow::s_offscreen = false;
bool Shadow::s_bHires = false;
int32_t Shadow::s_clipState = 1;
Mat4 Shadow::s_primmtx;

// Built at the first call and shared by the shadows; the static pointer holds its own reference.
// updateImage replaces the white with each shadow's grey.
IeShader *Shadow::makeFlatShader() {
  if (!s_flatShdr) {
    s_flatShdr = new IeShader(IeShader::ShaderType(2));
    s_flatShdr->incRefCount();
    s_flatShdr->setShadeMode(IeShader::Flat);
    s_flatShdr->setShadeSource(IeShader::ShadeFlat);
    s_flatShdr->setDiffuseColor(ColorRGB::WHITE);
    s_flatShdr->enableAntiAliasing(true, true);
  }
  return s_flatShdr;
}

Shadow::Shadow(int tile, IeLight *light, IeTransform *object, IeBitmap *atlas, int darkness, float grey)
    : m_tile(tile),
      // A divisor below 1 would divide the level by zero.
      m_darkness(darkness < 1 ? 1 : (darkness < 5 ? darkness : 4)),
      m_grey(grey),
      m_atlas(atlas),
      m_light(light),
      m_object(object) {
  m_width = atlas ? atlas->width() : 0;
  m_height = atlas ? atlas->height() : 0;
  // Tiles are square and no larger than either side of the atlas.
  int size = s_bHires ? 128 : 64;
  if (m_width < size) size = m_width;
  if (m_height < size) size = m_height;
  makeFlatShader();
  if (size <= 0) {
    scePrintf("shadow %d: the atlas has no area; the shadow draws nothing\n", tile);
    return;
  }
  m_tileSize = size;
  const int columns = m_width / size, rows = m_height / size;
  // The last tile stays free; an index past it (or below 0) takes tile 0.
  if (m_tile >= columns * rows - 1 || m_tile < 0) m_tile = 0;
  const double du = 1.0 / columns, dv = 1.0 / rows;
  const int col = m_tile % columns, row = m_tile / columns;
  // Tile rows count from the bottom of the atlas.
  const double tu = col * du, tv = 1.0 - dv - row * dv;
  const double W = m_width, H = m_height;
  m_du = float(du);
  m_dv = float(dv);
  m_tileOrigin = Vec2(float(tu), float(tv));
  m_tileRect = {int(tu * W), int(tv * H), int((tu + du) * W), int((tv + dv) * H)};
  // The tile's centre measured from the atlas centre, the form setPrimOffset takes. For tile 5
  // above: 64 - 96 = -32 and 128 - 96 = 32.
  m_tileCentre = Vec2(float(m_tileRect.x0 + (du - 1.0) * W / 2.0), float(m_tileRect.y0 + (dv - 1.0) * H / 2.0));
  // The plain position and three shifts of 1.5 texels, one for each pass in draw.
  m_offsets[0] = Vec2(0, 0);
  m_offsets[1] = Vec2(0, 1.5f / float(m_width));
  m_offsets[2] = Vec2(-1.5f / float(m_width), 0);
  m_offsets[3] = Vec2(1.5f / float(m_width), 0);

  m_texture = new IeTexture(atlas);
  m_texture->incRefCount();
  m_texture->setTextureFunction(IeTexture::Modulate);
  m_texture->setMinFilter(IeTexture::Linear);
  m_texture->setMagFilter(IeTexture::Linear);
  m_texture->setWrapU(IeTexture::Clamp);
  m_texture->setWrapV(IeTexture::Clamp);
  // Subtracts the tile from the frame buffer: (Cd - Cs) x 1.0 + 0.
  m_quadMaterial = new IeShader(IeShader::ShaderType(2));
  m_quadMaterial->incRefCount();
  m_quadMaterial->setTexture(m_texture);
  m_quadMaterial->setShadeMode(IeShader::Flat);
  m_quadMaterial->setShadeSource(IeShader::ShadeFlat);
  // Sets FIX to 128, the 1.0 of the blend; AlphaFixed below selects FIX without loading it.
  m_quadMaterial->setConstantAlpha(1.0f);
  m_quadMaterial->setAlphaBlendFunction(IeShader::BlendDest, IeShader::BlendSource, IeShader::AlphaFixed,
                                        IeShader::BlendZero);
  m_quadMaterial->enableAlphaBlending(true);
  makeQuadMesh();
  makeShadowSprite();
  updateLight(0.2f);
}

// The shared flat material is not released here, as other shadows may be using it.
Shadow::~Shadow() {
  // The quads' groups point at the materials, the materials at the texture.
  delete m_quad;
  delete m_sprite;
  if (m_quadMaterial) m_quadMaterial->decRefCount();
  if (m_spriteMaterial) m_spriteMaterial->decRefCount();
  if (m_texture) m_texture->decRefCount();
  delete m_camera;
}

void Shadow::makeQuadMesh() {
  if (!m_tileSize) return;
  // The z of 1 matters: through m_shadowMatrix it brings in the camera's forward axis once, while
  // x and y of -1 or 1 reach the edges of the view.
  const Vec3 corners[4] = {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}};
  delete m_quad;
  m_quad = new QuadMesh(corners, 4, m_du, m_dv, m_quadMaterial, ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f), true);
  // Sample exactly this tile.
  m_quad->offsetUVs(m_tileOrigin);
}

void Shadow::makeShadowSprite() {
  if (m_sprite || !m_tileSize) return;
  // The nearest depth of the 24-bit buffer.
  const float z = 16777215.0f;
  // A square of 128 x 128 pixels; its texture extent is 1.0 each way instead of one tile's share.
  const Vec3 corners[4] = {{148, 138, z}, {20, 138, z}, {148, 10, z}, {20, 10, z}};
  m_spriteMaterial = new IeShader(IeShader::ShaderType(2));
  m_spriteMaterial->incRefCount();
  m_spriteMaterial->setTexture(m_texture);
  m_sprite = new QuadMesh(corners, 2, 1.0f, 1.0f, m_spriteMaterial, ColorRGBA::WHITE, false);
}

// The level is the smaller of k and the light's downward part times k, the latter at least 0.1,
// over the divisor. With k = 0.2, direction y = -0.8 and m_darkness = 2 it is 0.16 / 2 = 0.08; a
// larger m_darkness means a fainter shadow.
void Shadow::updateLight(float k) {
  if (!m_light || !m_quadMaterial) return;
  float v = -m_light->direction().y * k;
  if (v < 0.1f) v = 0.1f;
  const float level = (k < v ? k : v) / float(m_darkness);
  m_quadMaterial->setDiffuseColor(ColorRGB(level, level, level));
}

void Shadow::updateView() {
  if (!m_light || !m_object || !m_tileSize) return;
  const Vec3 L = m_light->direction();
  // A steep light is taken from nearer.
  const Vec3 e = L * (L.y <= -0.85f ? -138.4f : -692.0f);
  const IeBoundingSphere &sphere = m_object->worldSphere();
  const Vec3 to = sphere.centre - e;
  const float dist = to.length(), r = sphere.radius;
  if (!(dist > 0.0f)) {
    m_valid = false;
    return;
  }
  const Vec3 dir = to / dist;
  // A light point not above the ground, or a view not pointing down, has no usable projection.
  // m_shadowMatrix then keeps its last valid value.
  if (e.y <= 0.0f || dir.y >= 0.0f) {
    m_valid = false;
    return;
  }
  const float fov = 2.0f * std::atan(r / dist) * 180.0f / 3.14f;
  if (!m_camera) {
    m_camera = new IeCamera;
    m_camera->setAspectRatio(1.0f);
    m_camera->setNearPlaneDistance(1.0f);
  }
  // Looking straight down, the y axis would be parallel to the view and could not fix the camera's
  // roll, so z is used.
  m_camera->setUpVector(dir.x == 0.0f && dir.z == 0.0f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
  m_camera->setDirection(dir);
  m_camera->setLocation(e);
  m_camera->setHorizontalFov(fov);
  m_camera->setFarPlaneDistance(dist + 3.0f * r);
  m_camera->update();

  // Each tile's shadow lies at its own height, so overlapping shadows do
  // not fight in depth.
  const float h = s_bHires ? 0.01f : 0.05f + 0.01f * float(m_tile);
  const Mat4 P = planarProjectMatrix(e, h);
  // The camera's axes as rows: a quad corner (x, y, 1) becomes the ray
  // forward + x r/dist along the camera x axis + y r/dist along its y axis.
  const Mat4 &V = m_camera->viewMatrix();
  Mat4 M;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) M(i, j) = V(j, i);
  // The same ratio as the tangent of half the field of view above, so the quad's edges fall where
  // the picture's edges do.
  const float spread = r / dist;
  for (int i = 0; i < 3; ++i) M(i, 3) = 0.0f;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) M(i, j) *= spread;
  // The corner becomes a ray first and is projected onto the ground second.
  mulMat4(m_shadowMatrix, M, P);
  m_valid = true;
  m_everValid = true;
}

// Saves the scene's state before changing it, for beginDraw to put back. The whole atlas is
// cleared once per pass, not per tile, and setShader has to come before the lock, which would make
// it do nothing.
void Shadow::beginGen() {
  s_primmtx = m_renderer->primTransform();
  s_clipState = m_renderer->m_clipping;
  m_renderer->setRenderSurface(m_atlas, 0);
  m_renderer->clearColor(0);
  m_renderer->enableDepthBuffer(false);
  m_renderer->setShader(s_flatShdr);
  m_renderer->setMaterialLock(true);  // the casters are drawn in the flat grey, not their own materials
  m_renderer->m_offscreen = 1;
  m_renderer->m_clipping = 0;
  s_offscreen = true;
}

void Shadow::updateImage() {
  // Without pictures nobody sees the shadow's image: its caster is not drawn into it.
  if (!m_renderer || !m_tileSize || !host::settings().pictures) return;
  if (!s_offscreen) beginGen();
  if (!m_camera) return;  // no view yet
  m_camera->setRenderView(m_renderer);
  // Shrinks the picture from the whole surface to the tile's share of it, then moves it to the
  // tile's centre; the viewport confines it to the tile.
  Mat4 prim = s_primmtx;
  prim(0, 0) = m_du;
  prim(1, 1) = m_dv;
  m_renderer->setPrimTransform(prim);
  m_renderer->setPrimOffset(m_tileCentre);
  m_renderer->updateView();
  m_renderer->setViewport(m_tileRect);
  // Without a valid view the caster is left out and its tile stays as cleared, so the alpha test
  // in draw finds nothing to subtract.
  if (m_valid) {
    s_flatShdr->setDiffuseColor(ColorRGB::WHITE * m_grey);
    m_object->draw(m_renderer);
  }
}

// Undoes beginGen. The lock comes off first so that later draws can set their own materials again;
// with a null camera no view is set here.
void Shadow::beginDraw(IeCamera *camera) {
  m_renderer->setMaterialLock(false);
  m_renderer->m_offscreen = 0;
  m_renderer->m_clipping = s_clipState;
  m_renderer->setPrimTransform(s_primmtx);
  m_renderer->restoreRenderSurface();
  if (camera) camera->setRenderView(m_renderer);
  s_offscreen = false;
}

void Shadow::draw(IeCamera *camera) {
  if (!m_renderer || !m_tileSize) return;
  if (s_offscreen) beginDraw(camera);
  // Before its first valid view a shadow has no matrix to draw with.
  if (!m_everValid) return;
  m_renderer->enableAlphaTest(true);
  // Texels the caster did not cover have alpha 0 and are skipped.
  m_renderer->setAlphaTest(IeRenderVU::AlphaNotEqual, 0.0f, IeRenderVU::FailKeep);
  // The four passes lie at the same depth; under GREATER a pass would fail against depth written
  // by the one before it.
  m_renderer->setDepthTest(IeRenderVU::DepthGEqual);
  m_renderer->pushModelTransform(m_shadowMatrix);
  m_quad->drawInstance(m_renderer);
  m_renderer->m_uvOffsetMode = 1;
  // Each pass subtracts again, so the middle of the shadow, covered by all four, is darkest and
  // the rim, covered by fewer, fades out.
  for (int k = 1; k < 4; ++k) {
    m_renderer->setTextureOffsets(m_offsets[k]);
    m_quad->drawInstance(m_renderer);
  }
  m_renderer->m_uvOffsetMode = 0;
  m_renderer->popModelTransform();
  m_renderer->setDepthTest(IeRenderVU::DepthGreater);
  m_renderer->enableAlphaTest(false);
}
