// One frame of the on-screen display: the attract prompt and three pop-ups (mini scoreboard,
// medium scoreboard, shot clock) from the disc's own display files, built into the direct
// renderer's commands; the GS stand-in draws them outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "platform/gs/gs.h"
#include "tools/discmaker/osd_content.h"

namespace {

void BM_OsdFrameCommands(benchmark::State &state) {
  IeDisplay *savedDisplay = IeDisplay::s_instance, *savedTarget = BaseViewer::s_rendGS.displayTarget();
  IeSurfaceCache *savedCache = IeSurfaceCache::s_instance;
  auto display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
  display->setDisplayMode(640, 448, 16, 16, true);
  display->reset();
  display->start();
  BaseViewer::s_rendGS.setDisplayTarget(display.get());
  BaseViewer::s_rendGS.initialize();

  std::vector<dm::DiscItem> items;
  dm::addOsdFiles(items, "");
  std::vector<char> image(items[0].bytes.begin(), items[0].bytes.end());
  FileBuf declared(image.data(), unsigned(image.size()));
  const uint32_t gameType = overlay->m_gameType;
  overlay->m_gameType = GameTypeAttract;
  OSD::LoadDisplay(reinterpret_cast<const Package *>(image.data()));
  GameGlobals::g_nShotClockSeconds = 7;
  OSD_MiniScoreboard::g_osdminiscoreboard.m_fLifetime = -1;
  OSD_MediumScoreboard::g_osdmediumscoreboard.m_fLifetime = -1;
  OSD_ShotClock::g_osdshotclock.m_fLifetime = -1;
  OSD_Manager::Set(OSD_Manager::RegionMiniScoreboard, &OSD_MiniScoreboard::g_osdminiscoreboard, OSD_Manager::SetReplace);
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_MediumScoreboard::g_osdmediumscoreboard, OSD_Manager::SetReplace);
  OSD_Manager::Set(OSD_Manager::RegionShotClock, &OSD_ShotClock::g_osdshotclock, OSD_Manager::SetReplace);
  OSD_ShotClock::Enable(1);

  for (auto _ : state) {
    OSD_Manager::Draw();
    state.PauseTiming();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    state.ResumeTiming();
  }
  for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
  for (OSD_PopUp *p : {static_cast<OSD_PopUp *>(&OSD_MiniScoreboard::g_osdminiscoreboard),
                       static_cast<OSD_PopUp *>(&OSD_MediumScoreboard::g_osdmediumscoreboard),
                       static_cast<OSD_PopUp *>(&OSD_ShotClock::g_osdshotclock)})
    p->m_fLifetime = 3.0f;
  overlay->m_gameType = gameType;
  OSD::Shutdown();
  gs::finish();
  BaseViewer::s_rendGS.setDisplayTarget(savedTarget);
  display.reset();
  IeDisplay::s_instance = savedDisplay;
  IeSurfaceCache::s_instance = savedCache;
}
BENCHMARK(BM_OsdFrameCommands)->Unit(benchmark::kMicrosecond);

}  // namespace
