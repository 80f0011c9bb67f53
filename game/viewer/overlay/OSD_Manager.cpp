#include "game/viewer/overlay/OSD_Manager.h"

#include "game/viewer/overlay/OSD_PopUp.h"

DefensivePlays OSD_DPlaybook::g_defensiveplays;
OSD_PopUp *OSD_Manager::g_aposdpopup[OSD_Manager::kRegions] = {};
int32_t OSD_Manager::s_pregame = 0;

void OSD_DPlaybook::Set(unsigned char *data) { g_defensiveplays.Init(data); }

void OSD_Manager::Init(unsigned char *defensivePlaybook) {
  for (OSD_PopUp *&p : g_aposdpopup) p = nullptr;
  OSD_DPlaybook::Set(defensivePlaybook);
}

int OSD_Manager::Set(RegionType region, OSD_PopUp *popUp, SetType type) {
  if (region < 0 || region >= kRegions) return 0;
  if (type == SetKeep && g_aposdpopup[region]) return 0;
  g_aposdpopup[region] = popUp;
  if (popUp) popUp->Start();
  return 1;
}

OSD_PopUp *OSD_Manager::Get(RegionType region) {
  return region >= 0 && region < kRegions ? g_aposdpopup[region] : nullptr;
}

void OSD_Manager::Draw() {
  if (s_pregame) return;
  for (int r = 0; r < kRegions; ++r) {
    OSD_PopUp *p = g_aposdpopup[r];
    if (!p || !p->m_bOn) continue;
    p->Draw();
    if (p->m_fLifetime == -2.0f) {
      g_aposdpopup[r] = nullptr;
    } else if (p->m_fLifetime != -1.0f) {
      --p->m_nFramesLeft;
      ++p->m_nFramesShown;
      if (p->m_nFramesLeft == 0) Set(RegionType(r), nullptr, SetReplace);
    }
  }
}
