/*
 * Sets up and drives the viewers of one side's players, from choosing the uniform files to
 * drawing. Init gives the player viewers their records and heads and decides on alternate
 * uniforms, so it has to run before LoadUniform uses that choice. LoadUniform loads the images,
 * records the players' stamps and hands the uniform to the viewers; PaintPlayers walks the line-up
 * and binds viewers to court or bench models. Roster index and line-up position are different
 * numbers: m_players and the stamp places go by the first, the models by the second.
 */
#include "game/viewer/player/TeamViewer.h"

#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/SkinStamp.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"

int32_t TeamViewer::s_alternateHome = 0;
int32_t TeamViewer::s_alternateAway = 0;

namespace {

// The data-file rows of the uniform packages.
constexpr int kAlternate = 198, kAway = 227, kHome = 256, kDevAway = 285, kDevHome = 293, kSummerAway = 301,
              kSummerHome = 330, kWarmAway = 359, kWarmHome = 388;

// Without the overlay, or for a side out of range, the answer is 0, which the row functions below
// also accept as a club.
int clubOf(int side) { return overlay && side >= 0 && side < kTeams ? overlay->m_teamId[side] : 0; }

}  // namespace

TeamViewer::TeamViewer(Side side, int count, bool frontEnd)
    : m_side(side), m_count(count), m_headLoader(side), m_frontEnd(frontEnd) {
  if (m_count == 0 && overlay && side >= 0 && side < kTeams) m_count = overlay->m_teamInfo[side].m_rosterCount;
  // Uniform slots are numbered m_side * 12 + i, so a thirteenth home player would land on slot 12,
  // the away side's first.
  m_count = m_count < 0 ? 0 : m_count > 12 ? 12 : m_count;
  m_players.resize(size_t(m_count), PlayerViewer());
}

TeamViewer::~TeamViewer() {
  // Drops the owner's reference on each skin stamp and clears the pointer, so it cannot be dropped
  // twice.
  for (PlayerViewer &p : m_players)
    for (SkinStamp *&s : p.m_skinStamp) {
      if (s) s->decRefCount();
      s = nullptr;
    }
  for (PlayerViewer &p : m_players)
    if (p.m_humanModel) {
      p.m_humanModel->ReleaseCharacter();
      // A court model goes back to its own head animator.
      for (int i = 0; i < 10; ++i)
        if (&PlayerModel::s_aplayermodel[i] == p.m_humanModel) PlayerModel::s_aplayermodel[i].SetPlayerHead(&PlayerHead::s_playerHead[i]);
    }
}

int TeamViewer::ArenaTypeWord() { return ArenaViewer::s_av ? int(ArenaViewer::s_av->m_arenaType) : 0; }

std::array<uint8_t, 4> TeamViewer::GetTeamColor(int side) {
  if (!overlay || side < 0 || side >= kTeams) return {0, 0, 0, 128};
  const uint8_t *c = overlay->m_teamInfo[side].m_colour;
  return {c[0], c[1], c[2], 128};
}

const GamePlayerData *TeamViewer::PlayerData(int i) const {
  if (!overlay || m_side < 0 || m_side >= kTeams || i < 0 || i >= kRosterSize) return nullptr;
  return &overlay->m_playerInfo[m_side][i];
}

const GamePlayerData *TeamViewer::PlayerDataByPosition(int p) const {
  if (!overlay || m_side < 0 || m_side >= kTeams || p < 0 || p >= kRosterSize) return nullptr;
  // The line-up entry is not checked here; PlayerData turns one outside the roster into null.
  return PlayerData(overlay->m_teamInfo[m_side].m_lineup[p]);
}

bool TeamViewer::HasCreatedPlayers() const {
  for (int i = 0; i < m_count; ++i)
    if (const GamePlayerData *g = PlayerData(i); g && IsCreatedPlayer(g->m_playerId)) return true;
  return false;
}

bool TeamViewer::Init() {
  for (int i = 0; i < m_count; ++i) {
    const GamePlayerData *r = PlayerData(i);
    // A roster entry without a record still gets a body, with height 78 and weight 220.
    m_players[size_t(i)].Init(m_side, i, r ? r->m_height : 78, r ? r->m_weight : 220, m_frontEnd);
    m_players[size_t(i)].visible = 1;
    m_players[size_t(i)].AttachHead(m_headLoader.GetPlayerHead(i));
  }
  // Each side's Init makes its own draw. The away side gets its alternate from 70 up, except when
  // it is club 11 or when club 9 visits club 11. At home only club 11 can get one, from 80 up.
  const int draw = randInt(0, 99);
  const int home = clubOf(Home), away = clubOf(Away);
  if (m_side == Away) {
    s_alternateAway = draw >= 70;
    if ((home == 11 && away == 9) || away == 11) s_alternateAway = 0;
  } else {
    s_alternateHome = 0;
    if (home == 11) s_alternateHome = draw >= 80;
  }
  return BaseViewer::Init();
}

void TeamViewer::Update() {
  if (!visible || m_count < 1) return;
  for (PlayerViewer &p : m_players) p.Cull();
}

// Player viewers are updated here and not in TeamViewer::Update, which only culls, so a hidden
// team is not updated either.
void TeamViewer::Draw() {
  if (!visible || m_count < 1) return;
  for (PlayerViewer &p : m_players) {
    p.Update();
    p.Draw();
  }
}

// Clubs from 31 up count from the start of the development blocks: home club 33 gives 293 + 2 =
// 295. For a club below 29, arena type 0 gives league files, so home club 5 gives 261, or 203 as
// alternate, a block both sides share. Other arena types ignore the alternate flag and give 335
// for that club.
int TeamViewer::UniformRow(int side, int club, int arenaType, bool alternate) {
  const bool home = side == Home;
  if (club >= 31) return (home ? kDevHome : kDevAway) + (club - 31);
  if (club == 29 || club == 30 || arenaType == 0) {
    if (alternate && club < 29) return kAlternate + club;
    return (home ? kHome : kAway) + club;
  }
  return (home ? kSummerHome : kSummerAway) + club;
}

// Clubs from 29 up use the rows behind the home block whatever the side: 29 gives 417, 30 gives
// 418, and 31 or more gives 419.
int TeamViewer::WarmupRow(int side, int club) {
  if (club < 29) return (side == Home ? kWarmHome : kWarmAway) + club;
  return kWarmHome + (club < 31 ? club : 31);
}

void TeamViewer::LoadUniform() {
  m_uniform.Init();
  const int club = clubOf(m_side);
  if (club >= 31)
    LoadQVTMUniform(club - 31);
  else if (club == 29 || club == 30)
    // Each all-star wears his own club's uniform; the block does not carry the all-star club table
    // yet, so each wears the all-star team's files.
    for (int i = 0; i < m_count; ++i) LoadAllStarUniform(club, i);
  else if (ArenaTypeWord() != 0)
    LoadSummerUniform(club);
  else
    LoadZRLUniform(club);
}

void TeamViewer::LoadZRLUniform(int club) {
  const bool alternate = m_side == Home ? s_alternateHome : s_alternateAway;
  // Painting records from the images just loaded, and the viewers are handed the painted uniform,
  // so these three steps keep this order. The summer and development loads follow it too.
  m_uniform.LoadTeam(dataFilePath(UniformRow(m_side, club, 0, alternate)));
  PaintUniforms();
  SetPlayerUniforms();
}

void TeamViewer::LoadSummerUniform(int club) {
  m_uniform.LoadTeam(dataFilePath(UniformRow(m_side, club, 1, false)));
  PaintUniforms();
  SetPlayerUniforms();
}

void TeamViewer::LoadQVTMUniform(int team) {
  m_uniform.LoadTeam(dataFilePath(UniformRow(m_side, team + 31, 0, false)));
  PaintUniforms();
  SetPlayerUniforms();
}

// Each load replaces the uniform's images, so player i has to be painted before the next player's
// load.
void TeamViewer::LoadAllStarUniform(int club, int i) {
  m_uniform.LoadAllStarTeam(dataFilePath(UniformRow(m_side, club, 0, false)));
  m_uniform.Paint(i, PlayerData(i));
  if (i >= 0 && i < m_count) m_players[size_t(i)].SetUniform(m_uniform);
}

void TeamViewer::LoadHeads(bool release) {
  if (!HeadLoader::HeadDataLoaded()) HeadLoader::LoadHeadModels(pathHeadModels, pathHairMeshes, pathHeadAddons);
  // The created-player files are opened only when the side needs them, and before LoadTeamHeads
  // builds the heads.
  if ((HasCreatedPlayers() || clubOf(m_side) >= 31) && !HeadLoader::CPHeadDataLoaded())
    HeadLoader::LoadCPHeadData(pathCp, pathCpFHair, pathCPHeadData, pathCPHairMesh, pathCpPivots);
  m_headLoader.LoadTeamHeads(pathHeadsData, pathHeadTextures, pathCPHeadTexGm);
  if (release) {
    HeadLoader::UnloadHeadModels();
    HeadLoader::UnloadCPHeadData();
  }
}

void TeamViewer::LoadTattoos(bool release) {
  if (!SkinStamp::TattoosLoaded()) SkinStamp::LoadTattoos(pathTattooTex);
  for (int i = 0; i < m_count; ++i) m_players[size_t(i)].SetTattoos(PlayerData(i));
  // The file may go only after the loop: without it FindTattoo answers -1, which means no tattoo.
  if (release) SkinStamp::UnloadTattoos();
}

void TeamViewer::PaintUniforms() {
  for (int i = 0; i < m_count; ++i) m_uniform.Paint(i, PlayerData(i));
}

void TeamViewer::SetPlayerUniforms() {
  for (PlayerViewer &p : m_players) p.SetUniform(m_uniform);
}

void TeamViewer::LoadWarmups() {
  m_uniform.SwitchToWarmups(dataFilePath(WarmupRow(m_side, clubOf(m_side))), m_side);
  // An all-star uniform still holds the images of the last player loaded, so every viewer is
  // pointed at that player's slot: 12 + 11 = 23 for twelve away players.
  if (IsAllStarTeam(m_side))
    for (PlayerViewer &p : m_players) p.m_uniformSlot = int16_t(m_side * 12 + m_count - 1);
}

void TeamViewer::RestoreGameUniform() {
  m_uniform.RestoreGameUniform();
  for (int i = 0; i < m_count; ++i) {
    // The switch to warm-ups put the warm-up stamp in these slots, so each player's own jersey
    // stamp is attached again.
    m_uniform.AssignJerseyStamp(i, m_side * 12 + i);
    if (IsAllStarTeam(m_side)) m_players[size_t(i)].m_uniformSlot = int16_t(m_side * 12 + i);
  }
}

void TeamViewer::PaintPlayers() {
  if (!overlay || m_side < 0 || m_side >= kTeams) return;
  for (int p = 0; p < m_count; ++p) {
    const int r = overlay->m_teamInfo[m_side].m_lineup[p];
    // There are only m_count viewers, so a line-up entry beyond them is skipped.
    if (r < 0 || r >= m_count) continue;
    HumanModel *model = nullptr;
    // Court models run five a side and bench models seven: away position 2 takes court model 7,
    // away position 5 bench model 7. The front end uses court models for all positions, and an
    // index past the array gives a null model.
    if (p < 5 || m_frontEnd)
      model = m_side * 5 + p < 10 ? &PlayerModel::s_aplayermodel[m_side * 5 + p] : nullptr;
    else if (m_side * 7 + p - 5 < 14)
      model = &BenchPlayerModel::s_benchPlayer[m_side * 7 + p - 5];
    PlayerViewer &v = m_players[size_t(r)];
    v.AssignPosition(model, p);
    v.Paint(PlayerData(r));
  }
}

void TeamViewer::PaintWarmups(bool on) {
  m_warmups = on;
  for (int i = 0; i < m_count; ++i) m_players[size_t(i)].ShowWarmups(on, PlayerData(i));
}

// The players are read from the line-up, which must already hold the new order. Bit p stands for
// position p, and both ends of a swap need their bits: exchanging positions 2 and 7 takes 0x84.
// Only the binding changes; nothing is painted here.
void TeamViewer::SubstitutePlayers(int positions) {
  if (positions == 0 || m_count < 1 || !overlay) return;
  for (int p = 0; p < m_count; ++p) {
    if (!(positions >> p & 1)) continue;
    const int r = overlay->m_teamInfo[m_side].m_lineup[p];
    if (r < 0 || r >= m_count) continue;
    HumanModel *model = p < 5 ? static_cast<HumanModel *>(&PlayerModel::s_aplayermodel[m_side * 5 + p])
                              : (m_side * 7 + p - 5 < 14 ? &BenchPlayerModel::s_benchPlayer[m_side * 7 + p - 5] : nullptr);
    m_players[size_t(r)].AssignPosition(model, p);
  }
}
