// One frame of the on-screen display: the attract prompt and three pop-ups (mini scoreboard,
// medium scoreboard, shot clock) from the disc's own display files, built into the direct
// renderer's commands; the GS stand-in draws them outside the timing. Then the busiest pop-up, the
// player panel with its photo and logo, alone; and the unpacking of one player photo.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/NameTag.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "platform/gs/gs.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/math/Vec2.h"
#include "tools/discmaker/osd_content.h"
#include "tools/discmaker/overlay_content.h"
#include "tools/discmaker/photo_content.h"

namespace {

// A display and the disc's display files, for as long as a benchmark runs.
class DisplayRig {
 public:
  DisplayRig()
      : m_savedDisplay(IeDisplay::s_instance), m_savedTarget(BaseViewer::s_rendGS.displayTarget()),
        m_savedCache(IeSurfaceCache::s_instance), m_gameType(overlay->m_gameType) {
    m_display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    m_display->setDisplayMode(640, 448, 16, 16, true);
    m_display->reset();
    m_display->start();
    BaseViewer::s_rendGS.setDisplayTarget(m_display.get());
    BaseViewer::s_rendGS.initialize();
    std::vector<dm::DiscItem> items;
    dm::addOsdFiles(items, "");
    m_image.assign(items[0].bytes.begin(), items[0].bytes.end());
    m_declared = std::make_unique<FileBuf>(m_image.data(), unsigned(m_image.size()));
    OSD::LoadDisplay(reinterpret_cast<const Package *>(m_image.data()));
  }
  ~DisplayRig() {
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    overlay->m_gameType = m_gameType;
    OSD::Shutdown();
    gs::finish();
    BaseViewer::s_rendGS.setDisplayTarget(m_savedTarget);
    m_display.reset();
    IeDisplay::s_instance = m_savedDisplay;
    IeSurfaceCache::s_instance = m_savedCache;
  }
  // The GS stand-in's work, outside the timing.
  static void drawOutsideTiming(benchmark::State &state) {
    state.PauseTiming();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    state.ResumeTiming();
  }

 private:
  IeDisplay *m_savedDisplay, *m_savedTarget;
  IeSurfaceCache *m_savedCache;
  uint32_t m_gameType;
  std::unique_ptr<IeDisplay> m_display;
  std::vector<char> m_image;
  std::unique_ptr<FileBuf> m_declared;
};

// The disc tool's photo package, loaded.
class PhotoRig {
 public:
  PhotoRig() {
    dm::ClubTable table;
    std::string why;
    dm::loadClubTable(table, why);
    dm::Bytes pack;
    dm::writePackage(dm::photoFiles(table), pack);
    m_image.assign(pack.begin(), pack.end());
    m_declared = std::make_unique<FileBuf>(m_image.data(), unsigned(m_image.size()));
  }
  const Package *pack() const { return reinterpret_cast<const Package *>(m_image.data()); }

 private:
  std::vector<char> m_image;
  std::unique_ptr<FileBuf> m_declared;
};

void BM_OsdFrameCommands(benchmark::State &state) {
  DisplayRig rig;
  overlay->m_gameType = GameTypeAttract;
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
    DisplayRig::drawOutsideTiming(state);
  }
  for (OSD_PopUp *p : {static_cast<OSD_PopUp *>(&OSD_MiniScoreboard::g_osdminiscoreboard),
                       static_cast<OSD_PopUp *>(&OSD_MediumScoreboard::g_osdmediumscoreboard),
                       static_cast<OSD_PopUp *>(&OSD_ShotClock::g_osdshotclock)})
    p->m_fLifetime = 3.0f;
}
BENCHMARK(BM_OsdFrameCommands)->Unit(benchmark::kMicrosecond);

// The player panel, its photo already in its slot: the pieces, photo, logo and five texts.
void BM_PlayerPanelCommands(benchmark::State &state) {
  DisplayRig rig;
  PhotoRig photos;
  g_photoMgr.init(photos.pack());
  OSD_PlayerStat::g_iHomeAway = 1, OSD_PlayerStat::g_iPosition = 2;
  OSD_PlayerStat::g_pszStat = "FREE THROWS", OSD_PlayerStat::g_pszInfo = "3 of 4 (75%) FTs this quarter";
  for (auto _ : state) {
    OSD_PlayerStat::g_osdplayerstat.Draw();
    DisplayRig::drawOutsideTiming(state);
  }
  g_photoMgr.release();
}
BENCHMARK(BM_PlayerPanelCommands)->Unit(benchmark::kMicrosecond);

// One photo unpacked into its slot (two players taking turns in one slot).
void BM_PhotoUnpack(benchmark::State &state) {
  PhotoRig photos;
  PhotoManager manager;
  manager.init(photos.pack());
  int player = 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(manager.load(player, 1));
    player ^= 7;
  }
  manager.release();
}
BENCHMARK(BM_PhotoUnpack)->Unit(benchmark::kMicrosecond);

// Ten pinned name tags and ten pass arrows with the disc's overlay images, as in a busy frame.
void BM_TagsAndArrowsCommands(benchmark::State &state) {
  DisplayRig rig;
  dm::Bytes pack;
  dm::writePackage(dm::overlayTextures(), pack);
  FileBuf declared(reinterpret_cast<char *>(pack.data()), unsigned(pack.size()));
  IeGstFile::setGstPack(reinterpret_cast<const Package *>(pack.data()));
  {
    NameTag tags[10];
    Arrow arrows[10];
    for (int i = 0; i < 10; ++i) {
      tags[i].Init("Playername", 10 + i, i % 5);
      arrows[i].m_slot = i % 5;
    }
    for (auto _ : state) {
      for (int i = 0; i < 10; ++i) {
        tags[i].update(true, 0.1f * float(i), 0.5f, 0.5f, 0.8f, 0.4f);
        tags[i].draw(&BaseViewer::s_rendGS);
        arrows[i].update(Vec2{0.02f, 0.1f * float(i)}, 1.0f, 0x40FF40, false);
        arrows[i].draw(&BaseViewer::s_rendGS);
      }
      DisplayRig::drawOutsideTiming(state);
    }
  }
  IeGstFile::setGstPack(nullptr);
  NameTag::ReleaseImages();
  Arrow::ReleaseImages();
}
BENCHMARK(BM_TagsAndArrowsCommands)->Unit(benchmark::kMicrosecond);

}  // namespace
