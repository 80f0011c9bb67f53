#include "game/viewer/overlay/NameTag.h"

void NameTag::substitute(const char *newName, int newNumber) {
  name = newName ? newName : "";
  number = newNumber;
}

void NameTag::update(bool, const Vec2 &, float, float, float) { visible = true; }

void Arrow::update(const Vec2 &, float newAngle, unsigned newColour, bool showButton) {
  on = true;
  angle = newAngle;
  colour = newColour;
  button = showButton;
}
