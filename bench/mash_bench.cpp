// The markup screens: parsing and building a screen of 60 objects (five panels of a title, a frame
// with a border, a rounded button, an arc, an image and six item texts, each panel moved by one of
// five looping animations with frame events), and one frame of that screen: its update, and its
// draw (so far the placement of every object: the animation look-ups and transform pushes).
#include <benchmark/benchmark.h>

#include <string>

#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashObject.h"
#include "libraries/graphics/RenderGS.h"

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
