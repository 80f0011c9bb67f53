/*
 * Draws the leaf shapes of the screen tree as triangle strips and fans, and hands text fields on
 * to the text drawer. Each draw looks up the shape's animation, pushes its placement, emits
 * vertices centred on the local origin in the animated colour, and pops what it pushed. Composite
 * shapes build their borders and fills once, in the constructor, and draw them between push and
 * pop, so the pieces need only local positions. Images switch texture mapping on around the
 * rectangle drawing and off again afterwards, because the other shapes here do not set it
 * themselves.
 */
#include "game/viewer/mash/MashShapes.h"

#include <cmath>

#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/RenderGS.h"

namespace {

// Texture coordinates for arc and corner vertices, which are drawn without a texture but must
// still pass a pair to addVertex.
const float kNoTexel[2] = {0.0f, 0.0f};

// The border width of 0 ends the recursion, since a rectangle with a border builds its own pieces
// through this function. A piece gets no animation name, so it is placed by its location alone and
// keeps exactly the colour set on it. The parent is only recorded; the caller must delete the
// piece.
MashRectangle *piece(MashGroup *parent, float w, float h, Vec3 at, unsigned int color) {
  MashRectangle *r = new MashRectangle(parent, w, h, 0.0f, 0);
  r->setLocation(at);
  r->setColor(color);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

MashRectangle::MashRectangle(MashGroup *parent, float width, float height, float border,
                             unsigned int borderColor)
    : MashObject(parent), m_width(width), m_height(height) {
  // Each strip is centred on its edge, half inside and half outside: with width 100 and border 4,
  // the left strip runs from x -52 to -48.
  if (border > 0.0f) {
    m_borders = new MashRectangle *[4];
    m_borders[0] = piece(parent, border, height, {-width / 2, 0, 0}, borderColor);
    m_borders[1] = piece(parent, border, height, {width / 2, 0, 0}, borderColor);
    m_borders[2] = piece(parent, width, border, {0, -height / 2, 0}, borderColor);
    m_borders[3] = piece(parent, width, border, {0, height / 2, 0}, borderColor);
  }
}

MashRectangle::~MashRectangle() {
  if (!m_borders) return;
  for (int i = 0; i < 4; ++i) delete m_borders[i];
  delete[] m_borders;
}

unsigned int mashAnimatedColor(unsigned int color, const MashAnimation *animation) {
  // Only this path keeps the top bit of the word; with an animation it is masked away.
  if (!animation) return color;
  // Full alpha is 0x7F: animated alpha 0..1 becomes 0..127, and the shape's own alpha keeps 7 bits.
  const unsigned int alpha = animation->hasAlphaKeys()
                                 ? (unsigned(int(animation->getAlpha() * 127.0)) << 24) & 0x7F000000u
                                 : color & 0x7F000000u;
  // Colour and alpha are chosen independently. With colour keys only, word 0x7F0000FF and animated
  // colour 0x0000FF00 give 0x7F00FF00; an animated alpha of 0.5 becomes 63.5, cut to 63, which is
  // 0x3F in the top byte.
  const unsigned int rgb = animation->hasColorKeys() ? animation->getColor() & 0xFFFFFFu : color & 0xFFFFFFu;
  return rgb | alpha;
}

void MashRectangle::draw(IeRenderGS *renderer) {
  MashAnimation *animation = placedBy();
  const int pushes = pushPlacement(renderer, animation);
  if (pushes < 0) return;
  const float w = m_width / 2.0f, h = m_height / 2.0f;
  // The strip needs this zigzag order: corners 0, 1, 2 make one triangle and 1, 2, 3 the other. In
  // row order around the outline the two would overlap and leave a gap.
  const float corners[4][4] = {{-w, h, 0, 1}, {w, h, 0, 1}, {-w, -h, 0, 1}, {w, -h, 0, 1}};
  const float st[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  renderer->draw(GsTriangleStrip);
  for (int i = 0; i < 4; ++i) renderer->addVertex(corners[i], st[i], mashAnimatedColor(m_colors[i], animation));
  renderer->endDraw();
  // The border pieces move, turn and scale with the rectangle, in their own colour.
  if (m_borders)
    for (int i = 0; i < 4; ++i) m_borders[i]->draw(renderer);
  popPlacement(renderer, pushes);
}

// Changes the four corners of the fill only; border pieces keep the colour they were built with.
void MashRectangle::setColor(unsigned int color) {
  for (unsigned int &c : m_colors) c = color;
}

void MashRectangle::setColor(unsigned int color, int corner) {
  if (corner >= 0 && corner < 4) m_colors[corner] = color;
}

unsigned int MashRectangle::getColor(int corner) const {
  // An index out of range gives 0, which cannot be told apart from a corner whose colour word is
  // really 0.
  return corner >= 0 && corner < 4 ? m_colors[corner] : 0;
}

// ---------------------------------------------------------------------------------------------

MashImage::MashImage(MashGroup *parent, float width, float height, char *texture)
    : MashRectangle(parent, width, height, 0.0f, 0), m_texture(texture) {}

MashImage::~MashImage() { mashFreeText(m_texture); }

void MashImage::draw(IeRenderGS *renderer) {
  // These tests repeat those in pushPlacement so that a hidden image neither asks the screen for a
  // bitmap nor touches the texture state.
  if (!m_visible) return;
  if (MashAnimation *animation = placedBy(); animation && !animation->getVisibility()) return;
  // A named bitmap wins over the screen's: an image with both shows the named one or nothing.
  IeBitmap *bitmap = nullptr;
  // A dynamic image asks the screen even when a texture name is set and will replace the answer,
  // so the callback runs on each visible draw.
  if (m_dynamic && m_callback) bitmap = m_callback->getBitmap(m_name);
  if (m_texture) bitmap = MashTexture::getBitmap(m_texture);
  if (bitmap) {
    renderer->setTextureMapping(true);
    renderer->setTexture(bitmap);
    MashRectangle::draw(renderer);
  }
  // Reached with or without a bitmap, so the untextured shapes drawn next start with mapping off.
  renderer->setTextureMapping(false);
}

void MashImage::setTexture(char *texture) {
  if (texture != m_texture) mashFreeText(m_texture);
  m_texture = texture;
}

// ---------------------------------------------------------------------------------------------

MashArc::MashArc(MashGroup *parent, float radius, float from, float to, float width)
    : MashObject(parent), m_width(width), m_radius(radius), m_from(from), m_to(to) {}

void MashArc::draw(IeRenderGS *renderer) {
  MashAnimation *animation = placedBy();
  const int pushes = pushPlacement(renderer, animation);
  if (pushes < 0) return;
  const unsigned int colors[2] = {mashAnimatedColor(m_colors[0], animation), mashAnimatedColor(m_colors[1], animation)};
  // The band straddles the radius: radius 10 and width 4 give edges at 8 and 12.
  const float inner = m_radius - m_width / 2.0f, outer = m_radius + m_width / 2.0f;
  // Ten samples from the start angle to the end angle, both included: nine segments of the band.
  renderer->draw(GsTriangleStrip);
  for (int k = 0; k < 10; ++k) {
    // Dividing by 9, not 10, puts the last sample on the end angle. A quarter turn from 0 is
    // sampled at 0, 10, 20 and so on up to 90 degrees.
    const float a = m_from + float(k) * (m_to - m_from) / 9.0f;
    const float c = std::cos(a), s = std::sin(a);
    const float in[4] = {inner * c, inner * s, 0, 1}, out[4] = {outer * c, outer * s, 0, 1};
    // Inner and outer points alternate so that neighbouring pairs close into quads: 20 vertices,
    // 18 triangles.
    renderer->addVertex(in, kNoTexel, colors[0]);
    renderer->addVertex(out, kNoTexel, colors[1]);
  }
  renderer->endDraw();
  popPlacement(renderer, pushes);
}

void MashArc::setColor(unsigned int color, int edge) {
  if (edge >= 0 && edge < 2) m_colors[edge] = color;
}

void MashArc::setColor(unsigned int color) { m_colors[0] = m_colors[1] = color; }

unsigned int MashArc::getColor(int edge) const { return edge >= 0 && edge < 2 ? m_colors[edge] : 0; }

// ---------------------------------------------------------------------------------------------

MashRoundRectangle::MashRoundRectangle(MashGroup *parent, float w, float h, float r, float b,
                                       unsigned int borderColor)
    : MashObject(parent), m_width(w), m_height(h), m_radius(r), m_border(b) {
  // Four strips and a centre cover all but the r by r corner squares, which draw fills with fans.
  // For w 100, h 60 and r 10 the strips are 80 by 10 at y -25 and 25 and 10 by 40 at x -45 and 45,
  // and the centre is 80 by 40. Twice the radius must not exceed either side, or sizes turn
  // negative.
  m_fills[0] = piece(parent, w - 2 * r, r, {0, -h / 2 + r / 2, 0}, kMashDefaultColor);
  m_fills[1] = piece(parent, w - 2 * r, r, {0, h / 2 - r / 2, 0}, kMashDefaultColor);
  m_fills[2] = piece(parent, r, h - 2 * r, {-w / 2 + r / 2, 0, 0}, kMashDefaultColor);
  m_fills[3] = piece(parent, r, h - 2 * r, {w / 2 - r / 2, 0, 0}, kMashDefaultColor);
  m_fills[4] = piece(parent, w - 2 * r, h - 2 * r, {0, 0, 0}, kMashDefaultColor);
  // Without a border both arrays stay null, which the destructor, the accessors and draw all test
  // for.
  if (b <= 0.0f) return;
  const float pi = float(M_PI);
  struct Corner {
    float from, to;
    Vec3 at;
  };
  // Each quarter turn must go with its own corner: angles from pi to 3pi/2 point to negative x and
  // y, so they belong to the centre at (-w/2 + r, -h/2 + r).
  const Corner corners[4] = {{pi, 3 * pi / 2, {-w / 2 + r, -h / 2 + r, 0}},
                             {3 * pi / 2, 2 * pi, {w / 2 - r, -h / 2 + r, 0}},
                             {0, pi / 2, {w / 2 - r, h / 2 - r, 0}},
                             {pi / 2, pi, {-w / 2 + r, h / 2 - r, 0}}};
  m_corners = new MashArc *[4];
  for (int i = 0; i < 4; ++i) {
    m_corners[i] = new MashArc(parent, r, corners[i].from, corners[i].to, b);
    m_corners[i]->setLocation(corners[i].at);
    m_corners[i]->setColor(borderColor);
  }
  m_edges = new MashRectangle *[4];
  // Edges are shortened by the radius at both ends so that they meet the arcs, and they straddle
  // the outline as the arcs do.
  m_edges[0] = piece(parent, b, h - 2 * r, {-w / 2, 0, 0}, borderColor);
  m_edges[1] = piece(parent, w - 2 * r, b, {0, -h / 2, 0}, borderColor);
  m_edges[2] = piece(parent, b, h - 2 * r, {w / 2, 0, 0}, borderColor);
  m_edges[3] = piece(parent, w - 2 * r, b, {0, h / 2, 0}, borderColor);
}

MashRoundRectangle::~MashRoundRectangle() {
  for (MashRectangle *f : m_fills) delete f;
  if (m_corners) {
    for (int i = 0; i < 4; ++i) delete m_corners[i];
    delete[] m_corners;
  }
  if (m_edges) {
    for (int i = 0; i < 4; ++i) delete m_edges[i];
    delete[] m_edges;
  }
}

void MashRoundRectangle::makeFan(float (*vertices)[4], int count, float *centre, float from, float to) {
  if (count < 1) return;
  vertices[0][0] = centre[0];
  vertices[0][1] = centre[1];
  vertices[0][2] = centre[2];
  vertices[0][3] = 1.0f;
  if (count < 2) return;
  // With count 10 there are nine rim points and eight steps, so a quarter turn advances 11.25
  // degrees each time. With count 2 the divisor would be 0, so the step is 0 and the single rim
  // point lies at the start angle.
  const float step = count > 2 ? (to - from) / float(count - 2) : 0.0f;
  for (int i = 1; i < count; ++i) {
    const float a = from + float(i - 1) * step;
    vertices[i][0] = centre[0] + m_radius * std::cos(a);
    vertices[i][1] = centre[1] + m_radius * std::sin(a);
    vertices[i][2] = centre[2];
    vertices[i][3] = 1.0f;
  }
}

void MashRoundRectangle::draw(IeRenderGS *renderer) {
  MashAnimation *animation = placedBy();
  const int pushes = pushPlacement(renderer, animation);
  if (pushes < 0) return;
  const unsigned int color = mashAnimatedColor(m_color, animation);
  for (MashRectangle *fill : m_fills) {
    // The fills have no animation of their own, so the animated colour has to be handed to them on
    // every draw. This is also how a colour from setColor reaches them.
    fill->setColor(color);
    fill->draw(renderer);
  }
  // Each corner a centre and nine rim points, whether or not the border arcs exist.
  const float w = m_width, h = m_height, r = m_radius, pi = float(M_PI);
  // These centres and angles must agree with the constructor's table, or the border arcs would no
  // longer follow the filled corners.
  const struct {
    float from, to, x, y;
  } corners[4] = {{pi, 3 * pi / 2, -w / 2 + r, -h / 2 + r},
                  {3 * pi / 2, 2 * pi, w / 2 - r, -h / 2 + r},
                  {0, pi / 2, w / 2 - r, h / 2 - r},
                  {pi / 2, pi, -w / 2 + r, h / 2 - r}};
  float fan[kFanVertices][4];
  for (const auto &c : corners) {
    float centre[3] = {c.x, c.y, 10.0f};
    makeFan(fan, kFanVertices, centre, c.from, c.to);
    renderer->draw(GsTriangleFan);
    for (const auto &v : fan) renderer->addVertex(v, kNoTexel, color);
    renderer->endDraw();
  }
  if (m_border > 0.0f && m_corners && m_edges)
    for (int i = 0; i < 4; ++i) {
      // Drawn after the fills and inside the same placement. Arcs and edges use their own colour,
      // so the shape's colour and alpha keys do not affect them.
      m_corners[i]->draw(renderer);
      m_edges[i]->draw(renderer);
    }
  popPlacement(renderer, pushes);
}

// ---------------------------------------------------------------------------------------------

MashTextField::MashTextField(MashGroup *parent, float width, float height, float size, char *font,
                             char *text)
    : MashObject(parent), m_height(height), m_width(width), m_size(size), m_font(font), m_text(text) {}

MashTextField::~MashTextField() {
  mashFreeText(m_font);
  mashFreeText(m_text);
}

void MashTextField::draw(IeRenderGS *renderer) {
  MashAnimation *animation = placedBy();
  const int pushes = pushPlacement(renderer, animation);
  if (pushes < 0) return;
  // The animated colour is passed separately and m_color stays as set, so one frame's animation
  // does not build up on the last.
  MashText::drawText(this, mashAnimatedColor(m_color, animation), renderer);
  popPlacement(renderer, pushes);
}

void MashTextField::setText(char *text) {
  // As with the other owning setters, the old text is freed only if the pointer differs, so
  // setting the current text again is harmless.
  if (text != m_text) mashFreeText(m_text);
  m_text = text;
}

void MashTextField::setFont(char *font) {
  if (font != m_font) mashFreeText(m_font);
  m_font = font;
}
