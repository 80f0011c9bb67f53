// The markup screens' parser and builder over any text, and the built tree driven the way the menus
// drive a screen: given a callback, opened, updated, given keys, drawn, closed and destroyed.
#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashObject.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/utilities/filebuf.h"
#include "platform/gs/gs.h"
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
  // The screen's images are read from an empty package, never from a disc; the bitmap cache keeps
  // what they name for the rest of a run, so it starts and ends each input empty.
  static char s_noFiles[16] = {};
  static FileBuf s_empty(s_noFiles, sizeof s_noFiles);
  const Package *gstPack = IeGstFile::s_package;
  IeGstFile::setGstPack(reinterpret_cast<const Package *>(s_empty.m_data));
  MashTexture::clear();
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
    // What the draws sent is taken in by the GS before the heap is counted.
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    if (renderer.modelDepth() != 0) fuzz::finding("a screen's draw left model transforms pushed");
    delete screen;
  }
  MashTexture::clear();
  mark.expectUnchanged("the screen builder");
  IeGstFile::setGstPack(gstPack);
}
