// The markup screens: parsing and building a screen of 60 objects (five panels of a title, a frame
// with a border, a rounded button, an arc, an image and six item texts, each panel moved by one of
// five looping animations with frame events), and one frame of that screen: its update, and its
// draw into a renderer bound to no display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashObject.h"
#include "game/viewer/mash/MashText.h"
#include "game/viewer/mash/MashViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/utilities/filebuf.h"
#include "platform/gs/gs.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"

namespace {

std::string screenText() {
  std::string s = "<screen name=bench x=320 y=224>\n";
  for (int p = 0; p < 5; ++p) {
    const std::string n = std::to_string(p);
    s += "<group name=panel" + n + " y=" + std::to_string(p * 80 - 160) + " animation=move" + n + ">\n";
    s += "  <textfield name=title width=300 height=24 size=18 font=universe align=center>Panel " + n + "</textfield>\n";
    s += "  <rectangle name=frame width=400 height=70 border=2 color=\"202020,101010\" bcolor=ffffff layer=3>\n";
    s += "  <rectangle name=button x=150 width=80 height=30 radius=6 border=1 color=#0000ff>\n";
    s += "  <arc name=ring x=-170 radius=20 width=4 from=0 to=300 color=\"ffffff,7f7f7f\">\n";
    s += "  <image name=logo x=-120 width=32 height=32 dynamic>\n";
    for (int i = 0; i < 6; ++i)
      s += "  <textfield name=item" + std::to_string(i) + " x=" + std::to_string(i * 40 - 100) +
           " width=40 height=16 size=12 dynamic></textfield>\n";
    s += "</group>\n";
  }
  for (int p = 0; p < 5; ++p) {
    const std::string n = std::to_string(p);
    s += "<animation name=move" + n + " end=60 loop state=play>\n"
         "  <frame time=0 x=-640 alpha=0 color=#000000><frame time=20 x=0 alpha=1 color=#7f7f7f>\n"
         "  <frame time=40 x=0 rotation=5><frame time=60 x=640 visible=false>\n"
         "  <event time=20 action=callback target=arrived><event time=60 trigger=x action=stop>\n"
         "</animation>\n";
  }
  return s + "</screen>\n";
}

int countObjects(MashGroup &g) {
  int n = 0;
  for (MashObject *o : *g.getObjects(nullptr)) {
    ++n;
    if (auto *child = dynamic_cast<MashGroup *>(o)) n += countObjects(*child);
  }
  return n;
}

class Quiet : public MashCallback {
 public:
  char *getText(char *, unsigned int &) override { return nullptr; }
  IeBitmap *getBitmap(char *) override { return nullptr; }
  void getEvent(char *) override {}
};

void BM_MashParseAndBuild60(benchmark::State &state) {
  const std::string text = screenText();
  for (auto _ : state) {
    MashGroup *screen = MTMLParser::buildScreen(text.data(), text.size());
    benchmark::DoNotOptimize(screen);
    delete screen;
  }
  MashGroup *screen = MTMLParser::buildScreen(text.data(), text.size());
  state.counters["objects"] = countObjects(*screen);
  delete screen;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MashParseAndBuild60);

void BM_MashFrameUpdate60(benchmark::State &state) {
  const std::string text = screenText();
  MashGroup *screen = MTMLParser::buildScreen(text.data(), text.size());
  Quiet quiet;
  screen->setCallback(&quiet);
  screen->open();
  for (auto _ : state) screen->update();
  delete screen;
}
BENCHMARK(BM_MashFrameUpdate60);

void BM_MashFrameDraw60(benchmark::State &state) {
  const std::string text = screenText();
  MashGroup *screen = MTMLParser::buildScreen(text.data(), text.size());
  IeRenderGS renderer;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 16 == 0) screen->update();
    screen->draw(&renderer);
  }
  delete screen;
}
BENCHMARK(BM_MashFrameDraw60);

}  // namespace

// A menu screen as the viewer draws it: eight panels of a bordered frame, a title of 20 characters
// and three items of 10 (40 objects, 400 glyphs), in the two menu fonts read from the disc tool's
// menu package. The time is the building of the GIF commands and their hand-over to the GS
// stand-in; the rasteriser's fill is waited for outside the timing.
std::string menuScreenText() {
  std::string s = "<screen name=menu>\n";
  for (int p = 0; p < 8; ++p) {
    const std::string y = std::to_string(40 + p * 50);
    s += "<rectangle x=320 y=" + y + " width=600 height=44 border=2 color=#402010 bcolor=#ffffff>\n";
    s += "<textfield x=200 y=" + y + " width=300 height=20 size=16 font=tremby>Panel title number " +
         std::to_string(p) + "</textfield>\n";
    for (int i = 0; i < 3; ++i)
      s += "<textfield x=" + std::to_string(380 + i * 80) + " y=" + y +
           " width=80 height=16 size=12 font=universe align=center>Item " + std::to_string(i) + " abc</textfield>\n";
  }
  return s + "</screen>\n";
}

void BM_MashMenuScreenDraw(benchmark::State &state) {
  IeDisplay *savedDisplay = IeDisplay::s_instance;
  IeSurfaceCache *savedCache = IeSurfaceCache::s_instance;
  {
    auto display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    display->setDisplayMode(640, 448, 16, 16, true);
    display->reset();
    display->start();
    IeRenderGS &rgs = BaseViewer::s_rendGS;
    IeDisplay *savedTarget = rgs.displayTarget();
    rgs.setDisplayTarget(display.get());
    rgs.initialize();

    dm::Bytes menus;
    dm::writePackage(dm::menuPackageItems(), menus);
    FileBuf buf(reinterpret_cast<char *>(menus.data()), unsigned(menus.size()));
    IeGstFile::setGstPack(reinterpret_cast<const Package *>(buf.m_data));
    MashViewer viewer;
    viewer.Init();
    const std::string text = menuScreenText();
    MashGroup *screen = MTMLParser::buildScreen(text.data(), text.size());
    viewer.Display(screen);
    int objects = countObjects(*screen);
    for (auto _ : state) {
      viewer.Draw();
      state.PauseTiming();
      IeRenderGS::s_dmaQueue().sync();
      gs::finish();
      state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    // Strips of the last frame: two triangles each, five a bordered frame, the rest glyphs.
    state.counters["glyphs"] = double(rgs.drawn(GsTriangleStrip) / 2 - 8 * 5);
    viewer.Display(nullptr);
    delete screen;
    IeGstFile::setGstPack(nullptr);
    for (int f = 0; f < MashText::kFonts; ++f) MashText::texture(MashText::FontType(f))->release();
    gs::finish();
    rgs.setDisplayTarget(savedTarget);
  }
  IeDisplay::s_instance = savedDisplay;
  IeSurfaceCache::s_instance = savedCache;
}
BENCHMARK(BM_MashMenuScreenDraw)->Unit(benchmark::kMicrosecond);
