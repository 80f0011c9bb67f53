/*
 * Plays tables of timed camera shots, one row at a time. scriptCam::Update moves the clock and the
 * row number and sets m_progress, which runs from 1 down to 0 within a row; GetCamPos and
 * UpdateTarget turn the row and that progress into a position and an aim through Frame. The
 * derived cameras adjust their own copies of the rows and hook in through SkipPressed,
 * ShotChanged, StartDissolve and ScriptEnd. pregameCam also shares a static player position and
 * zoom between its UpdateTarget and GetCamPos.
 */
#include "game/viewer/camera/ScriptCam.h"

#include <algorithm>
#include <cstring>

#include "game/ai/cammgr.h"
#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/main/gameinit.h"
#include "game/sound/Comment.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/arena/Jumbotron.h"
#include "game/viewer/camera/Disolve.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"

// Row, name, camera, look-at, camera drift, look-at drift, seconds, dissolve seconds, drift amount,
// cut, dissolve out, glide. Feet.
const t_SeqInfo pregameCam::sSeqInfo[15] = {
    {0, "logoCU", {0, 25, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.05f, 4, 0, 1, 1, 0},
    {1, "logohi", {0, 42, 20}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 2, 1, 0, 0, 0, 0},
    {2, "corn1", {-60, 10, 46}, {0, 12, 0}, {0, 0, 0}, {0, 0, 0}, 5, 1, 0, 1, 0, 1},
    {3, "oppcorn", {70, 50, 40}, {0, 30, 0}, {0, 0, 0}, {0, 0, 0}, 0.05f, 1, 0, 0, 1, 0},
    {4, "endzone", {-40, 20, 10}, {0, 10, 0}, {1, 0, -0.2f}, {1, 0.5f, -0.2f}, 2, 1, 40, 1, 1, 0},
    {5, "sideln", {-2, 40, 50}, {-5, 10, 0}, {2, 0, 0}, {5, 0, 0}, 2, 1, 2, 1, 1, 0},
    {6, "cornlo", {50, 10, 10}, {0, 2, 25}, {0, 0, 0}, {0, 0, 0}, 2, 1, 0, 1, 0, 1},
    {7, "cornhi", {50, 3, 15}, {0, 52, 4}, {0, 0, 0}, {0, 0, 0}, 0.05f, 1, 0, 0, 1, 0},
    {8, "hmteamJ1", {0, 18, 18}, {37, 0, 0}, {0, 1, 1}, {0, 0, 0}, 2, 1, 0, 1, 0, 1},
    {9, "hmteamJ2", {0, 15, 15}, {37, 0, 0}, {0, 1, 1}, {0, 0, 0}, 0.05f, 1, 0, 0, 1, 0},
    {10, "hmteam", {0, 15, 15}, {37, 0, 0}, {0, 1, 1}, {0, 0, 0}, 3, 1, -2, 0, 1, 0},
    {11, "awteam", {0, 15, 15}, {-37, 0, 0}, {0, 1, 1}, {0, 0, 0}, 3, 1, 2, 1, 1, 0},
    {12, "hero", {27, 6.5f, 10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 2, 1.1f, 1, 1, 1, 0},
    {13, "hero2", {25, 6.3f, 9.6f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1, 1, 1, 0, 0, 0},
    {14, "pretip", {0, 40, 50}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}, 2, 1, 4, 1, 0, 0},
};

// The camera is polar: elevation and heading in degrees, distance in feet.
const t_SeqInfo tipoffCam::sSeqInfo[4] = {
    {0, "jumper1", {0, 130, 5}, {-2.5f, 6, 1.8f}, {-40, 0, 0}, {0, -1, 0}, 2, 1, 1, 1, 0, 0},
    {1, "jumper2", {0, 230, 5}, {2.5f, 6, -1.8f}, {-40, 0, 0}, {0, -1, 0}, 2, 1, 1, 1, 1, 0},
    {2, "pullback", {25, 4, 10}, {0, 4, 0}, {0, 0, 10}, {0, 0, 0}, 1.5f, 1, 1, 1, 1, 0},
    {3, "pretip", {0, 40, 50}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}, 2, 1, 4, 1, 0, 0},
};

// periodCam::Select overwrites the camera x and y and the look-at height in rows 6 and 7, so edits
// to those numbers here have no effect.
const t_SeqInfo periodCam::sSeqInfo[8] = {
    {0, "team1", {0, 10, 25}, {-25, 0, -15}, {0, 1, 0}, {-1, 0, 0}, 4, 1, 10, 1, 1, 0},
    {1, "team2", {0, 10, 25}, {25, 0, -15}, {0, 1, 0}, {1, 0, 0}, 4, 1, 10, 1, 1, 0},
    {2, "corn1", {-60, 10, 46}, {0, 12, 0}, {0, 0, 0}, {0, 0, 0}, 4, 1, 0, 1, 0, 1},
    {3, "oppcorn", {70, 50, 40}, {0, 30, 0}, {0, 0, 0}, {0, 0, 0}, 0.05f, 1, 0, 0, 1, 0},
    {4, "endzone", {-40, 20, 10}, {0, 10, 0}, {1, 0, -0.2f}, {1, 0.5f, -0.2f}, 4, 1, 40, 1, 1, 0},
    {5, "sideln", {0, 40, 50}, {0, 10, 0}, {0, 1, 0}, {0, 1, 0}, 3, 1, 2, 1, 1, 0},
    {6, "jumbo", {-34, 52, -10}, {0, 55, -7}, {0, 0, 0}, {0, 0, 0}, 4, 1, 0, 1, 0, 1},
    {7, "jumboCU", {-28, 54, 10}, {0, 56, 7}, {0, 0, 0}, {0, 0, 0}, 0.05f, 1, 0, 0, 1, 0},
};

playerCam pregameCam::s_isoCam;
t_Player *pregameCam::s_hero = nullptr;
Vec3 pregameCam::sHeroSite;
float pregameCam::heroZoom = 0.0f;

namespace {

constexpr unsigned kCross = 0x40;
constexpr float kFeet = 12.0f;

bool paused() { return GameState.IsGamePaused(); }

// The board, when the arena has one with its screen or its scoreboard.
const Jumbotron *aimableBoard() {
  const Jumbotron *j = Jumbotron::s_instance;
  return j && (j->m_hasScreen || j->m_hasScoreboard) ? j : nullptr;
}

}  // namespace

scriptCam::scriptCam(const t_SeqInfo *rows, int count, int shownRows, float fov)
    : m_count(std::min(count, int(kMaxRows))), m_shown(shownRows), m_startFov(fov) {
  // The camera works on its own copy, so a Select may rewrite rows without touching the constant
  // table.
  std::copy(rows, rows + m_count, m_rows);
}

void scriptCam::Select(int) {
  m_shot = 0;
  m_timer.Set(m_rows[0].Frames(), false);
  m_progress = 1.0f;
  CameraView::Select(0);
  SetDeltaV(1000.0f, 500.0f, 0.0f);
  m_zoom = 0.0f;
  m_fov = m_startFov;
}

Vec3 scriptCam::Frame(bool look, const Vec3 &start, float t) const {
  const t_SeqInfo &row = Row();
  const t_SeqInfo &next = m_rows[(m_shot + 1) % m_count];
  Vec3 p = start;
  // Halfway through pregame row 2 the camera x is -60 * 0.5 + 70 * 0.5 = 5. The row glided to
  // follows without a cut, so the move ends where that shot begins.
  if (row.m_glide) p = p * (1.0f - t) + (look ? next.m_look : next.m_cam) * t;
  if (row.m_drift != 0.0f) p += (look ? row.m_lookDrift : row.m_camDrift) * (row.m_drift * t);
  return p;
}

void scriptCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  pos = Frame(false, Row().m_cam, 1.0f - m_progress);
  if (m_camInFeet) pos *= kFeet;
  zoom = m_zoom;
  fov = m_fov;
}

void scriptCam::UpdateTarget(Vec3 &t) { t = Frame(true, Row().m_look, 1.0f - m_progress) * kFeet; }

void scriptCam::StartDissolve(float seconds) {
  g_disolve.SetMode(Disolve::DisolveCapture);
  g_disolve.Start(seconds, 1.0f, 0.0f);
}

void scriptCam::Update(bool unused, bool render) {
  const int frames = Row().Frames();
  m_progress = frames > 0 ? float(m_timer.GetCount()) / float(frames) : 0.0f;
  bool change = m_timer.IsExpired() || m_timer.GetCount() == 0;
  if (SkipPressed() && m_shot < 2) {
    // The increment below turns this into shot 2, so a skip leaves both opening shots at once.
    m_shot = 1;
    soundFX.TriggerSoundFX(SfxMenuValue);
    change = true;
  }
  if (change) {
    // The dissolve belongs to the row being left, so it is read before m_shot moves on; the cut
    // below belongs to the row being entered.
    const int dissolveOut = Row().m_dissolveOut;
    const float dissolve = Row().m_dissolve;
    ++m_shot;
    // A camera that shows its whole table wraps to shot 0 and so does not reach the end test;
    // periodCam loops this way until something else replaces it.
    if (m_shown == m_count) m_shot %= m_count;
    if (m_shot == m_shown) {
      // The end event again on every frame until the director switches cameras.
      ScriptEnd();
      m_shot = m_shown - 1;
    } else {
      if (Row().m_cut) Snap();
      if (dissolveOut) StartDissolve(dissolve);
      m_progress = 1.0f;
      m_timer.Set(Row().Frames(), false);
    }
    ShotChanged();
  }
  // The frame a shot starts on is its first, so that a shot lasts its frames.
  if (!paused()) m_timer.Decrement();
  CameraView::Update(unused, render);
}

pregameCam::pregameCam() : scriptCam(sSeqInfo, 15, 14, 65.0f) {}

t_Player *pregameCam::ChooseHero() {
  t_Player *candidates[kStarters];
  int n = 0;
  if (overlay && overlay->m_teamId[0] < 29)
    for (int i = 0; i < kStarters; ++i)
      if (Player[i].m_record && (Player[i].m_record->m_speechFlags & 4)) candidates[n++] = &Player[i];
  // Three times in four a flagged starter is drawn at random. Otherwise, or with no candidate, the
  // highest rating decides, the lower index wins a tie, and null comes back if no starter has a
  // record.
  if (n > 0 && Random.Percent(75)) return candidates[Random.Get(unsigned(n))];
  t_Player *best = nullptr;
  int rating = -1;
  for (int i = 0; i < kStarters; ++i) {
    const GamePlayerData *r = Player[i].m_record;
    if (r && r->m_rating[18] > rating) {
      rating = r->m_rating[18];
      best = &Player[i];
    }
  }
  return best;
}

void pregameCam::Select(int instance) {
  scriptCam::Select(instance);
  // The logo shot looks down from just under the board.
  const Jumbotron *board = aimableBoard();
  float b = 45.0f, c = 45.0f, r = 25.0f;
  if (board) {
    b = board->m_bottom;
    c = board->m_centre.y;
  }
  if (Jumbotron::s_instance) r = Jumbotron::s_instance->m_radius;
  if (r > 50.0f) r = 0.0f;
  // A bottom below 15 feet is replaced by a height worked out from the centre: centre 40 and
  // radius 20 give 21, and the camera stands at 20. The floor of 15 keeps the camera at 14 feet or
  // higher.
  if (b < 15.0f) b = std::max(c - r + 1.0f, 15.0f);
  m_rows[1].m_cam.y = b - 1.0f;
  s_hero = ChooseHero();
  s_isoCam.SetTarget(s_hero);
}

void pregameCam::UpdateTarget(Vec3 &t) {
  if ((m_shot == kHeroRow || m_shot == kCloseRow) && s_hero) {
    // GetCamPos measures its zoom to the sHeroSite stored here. The point is in inches while Frame
    // works in feet, hence the division before the call and the multiplication after it.
    s_isoCam.playerCam::UpdateTarget(sHeroSite);
    const Vec3 feet = sHeroSite * (1.0f / kFeet) + Vec3(0.0f, 2.0f, 0.0f);
    t = Frame(true, feet, 1.0f - m_progress) * kFeet;
    return;
  }
  scriptCam::UpdateTarget(t);
}

void pregameCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  scriptCam::GetCamPos(pos, zoom, fov);
  if (!s_hero) return;
  if (m_shot == kHeroRow) {
    // The eye ends 100 inches from the player. The close row starts from this stored zoom and
    // gives up 200 inches of it by its end, so halfway through it is heroZoom - 100.
    zoom = heroZoom = (pos - sHeroSite).length() - 100.0f;
  } else if (m_shot == kCloseRow) {
    zoom = heroZoom - (1.0f - m_progress) * 200.0f;
  }
}

void pregameCam::ScriptEnd() { CameraMgr.PostEvent(CamEvTipoffIntro); }

void pregameCam::StartDissolve(float seconds) {
  // m_shot is already the incoming shot, so the darkening, the buzzer and the crowd start on
  // entering the close row, not on leaving it.
  if (m_shot != kCloseRow) {
    scriptCam::StartDissolve(seconds);
    return;
  }
  soundFX.m_bEnabled = 1;
  soundFX.TriggerSoundFX(SfxBuzzer);
  CrowdAI::g_bEnableCrowdReaction = 1;
  g_disolve.SetMode(Disolve::DisolveDarken);
  g_disolve.Start(seconds, 1.0f, 0.0f);
}

void pregameCam::ShotChanged() {
  Jumbotron *board = Jumbotron::s_instance;
  if (m_shot == 8 && board && board->m_hasScreen) {
    // The viewer switched on for shot 8 is switched off at shot 10, so it covers shots 8 and 9.
    g_gameViewer.EnableJumboViewer(true, 2.0f);
    board->setMode(Jumbotron::JumboConstr);
  } else if (m_shot == 10 && board) {
    g_gameViewer.EnableJumboViewer(false, 0.0f);
    board->setMode(Jumbotron::JumboDefault);
  }
  if (overlay && overlay->m_gameType == GameTypeSpecial && overlay->m_subType != 4) return;
  if (!Comment::g_bTriggerPlayerProfile) return;
  Comment::Enable(true);
  if (s_hero)
    Comment::ProfileIntro(s_hero->m_team, s_hero->m_rosterSlot);
  else
    Comment::ProfileIntro(0, -1);
  Comment::Enable(false);
}

tipoffCam::tipoffCam() : scriptCam(sSeqInfo, 4, 3, 55.0f) {
  m_camInFeet = false;
  // The camera distance and its drift in inches, once for the life of the camera.
  for (int i = 0; i < 3; ++i) {
    // Here z is a distance while x and y are angles, so z alone is converted: row 2 runs from 120
    // to 240 inches. Doing this in Select would multiply the kept rows again at each selection.
    m_rows[i].m_cam.z *= kFeet;
    m_rows[i].m_camDrift.z *= kFeet;
  }
}

void tipoffCam::Select(int instance) {
  scriptCam::Select(instance);
  g_disolve.SetMode(Disolve::DisolveFadeUp);
  g_disolve.Start(1.0f, 1.0f, 0.0f);
}

void tipoffCam::ScriptEnd() { CameraMgr.PostEvent(CamEvGameCut); }

bool tipoffCam::SkipPressed() { return (ulpadMgr.m_newPress & kCross) != 0; }

periodCam::periodCam() : scriptCam(sSeqInfo, 8, 8, 65.0f) {}

void periodCam::Select(int instance) {
  scriptCam::Select(instance);
  // The two closing shots look at the board, or where a board would hang.
  const Jumbotron *board = aimableBoard();
  float h = 45.0f, r = 10.0f;
  if (board) {
    const float dx = board->m_centre.x, dz = board->m_centre.z;
    if (dx * dx + dz * dz < 47.0f * 47.0f) {
      h = board->m_centre.y;
      r = board->m_radius;
    }
  }
  // The defaults put the eye at x = -35, y = 43 and then at x = -30, y = 45. Row 6 glides into row
  // 7, so both need the same h and r.
  m_rows[6].m_cam.x = -3.5f * r;
  m_rows[6].m_cam.y = h - 2.0f;
  m_rows[6].m_look.y = h;
  m_rows[7].m_cam.x = -3.0f * r;
  m_rows[7].m_cam.y = h;
  m_rows[7].m_look.y = h;
}
