// The players' name tags and pass arrows. A tag is a 140 x 40 label that follows a player's
// projected position: a backing image tinted by how hot or cold he is, his name, position and
// shirt number, and a two-level meter; it rises from the bottom edge, stays two seconds, fades
// over two more and goes, unless pinned. An arrow is a 40 x 40 quad at the screen edge turned
// towards a receiver, or the button that passes to him. Both draw in screen pixels through the
// direct renderer.
#pragma once

#include <cstdint>

#include "libraries/utilities/polybank.h"

class IeBitmap;
class IeRenderGS;
struct Vec2;

// An image of the current texture package; an 8-bit one gets the colour key (black is clear).
// Null when it cannot be read: what it would show is left out.
IeBitmap *OverlayBitmap(const char *name);

class NameTag {
 public:
  static constexpr int kNameChars = 16;  // with the terminator
  static constexpr float kWidth = 140.0f, kHeight = 40.0f, kMeterWidth = 90.0f;
  static constexpr int kScreenW = 640, kScreenH = 448;

  // The shared images come from the current texture package, loaded by the first tag built.
  NameTag();
  void Init(const char *name, int number, int slot);
  // A new player in the tag: the name cut to the field (15 characters), the backing sized for
  // it, and the tag restarted hidden.
  void substitute(const char *name, int number);
  // x, y: the player's projected position in screen fractions.
  void update(bool pinned, float x, float y, float heat, float meter1, float meter2);
  void draw(IeRenderGS *gs);
  // Hidden, restarted: it rises from the bottom again when next shown.
  void hide() {
    m_visible = 0;
    m_alpha = 128;
    m_age = 0;
  }
  // The backing's half width and the label's offset for a name of n characters.
  void makeMesh(int nameChars);
  // The alpha of a tag of the given age (pinned: always 128).
  static int AlphaAt(int age, bool pinned);
  // The backing's tint by heat, with the alpha byte.
  static uint32_t Tint(float heat, int alpha);
  static const char *PositionLabel(int slot);

  // The shared images dropped (the next tag built loads them again).
  static void ReleaseImages();

  int m_slot = 0;
  char m_name[kNameChars] = {};
  int m_number = 0;
  int m_age = 0;
  int m_ageStep = 1;  // per drawn frame: 2 at 30 frames a second
  int m_alpha = 128;
  float m_heat = 0.5f;
  float m_meter1 = 0.0f, m_meter2 = 0.0f;
  int m_visible = 0;
  int m_pinned = 0;
  float m_quad[4][4] = {};
  float m_quadUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  uint32_t m_bgColor = 0x808080;
  UniColor m_shadowColor{0, 0, 0, 255};
  UniColor m_textColor{255, 255, 255, 255};
  float m_pos[2] = {-100.0f, -100.0f};
  float m_textOffset[2] = {0.0f, -4.0f};
  float m_width = kWidth, m_height = kHeight, m_meterWidth = kMeterWidth;

  static IeBitmap *g_bm;     // "NameTag1.gst"
  static IeBitmap *g_turbo;  // "turbo.gst"

 private:
  void drawText(float px, float py);
  void drawMeter(IeRenderGS *gs, float px, float py);
  static bool s_imagesLoaded;
};

class Arrow {
 public:
  static constexpr float kHalf = 20.0f;

  // The shared images (the arrow from the current package, the buttons from the icon package),
  // loaded by the first arrow built.
  Arrow();
  // pos: screen fractions. With button set the arrow shows the button that passes to its slot,
  // a quarter turn whatever the angle.
  void update(const Vec2 &pos, float angle, unsigned colour, bool button);
  void draw(IeRenderGS *gs);
  // The button image for a line-up slot: cross, circle, R2, square, triangle.
  static IeBitmap *ButtonImage(int slot);
  static void ReleaseImages();

  IeBitmap *m_bitmap = nullptr;
  int m_on = 0;
  float m_quad[4][4] = {{-kHalf, -kHalf, 0, 1}, {kHalf, -kHalf, 0, 1}, {-kHalf, kHalf, 0, 1}, {kHalf, kHalf, 0, 1}};
  float m_quadUV[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
  uint32_t m_color = 0;
  float m_pos[2] = {};
  float m_angle = 0.0f;
  int m_slot = 0;

  static IeBitmap *g_arrowBm, *g_xBm, *g_crcBm, *g_r2Bm, *g_sqrBm, *g_triBm;

 private:
  static bool s_imagesLoaded;
};
