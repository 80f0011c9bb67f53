#include "game/viewer/mash/MashShapes.h"

#include <cmath>

namespace {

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

void MashRectangle::draw(IeRenderGS *renderer) { drawPlaced(renderer); }

void MashRectangle::setColor(unsigned int color) {
  for (unsigned int &c : m_colors) c = color;
}

void MashRectangle::setColor(unsigned int color, int corner) {
  if (corner >= 0 && corner < 4) m_colors[corner] = color;
}

unsigned int MashRectangle::getColor(int corner) const {
  return corner >= 0 && corner < 4 ? m_colors[corner] : 0;
}

// ---------------------------------------------------------------------------------------------

MashImage::MashImage(MashGroup *parent, float width, float height, char *texture)
    : MashRectangle(parent, width, height, 0.0f, 0), m_texture(texture) {}

MashImage::~MashImage() { mashFreeText(m_texture); }

void MashImage::draw(IeRenderGS *renderer) { MashRectangle::draw(renderer); }

void MashImage::setTexture(char *texture) {
  if (texture != m_texture) mashFreeText(m_texture);
  m_texture = texture;
}

// ---------------------------------------------------------------------------------------------

MashArc::MashArc(MashGroup *parent, float radius, float from, float to, float width)
    : MashObject(parent), m_width(width), m_radius(radius), m_from(from), m_to(to) {}

void MashArc::draw(IeRenderGS *renderer) { drawPlaced(renderer); }

void MashArc::setColor(unsigned int color, int edge) {
  if (edge >= 0 && edge < 2) m_colors[edge] = color;
}

void MashArc::setColor(unsigned int color) { m_colors[0] = m_colors[1] = color; }

unsigned int MashArc::getColor(int edge) const { return edge >= 0 && edge < 2 ? m_colors[edge] : 0; }

// ---------------------------------------------------------------------------------------------

MashRoundRectangle::MashRoundRectangle(MashGroup *parent, float w, float h, float r, float b,
                                       unsigned int borderColor)
    : MashObject(parent), m_width(w), m_height(h), m_radius(r), m_border(b) {
  m_fills[0] = piece(parent, w - 2 * r, r, {0, -h / 2 + r / 2, 0}, kMashDefaultColor);
  m_fills[1] = piece(parent, w - 2 * r, r, {0, h / 2 - r / 2, 0}, kMashDefaultColor);
  m_fills[2] = piece(parent, r, h - 2 * r, {-w / 2 + r / 2, 0, 0}, kMashDefaultColor);
  m_fills[3] = piece(parent, r, h - 2 * r, {w / 2 - r / 2, 0, 0}, kMashDefaultColor);
  m_fills[4] = piece(parent, w - 2 * r, h - 2 * r, {0, 0, 0}, kMashDefaultColor);
  if (b <= 0.0f) return;
  const float pi = float(M_PI);
  struct Corner {
    float from, to;
    Vec3 at;
  };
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

void MashRoundRectangle::draw(IeRenderGS *renderer) { drawPlaced(renderer); }

// ---------------------------------------------------------------------------------------------

MashTextField::MashTextField(MashGroup *parent, float width, float height, float size, char *font,
                             char *text)
    : MashObject(parent), m_height(height), m_width(width), m_size(size), m_font(font), m_text(text) {}

MashTextField::~MashTextField() {
  mashFreeText(m_font);
  mashFreeText(m_text);
}

void MashTextField::draw(IeRenderGS *renderer) { drawPlaced(renderer); }

void MashTextField::setText(char *text) {
  if (text != m_text) mashFreeText(m_text);
  m_text = text;
}

void MashTextField::setFont(char *font) {
  if (font != m_font) mashFreeText(m_font);
  m_font = font;
}
