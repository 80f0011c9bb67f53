#include "game/viewer/overlay/OSD_PopUp.h"

#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "platform/host/trace.h"

OSD_PlayerStat OSD_PlayerStat::g_osdplayerstat;
int32_t OSD_PlayerStat::g_iHomeAway = 0, OSD_PlayerStat::g_iSlot = 0, OSD_PlayerStat::g_iKind = 0,
        OSD_PlayerStat::g_iType = 0, OSD_PlayerStat::g_iPeriod = 0;
const char *OSD_PlayerStat::g_pszTitle = nullptr;
const char *OSD_PlayerStat::g_pszInfo = nullptr;
OSD_TeamStat OSD_TeamStat::g_osdteamstat;
int32_t OSD_TeamStat::g_bDefense = 0, OSD_TeamStat::g_iType = 0, OSD_TeamStat::g_iPeriod = 0;
OSD_TeamInfo OSD_TeamInfo::g_osdteaminfo;
int32_t OSD_TeamInfo::g_iHomeAway = 0;
const char *OSD_TeamInfo::g_pszTitle = nullptr;
const char *OSD_TeamInfo::g_pszInfo = nullptr;
OSD_MediumScoreboard OSD_MediumScoreboard::g_osdmediumscoreboard;
OSD_CPUSubstitution OSD_CPUSubstitution::g_osdcpusubstitution;
int32_t OSD_CPUSubstitution::g_iHomeAway = 0, OSD_CPUSubstitution::g_iOut = 0, OSD_CPUSubstitution::g_iIn = 0;

namespace {

// A player panel of the kind: placed only into a free region 0.
int PlacePlayerStat(OSD_PlayerStat::Kind kind, int side, int slot, int type, int period) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_PlayerStat::g_osdplayerstat, OSD_Manager::SetKeep)) return 0;
  OSD_PlayerStat::g_iKind = kind;
  OSD_PlayerStat::g_iHomeAway = side;
  OSD_PlayerStat::g_iSlot = slot;
  OSD_PlayerStat::g_iType = type;
  OSD_PlayerStat::g_iPeriod = period;
  if (host::traceEnabled()) host::trace("popup player %d side %d slot %d type %d period %d", kind, side, slot, type, period);
  return 1;
}

int PlaceTeamStat(bool defense, int type, int period) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &OSD_TeamStat::g_osdteamstat, OSD_Manager::SetKeep)) return 0;
  OSD_TeamStat::g_bDefense = defense;
  OSD_TeamStat::g_iType = type;
  OSD_TeamStat::g_iPeriod = period;
  if (host::traceEnabled()) host::trace("popup team %s %d period %d", defense ? "defense" : "offense", type, period);
  return 1;
}

}  // namespace

const char *const OSD_PlayerStat::g_apszViolation[14] = {
    "24 second violation",      "8 second violation",       "5 second violation", "Back to basket violation",
    "Offense in key violation", "Defense in key violation", "Shot clock violation", "Out of bounds",
    "Out of bounds",            "Backcourt violation",      "Delay of game",        "Traveling",
    "Goaltending",              "Freethrow violation"};

namespace {
const char *ViolationText(int type) { return OSD_PlayerStat::g_apszViolation[type >= 0 && type < 14 ? type : 13]; }
}  // namespace

void OSD_PopUp::Start() {
  const int frames = int(m_fLifetime * float(BaseViewer::s_frameRate));
  m_nFramesLeft = m_nFramesTotal = uint16_t(frames);
}

int OSD_PlayerStat::Set(int side, int slot, const char *title, const char *text) {
  if (!PlacePlayerStat(KindText, side, slot, 0, 0)) return 0;
  g_pszTitle = title;
  g_pszInfo = text;
  return 1;
}

int OSD_PlayerStat::SetOffense(int side, int slot, OffenseType type, PeriodType period) {
  return PlacePlayerStat(KindOffense, side, slot, type, period);
}

int OSD_PlayerStat::SetDefense(int side, int slot, DefenseType type) {
  return PlacePlayerStat(KindDefense, side, slot, type, PeriodGame);
}

int OSD_PlayerStat::SetViolation(int side, int slot, ViolationType type) {
  if (!PlacePlayerStat(KindViolation, side, slot, type, 0)) return 0;
  g_pszTitle = "VIOLATION";
  g_pszInfo = ViolationText(type);
  return 1;
}

int OSD_PlayerStat::SetFoul(FoulType type, int side, int slot, int count) {
  (void)count;
  return PlacePlayerStat(KindFoul, side, slot, type, 0);
}

int OSD_TeamStat::SetOffense(OffenseType type, PeriodType period) { return PlaceTeamStat(false, type, period); }
int OSD_TeamStat::SetDefense(DefenseType type, PeriodType period) { return PlaceTeamStat(true, type, period); }

void OSD_TeamInfo::Set(int side, const char *title, const char *text, float seconds) {
  g_osdteaminfo.m_fLifetime = seconds;
  OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdteaminfo, OSD_Manager::SetReplace);
  g_iHomeAway = side;
  g_pszTitle = title;
  g_pszInfo = text;
  if (host::traceEnabled()) host::trace("popup team info side %d \"%s\" \"%s\" %d frames", side, title ? title : "",
                                        text ? text : "", int(g_osdteaminfo.m_nFramesTotal));
}

void OSD_TeamInfo::SetViolation(int side, ViolationType type) {
  Set(side, "Violation", ViolationText(type), 4.0f);
}

int OSD_MediumScoreboard::Set() {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdmediumscoreboard, OSD_Manager::SetKeep)) return 0;
  if (host::traceEnabled()) host::trace("popup medium scoreboard");
  return 1;
}

int OSD_CPUSubstitution::Set(int side, int out, int in) {
  if (!OSD_Manager::Set(OSD_Manager::RegionGeneral, &g_osdcpusubstitution, OSD_Manager::SetReplace)) return 0;
  g_iHomeAway = side;
  g_iOut = out;
  g_iIn = in;
  if (host::traceEnabled()) host::trace("popup substitution side %d out %d in %d", side, out, in);
  return 1;
}
