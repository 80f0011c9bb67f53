// The on-screen display's shared state kept apart per test: the layer stack, the regions, the
// switches and the setup block's fields the display reads, restored afterwards; and a display
// package built with the disc tool's writers, declared as a loaded file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tools/discmaker/osd_content.h"
#include "tools/discmaker/package_writer.h"

namespace osd_test {

class LoadedPackage {
 public:
  explicit LoadedPackage(const dm::Bytes &image)
      : m_mem(new char[image.size() ? image.size() : 1]), m_buf(m_mem.get(), unsigned(image.size())) {
    if (!image.empty()) std::memcpy(m_mem.get(), image.data(), image.size());
  }
  explicit LoadedPackage(const std::vector<dm::PackageItem> &files) : LoadedPackage(pack(files)) {}
  const Package *get() const { return reinterpret_cast<const Package *>(m_mem.get()); }

 private:
  static dm::Bytes pack(const std::vector<dm::PackageItem> &files) {
    dm::Bytes out;
    dm::writePackage(files, out);
    return out;
  }
  std::unique_ptr<char[]> m_mem;
  FileBuf m_buf;
};

// The disc tool's display package, loaded as the display's own; kept alive by the caller while the
// display uses it.
inline std::unique_ptr<LoadedPackage> LoadDiscDisplay() {
  std::vector<dm::DiscItem> items;
  dm::addOsdFiles(items, "");
  auto pack = std::make_unique<LoadedPackage>(items[0].bytes);
  OSD::LoadDisplay(pack->get());
  return pack;
}

class OsdState : public ::testing::Test {
 protected:
  void SetUp() override {
    m_gameType = overlay->m_gameType;
    std::memcpy(m_teamId, overlay->m_teamId, sizeof m_teamId);
    m_shotClockRule = Rules->m_rule[LowmemRules::ShotClock];
    m_quarter = GameGlobals::g_iQuarter;
    m_endPeriod = GameGlobals::g_eendperiod;
    m_flags = BaseViewer::s_stateFlags;
    overlay->m_gameType = GameTypeMatch;
    reset();
  }
  void TearDown() override {
    reset();
    overlay->m_gameType = m_gameType;
    std::memcpy(overlay->m_teamId, m_teamId, sizeof m_teamId);
    Rules->m_rule[LowmemRules::ShotClock] = m_shotClockRule;
    GameGlobals::g_iQuarter = m_quarter;
    GameGlobals::g_eendperiod = m_endPeriod;
    BaseViewer::s_stateFlags = m_flags;
  }
  static void reset() {
    OSD::g_iStack = 0;
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    OSD_Manager::s_pregame = 0;
    OSD_Manager::s_autoReplay = 0;
    Replay::g_replay.m_playing = 0;
  }

 private:
  uint32_t m_gameType = 0;
  int16_t m_teamId[2] = {};
  uint8_t m_shotClockRule = 0;
  int32_t m_quarter = 0, m_endPeriod = 0;
  uint64_t m_flags = 0;
};

}  // namespace osd_test
