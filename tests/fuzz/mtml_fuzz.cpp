// The markup screens' parser and builder over any text, and the built tree driven the way the menus
// drive a screen: given a callback, opened, updated, given keys, drawn, closed and destroyed.
#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashObject.h"
#include "libraries/graphics/RenderGS.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

class QuietScreen : public MashCallback {
 public:
  char *getText(char *, unsigned int &) override { return nullptr; }
  IeBitmap *getBitmap(char *) override { return nullptr; }
  void getEvent(char *) override {}
};

}  // namespace

HOOP_FUZZ_TARGET(mtml) {
  const fuzz::MemoryMark mark;
  if (MashGroup *screen = MTMLParser::buildScreen(reinterpret_cast<const char *>(data), size)) {
    QuietScreen callback;
    IeRenderGS renderer;
    screen->setCallback(&callback);
    screen->open();
    for (int frame = 0; frame < 12; ++frame) {
      screen->update();
      screen->handleKeyPress(frame % 16, frame % 3 - 1);
      screen->draw(&renderer);
    }
    screen->close();
    if (renderer.modelDepth() != 0) fuzz::finding("a screen's draw left model transforms pushed");
    delete screen;
  }
  mark.expectUnchanged("the screen builder");
}
