/*
 * Decides frame by frame which pop-ups are operated and drawn, with one slot per region in
 * g_aposdpopup. Set and the Enable methods fill or empty a slot; Update operates what is switched
 * on, and Draw paints it, counts its lifetime and empties the slot when that is spent. A layer on
 * OSD's stack or a running replay holds the regions back in both, while the pre-game flag holds
 * back their drawing alone. The slots hold borrowed pointers, and nothing here deletes a pop-up.
 */
#include "game/viewer/overlay/OSD_Manager.h"

#include "game/ai/gameglobals.h"
#include "game/viewer/Replay.h"
#include "game/viewer/overlay/ReplayOvly.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/stats/lowmem.h"
#include "platform/gs/libgraph.h"

OSD_PopUp *OSD_Manager::g_aposdpopup[OSD_Manager::kRegions] = {};
int32_t OSD_Manager::s_autoReplay = 0;
int32_t OSD_Manager::s_pregame = 0;

namespace {
bool replayPlaying() { return Replay::g_replay.m_playing != 0; }
bool shotClockRule() { return Rules && Rules->m_rule[LowmemRules::ShotClock] != 0; }
}  // namespace

void OSD_Manager::Init(unsigned char *defensivePlaybook) {
  for (OSD_PopUp *&p : g_aposdpopup) p = nullptr;
  EnableMiniScoreboard(0);
  OSD_DPlaybook::Set(defensivePlaybook);
}

int OSD_Manager::Set(RegionType region, OSD_PopUp *popUp, SetType type) {
  if (region < 0 || region >= kRegions) return 0;
  if (type == SetKeep && g_aposdpopup[region]) return 0;
  g_aposdpopup[region] = popUp;
  // Start turns the lifetime into a frame count, so m_fLifetime has to be set before this call.
  // Placing the same pop-up again starts its count afresh.
  if (popUp) popUp->Start();
  return 1;
}

OSD_PopUp *OSD_Manager::Get(RegionType region) {
  return region >= 0 && region < kRegions ? g_aposdpopup[region] : nullptr;
}

void OSD_Manager::Update() {
  if (OSD::g_iStack > 0 || replayPlaying()) return;
  if (shotClockRule()) UpdateShotClock();
  for (OSD_PopUp *p : g_aposdpopup)
    if (p && p->m_bOn) p->Operate();
}

void OSD_Manager::UpdateShotClock() { OSD_ShotClock::Enable(GameGlobals::g_nShotClockSeconds < 10 ? 1 : 0); }

void OSD_Manager::Draw() {
  OSD::g_polybank.SetTextureEnv();
  // With a depth test that passes everything, later drawing covers earlier drawing, so the order
  // below is the layering.
  if (OSD::g_polybank.m_gs) OSD::g_polybank.m_gs->setDepthTest(IeRenderGS::DepthAlways);
  if (overlay && overlay->m_gameType == GameTypeAttract) {
    OSD_Demo::g_osddemo.Draw();
    ++OSD_Demo::g_osddemo.m_nFramesShown;
  }
  if (s_autoReplay) OSD_AutoReplay::g_osdautoreplay.Draw();
  if (OSD::g_iStack == 0 && !replayPlaying() && !s_pregame) {
    for (int r = 0; r < kRegions; ++r) {
      OSD_PopUp *p = g_aposdpopup[r];
      if (!p || !p->m_bOn) continue;
      p->Draw();
      // A lifetime of -2 lasts one drawn frame, so the caller places the pop-up again to keep it
      // up; -1 stays until replaced, and other values count down to 0.
      if (p->m_fLifetime == -2.0f) {
        g_aposdpopup[r] = nullptr;
      } else if (p->m_fLifetime != -1.0f) {
        --p->m_nFramesLeft;
        ++p->m_nFramesShown;
        if (p->m_nFramesLeft == 0) Set(RegionType(r), nullptr, SetReplace);
      }
    }
  }
  OSD::DrawMenu();
  sceGsSyncPath(0, 0);
}

void OSD_Manager::EnableShotClock(int on) {
  if (on)
    Set(RegionShotClock, &OSD_ShotClock::g_osdshotclock, SetReplace);
  else if (g_aposdpopup[RegionShotClock] == &OSD_ShotClock::g_osdshotclock)
    Set(RegionShotClock, nullptr, SetReplace);
}

void OSD_Manager::EnableMiniScoreboard(int on) {
  Set(RegionMiniScoreboard, on ? &OSD_MiniScoreboard::g_osdminiscoreboard : nullptr, SetReplace);
}

void OSD_Manager::EnableOPlaybook(int on, short buttons, int keep, int side, int timed) {
  OSD_OPlaybook &wheel = OSD_OPlaybook::g_osdoplaybook;
  wheel.m_fLifetime = timed ? 0.5f : -2.0f;
  wheel.m_iTeam = side;
  wheel.VirtualOperate(buttons, keep);
  Set(RegionGeneral, on ? &wheel : nullptr, SetReplace);
}

void OSD_Manager::EnableDPlaybook(int on, short buttons, int side, int timed) {
  OSD_DPlaybook &wheel = OSD_DPlaybook::g_osddplaybook;
  wheel.m_iTeam = side;
  wheel.m_fLifetime = timed ? 0.5f : -2.0f;
  wheel.VirtualOperate(buttons, !timed);
  Set(RegionGeneral, on ? &wheel : nullptr, SetReplace);
}

void OSD_Manager::SetPreGame(int on) {
  s_pregame = on;
  if (on == 1) {
    EnableMiniScoreboard(0);
    EnableShotClock(0);
  }
}
