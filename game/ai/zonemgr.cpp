/*
 * Places the attacking team's players off the ball by looking up byte tables read from disc.
 * Update reduces the ball's position to one of 15 zones and, once a change has lasted, retargets
 * the offence for the front or the back court. The lookups combine that stored zone with the team
 * row, the chosen set and the holder's position to get a cell, and the cell becomes a floor point.
 * Load and SetTeamIndex therefore have to come before the lookups, and SetInboundZone before
 * SetPlayerInboundZoneTarget, which reads the side, slot and inbounder it stores.
 */
#include "game/ai/zonemgr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/viewer/cdloc.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

t_ZoneManager ZoneManager;

uint8_t OffenseZoning[kOffenseZoningBytes];
uint8_t OffenseAction[kOffenseActionBytes];
uint8_t InboundZoning[kInboundZoningBytes];

namespace {

constexpr int kTeamRows = 31;
constexpr int kDebounceTicks = 9;
// Bounds of the three |x| bands and the five z bands of the ball zones.
constexpr float CourtGridPlayerWithBallX[4] = {0.0f, 180.0f, 360.0f, 614.0f};
constexpr float CourtGridPlayerWithBallZ[6] = {-366.0f, -180.0f, -72.0f, 72.0f, 180.0f, 366.0f};
// The handler's four team-mates in back-court order, by the handler's court position.
constexpr int8_t BackCourtPlayer[5][4] = {{2, 4, 3, 1}, {2, 4, 3, 0}, {0, 4, 3, 1}, {2, 4, 0, 1}, {2, 0, 3, 1}};
// A spot is taken when a team-mate targets or stands within this of it.
constexpr float kTakenRadius = 60.0f;
constexpr float kAtTargetRadius = 90.0f;

t_Player *Holder() { return t_Ball::g_gameBall.m_ai.m_holder; }

Vec3 CellPoint(const t_ZoneManager &zm, int cell) {
  Vec3 p;
  zm.ConvertZoneToTarget(cell, p.x, p.z);
  return p;
}

void LoadTable(const FilePath &path, const char *name, uint8_t *table, size_t size) {
  // Cleared first because a file that does not open never reaches CopyZoneTable. With a zero table
  // a lookup still works but gives cell 0, the point 16.875, -292.5 when attacking toward positive
  // x.
  std::memset(table, 0, size);
  FileBuf file(path);
  std::string why;
  if (!file.Opened())
    why = "the file cannot be read; the table needs " + std::to_string(size) + " bytes";
  else if (CopyZoneTable(reinterpret_cast<const uint8_t *>(file.m_data), file.m_size, table, size, why))
    return;
  std::fprintf(stderr, "hoopdemo: DATAGAME\\%s: %s; its zone table stays empty\n", name, why.c_str());
  std::fflush(stderr);
}

}  // namespace

bool CopyZoneTable(const uint8_t *data, size_t size, uint8_t *table, size_t tableSize, std::string &why) {
  if (data == nullptr || size < tableSize) {
    why = std::to_string(data ? size : 0) + " bytes, the table needs " + std::to_string(tableSize);
    std::memset(table, 0, tableSize);
    return false;
  }
  std::memcpy(table, data, tableSize);
  return true;
}

void t_ZoneManager::Load() {
  LoadTable(pathOffenseBin, "OFFENSE.BIN", OffenseZoning, kOffenseZoningBytes);
  LoadTable(pathOffactBin, "OFFACT.BIN", OffenseAction, kOffenseActionBytes);
  LoadTable(pathInboundBin, "INBOUND.BIN", InboundZoning, kInboundZoningBytes);
}

int t_ZoneManager::Direction() const { return t_Basket::GetDirection(GameState.m_offenseTeam); }

void t_ZoneManager::SetOffensiveSet(int) {
  m_zoneTimer.Clear();
  m_offensiveSet[0] = m_offensiveSet[1] = 0;
}

void t_ZoneManager::SetOffensiveSet(int team, int set) {
  m_zoneTimer.Clear();
  if (team >= 0 && team < 2 && set >= 0 && set < 4) m_offensiveSet[team] = set;
}

void t_ZoneManager::SetTeamIndex(int side) {
  // With no overlay, a side other than 0 or 1, or an id outside 0..30, the row falls back to 0, so
  // the table index stays within the 31 rows.
  const int id = (side >= 0 && side < 2 && overlay) ? overlay->m_teamId[side] : 0;
  m_teamIndex = id >= 0 && id < kTeamRows ? id : 0;
}

// Zones count three |x| bands within each of five z bands. The point (200, 0) lies in x band 1 and
// z band 2, so its zone is 3 * 2 + 1 = 7. The lower bound belongs to a band and the upper one to
// the next; a coordinate outside all the bands keeps index 0.
int t_ZoneManager::GetPositionZone(const Vec3 &p) const {
  const float ax = std::fabs(p.x);
  int column = 0, row = 0;
  for (int i = 0; i < 3; ++i)
    if (CourtGridPlayerWithBallX[i] <= ax && ax < CourtGridPlayerWithBallX[i + 1]) column = i;
  for (int i = 0; i < 5; ++i)
    if (CourtGridPlayerWithBallZ[i] <= p.z && p.z < CourtGridPlayerWithBallZ[i + 1]) row = i;
  return 3 * row + column;
}

int t_ZoneManager::GetPlayerWithBallZone() const {
  const t_Player *holder = Holder();
  // A loose ball, as in a pass or a rebound, still has a zone through its own position.
  Vec3 p = holder ? holder->m_playerPhysic.GetPosition() : t_Ball::g_gameBall.m_physic.m_position;
  p.x *= float(Direction());
  return GetPositionZone(p);
}

void t_ZoneManager::ConvertZoneToTarget(int cell, float &x, float &z) const {
  // The low four bits are the column, counted from half court toward the attacked basket, and the
  // high four the row across the floor. Cell 0x25 has column 5 and row 2, which gives x 185.625
  // (negated for the other direction) and z -214.5.
  x = (float(cell & 15) * 33.75f + 16.875f) * float(Direction());
  z = float((cell >> 4) & 15) * 39.0f - 292.5f;
}

int t_ZoneManager::ConvertPositionToZone(const Vec3 &p) const {
  const float xs = p.x * float(Direction());
  // Undoes ConvertZoneToTarget for a cell's own point: 185.625 gives (185.625 - 16.875) / 33.75 =
  // 5. The masks keep column and row within four bits each, so the result always fits a table
  // byte.
  const int column = int((xs - 16.875f) / 33.75f) & 15;
  const int row = int((p.z + 292.5f) / 39.0f) & 15;
  return row * 16 + column;
}

uint8_t t_ZoneManager::OffenseCell(int team, int handler, int position, int alternative) const {
  const int set = team >= 0 && team < 2 ? m_offensiveSet[team] & 3 : 0;
  // The strides are the products of the smaller dimensions: 2 alternatives, 5 positions, 15 zones,
  // 5 handlers, 4 sets. Row 1, set 2, handler 0, zone 7, position 3, alternative 1 gives 1 + 6 +
  // 70 + 0 + 1500 + 3000 = 4577. The row comes from m_teamIndex and not from team, so it must
  // belong to the same side. A negative sum turns into a huge size_t and fails the bound check
  // below.
  const size_t i = size_t(alternative + 2 * position + 10 * m_ballZone + 150 * handler + 750 * set + 3000 * m_teamIndex);
  return i < kOffenseZoningBytes ? OffenseZoning[i] : 0;
}

Vec3 t_ZoneManager::GetPlayerDefaultOffenseZoneTarget(t_Player *player) {
  int column, row;
  if (player->m_position == 0) {
    column = 5 + int(Random.Get(2u));
    row = 4 + int(Random.Get(8u));
  } else {
    player->m_playerRecord.m_zoneAlternative = 0;
    const int saved = m_ballZone;
    // OffenseCell reads the zone from the member, so zone 7, the middle of the floor at |x| 180 to
    // 360, is put in for one lookup and the real zone restored after it.
    m_ballZone = 7;
    const uint8_t cell = OffenseCell(player->m_team, 0, player->m_position, 0);
    m_ballZone = saved;
    column = cell & 15;
    row = cell >> 4;
  }
  // Whole inches, toward minus infinity.
  const float d = float(t_Basket::GetDirection(player->m_team));
  // Rounding follows the direction factor, so the two ends differ: 185.625 becomes 185, but
  // -185.625 becomes -186. Rows are whole multiples of 39, so -293 is already the rounded-down
  // form of -292.5.
  return Vec3(std::floor((float(column) * 33.75f + 16.875f) * d), 0.0f, float(row) * 39.0f - 293.0f);
}

bool t_ZoneManager::IsCellTaken(t_Player *player, int cell) const {
  const Vec3 p = CellPoint(*this, cell);
  // Both tests are needed: a team-mate may be on his way to the spot without having arrived, or
  // stand on it while his target is elsewhere.
  return player->GetNumberPlayersWithTarget(player->m_team, p, kTakenRadius) > 0 ||
         player->GetNumberPlayersAtTarget(player->m_team, p, kTakenRadius) > 0;
}

void t_ZoneManager::SetPlayerOffenseZoneTarget(t_Player *player, bool query) {
  if (m_ballZone == -1 || player->m_action.IsActionPick()) return;
  // Past the guard above, only a query fills this in again; a call that moves the player leaves it
  // at -1.
  m_targetZone = -1;
  const int a = player->m_playerRecord.m_zoneAlternative & 1;
  const int pos = player->m_position;
  const t_Player *holder = Holder();
  const int handler = holder ? holder->m_position : 0;
  int chosen = OffenseCell(player->m_team, handler, pos, a);
  // A player already in his table cell keeps it, so the search for a free spot does not pull him
  // away.
  if (ConvertPositionToZone(player->m_playerPhysic.GetPosition()) != chosen) {
    // A free spot among those the table gives the other positions with the point guard handling.
    const int cells[4] = {OffenseCell(player->m_team, 0, 3, a), OffenseCell(player->m_team, 0, 1, a),
                          OffenseCell(player->m_team, 0, 4, a), OffenseCell(player->m_team, 0, 2, a)};
    const bool inside = pos == 2 || pos == 4;
    // Positions 2 and 4 try each other's kind of spot first (the cells of 4 and 2), then those of
    // 3 and 1; the other positions try the pairs in the opposite order.
    const int pairs[2][2] = {{cells[inside ? 2 : 0], cells[inside ? 3 : 1]}, {cells[inside ? 0 : 2], cells[inside ? 1 : 3]}};
    const Vec3 &at = player->m_playerPhysic.GetPosition();
    bool found = false;
    for (const auto &pair : pairs) {
      const float d1 = t_Physic::CalcDistance(at, CellPoint(*this, pair[0]));
      const float d2 = t_Physic::CalcDistance(at, CellPoint(*this, pair[1]));
      // The first cell wins when it is no farther than the second and is free. Otherwise the
      // second is taken if free, and failing that the next pair is tried.
      if (d2 >= d1 && !IsCellTaken(player, pair[0])) {
        chosen = pair[0];
      } else if (!IsCellTaken(player, pair[1])) {
        chosen = pair[1];
      } else {
        continue;
      }
      found = true;
      break;
    }
    (void)found;  // both pairs taken: his own cell
  }
  if (query) {
    m_targetZone = chosen;
    return;
  }
  player->m_playerPhysic.SetTargetPosition(CellPoint(*this, chosen), true);
}

bool t_ZoneManager::AtCurrentOffenseZoneTarget(t_Player *player) {
  // Asked as a query so that the test leaves the player's movement target alone.
  SetPlayerOffenseZoneTarget(player, true);
  if (m_targetZone < 0) return false;
  return t_Physic::CalcDistance(player->m_playerPhysic.GetPosition(), CellPoint(*this, m_targetZone)) < kAtTargetRadius;
}

namespace {

// The team's players the zone manager may move: not in a critical action, no task running, not the
// holder, and no play step to carry out.
bool MayRetarget(t_Player *p) {
  // Retargeting would pull a player out of whatever he is carrying out, so the team loops skip him
  // until a later zone change finds him free.
  if (p->m_action.IsActionCritical() || p->m_tasks.IsInTask() || p->HoldsBall()) return false;
  return !(PlayCoach.IsPlayRunning() && p->m_playerRecord.m_inPlay);
}

}  // namespace

void t_ZoneManager::SetOffenseTeamZoneTarget(int team) {
  if (m_ballZone == -1) return;
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) {
    if (!MayRetarget(p)) continue;
    SetPlayerOffenseZoneTarget(p, false);
    p->m_playerPhysic.GetCPUGotoActionType();
    p->m_offenseSkill->SetOffenseDuration();
  }
}

void t_ZoneManager::SetOffenseTeamBackCourtTarget(int team) {
  if (m_ballZone == -1) return;
  for (t_Player *p = t_Player::FirstOfTeam(team); p; p = p->m_nextTeammate) {
    if (!MayRetarget(p)) continue;
    SetFullCourtPosition(p);
    p->m_playerPhysic.GetCPUGotoActionType();
    p->m_offenseSkill->SetOffenseDuration();
  }
}

void t_ZoneManager::SetFullCourtPosition(t_Player *player) {
  const t_Player *holder = Holder();
  if (holder == nullptr) return;
  int k = -1;
  const int h = holder->m_position;
  if (h < 0 || h > 4) return;
  for (int i = 0; i < 4; ++i)
    if (BackCourtPlayer[h][i] == player->m_position) k = i;
  // No row of BackCourtPlayer lists the handler's own position, so the holder himself ends here
  // with his target untouched.
  if (k < 0) return;
  t_PlayerPhysic &physic = player->m_playerPhysic;
  player->m_playerRecord.m_zoneAlternative = 1;
  // This has to run before the target's z is read below: the side of his half-court spot decides
  // which side he takes in the back court. For ranks 2 and 3 it is also the final target.
  SetPlayerOffenseZoneTarget(player, false);
  // The defence's press (strategies 1 and 3) comes with the defence issue: until then every defence
  // plays strategy 0 here (temporary).
  if (k >= 2) {
    physic.SetCPUGotoAction(int(PersonPhysic::PhysJog | PersonPhysic::PhysTurbo));
    player->m_offenseSkill->SetOffenseDuration();
    return;
  }
  const float D = float(t_Basket::GetDirection(player->m_team));
  const float tz = physic.m_target.z;
  const float hz = holder->m_playerPhysic.GetPosition().z;
  const bool far = t_Physic::CalcDistance(holder->m_playerPhysic.GetPosition(), t_Basket::GetPosition(player->m_team)) > 780.0f;
  float x, z;
  if (k == 0) {
    if (far) {
      x = -285.0f * D;
      // He takes the side of his half-court spot unless the holder is already there, and then the
      // middle. With tz 50, a holder at z 120 sends him to 0 and a holder at z 0 sends him to 200.
      z = tz > 0.0f ? (hz > 96.0f ? 0.0f : 200.0f) : (hz < -96.0f ? 0.0f : -200.0f);
    } else {
      x = -135.0f * D;
      // Here the holder's lane decides: while he is in the middle, within 96 of the centre line,
      // the player spreads to his own side, otherwise he fills the middle.
      z = (hz >= -96.0f && hz <= 96.0f) ? (tz > 0.0f ? 200.0f : -200.0f) : 0.0f;
    }
  } else if (far) {
    x = -135.0f * D;
    // The reverse of the first man's rule: he goes wide only when the holder is on that same side,
    // and otherwise stays in the middle.
    z = tz > 0.0f && hz > 96.0f ? 230.0f : tz <= 0.0f && hz < -96.0f ? -230.0f : 0.0f;
  } else {
    x = 84.0f * D;
    // He goes wide on his own side unless the holder is on the opposite one, and then moves to the
    // middle.
    z = tz < 0.0f ? (hz > 96.0f ? 0.0f : -230.0f) : (hz < -96.0f ? 0.0f : 230.0f);
  }
  physic.SetTargetPosition(x, z, true);
  physic.GetCPUGotoActionType();
  player->m_offenseSkill->m_zoneDuration.Clear();
}

void t_ZoneManager::Update() {
  const int z = GetPlayerWithBallZone();
  const t_Player *holder = Holder();
  const int b = holder ? t_Court::IsInBackCourt(holder) : t_Court::IsInBackCourt(t_Ball::g_gameBall);
  if (z == m_ballZone && b == m_bBallInBackCourt) {
    // Rearmed while nothing differs, so a ball that crosses a line and comes straight back causes
    // no retargeting. The comparison is with the accepted zone: a ball moving on through a second
    // new zone continues the same countdown, and the zone at its end is the one stored.
    m_zoneTimer.Set(kDebounceTicks, false);
    return;
  }
  m_zoneTimer.Decrement();
  if (!m_zoneTimer.IsExpired()) return;
  m_zoneTimer.Set(kDebounceTicks, false);
  m_ballZone = z;
  m_bBallInBackCourt = b;
  const int team = GameState.m_offenseTeam;
  // The team is tested within the trace because the range check comes only after it.
  if (host::traceEnabled()) host::trace("zone offence team %d zone %d set %d%s", team, z, team >= 0 && team < 2 ? m_offensiveSet[team] : 0, b ? " back court" : "");
  if (team < 0 || team > 1) return;
  if (b)
    SetOffenseTeamBackCourtTarget(team);
  else
    SetOffenseTeamZoneTarget(team);
}

int t_ZoneManager::GetPlayerZoneActionPostup(t_Player *player) const {
  const t_Player *holder = Holder();
  if (holder == nullptr || m_ballZone == -1) return 0;
  const int set = player->m_team >= 0 && player->m_team < 2 ? m_offensiveSet[player->m_team] & 3 : 0;
  // Laid out like the offence table without the alternative, so each stride is half as large.
  // Position 4 in zone 7 with handler 0, set 0 and row 0 reads byte 4 + 35 = 39, of which only the
  // bit of value 2 counts.
  const size_t i = size_t(player->m_position + 5 * m_ballZone + 75 * holder->m_position + 375 * set + 1500 * m_teamIndex);
  return i < kOffenseActionBytes ? OffenseAction[i] & 2 : 0;
}

void t_ZoneManager::SetInboundZone(t_Player *inbounder, const Vec3 &spot) {
  m_inbounderPosition = inbounder->m_position;
  int side = m_inboundSide;
  if (spot.x < -564.0f)
    side = 0;
  else if (spot.x > 564.0f)
    side = 2;
  else if (spot.z < -336.0f)
    side = 3;
  else if (spot.z > 336.0f)
    side = 1;
  // Each line is cut into eight slots, 672 / 84 across the floor and 1128 / 141 along it. A spot
  // on an end line at z 0 falls in slot 336 / 84 = 4.
  int slot = side == 0 || side == 2 ? int((spot.z + 336.0f) / 84.0f) : int((spot.x + 564.0f) / 141.0f);
  // The very end of a line, or past a corner, gives a slot outside the table's eight.
  slot = slot < 0 ? 0 : slot > 7 ? 7 : slot;
  // The table is written for one attack direction, so the other is turned by half a circle: side
  // 0, slot 1 becomes side 2, slot 6. SetPlayerInboundZoneTarget turns the result back by negating
  // both x and z.
  if (t_Basket::GetDirection(inbounder->m_team) < 0) {
    slot = 7 - slot;
    side = (side + 2) % 4;
  }
  m_inboundSide = side;
  m_inboundSlot = slot;
}

void t_ZoneManager::SetPlayerInboundZoneTarget(t_Player *player) {
  player->m_playerRecord.m_zoneAlternative ^= 1;
  const size_t i = size_t(2 * player->m_position + 10 * m_inbounderPosition + 50 * m_inboundSlot + 400 * m_inboundSide);
  const uint8_t cell = i < kInboundZoningBytes ? InboundZoning[i] : 0;
  const float d = float(t_Basket::GetDirection(player->m_team));
  // Inbound cells span the whole court, with columns twice as wide as the offence's. Cell 0x78
  // gives x 540 - 506.25 = 33.75 and z 273 - 292.5 = -19.5, or -33.75 and 19.5 for the other
  // direction.
  const float x = (float(cell & 15) * 67.5f - 506.25f) * d;
  const float z = (float(cell >> 4) * 39.0f - 292.5f) * d;
  player->m_playerPhysic.SetTargetPosition(x, z, true);
}
