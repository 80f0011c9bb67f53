/*
 * Computes a ball's parabola from release over an apex to its end point, and draws it as a guide
 * with coloured markers for the shot's power. calcPath samples the curve into m_path and finds its
 * slope and apex distance, from which setTrajectory derives the launch speeds. The bubble type
 * draws sprites at the path points, while the beam and ribbon types use a mesh skinned to a chain
 * of joints. The height setter only marks the arc dirty, and draw rebuilds it before use. draw
 * also advances the frame counter behind the animated modes, so they run at the rate it is called.
 */
#include "game/viewer/court/ArcModel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/mathlib.h"

namespace {

constexpr ColorRGB cred(1.0f, 0.0f, 0.0f);
constexpr ColorRGB cgreen(0.0f, 1.0f, 0.0f);
constexpr ColorRGB cyellow(1.0f, 0.9f, 0.0f);
constexpr ColorRGB corng(1.0f, 0.5f, 0.0f);

IeTexture *spriteTexture(const char *name) {
  auto *tx = new IeTexture(std::string(name));
  // This reference belongs to the model; the destructor finds the texture again through its shader
  // and drops it.
  tx->incRefCount();
  tx->setMinFilter(IeTexture::LinearMipmapNearest);
  tx->setMagFilter(IeTexture::Linear);
  tx->setTextureFunction(IeTexture::Modulate);
  tx->setWrapU(IeTexture::Repeat);
  tx->setWrapV(IeTexture::Repeat);
  return tx;
}

// Flat in the shader's own colour, blended by one minus its transparency (the colour and the
// transparency change for every sprite), with the given texture and blend.
IeShader *spriteShader(IeTexture *tx, float transparency, IeShader::ColorBlend b) {
  auto *s = new IeShader(IeShader::ShaderType(2));
  s->incRefCount();
  s->setShadeSource(IeShader::ShadeFlat);
  s->setAlphaSource(IeShader::AlphaTransparency);
  s->setShadeMode(IeShader::Flat);
  s->enableAlphaBlending(true);
  s->setTransparency(transparency);
  s->setDiffuseColor(ColorRGB::WHITE);
  s->setTexture(tx);
  // The second operand picks the blend. With BlendDest the sprite mixes with the picture, (source
  // - dest) x alpha + dest; with BlendZero it is added on top, source x alpha + dest.
  s->setAlphaBlendFunction(IeShader::BlendSource, b, IeShader::AlphaSrc, IeShader::BlendDest);
  return s;
}

// A square of half-width h in the x-y plane.
void square(Vec3 corners[4], float h) {
  corners[0] = Vec3(h, h, 0.0f);
  corners[1] = Vec3(-h, h, 0.0f);
  corners[2] = Vec3(h, -h, 0.0f);
  corners[3] = Vec3(-h, -h, 0.0f);
}

}  // namespace

// The two unnamed arguments are ignored. Every type gets the sprites, since the power markers use
// them too, but only the beam and the ribbon get a track. The track must exist and lie straight
// before the skin is made on it.
ArcModel::ArcModel(ArcType type, int, float) : m_type(type) {
  setHeights(6.0f, 14.0f, 10.0f);
  makeSprites();
  if (type == ArcBeam) {
    makeTrack();
    bindTrack();
    makeBeam(0.1f);
  } else if (type == ArcRibbon) {
    makeRibbon();
  }
}

ArcModel::~ArcModel() {
  for (IeTransform *sprite : {m_ballSprite, m_ringSprite}) {
    if (!sprite) continue;
    // Detached first, so that this node keeps no pointer to a deleted child.
    detachChild(sprite);
    while (sprite->slotCount() > 0) delete sprite->detachChildAt(0);
    delete sprite;
  }
  if (m_skinnedTrack) {
    detachChild(m_skinnedTrack);
    delete m_skinnedTrack;
  }
  delete m_trackSkin;
  if (m_track) {
    // Each joint is the child of the one before it, so going backwards deletes children before
    // their parents.
    for (int j = m_track->tableSize() - 1; j >= 0; --j) delete m_track->jointAt(j);
    delete m_track;
  }
  for (IeShader *s : {m_ballShader, m_ringShader, m_ribbonShader}) {
    if (!s) continue;
    // The texture has to be released first, as it is reached through the shader that the next line
    // may free.
    if (IeTexture *tx = s->texture()) tx->decRefCount();
    s->decRefCount();
  }
}

// Builds one ball and one ring, which are moved, scaled and recoloured for each sprite drawn. At
// scale 1 the ball's square is 10 inches wide (2 x 5/12 ft) and the ring's 16 inches.
void ArcModel::makeSprites() {
  IeTexture *ring = spriteTexture("ftRing.gst");
  IeTexture *ball = spriteTexture("ftBall.gst");
  m_ballShader = spriteShader(ball, 0.0f, IeShader::BlendDest);
  Vec3 corners[4];
  square(corners, 5.0f / 12.0f);
  m_ballQuad = new QuadMesh(corners, 2, 1.0f, 1.0f, m_ballShader);
  m_ballSprite = new IeTransform();
  m_ballSprite->attachChild(m_ballQuad);
  attachChild(m_ballSprite);
  m_ringShader = spriteShader(ring, 0.5f, IeShader::BlendZero);
  square(corners, 2.0f / 3.0f);
  m_ringQuad = new QuadMesh(corners, 2, 1.0f, 1.0f, m_ringShader, ColorRGBA(0.0f, 1.0f, 0.0f, 0.5f), false);
  m_ringSprite = new IeTransform();
  m_ringSprite->attachChild(m_ringQuad);
  attachChild(m_ringSprite);
}

// Makes a single chain, so moving or turning a joint carries all later ones with it.
void ArcModel::makeTrack() {
  m_track = new IeSkeleton();
  auto *root = new IeJoint(0);
  root->setName("track_root");
  m_track->addRootJoint(root);
  IeJoint *parent = root;
  for (int j = 1; j < kPathPoints; ++j) {
    auto *joint = new IeJoint(j);
    // Adds one character, not a number: joint 9 is "track9" and joint 10 is "track:".
    joint->setName(std::string("track") + char(48 + j));
    parent->attachChild(joint);
    m_track->addJoint(joint);
    parent = joint;
  }
}

void ArcModel::bindTrack() {
  // A straight line of length 1 along z, the root at the start.
  for (int j = 1; j < kPathPoints; ++j) m_track->jointAt(j)->setTranslation(Vec3(0.0f, 0.0f, 1.0f / 29.0f));
  m_track->update();
}

// Bends the chain onto m_path. Each joint sits at the end of its parent's segment and turns only
// by the change in slope, because it inherits the turns before it. If the path goes from a climb
// of 45 degrees to one of 30, the joint between them turns by +15 about x.
void ArcModel::buildTrack() {
  float previous = 0.0f;
  for (int j = 0; j < kPathPoints; ++j) {
    IeJoint *joint = m_track->jointAt(j);
    if (!joint) return;
    // The slope angle of the segment this joint starts (the last keeps the one before).
    const Vec3 d = j + 1 < kPathPoints ? m_path[j + 1] - m_path[j] : m_path[j] - m_path[j - 1];
    const float angle = std::atan2(d.y, d.z);
    if (j == 0) {
      joint->setTranslation(m_path[0]);
    } else {
      const Vec3 s = m_path[j] - m_path[j - 1];
      // The parent's z axis already points along the segment, so its length is the whole offset.
      joint->setTranslation(Vec3(0.0f, 0.0f, std::sqrt(s.y * s.y + s.z * s.z)));
    }
    // A climb turns +z toward +y: a negative turn about x.
    joint->rotate(-(angle - previous), Vec3(1.0f, 0.0f, 0.0f));
    previous = angle;
  }
  m_track->update();
}

void ArcModel::ribStrip(int count, Vec3 *positions, Vec3 *normals, Vec2 *uvs, IeSkinVertexWeight *weights,
                        const Vec3 &direction, float halfWidth, float offset) {
  // Across the direction within the x-y plane.
  const Vec3 across(direction.y, -direction.x, 0.0f);
  float t = 0.0f;
  for (int k = 0; 2 * k + 1 < count; ++k) {
    const Vec3 centre = direction * offset + Vec3(0.0f, 0.0f, float(k) / 29.0f);
    // Along the first ribs u runs 0.6, 0.6, 0.31, 0.03, then rises again and passes 1 from the
    // seventh rib on (t 2.07, u 1.07). The ribbon texture clamps, so the rest of the strip shows
    // its edge colour.
    const float u = t <= 1.0f ? std::min(0.6f, 1.0f - t) : t - 1.0f;
    for (int side = 0; side < 2; ++side) {
      const int v = 2 * k + side;
      positions[v] = centre + across * (side ? -halfWidth : halfWidth);
      normals[v] = direction;
      uvs[v] = Vec2(u, 0.0f);
      // Rib k follows joint k alone, at full weight. It lies at k/29 along z, where bindTrack put
      // that joint.
      weights[v] = IeSkinVertexWeight{{int8_t(k), -1, -1, -1}, {1.0f, 0.0f, 0.0f, 0.0f}};
    }
    t += 10.0f / 29.0f;
  }
}

void ArcModel::makeRibShader() {
  auto *tx = new IeTexture(std::string("cgrad.gst"));
  tx->incRefCount();
  tx->setMinFilter(IeTexture::LinearMipmapNearest);
  tx->setMagFilter(IeTexture::Linear);
  tx->setTextureFunction(IeTexture::Modulate);
  // Needed because ribStrip's u runs well past 1; repeating would band the strip.
  tx->setWrapU(IeTexture::Clamp);
  tx->setWrapV(IeTexture::Clamp);
  m_ribbonShader = new IeShader(IeShader::ShaderType(2));
  m_ribbonShader->incRefCount();
  m_ribbonShader->setShadeSource(IeShader::ShadeDynamicLit);
  m_ribbonShader->enableAlphaBlending(true);
  // With the blend below, 0.3 of the lit colour is added to the picture behind, so the strip
  // brightens and never darkens it.
  m_ribbonShader->setConstantAlpha(0.3f);
  m_ribbonShader->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendZero, IeShader::AlphaFixed,
                                        IeShader::BlendDest);
  m_ribbonShader->setAmbientColor(ColorRGB(0.2f, 0.2f, 0.2f));
  m_ribbonShader->setTexture(tx);
}

void ArcModel::skinTrack(int strips, int perStrip, const Vec3 *positions, const Vec3 *normals, const Vec2 *uvs,
                         const IeSkinVertexWeight *weights) {
  const int vertices = strips * perStrip;
  std::vector<int> index(static_cast<size_t>(vertices));
  // The strips share no vertices, so the index list simply counts up.
  for (int i = 0; i < vertices; ++i) index[size_t(i)] = i;
  m_trackSkin = new IeSkin(vertices, VertexPosition | VertexNormal | VertexUV, vertices, 1, positions, normals, uvs,
                           nullptr, index.data());
  m_trackSkin->setName("trackShape");
  // A triangle strip of n vertices has n - 2 triangles: four strips of 60 give 232.
  auto *group = new IePolyGroup(m_ribbonShader, strips * (perStrip - 2), strips);
  for (int s = 0; s < strips; ++s) group->addPrimitive(TriangleStrip, s * perStrip, perStrip, 1);
  m_trackSkin->addPolyGroup(group);
  m_trackSkin->buildVertexBuffer();
  m_trackSkin->setVertexWeights(vertices, weights);
  m_skinnedTrack = new IeSkinnedSkeleton();
  m_skinnedTrack->setSkeleton(m_track);
  m_skinnedTrack->attachSkin(m_trackSkin);
  // Must happen while the track is still the straight line the vertices were laid out on. Binding
  // a bent track would distort the mesh whenever buildTrack moves the joints.
  m_track->setBindPose();
  attachChild(m_skinnedTrack);
}

// Four strips facing up, down and to both sides, each pushed out by halfWidth, form a square tube
// twice halfWidth across.
void ArcModel::makeBeam(float halfWidth) {
  makeRibShader();
  constexpr int kStrip = 60;
  Vec3 positions[4 * kStrip], normals[4 * kStrip];
  Vec2 uvs[4 * kStrip];
  IeSkinVertexWeight weights[4 * kStrip];
  const Vec3 directions[4] = {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(-1, 0, 0)};
  for (int s = 0; s < 4; ++s)
    ribStrip(kStrip, positions + s * kStrip, normals + s * kStrip, uvs + s * kStrip, weights + s * kStrip,
             directions[s], halfWidth, halfWidth);
  skinTrack(4, kStrip, positions, normals, uvs, weights);
}

void ArcModel::makeRibbon() {
  // A flat band 0.8 ft across on its own track, facing up.
  makeTrack();
  bindTrack();
  makeRibShader();
  constexpr int kStrip = 60;
  Vec3 positions[kStrip], normals[kStrip];
  Vec2 uvs[kStrip];
  IeSkinVertexWeight weights[kStrip];
  ribStrip(kStrip, positions, normals, uvs, weights, Vec3(0, 1, 0), 0.4f, 0.0f);
  skinTrack(1, kStrip, positions, normals, uvs, weights);
}

void ArcModel::setHeights(float release, float apex, float end) {
  // The apex can't lie below either end, so a low request is raised to the higher of the two.
  const float a = std::max({apex, release, end});
  if (a != m_apex || release != m_start.y || end != m_end.y) m_dirty = 1;
  if (!m_dirty) return;
  m_apex = a;
  m_start = Vec3(0.0f, release, 0.0f);
  m_end = Vec3(0.0f, end, m_distance);
}

void ArcModel::setDistance(float d) {
  if (d == m_distance) return;
  m_distance = d;
  m_end = Vec3(0.0f, m_end.y, d);
}

void ArcModel::setPerfect(bool perfect) {
  m_perfect = perfect;
  // setTrajectory reads the slope and apex distance that calcPath finds, so the path comes first.
  calcPath();
  if (perfect) setTrajectory();
}

// Finds the yaw that turns the flat sprites to face against the view, ignoring its height. A view
// along -x gives 0 and one along -z gives -90 degrees. A view straight up or down has no
// horizontal part and falls into the -270 case.
void ArcModel::reOrient(const Vec3 &view) {
  Vec3 w(-view.x, 0.0f, -view.z);
  const float l = w.length();
  w = l < 0.000001f ? Vec3(0.0f, 0.0f, 0.0f) : w * (1.0f / l);
  if (w.x == 0.0f)
    m_yaw = (w.z > 0.0f ? -90.0f : -270.0f) * kPi / 180.0f;
  else
    m_yaw = -std::atan2(w.z, w.x);
}

void ArcModel::calcPath() {
  const float y0 = m_start.y, y1 = m_end.y, D = m_distance;
  // Keeps the apex at least 0.3 above the end, so the ball is falling when it gets there.
  if (m_apex <= y1 + 0.3f) m_apex = y1 + 0.3f;
  const float A = m_apex;
  const float c = y0 - A, e = y0 - y1;
  if (e == 0.0f || D <= 0.0f) {
    // No parabola meets both ends: keep what was there and show nothing.
    m_drawMode = DrawHidden;
    return;
  }
  // Solves e r^2 + B r + c D^2 = 0 for r, the distance to the apex. For release 6, apex 14, end 10
  // and D 15, c is -8, e is -4, B is 240 and disc is 28800. That gives r about 8.79, a about
  // -0.104 and b about 1.82, and the curve is back at height 10 at 15.
  const float B = -2.0f * D * c;
  const float disc = B * B - 4.0f * e * D * D * c;
  float a, b;
  if (disc > 0.0f) {
    const float r = (-B + std::sqrt(disc)) / (2.0f * e);
    m_apexDistance = r;
    a = c / (r * r);
    b = -2.0f * a * r;
  } else {
    // A release already at the apex makes c and disc 0, and the path becomes a level line.
    a = 0.0f;
    b = (A - y0) / D;
  }
  float t = 0.0f, s = 0.0f;
  for (Vec3 &p : m_path) {
    p = Vec3(m_start.x + t * (m_end.x - m_start.x), a * s * s + b * s + y0, m_start.z + t * (m_end.z - m_start.z));
    t += 1.0f / 29.0f;
    s += D / 29.0f;
  }
  m_slope = b;
}

// Takes the time to fall from apex to release height as the time to climb, then the horizontal
// speed from the apex distance, and the vertical speed from the slope at release.
void ArcModel::setTrajectory() {
  if (m_apex <= m_start.y || m_apexDistance <= 0.0f) return;  // no rise: the launch stays as it was
  m_timeToApex = std::sqrt(2.0f * (m_apex - m_start.y) / kGravity);
  m_horizontalSpeed = m_apexDistance / m_timeToApex;
  m_verticalSpeed = m_slope * m_horizontalSpeed;
  float f = m_powerFactor;
  // A small miss counts as exact: a factor of 1.01 becomes 1, while 1.03 is kept and changes both
  // speeds, leaving the angle alone.
  if (m_perfect || (f > 0.999f && f < 1.02f)) f = 1.0f;
  m_horizontalSpeed *= f;
  m_verticalSpeed *= f;
}

void ArcModel::getTrajectory(float &speed, float &elevation) const {
  speed = std::sqrt(m_horizontalSpeed * m_horizontalSpeed + m_verticalSpeed * m_verticalSpeed);
  elevation = m_horizontalSpeed == 0.0f ? 0.0f : std::atan(m_verticalSpeed / m_horizontalSpeed) * 180.0f / kPi;
}

void ArcModel::setDrawMode(DrawMode mode, int counter) {
  switch (mode) {
    case DrawFix:
      setTrajectory();
      reset();
      m_counter = counter;
      m_drawMode = DrawFix;
      setBubShader(cyellow, false, 0.3f);
      break;
    case DrawCycle:
      reset();
      m_counter = counter;
      break;
    case DrawResult:
      m_counter = 0;
      m_drawMode = DrawResult;
      break;
    default:
      // A negative counter leaves the running one alone, as when draw hides the arc.
      if (counter >= 0) m_counter = counter;
      m_drawMode = mode;
      break;
  }
}

// Gives the marker's place as a fraction of the path, 0 at the release. A power marker of 30 gives
// 0.75, so more power lies nearer the start. The cycle runs from 1.05 down to -0.425 over 60
// frames, and getBallIndex clamps the ends.
float ArcModel::getBallPos(bool row) const {
  switch (m_drawMode) {
    case DrawPower:
    case DrawResult:
      return 1.0f - float(row ? m_marker1 : m_marker2) / 120.0f;
    case DrawTimed:
      return 1.0f - float(m_counter) / 120.0f;
    case DrawCycle:
      return float(42 - m_counter % 60) / 40.0f;
    default:
      return 0.0f;
  }
}

int ArcModel::getBallIndex(float p) const {
  // Rounds to the nearest of 30 steps: 0.1 becomes index 3. The upper limit shrinks with m_cutoff,
  // so 0.5 allows indices up to 14.
  int i = int(30.0f * p + 0.5f);
  if (i < 0) i = 0;
  const int n = int(30.0f * m_cutoff);
  if (i >= n) i = n - 1;
  return i;
}

// Before the perfect point the colour goes from orange at 0 to yellow. Past it, it goes from
// yellow through orange to red at m_cutoff. With a cutoff of 0.5, p 0.308 is half way and plain
// orange, and p 0.404 is half orange, half red.
ColorRGB ArcModel::getBallColor(float p) const {
  const int index = getBallIndex(p);
  if (index == kPerfectIndex) return cgreen;
  p = std::max(p, 0.0f);
  const float k = 3.5f / 30.0f;
  if (index < kPerfectIndex) {
    const float t = p / k;
    return cyellow * t + corng * (1.0f - t);
  }
  const float u = 1.0f - (p - k) / (m_cutoff - k);
  if (u > 0.5f) {
    const float w = std::clamp(2.0f * (u - 0.5f), 0.0f, 1.0f);
    return cyellow * w + corng * (1.0f - w);
  }
  const float w = std::clamp(2.0f * u, 0.0f, 1.0f);
  return corng * w + cred * (1.0f - w);
}

void ArcModel::changeShader(IeShader *shader, const ColorRGB &c, bool bright, float strength) {
  if (!shader) return;
  const ColorRGB k = bright ? c : c * 0.5f;
  shader->setAmbientColor(k);
  shader->setDiffuseColor(k);
  // A bright sprite is opaque from strength 0.5 up, so a fade starting at 1 shows only in its
  // second half.
  shader->setTransparency(1.0f - std::min(1.0f, bright ? 2.0f * strength : strength));
}

Vec3 ArcModel::spritePosition(int i, bool row) const {
  const Vec3 &p = m_path[std::clamp(i, 0, kPathPoints - 1)];
  const float D = m_distance;
  // The two rows start 1.6 either side of the path and meet at its end: half way along they are
  // 0.8 out.
  float x = D != 0.0f ? (D - p.z) * 1.6f / D : 0.0f;
  if (!row) x = -x;
  if (p.z < 0.0f) x = -x;
  return Vec3(x, p.y, p.z);
}

// Swells the sprites around index 4: 0.6 at index 0, 0.75 at 2, full size at 4 and 5, 0.9 at 6,
// and back to 0.6 from 8 on.
float ArcModel::spriteSize(int i, float scale) {
  float q = (0.25f * float(i)) * (0.25f * float(i));
  if (q > 1.0f) q = float(8 - i) * 0.25f;
  return scale * std::min(1.0f, 0.6f + 0.6f * std::max(q, 0.0f));
}

void ArcModel::drawSprite(IeRenderVU *r, IeTransform *sprite, int i, bool row, float scale) {
  const float size = spriteSize(i, scale);
  sprite->setTranslation(spritePosition(i, row));
  sprite->setScale(Vec3(size, size, size));
  sprite->update();
  sprite->draw(r);
  // One node and one shader serve every sprite: each pair goes out before they change again.
  if (!row) r->flushQueue(true);
}

void ArcModel::drawBubbles(IeRenderVU *r) {
  const int n = int(30.0f * m_cutoff);
  const float p = getBallPos(false);
  m_ballSprite->rotate(m_yaw, Vec3(0.0f, 1.0f, 0.0f));
  const ColorRGB c = getBallColor(p);
  for (int i = n - 1; i >= 0; --i) {
    const ColorRGB &k = m_drawMode == DrawCycle ? (i == kPerfectIndex ? cgreen : corng) : c;
    setBubShader(k, false, 0.5f);
    drawSprite(r, m_ballSprite, i, true, 1.0f);
    drawSprite(r, m_ballSprite, i, false, 1.0f);
  }
}

void ArcModel::drawFeedback(IeRenderVU *r, bool row) {
  const float p = getBallPos(row);
  float strength = 0.7f, ringScale = 1.0f;
  if (m_drawMode == DrawResult) {
    // Over 40 frames the result fades while its ring grows to twice its size; at frame 20 strength
    // is 0.5 and the ring 1.5.
    strength = 1.0f - 0.025f * float(m_counter);
    ringScale = 1.0f + 0.025f * float(m_counter);
    if (strength < 0.0f) return;
  }
  ColorRGB c;
  int index;
  if (m_drawMode == DrawCycle) {
    // Every 20 frames the green marker pulses: it fades while its ring shrinks from 1.25 towards
    // 1.
    const float t = float(m_counter % 20) / 20.0f;
    strength = 1.0f - t;
    ringScale = 1.25f - 0.25f * t;
    c = cgreen;
    index = kPerfectIndex;
  } else {
    c = getBallColor(p);
    index = getBallIndex(p);
  }
  setBubShader(c, true, strength);
  m_ballSprite->rotate(m_yaw, Vec3(0.0f, 1.0f, 0.0f));
  drawSprite(r, m_ballSprite, index, row, 1.0f);
  if (m_type == ArcBubbles && index == kPerfectIndex) {
    setRingShader(c, true, strength);
    m_ringSprite->rotate(m_yaw, Vec3(0.0f, 1.0f, 0.0f));
    drawSprite(r, m_ringSprite, kPerfectIndex, row, ringScale);
  }
}

void ArcModel::draw(IeRenderVU *r) {
  if (m_drawMode == DrawHidden || !r) return;
  if (m_dirty) buildArc();
  if (m_drawMode == DrawHidden) return;  // the path had no solution
  if (m_drawMode == DrawFix) {
    ++m_counter;
    return;
  }
  if (m_drawMode == DrawPower) {
    // At least 1, so even with no power the marker stays just inside the far end, at 1 - 1/120.
    m_marker1 = std::max(1, int(m_power1 * float(m_powerScale)));
    m_marker2 = std::max(1, int(m_power2 * float(m_powerScale)));
  }
  r->enableDither(false);
  // The arc shows through whatever stands in front of it. The test and the dither are put back
  // below, so nothing may return in between.
  r->setDepthTest(IeRenderVU::DepthAlways);
  if (m_drawMode == DrawResult) {
    ++m_counter;
    drawFeedback(r, true);
    drawFeedback(r, false);
    if (m_counter >= kResultFrames) setDrawMode(DrawHidden, -1);
  } else {
    if (m_type == ArcBubbles) {
      drawBubbles(r);
    } else if (m_skinnedTrack) {
      m_skinnedTrack->update();
      m_skinnedTrack->draw(r);
    }
    drawFeedback(r, false);
    drawFeedback(r, true);
  }
  r->enableDither(true);
  r->setDepthTest(IeRenderVU::DepthGreater);
  // Advanced after both rows are drawn, so they show the same moment of the cycle.
  if (m_drawMode == DrawCycle) ++m_counter;
}
