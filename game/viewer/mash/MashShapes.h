// The leaves of a markup screen's tree: rectangles with a colour per corner, images, rounded
// rectangles, thick arcs and text fields. Colour words have red in the lowest byte, then green,
// blue and alpha; 0x7F is full alpha. Sub-pieces (borders, fills, corner arcs) belong to the shape
// that built them, in no group's list, and are drawn only inside that shape's placement.
#pragma once

#include "game/viewer/mash/MashObject.h"

inline constexpr unsigned int kMashDefaultColor = 0x7F7F7F7F;

class MashAnimation;

// A shape's colour word as its animation shows it: without an animation the word unchanged; with one,
// the animation's colour where it has colour keys and its alpha (0..1 as 0..127) where it has alpha
// keys, the rest from the word, whose alpha then keeps only its low seven bits.
unsigned int mashAnimatedColor(unsigned int color, const MashAnimation *animation);

class MashRectangle : public MashObject {
 public:
  // A border width above 0 builds four border pieces of the border colour across the edges.
  MashRectangle(MashGroup *parent, float width, float height, float border, unsigned int borderColor);
  ~MashRectangle() override;

  void draw(IeRenderGS *renderer) override;
  virtual void setColor(unsigned int color);
  virtual void setColor(unsigned int color, int corner);
  virtual unsigned int getColor(int corner) const;
  virtual float getWidth() const { return m_width; }
  virtual float getHeight() const { return m_height; }
  MashRectangle *border(int i) const { return m_borders ? m_borders[i] : nullptr; }

 protected:
  float m_width, m_height;
  // Corner 0 at (-w/2, +h/2), 1 at (+w/2, +h/2), 2 at (-w/2, -h/2), 3 at (+w/2, -h/2).
  unsigned int m_colors[4] = {kMashDefaultColor, kMashDefaultColor, kMashDefaultColor, kMashDefaultColor};
  MashRectangle **m_borders = nullptr;
};

class MashImage : public MashRectangle {
 public:
  MashImage(MashGroup *parent, float width, float height, char *texture);
  ~MashImage() override;

  void draw(IeRenderGS *renderer) override;
  // Takes ownership of a name made with mashCopyText (or null).
  virtual void setTexture(char *texture);
  virtual void setDynamic(bool dynamic) { m_dynamic = dynamic; }
  virtual bool isDynamic() const { return m_dynamic; }
  char *getTexture() const { return m_texture; }

 protected:
  char *m_texture = nullptr;
  bool m_dynamic = false;
};

class MashArc : public MashObject {
 public:
  // Radius of the band's centre line, angles in radians, thickness of the band.
  MashArc(MashGroup *parent, float radius, float from, float to, float width);

  void draw(IeRenderGS *renderer) override;
  virtual void setColor(unsigned int color, int edge);
  virtual void setColor(unsigned int color);
  virtual unsigned int getColor(int edge) const;
  virtual float getWidth() const { return m_width; }
  float getRadius() const { return m_radius; }
  float getFrom() const { return m_from; }
  float getTo() const { return m_to; }

 protected:
  float m_width, m_radius, m_from, m_to;
  unsigned int m_colors[2] = {kMashDefaultColor, kMashDefaultColor};  // inner, outer edge
};

class MashRoundRectangle : public MashObject {
 public:
  MashRoundRectangle(MashGroup *parent, float width, float height, float radius, float border,
                     unsigned int borderColor);
  ~MashRoundRectangle() override;

  void draw(IeRenderGS *renderer) override;
  virtual void setColor(unsigned int color) { m_color = color; }
  virtual void setBorderColor(unsigned int color) { m_borderColor = color; }
  virtual float getWidth() const { return m_width; }
  virtual float getHeight() const { return m_height; }
  virtual float getRadius() const { return m_radius; }
  virtual unsigned int getColor() const { return m_color; }
  virtual unsigned int getBorderColor() const { return m_borderColor; }
  // Fills count vertices (x, y, z, 1): the centre, then count - 1 points on the corner radius from
  // angle from to angle to; with count below 2 only the centre.
  virtual void makeFan(float (*vertices)[4], int count, float *centre, float from, float to);
  static constexpr int kFanVertices = 10;
  float getBorder() const { return m_border; }
  MashRectangle *fill(int i) const { return m_fills[i]; }
  MashArc *corner(int i) const { return m_corners ? m_corners[i] : nullptr; }
  MashRectangle *edge(int i) const { return m_edges ? m_edges[i] : nullptr; }

 protected:
  float m_width, m_height, m_radius, m_border;
  MashRectangle *m_fills[5];
  MashArc **m_corners = nullptr;
  MashRectangle **m_edges = nullptr;
  unsigned int m_color = kMashDefaultColor;
  unsigned int m_borderColor = kMashDefaultColor;
};

class MashTextField : public MashObject {
 public:
  enum Alignment : int { Left = 0, Center = 1, Right = 2 };

  // Takes ownership of the font and text (mashCopyText, or null).
  MashTextField(MashGroup *parent, float width, float height, float size, char *font, char *text);
  ~MashTextField() override;

  void draw(IeRenderGS *renderer) override;
  virtual void setAlignment(Alignment alignment) { m_alignment = alignment; }
  virtual void setItalic(bool italic) { m_italic = italic; }
  virtual void setText(char *text);
  virtual void setFont(char *font);
  virtual void setSize(float size) { m_size = size; }
  virtual void setColor(unsigned int color) { m_color = color; }
  virtual void setSpacing(float spacing) { m_spacing = spacing; }
  virtual void setDynamic(bool dynamic) { m_dynamic = dynamic; }
  virtual unsigned int getColor() const { return m_color; }
  virtual float getWidth() const { return m_width; }
  virtual float getHeight() const { return m_height; }
  virtual bool getItalic() const { return m_italic; }
  virtual Alignment getAlign() const { return m_alignment; }
  virtual char *getFont() const { return m_font; }
  virtual char *getText() const { return m_text; }
  virtual float getSize() const { return m_size; }
  virtual float getSpacing() const { return m_spacing; }
  virtual bool isDynamic() const { return m_dynamic; }

 protected:
  float m_height, m_width;
  Alignment m_alignment = Left;
  bool m_italic = false;
  float m_size;
  float m_spacing = 0.0f;
  unsigned int m_color = kMashDefaultColor;
  char *m_font;
  char *m_text;
  bool m_dynamic = false;
};
