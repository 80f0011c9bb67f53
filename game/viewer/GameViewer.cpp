/*
 * Owns the objects of the match scene and runs them through loading, updating and drawing. Init
 * makes them, SetArena and LoadModels fill them, and from then on a frame is one update, live or
 * replay, followed by DrawStatic and Draw. DrawStatic opens the vector-unit renderer's frame and
 * Draw closes it, so the two must be called as a pair and in that order. The optional extras are
 * made only when their gameHas test passes; later loops repeat that test instead of checking
 * pointers, so its answer must not change from no to yes after Init.
 */
#include "game/viewer/GameViewer.h"

#include <cstdio>
#include <cstdlib>

#include "game/viewer/EasterEggs.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/SceneTrace.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/JumboViewer.h"
#include "game/viewer/ball/BallViewer.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/CourtViewer.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/AnnouncerViewer.h"
#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/PhotogViewer.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/extras/RefereeViewer.h"
#include "game/viewer/icons/iconmgr.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/player/PlayerViewer.h"
#include "game/viewer/player/TeamViewer.h"
#include "game/viewer/viewersteps.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "platform/ee/kernel.h"
#include "platform/gs/display.h"
#include "platform/gs/libgraph.h"
#include "platform/host/frame_shares.h"

namespace {

// Referee i's skin type, and announcer i's type.
const int s_refSkinType[GameViewer::kReferees] = {0, 1, 2};
const int s_annType[GameViewer::kAnnouncers] = {0, 1};

// Photographer i's kind: the two cameras for the first two (the seventh shares the second's), a
// still camera, one of two at random, for the rest.
int photogKind(int i) {
  if (i == 0) return 0;
  if (i == 1 || i == 6) return 1;
  // The parity of the draw picks the kind: 1500 gives 2 and 1501 gives 3. Photographers 0, 1 and 6
  // have returned by now and use up no random number.
  const int t = randBelow(3000);
  return 2 + t % 2;
}

}  // namespace

GameViewer::~GameViewer() { DeleteChildren(); }

// Leaves every pointer null, so it can run on an empty scene, at the start of each Init and again
// in the destructor.
void GameViewer::DeleteChildren() {
  delete m_arena;
  delete m_court;
  delete m_overlay;
  delete m_home;
  delete m_away;
  // The loop variable is a reference, so the assignment after the comma clears the array slot
  // itself, not a copy.
  for (RefereeViewer *&v : m_referees) delete v, v = nullptr;
  for (AnnouncerViewer *&v : m_announcers) delete v, v = nullptr;
  for (PhotogViewer *&v : m_photogs) delete v, v = nullptr;
  for (BystanderViewer *&v : m_bystanders) delete v, v = nullptr;
  delete m_ball;
  // Its destructor also clears s_ftv, so the static free-throw calls do nothing until Init makes
  // the next one.
  delete m_freethrow;
  m_arena = nullptr, m_court = nullptr, m_overlay = nullptr, m_home = m_away = nullptr;
  m_ball = nullptr, m_freethrow = nullptr;
}

// A pause during a user replay does not count: flags 1 (paused) give true, 1 + 4 = 5 (paused, user
// replay) give false. Draw uses this to choose where the dissolve goes.
bool GameViewer::PausedByMenu() {
  return (s_stateFlags & StatePaused) && !(s_stateFlags & StateUserReplay);
}

bool GameViewer::Init() {
  VIEWER_STEP(FrameViewer::Init());
  // A second start-up (the tests launch the game more than once) builds the scene afresh.
  DeleteChildren();
  VIEWER_STEP(m_arena = new ArenaViewer());
  VIEWER_STEP(m_court = new CourtViewer());
  VIEWER_STEP(m_overlay = new OverlayViewer());
  VIEWER_STEP(m_home = new TeamViewer(TeamViewer::Home, 0, false));
  VIEWER_STEP(m_away = new TeamViewer(TeamViewer::Away, 0, false));
  for (int i = 0; i < kReferees; ++i)
    VIEWER_STEP_AT(i, m_referees[i] = new RefereeViewer(&RefereeModel::s_refereeModel[i], 0, 0));
  if (gameHasAnnouncers())
    for (int i = 0; i < kAnnouncers; ++i)
      VIEWER_STEP_AT(i, m_announcers[i] = new AnnouncerViewer(&AnnouncerModel::s_announcerModel[i], s_annType[i]));
  if (gameHasPhotogs())
    for (int i = 0; i < kPhotogs; ++i)
      VIEWER_STEP_AT(i, m_photogs[i] = new PhotogViewer(&PhotogModel::s_photogModel[i], photogKind(i)));
  if (gameHasBystanders())
    for (int i = 0; i < kBystanders; ++i) VIEWER_STEP_AT(i, m_bystanders[i] = new BystanderViewer(i));
  VIEWER_STEP(m_ball = new BallViewer());
  VIEWER_STEP(m_freethrow = new FreethrowGfx());
  m_jumboView = 0;
  // The dissolve is global and is not deleted with the scene, so a second Init finds its quad and
  // leaves it as it is.
  if (!g_disolve.m_screenQuad) VIEWER_STEP(g_disolve.Init());
  VIEWER_STEP(EasterEggs::Init());
  // Each capture's trace line says where the players, the ball and the rims are in it.
  SceneTrace::Reset();
  gs::setCaptureListener(&SceneTrace::Captured);
  return true;
}

void GameViewer::SetArena(int stadium, int arenaType, int crowdOffset, int attendance) {
  VIEWER_STEP(ArenaViewer::SetStadium(stadium, ArenaViewer::ArenaType(arenaType)));
  VIEWER_STEP(ArenaViewer::SetCrowd(crowdOffset, attendance));
  // Players, referees and court are given the same direction so that their lighting agrees. Before
  // Init has made an arena, it is straight down.
  const Vec3 light = m_arena ? m_arena->m_lightDir : Vec3(0.0f, -1.0f, 0.0f);
  VIEWER_STEP(PlayerViewer::SetLightDir(light));
  VIEWER_STEP(RefereeViewer::SetLightDir(light));
  VIEWER_STEP(CourtViewer::SetLightDir(light));
}

void GameViewer::LoadModels() {
  scePrintf("gv: load\n");
  if (!m_arena) return;  // Init has not run
  // A development-league home team dresses the referees in that league's jersey.
  RefereeViewer::s_jersey = overlay && overlay->m_teamId[0] >= 31 ? 1 : 0;
  VIEWER_STEP(PlayerViewer::LoadModels());
  VIEWER_STEP(RefereeViewer::LoadModels());
  VIEWER_STEP(m_home->LoadHeads(false));
  VIEWER_STEP(m_away->LoadHeads(true));
  VIEWER_STEP(m_arena->Init());
  VIEWER_STEP(m_court->Init());
  VIEWER_STEP(m_freethrow->Init());
  VIEWER_STEP(m_ball->Init());
  VIEWER_STEP(m_home->Init());
  VIEWER_STEP(m_away->Init());
  // Each such loop stops at the smaller of the model count and the number of slots, so a larger
  // count cannot run past the array.
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i) {
    VIEWER_STEP_AT(i, m_referees[i]->SetSkinType(s_refSkinType[i]));
    VIEWER_STEP_AT(i, m_referees[i]->Init());
    m_referees[i]->visible = 1;
  }
  if (gameHasAnnouncers())
    for (int i = 0; i < AnnouncerModel::s_numAnnouncers && i < kAnnouncers; ++i) {
      VIEWER_STEP_AT(i, m_announcers[i]->SetAnnouncer(s_annType[i]));
      VIEWER_STEP_AT(i, m_announcers[i]->Init());
      m_announcers[i]->visible = 1;
    }
  if (gameHasPhotogs()) {
    // The package stays open past this block because the bystanders below may take their faces
    // from it.
    VIEWER_STEP(PhotogViewer::LoadData());
    for (int i = 0; i < PhotogModel::s_numPhotogs && i < kPhotogs; ++i) {
      VIEWER_STEP_AT(i, m_photogs[i]->Init());
      m_photogs[i]->visible = 1;
    }
  }
  if (gameHasBystanders()) {
    // The bystanders' faces come from the photographers' package when it is open, else from their
    // own, opened for the purpose.
    Package *photogData = PhotogViewer::GetPhotogData();
    if (!photogData) VIEWER_STEP(BystanderViewer::LoadData());
    for (int i = 0; i < kBystanders; ++i) {
      VIEWER_STEP_AT(i, m_bystanders[i]->Init(photogData));
      m_bystanders[i]->visible = 1;
    }
    if (!photogData) VIEWER_STEP(BystanderViewer::UnloadData());
  }
  // This has to wait until the bystanders' Init calls are over, as they may have been handed this
  // package.
  if (gameHasPhotogs()) VIEWER_STEP(PhotogViewer::UnloadData());
  VIEWER_STEP(PlayerViewer::LoadSkinTextures(pathSkinTex));
  VIEWER_STEP(m_home->LoadUniform());
  VIEWER_STEP(m_away->LoadUniform());
  VIEWER_STEP(m_home->LoadTattoos(false));
  VIEWER_STEP(m_away->LoadTattoos(true));
  VIEWER_STEP(PlayerViewer::ReplaceSkins());
  VIEWER_STEP(m_overlay->Init());
  for (TeamViewer *team : {m_home, m_away})
    for (PlayerViewer &p : team->m_players) VIEWER_STEP(CourtViewer::RegisterShadowCaster(&p));
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i)
    VIEWER_STEP_AT(i, CourtViewer::RegisterShadowCaster(m_referees[i]));
}

void GameViewer::InitDone() {
  VIEWER_STEP(PlayerViewer::InitSkinsCache());
  VIEWER_STEP(BystanderViewer::InitCache());
  VIEWER_STEP(IconMgr::Init());
}

void GameViewer::Update() {
  // The arena pointer stands for the whole scene: Init makes the fixed objects together and
  // DeleteChildren clears them together, so the others are not tested.
  if (!m_arena) return;
  VIEWER_STEP(m_arena->Update());
  VIEWER_STEP(m_home->Update());
  VIEWER_STEP(m_away->Update());
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i) VIEWER_STEP_AT(i, m_referees[i]->Update());
  if (gameHasAnnouncers())
    for (int i = 0; i < AnnouncerModel::s_numAnnouncers && i < kAnnouncers; ++i)
      VIEWER_STEP_AT(i, m_announcers[i]->Update());
  if (gameHasPhotogs())
    for (int i = 0; i < PhotogModel::s_numPhotogs && i < kPhotogs; ++i) VIEWER_STEP_AT(i, m_photogs[i]->Update());
  // Bystanders are only culled here, in live play and in replays alike. Their Update runs in Draw,
  // just before each one is drawn.
  if (gameHasBystanders())
    for (int i = 0; i < kBystanders; ++i) VIEWER_STEP_AT(i, m_bystanders[i]->Cull());
  VIEWER_STEP(m_ball->Update());
  VIEWER_STEP(m_court->Update());
  VIEWER_STEP(m_overlay->Update());
  VIEWER_STEP(IconMgr::Update());
}

void GameViewer::ReplayUpdate() {
  if (!m_arena) return;
  VIEWER_STEP(m_arena->ReplayUpdate());
  VIEWER_STEP(m_home->ReplayUpdate());
  VIEWER_STEP(m_away->ReplayUpdate());
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i)
    VIEWER_STEP_AT(i, m_referees[i]->ReplayUpdate());
  if (gameHasAnnouncers())
    for (int i = 0; i < AnnouncerModel::s_numAnnouncers && i < kAnnouncers; ++i)
      VIEWER_STEP_AT(i, m_announcers[i]->ReplayUpdate());
  if (gameHasPhotogs())
    for (int i = 0; i < PhotogModel::s_numPhotogs && i < kPhotogs; ++i)
      VIEWER_STEP_AT(i, m_photogs[i]->ReplayUpdate());
  if (gameHasBystanders())
    for (int i = 0; i < kBystanders; ++i) VIEWER_STEP_AT(i, m_bystanders[i]->Cull());
  VIEWER_STEP(m_ball->ReplayUpdate());
  VIEWER_STEP(m_court->ReplayUpdate());
  VIEWER_STEP(m_overlay->ReplayUpdate());
  VIEWER_STEP(IconMgr::Update());
}

void GameViewer::DrawStatic() {
  // The frame is started before the arena test, so Draw has a frame to finish even when there is
  // no scene.
  VIEWER_STEP(s_rendVU.start());
  VIEWER_STEP(s_camera.setRenderView(&s_rendVU));
  if (!m_arena) return;
  // A floor drawn first lies under everything that follows. Otherwise Draw puts it in after the
  // people and the ball.
  if (m_arena->m_bFloorFirst) VIEWER_STEP(m_court->Draw());
  if (m_jumboView) VIEWER_STEP(s_stateFlags |= StateCameraCut);
  VIEWER_STEP(m_arena->Draw());
}

void GameViewer::Draw() {
  if (!m_arena) {
    // DrawStatic has already started this frame, so it must be finished even with nothing to draw.
    VIEWER_STEP(s_rendVU.finished());
    return;
  }
  // With the floor drawn first, nothing that follows is mirrored in it this frame (the renderer
  // allows reflections again when the next frame starts).
  if (m_arena->m_bFloorFirst) VIEWER_STEP(s_rendVU.m_reflectionsAllowed = 0);
  VIEWER_STEP(m_home->Draw());
  VIEWER_STEP(m_away->Draw());
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i) VIEWER_STEP_AT(i, m_referees[i]->Draw());
  if (gameHasAnnouncers())
    for (int i = 0; i < AnnouncerModel::s_numAnnouncers && i < kAnnouncers; ++i)
      VIEWER_STEP_AT(i, m_announcers[i]->Draw());
  if (gameHasPhotogs())
    for (int i = 0; i < PhotogModel::s_numPhotogs && i < kPhotogs; ++i) VIEWER_STEP_AT(i, m_photogs[i]->Draw());
  if (gameHasBystanders())
    for (int i = 0; i < kBystanders; ++i) {
      VIEWER_STEP_AT(i, m_bystanders[i]->Update());
      VIEWER_STEP_AT(i, m_bystanders[i]->Draw());
    }
  VIEWER_STEP(m_ball->Draw());
  // The opposite test to the one in DrawStatic, so the court is drawn once a frame, in one place
  // or the other.
  if (!m_arena->m_bFloorFirst) VIEWER_STEP(m_court->Draw());
  VIEWER_STEP(m_arena->DrawAlpha());
  // The jumbo view replaces the free-throw arc, the dissolve and the overlay's DrawLast. The
  // overlay's own Draw further down still runs.
  if (m_jumboView) {
    VIEWER_STEP(s_stateFlags |= StateCameraCut);
    VIEWER_STEP(m_arena->m_jumboViewer->Draw());
  } else {
    VIEWER_STEP(m_freethrow->Draw());
    // The dissolve advances at most once a frame: here, or in the separate frame at the end when a
    // menu has paused the game. If both places ran, it would move at double speed.
    if (!PausedByMenu()) {
      VIEWER_STEP(g_disolve.Update());
      VIEWER_STEP(g_disolve.Draw(&s_rendVU));
    }
    host::ShareScope share(host::Share::Overlay2D);
    VIEWER_STEP(m_overlay->DrawLast());
  }
  VIEWER_STEP(s_rendVU.finished());
  SceneTrace::Record(*this);
  VIEWER_STEP(ConstrSurf::Flush(0));
  // The direct renderer's overlay starts only once the vector-unit frame has drained.
  VIEWER_STEP(sceGsSyncPath(0, 0));
  {
    host::ShareScope share(host::Share::Overlay2D);
    VIEWER_STEP(m_overlay->Draw());
  }
  // Paused by a menu, the dissolve lies over the menu screens, in a frame of its own.
  if (PausedByMenu()) {
    VIEWER_STEP(s_rendVU.start());
    VIEWER_STEP(g_disolve.Update());
    VIEWER_STEP(g_disolve.Draw(&s_rendVU));
    VIEWER_STEP(s_rendVU.finished());
  }
}

void GameViewer::PlayerWarmups(bool on) {
  // One test covers both teams, since they are made and deleted together.
  if (!m_home) return;
  if (on) {
    VIEWER_STEP(m_home->LoadWarmups());
    VIEWER_STEP(m_away->LoadWarmups());
  } else {
    VIEWER_STEP(m_home->RestoreGameUniform());
    VIEWER_STEP(m_away->RestoreGameUniform());
  }
}

void GameViewer::SubstitutePlayers(int side, int positions) {
  TeamViewer *team = side == 0 ? m_home : side == 1 ? m_away : nullptr;
  if (!team) return;
  // The team changes its players first, so that the data read below belongs to whoever now holds
  // each position.
  VIEWER_STEP(team->SubstitutePlayers(positions));
  for (int p = 0; p < 5; ++p) {
    // Bit p stands for position p: a mask of 5 (binary 00101) renews positions 0 and 2. For side 1
    // these are name tags 5 and 7, because each side has five tags in a row.
    if (!(positions & (1 << p))) continue;
    const GamePlayerData *player = team->PlayerDataByPosition(p);
    if (!player) continue;
    // The name field may fill its whole array with no terminator. The precision keeps the read
    // inside the field, and the extra byte leaves room for the ending zero.
    char name[sizeof player->m_nameText + 1] = {};
    std::snprintf(name, sizeof name, "%.*s", int(sizeof player->m_nameText), player->m_nameText);
    VIEWER_STEP_AT(side * 5 + p, IconMgr::SetNameTag(side * 5 + p, name, player->m_shirtNumber));
  }
}

void GameViewer::Rematch() {
  m_jumboView = 0;
  if (m_arena && m_arena->m_jumboViewer) VIEWER_STEP(m_arena->m_jumboViewer->Stop());
}

// Switching off only clears the flag, so Draw goes back to the normal scene; the jumbo viewer
// itself is stopped in Rematch. The seconds matter only when switching on.
void GameViewer::EnableJumboViewer(bool on, float seconds) {
  m_jumboView = on;
  if (on && m_arena && m_arena->m_jumboViewer) VIEWER_STEP(m_arena->m_jumboViewer->Start(seconds));
}

// Only the flags change, so the effect shows at the next draw. Each pointer is tested, which lets
// this be called before Init.
void GameViewer::ShowPlayersAndBall(bool show) {
  if (m_home) m_home->visible = show;
  if (m_away) m_away->visible = show;
  if (m_ball) m_ball->visible = show;
}

// LoadModels sets the referees visible again, so hiding them has to come after loading.
void GameViewer::ShowReferees(bool show) {
  for (int i = 0; i < RefereeModel::s_numReferees && i < kReferees; ++i)
    if (m_referees[i]) m_referees[i]->visible = show;
}

bool GameViewer::ShotChartOn() const { return OverlayViewer::ShotChartOn(); }
