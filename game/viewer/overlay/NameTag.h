// The players' name tags and pass arrows. So far each keeps its label and state and counts its
// draws; how they look comes with the tags' own work.
#pragma once

#include <string>

class IeRenderGS;
struct Vec2;

// The label of court player i's name tag (side i / 5, line-up slot i % 5).
struct NameTag {
  std::string name;
  int number = 0;
  int slot = 0;
  bool visible = false;
  int alpha = 128;
  int age = 0;
  int draws = 0;  // frames drawn

  void substitute(const char *newName, int newNumber);
  void update(bool pinned, const Vec2 &screen, float heat, float meter1, float meter2);
  void hide() {
    visible = false;
    alpha = 128;
    age = 0;
  }
  void draw(IeRenderGS *) { ++draws; }
};

struct Arrow {
  int slot = 0;
  bool on = false;
  float angle = 0.0f;  // radians, atan2(dir.x, dir.y)
  unsigned colour = 0;
  bool button = false;
  int draws = 0;

  void update(const Vec2 &screen, float newAngle, unsigned newColour, bool showButton);
  void draw(IeRenderGS *) { ++draws; }
};
