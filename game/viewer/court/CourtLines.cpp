/*
 * Builds the painted lines of a basketball court as flat triangle strips at y = 0, in feet, with x
 * along the court and z across it. The constructor first resolves the court's style row and
 * palette into flags, widths and colours, then runs the line builders, which depend on them. Each
 * builder gathers strips and hands them to finish(), which makes a mesh and attaches it to the
 * tree. One half of the court is built and a clone scaled by -1 in x supplies the other.
 * Attachment order is paint order, so moving a builder call changes which line covers which.
 */
#include "game/viewer/court/CourtLines.h"

#include <cmath>

#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Transform.h"

namespace {

constexpr float kLineWidth = 1.0f / 6.0f;  // 2 in
constexpr float kPi = 3.1415927f;
constexpr float kInch = 1.0f / 12.0f;
// The baseline is centred on x = 47, which puts the basket 5.25 feet in from it.
constexpr float kBasketX = 41.75f;
constexpr float kCircleX = 28.0f + kInch;  // the dashed circle sits an inch behind the free-throw line

ColorRGB mix(const ColorRGB &a, float wa, const ColorRGB &b, float wb) { return a * wa + b * wb; }

// The nodes of a built tree, every one this tree's own; last slot first, so that the mirror's
// instances go before the meshes they show.
void deleteTree(IeNode *node) {
  // Children go before their parent, and counting down keeps the remaining slot numbers valid even
  // if a deleted child leaves the set.
  if (auto *set = dynamic_cast<IeNodeSet *>(node))
    for (int i = set->slotCount() - 1; i >= 0; --i) deleteTree(set->childAt(i));
  delete node;
}

}  // namespace

// clang-format off
const CourtLines::Style CourtLines::s_courtLineInfo[kStyleRows] = {
    {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},   {1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 3.6f},
    {2, 2, 0, 2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0.0f},   {3, 2, 0, 2, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0.0f},
    {4, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 3.6f},   {5, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {6, 2, 1, 2, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 3.6f},   {7, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 4.5f},
    {8, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},   {9, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {10, 2, 0, 2, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.0f},  {11, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {12, 2, 0, 2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.0f},  {13, 2, 0, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {14, 2, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 3.6f},  {15, 2, 3, 2, 3, 1, 0, 0, 0, 0, 1, 0, 1, 1, 3.6f},
    {16, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {17, 0, 1, 0, 2, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0.0f},
    {18, 2, 1, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {19, 2, 0, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {20, 2, 0, 1, 2, 1, 1, 0, 0, 1, 0, 1, 1, 1, 3.8f},  {21, 2, 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {22, 0, 2, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {23, 2, 0, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {24, 0, 2, 2, 2, 0, 0, 0, 0, 1, 0, 0, 1, 1, 3.6f},  {25, 2, 0, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {26, 2, 0, 3, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.0f},  {27, 2, 1, 2, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 3.6f},
    {28, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {29, 2, 1, 2, 2, 0, 1, 0, 0, 0, 1, 0, 1, 0, 4.0f},
    {30, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {31, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {32, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {33, 2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
    {34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},  {35, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f},
};
// clang-format on

CourtLines::CourtLines(int court, int arenaType, const CourtColorData *colors)
    : m_court(court < 0 || court >= kStyleRows ? 0 : court), m_arenaType(arenaType) {
  // Without a palette m_colors keeps the values it was initialised with.
  if (colors) m_colors = *colors;
  m_fade[FadeFloor] = ColorRGB(0.56f, 0.45f, 0.32f);
  // Must come before makeLines, which reads the flags, outline width and fades set here. m_court
  // is already clamped, so the style row exists.
  makeColors(m_court);
  makeLines(m_court);
}

CourtLines::~CourtLines() {
  // The meshes go first because their poly groups were built with these shaders; then the
  // references taken in flatShader are given back.
  deleteTree(m_root);
  for (IeShader *s : m_shaders) s->decRefCount();
}

// ---------------------------------------------------------------------------------------------
// Primitives

std::vector<Vec3> CourtLines::xLineVerts(const Vec2 &start, float length, int segments, int *count) const {
  // Vertices come in pairs across the line, segments + 1 pairs in all. A negative length runs
  // toward smaller x and reverses the winding: from x = 47 with length -19 and 4 segments the
  // pairs stand at 47, 42.25, 37.5, 32.75 and 28.
  const float h = m_width * 0.5f;
  std::vector<Vec3> v;
  v.reserve(size_t(2 * segments + 2));
  for (int k = 0; k <= segments; ++k) {
    const float x = start.x + float(k) * length / float(segments);
    v.emplace_back(x, 0.0f, start.y - h);
    v.emplace_back(x, 0.0f, start.y + h);
  }
  if (count) *count = int(v.size());
  return v;
}

std::vector<Vec3> CourtLines::zLineVerts(const Vec2 &start, float length, int segments, int *count,
                                         float width) const {
  // A negative width means the current pen width, so the line thickens in an outline pass; an
  // explicit width stays the same in both passes. The y of start is the floor's z.
  const float h = (width < 0.0f ? m_width : width) * 0.5f;
  std::vector<Vec3> v;
  v.reserve(size_t(2 * segments + 2));
  for (int k = 0; k <= segments; ++k) {
    const float z = start.y + float(k) * length / float(segments);
    v.emplace_back(start.x - h, 0.0f, z);
    v.emplace_back(start.x + h, 0.0f, z);
  }
  if (count) *count = int(v.size());
  return v;
}

std::vector<Vec3> CourtLines::arcVerts(const Vec2 &c, float radius, float startDeg, float endDeg, int segments,
                                       int *count, float width) const {
  // Angles run from +x toward +z, so 90 to 270 bulges toward midcourt and -90 to 90 toward the
  // baseline. The radius is that of the line's centre, with half the width on either side.
  const float h = (width < 0.0f ? m_width : width) * 0.5f;
  std::vector<Vec3> v;
  v.reserve(size_t(2 * segments + 2));
  for (int k = 0; k <= segments; ++k) {
    const float a = (startDeg + float(k) * (endDeg - startDeg) / float(segments)) * kPi / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    v.emplace_back(c.x + (radius - h) * ca, 0.0f, c.y + (radius - h) * sa);
    v.emplace_back(c.x + (radius + h) * ca, 0.0f, c.y + (radius + h) * sa);
  }
  if (count) *count = int(v.size());
  return v;
}

// ---------------------------------------------------------------------------------------------
// Meshes and shaders

IeMesh *CourtLines::buildMeshSet(const Strips &strips, IeShader *shader) {
  std::vector<Vec3> all;
  for (const auto &s : strips) all.insert(all.end(), s.begin(), s.end());
  const int v = int(all.size()), n = int(strips.size());
  std::vector<int> index(all.size());
  for (int i = 0; i < v; ++i) index[size_t(i)] = i;
  // A strip of m vertices makes m - 2 triangles, so n strips lose 2n: the centre line's two strips
  // of 10 vertices give 16.
  auto *group = new IePolyGroup(shader, v - 2 * n, n);
  int first = 0;
  for (const auto &s : strips) {
    // Each strip is its own primitive, so no triangles bridge the gap between separate lines.
    group->addPrimitive(TriangleStrip, first, int(s.size()), 1);
    first += int(s.size());
  }
  auto *mesh = new IeMesh(v, VertexPosition, v, 1, all.data(), nullptr, nullptr, nullptr, index.data());
  mesh->setKeepArrays(true);
  mesh->computeModelBounds();
  mesh->addPolyGroup(group);
  mesh->buildVertexBuffer();
  return mesh;
}

IeShader *CourtLines::flatShader(const ColorRGB &c) {
  auto *s = new IeShader(IeShader::ShaderType(2));
  // This reference belongs to the CourtLines object and is dropped in its destructor through
  // m_shaders.
  s->incRefCount();
  m_shaders.push_back(s);
  s->setShadeSource(IeShader::ShadeFlat);
  s->setAmbientColor(c);
  s->setDiffuseColor(c);
  s->enableAntiAliasing(true, true);
  return s;
}

// Starts from the flat shader, so the reference is already recorded, and adds fog in the fade
// colour f.
IeShader *CourtLines::fadeShader(const ColorRGB &c, const ColorRGB &f) {
  IeShader *s = flatShader(c);
  s->setShadeMode(IeShader::Gouraud);
  s->setFogColor(f);
  s->enableFog(true);
  s->enableThinlineFog(true);
  return s;
}

// Common end of the builders. The tree keeps each mesh attached, while m_mesh and m_lineFade hold
// just the latest one for a line: after an outline pass, the coloured pass replaces the entry but
// the outline mesh stays in the tree and is still drawn.
void CourtLines::finish(Line line, const Strips &strips, const ColorRGB &c, const ColorRGB &f, bool onRoot) {
  IeMesh *mesh = buildMeshSet(strips, m_fadeOn ? fadeShader(c, f) : flatShader(c));
  m_mesh[line] = mesh;
  m_lineFade[line] = f;
  (onRoot ? m_root : m_half)->attachChild(mesh);
}

template <class Build>
void CourtLines::outlinePass(Build build, const ColorRGB &fade) {
  // Runs a builder once with a wider pen in the floor colour; the normal pass must follow so that
  // it paints over the middle. An outline of 3.6 inches is 0.3 feet against a line of 0.167,
  // leaving a 0.8 inch margin on each side.
  m_width = m_outlineWidth;
  (this->*build)(m_fade[FadeFloor], fade);
  // Builders compare m_width with kLineWidth to tell which pass they are in, so it has to be
  // restored.
  m_width = kLineWidth;
}

void CourtLines::draw(IeRenderVU *renderer, IeCamera *) {
  if (!m_root || !renderer) return;
  renderer->setFrameBufferMask(0xFF000000u);
  m_root->draw(renderer);
}

// ---------------------------------------------------------------------------------------------
// Colours

ColorRGB CourtLines::GetFadeColor(int target) const {
  return target >= 0 && target <= 7 ? m_fade[target] : m_fade[FadeFloor];
}

// Reads m_fade, so the fades must be filled in first.
void CourtLines::SetKeyColor(int court) { m_keyMarkFade = m_fade[court == 17 ? FadePaint1 : FadeFloor]; }

// Replaces palette entry 12 with the lane lines' colour (2) on four courts and with the outer lane
// marks' colour (3) on the others.
void CourtLines::SetTabColor(int court) {
  const bool laneColour = court == 2 || court == 19 || court == 23 || court == 28;
  m_colors.color[12] = m_colors.color[laneColour ? 2 : 3];
}

// Needs m_arcFade and m_freeFade resolved beforehand.
void CourtLines::SetDashFade(int court) {
  m_dashFade = m_arcFade;
  if (court == 6 || court == 14 || court == 18 || court == 27) m_dashFade = m_freeFade;
  if (court == 15) m_dashFade = ColorRGB::BLACK;
}

void CourtLines::makeColors(int court) {
  const Style &s = s_courtLineInfo[court];
  m_freeExtension = s.freeExtension;
  m_keyTabs = s.keyTabs;
  m_baseMarks = s.baseMarks;
  m_whiteArc = s.whiteArc;
  m_dashOutline = s.dashOutline;
  m_dashRails = s.dashRails;
  m_arcOutline = s.arcOutline;
  m_halfOutline = s.halfOutline;
  m_keyOutline = s.keyOutline;
  m_outlineWidth = s.outlineInches / 12.0f;

  // Points into m_colors itself, so later writes to entries 12 and 15 show through it.
  const ColorRGB *c = m_colors.color;
  m_fade[FadePaint1] = c[9];
  m_fade[FadePaint2] = c[10];
  m_fade[FadePaint3] = c[11];
  m_fade[FadeBorder] = c[0];
  m_fade[FadeCenter] = c[1];
  m_fade[FadeThreePoint] = c[8];
  m_fade[FadeDashCircle] = c[5];
  m_fade[FadeFloor] = c[16];
  // Tints the fade copy and leaves palette entry 16 alone: a floor of (0.5, 0.5, 0.5) becomes
  // (0.35, 0.35, 0.21). It must precede the lookups below, which copy the floor colour.
  if (m_arenaType == 3) m_fade[FadeFloor] = ColorRGB(0.7f * c[16].r, 0.7f * c[16].g, 0.42f * c[16].b);

  SetKeyColor(court);
  if (m_keyTabs) SetTabColor(court);
  m_arcFade = GetFadeColor(s.arcFade);
  m_halfFade = GetFadeColor(s.halfFade);
  m_keyFade = GetFadeColor(s.keyFade);
  m_freeFade = GetFadeColor(s.freeFade);
  SetDashFade(court);
  // These two overrides come after the lookups, so fades already copied keep their old values.
  // Court 7 thereby gets its dashes in the floor colour, and court 35 fades its border and entry
  // marks to the floor.
  if (court == 7) m_fade[FadeDashCircle] = m_fade[FadeFloor];
  if (court == 35) m_fade[FadePaint1] = m_fade[FadeFloor];

  // Entry 15 is the colour of the small arc around the basket; courts 29 and 24 replace this
  // choice below.
  m_colors.color[15] = m_whiteArc ? ColorRGB(0.9f, 0.9f, 0.9f) : c[5];
  if (court == 29) {
    m_colors.color[15] = m_keyFade;
    // Set after SetDashFade, so the dash fade on this court keeps the style row's arc fade.
    m_arcFade = c[11];
  }
  if (court == 24) m_colors.color[15] = c[8];
}

// ---------------------------------------------------------------------------------------------
// Building, in drawing order (the floor is drawn with the depth test set to always)

void CourtLines::buildDashGroup() {
  // Floor-coloured rails and outline go under the dashes. When either is present the dashes fade
  // to a blend of three parts dash fade and one part floor.
  if (m_dashRails) buildDashRails(m_fade[FadeFloor], m_dashFade);
  if (m_dashOutline) outlinePass(&CourtLines::buildDashCircLines, m_dashFade);
  const ColorRGB fade =
      m_dashRails || m_dashOutline ? mix(m_dashFade, 0.75f, m_fade[FadeFloor], 0.25f) : m_dashFade;
  buildDashCircLines(m_fade[FadeDashCircle], fade);
}

void CourtLines::makeLines(int court) {
  const ColorRGB *c = m_colors.color;
  const ColorRGB &floor = m_fade[FadeFloor];
  m_width = kLineWidth;
  m_root = new IeTransform;
  m_half = new IeTransform;
  // On these courts the middle of the baseline is drawn with the lane lines instead of the border,
  // and so takes their colour and place in the order.
  m_baseUnderKey = court == 11 || court == 35;
  m_laneMarkOffset = court == 18 || court == 19 || court == 23 || court == 29 || court == 35;

  buildCenterLine(c[1], floor);
  buildThreePtLine(c[8], floor);
  buildHashLines(c[7], floor);
  buildEntryLines(c[6], m_fade[FadePaint1]);
  if (court == 23) buildCollegeLine(c[13], floor);
  if (m_keyTabs) {
    if (m_keyOutline) outlinePass(&CourtLines::buildKeyTabs, m_keyFade);
    buildKeyTabs(c[12], m_keyFade);
  }
  buildKeyHashLines(c[3], m_keyMarkFade);
  if (m_halfOutline) outlinePass(&CourtLines::buildHalfCircle, m_halfFade);
  // Both outlines go down before the half circle and the coloured lane lines, so they cannot cut
  // into them.
  if (m_keyOutline) {
    outlinePass(&CourtLines::buildKeyLines, m_keyFade);
    outlinePass(&CourtLines::buildFreeLine, m_freeFade);
  }
  buildHalfCircle(c[4], m_halfFade);
  // On these courts the lane and free-throw lines cover the dashed circle; elsewhere the dashes
  // are painted over those lines.
  const bool dashEarly = court == 5 || court == 7 || court == 16;
  if (dashEarly) buildDashGroup();
  if (m_keyOutline) {
    buildKeyLines(c[2], mix(floor, 0.25f, m_keyFade, 0.75f));
    buildFreeLine(c[14], mix(floor, 0.25f, m_freeFade, 0.75f));
  } else {
    buildKeyLines(c[2], m_keyFade);
    buildFreeLine(c[14], m_freeFade);
  }
  if (!dashEarly) buildDashGroup();
  if (m_arcOutline) outlinePass(&CourtLines::buildLoCircLines, m_arcFade);
  buildLoCircLines(m_colors.color[15], m_arcFade);
  buildBorderLines(c[0], m_fade[FadePaint1]);

  m_half->update();
  auto *mirror = static_cast<IeTransform *>(m_half->clone());
  // Flips x and keeps z, so the baseline at 47 appears at -47.
  mirror->setScale(Vec3(-1.0f, 1.0f, 1.0f));
  mirror->update();
  m_mirror = mirror;
  // The mirror is attached after the half, an order deleteTree relies on to delete it first. Lines
  // put straight on the root were attached earlier and so lie under both halves.
  m_root->attachChild(m_half);
  m_root->attachChild(m_mirror);
  m_root->update();
}

void CourtLines::buildCenterLine(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  // Two strips run from the sidelines' inner edges to z = 0. They go on the root because they lie
  // on the mirror axis and would otherwise be drawn twice.
  s.push_back(zLineVerts(Vec2(0.0f, -(28.0f - h)), 28.0f - h, 4, nullptr));
  s.push_back(zLineVerts(Vec2(0.0f, 28.0f - h), -(28.0f - h), 4, nullptr));
  finish(CenterLine, s, c, f, true);
}

void CourtLines::buildKeyLines(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  for (float z : {8.0f, 6.0f, -8.0f, -6.0f}) s.push_back(xLineVerts(Vec2(47.0f, z), -19.0f, 4, nullptr));
  // Here the free-throw line spans just the inner lane, and these 2 foot pieces continue it from
  // the outer edge of the 6 foot line to that of the 8 foot line in the lane colour.
  if (m_freeExtension) {
    s.push_back(zLineVerts(Vec2(28.0f, -(6.0f + h)), -2.0f, 1, nullptr));
    s.push_back(zLineVerts(Vec2(28.0f, 6.0f + h), 2.0f, 1, nullptr));
  }
  if (m_baseUnderKey) s.push_back(zLineVerts(Vec2(47.0f, -(8.0f + h)), 16.0f + 2.0f * h, 4, nullptr));
  finish(LaneLines, s, c, f);
}

void CourtLines::buildKeyTabs(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  // Marks begin at the outer edge of the inner lane line, or an inch beyond it on the offset
  // courts, and run half a foot outward.
  const float z0 = 6.0f + h + (m_laneMarkOffset ? kInch : 0.0f);
  // An explicit width ignores the pen, so the outline pass asks for 10 inches to leave an inch on
  // each side of the 8 inch block.
  const float block = (m_width > kLineWidth ? 10.0f : 8.0f) * kInch;
  struct Mark {
    float x, width;
  };
  std::vector<Mark> marks = {{33.0f, -1.0f}, {36.0f, -1.0f}};
  if (m_court == 23) {
    marks.push_back({40.0f, -1.0f});
    marks.push_back({39.0f, -1.0f});
  } else {
    marks.push_back({39.5f, block});
  }
  marks.push_back({30.0f, -1.0f});
  Strips s;
  for (float side : {1.0f, -1.0f})
    for (const Mark &m : marks) s.push_back(zLineVerts(Vec2(m.x, side * z0), side * 0.5f, 1, nullptr, m.width));
  finish(KeyTabs, s, c, f);
}

void CourtLines::buildKeyHashLines(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  const float z0 = 8.0f + h + (m_laneMarkOffset ? kInch : 0.0f);
  const bool block = m_court == 15 || m_court == 27 || m_court == 29 || m_court == 35;
  struct Mark {
    float x, width;
  };
  std::vector<Mark> marks;
  if (block) {
    // Four line widths make an 8 inch block in place of the two thin marks at 39 and 40.
    marks.push_back({39.5f, 4.0f * m_width});
  } else {
    marks.push_back({40.0f, -1.0f});
    marks.push_back({39.0f, -1.0f});
  }
  marks.push_back({36.0f, -1.0f});
  marks.push_back({33.0f, -1.0f});
  Strips s;
  for (float side : {1.0f, -1.0f})
    for (const Mark &m : marks) s.push_back(zLineVerts(Vec2(m.x, side * z0), side * 0.5f, 1, nullptr, m.width));
  // The short baseline marks belong either here or to buildHashLines, depending on this flag,
  // never to both.
  if (m_baseMarks)
    for (float z : {11.0f, -11.0f}) s.push_back(xLineVerts(Vec2(47.0f - h, z), -0.5f, 1, nullptr));
  finish(KeyMarks, s, c, f);
}

void CourtLines::buildBorderLines(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  // Sidelines start at the baseline's outer edge to fill the corner and stop at x = 0, where the
  // mirrored half takes over.
  for (float z : {28.0f, -28.0f}) s.push_back(xLineVerts(Vec2(47.0f + h, z), -(47.0f + h), 8, nullptr));
  // Runs from the sideline's inner edge to z = 8 + h, where the middle piece of 16 + 2h begins, so
  // the parts meet without overlap.
  s.push_back(zLineVerts(Vec2(47.0f, 28.0f - h), -(20.0f - 2.0f * h), 4, nullptr));
  s.push_back(zLineVerts(Vec2(47.0f, -(28.0f - h)), 20.0f - 2.0f * h, 4, nullptr));
  if (!m_baseUnderKey) s.push_back(zLineVerts(Vec2(47.0f, -(8.0f + h)), 16.0f + 2.0f * h, 4, nullptr));
  finish(Border, s, c, f);
}

void CourtLines::buildEntryLines(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  const float length = m_court == 17 ? 1.0f : 3.0f;
  Strips s;
  // The marks leave the outer edge of the sideline at negative z, away from the court. Both signs
  // of x are built here, hence the root.
  for (float x : {4.0f, -4.0f}) s.push_back(zLineVerts(Vec2(x, -(28.0f + h)), -length, 2, nullptr));
  finish(EntryMarks, s, c, f, true);
}

void CourtLines::buildLoCircLines(const ColorRGB &c, const ColorRGB &f) {
  const bool wide = m_width > kLineWidth;
  Strips s;
  // The outline pass adds 1.2 degrees at each end, about an inch at this radius, so the margin
  // also wraps the arc's ends.
  s.push_back(arcVerts(Vec2(kBasketX, 0.0f), 4.0f, wide ? 88.8f : 90.0f, wide ? 271.2f : 270.0f, 20, nullptr));
  if (m_court != 7) {
    s.push_back(zLineVerts(Vec2(34.0f, 5.0f), -0.5f, 1, nullptr));
    s.push_back(zLineVerts(Vec2(34.0f, -5.0f), 0.5f, 1, nullptr));
  }
  finish(RestrictedArc, s, c, f);
}

void CourtLines::buildDashRails(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  // Fills the outline margin beside the dashes with two continuous rings: at an outline width of
  // 0.3 they cover radii 5.85 to 5.917 and 6.083 to 6.15. The outline must be wider than the line,
  // since a negative r would make arcVerts fall back to the pen width.
  const float r = (m_outlineWidth - m_width) * 0.5f, o = h + r * 0.5f;
  Strips s;
  s.push_back(arcVerts(Vec2(kCircleX, 0.0f), 6.0f - o, -90.0f, 90.0f, 30, nullptr, r));
  s.push_back(arcVerts(Vec2(kCircleX, 0.0f), 6.0f + o, -90.0f, 90.0f, 30, nullptr, r));
  finish(DashRails, s, c, f);
}

void CourtLines::buildDashCircLines(const ColorRGB &c, const ColorRGB &f) {
  Strips s;
  if (m_court == 7) {
    s.push_back(zLineVerts(Vec2(34.0f, 5.0f), -0.5f, 1, nullptr));
    s.push_back(zLineVerts(Vec2(34.0f, -5.0f), 0.5f, 1, nullptr));
  }
  const Vec2 centre(kCircleX, 0.0f);
  if (m_court == 24) {
    s.push_back(arcVerts(centre, 6.0f, -90.0f, 90.0f, 24, nullptr));
  } else {
    // Extra angle at the dash ends for the outline pass: at a width of 0.3 it is 0.133 * 7.5 = 1
    // degree. In the normal pass it is zero.
    const float e = m_width > kLineWidth ? (m_width - kLineWidth) * 45.0f / 6.0f : 0.0f;
    // Six dashes of 12 degrees with gaps of 12 between them. The longer end pieces grow only
    // toward the dashes, as their other ends meet the free-throw line.
    for (float a : {-66.0f, -42.0f, -18.0f, 6.0f, 30.0f, 54.0f})
      s.push_back(arcVerts(centre, 6.0f, a - e, a + 12.0f + e, 2, nullptr));
    s.push_back(arcVerts(centre, 6.0f, -90.0f, -73.8f + e, 4, nullptr));
    s.push_back(arcVerts(centre, 6.0f, 73.8f - e, 90.0f, 4, nullptr));
  }
  finish(DashCircle, s, c, f);
}

void CourtLines::buildHashLines(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  for (float side : {1.0f, -1.0f}) {
    s.push_back(zLineVerts(Vec2(22.0f, side * (28.0f - h)), -side * 0.5f, 1, nullptr));
    s.push_back(zLineVerts(Vec2(19.0f, side * (28.0f - h)), -side * 3.0f, 1, nullptr));
  }
  if (!m_baseMarks) {
    // Court 26 starts its marks outside the baseline, but both versions end at x = 46.5 - h.
    const float x = m_court == 26 ? 55.75f - h : 47.0f - h, length = m_court == 26 ? -9.25f : -0.5f;
    for (float z : {11.0f, -11.0f}) s.push_back(xLineVerts(Vec2(x, z), length, 1, nullptr));
  }
  finish(SidelineMarks, s, c, f);
}

void CourtLines::buildHalfCircle(const ColorRGB &c, const ColorRGB &f) {
  Strips s;
  s.push_back(arcVerts(Vec2(28.0f, 0.0f), 6.0f, 90.0f, 270.0f, 24, nullptr));
  finish(HalfCircle, s, c, f);
}

void CourtLines::buildFreeLine(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  const float length = m_freeExtension ? 12.0f : 16.0f;
  Strips s;
  // The added pen width carries the ends to the outer edges of the lane lines.
  s.push_back(zLineVerts(Vec2(28.0f, -(length * 0.5f + h)), length + 2.0f * h, 3, nullptr));
  finish(FreeThrowLine, s, c, f);
}

void CourtLines::buildCollegeLine(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  // Taking h off the radius puts the line's outer edge at 20 feet. The straight parts run from the
  // baseline's inner edge to x = 41.75, exactly where the arc ends.
  s.push_back(arcVerts(Vec2(kBasketX, 0.0f), 20.0f - h, 90.0f, 270.0f, 30, nullptr));
  for (float z : {20.0f - h, -(20.0f - h)}) s.push_back(xLineVerts(Vec2(47.0f - h, z), h - 5.25f, 2, nullptr));
  finish(CollegeLine, s, c, f);
}

void CourtLines::buildThreePtLine(const ColorRGB &c, const ColorRGB &f) {
  const float h = m_width * 0.5f;
  Strips s;
  // Adding h puts the inner edge at 23.541 feet. The arc ends near x = 33.17, z = 22.01, and the
  // straight parts reach x = 33.12, so the two overlap slightly at the joint.
  s.push_back(arcVerts(Vec2(kBasketX, 0.0f), 23.541f + h, 248.7f, 111.3f, 24, nullptr));
  for (float z : {22.0f, -22.0f}) s.push_back(xLineVerts(Vec2(47.0f - h, z), -13.8f, 2, nullptr));
  finish(ThreePoint, s, c, f);
}
