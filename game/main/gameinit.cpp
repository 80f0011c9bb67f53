/*
 * Loads and builds what lasts for the whole run, and puts the match back to its start as often as
 * needed. InitializeGame calls ReInitGame(true) partway through its loading, while ServeRequests
 * calls ReInitGame(false) for a restart. The two cases differ in a short branch near the top,
 * where a restart first undoes the finished match, and then share one long list of resets.
 * Line-ups are repaired once, at start-up, by swapping unavailable starters with bench players in
 * the team records that overlay holds.
 */
#include "game/main/gameinit.h"

#include "game/ai/announcer.h"
#include "game/ai/cammgr.h"
#include "game/ai/crowdai.h"
#include "game/ai/fatigue.h"
#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/offense.h"
#include "game/ai/padmgr.h"
#include "game/ai/passcoach.h"
#include "game/ai/pickup.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/ranking.h"
#include "game/ai/rebound.h"
#include "game/ai/referee.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "game/ai/shothistory.h"
#include "game/ai/animtables.h"
#include "game/ai/steal.h"
#include "game/ai/zonemgr.h"
#include "game/main/model.h"
#include "game/main/shelltrace.h"
#include "game/sound/Comment.h"
#include "game/sound/Voices.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/LoadScreen.h"
#include "game/viewer/Replay.h"
#include "game/viewer/ScoreHistory.h"
#include "game/viewer/StatMgr.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/ul_rand.h"

// Built in this order at static construction, destroyed in reverse at exit.
LoadScreen loadScreen;
GameViewer g_gameViewer;

namespace {

// The replay buffer, taken from the pool once all start-up loads are done.
constexpr int kReplayBufferBytes = 0x50000;

// A player may start unless his games-out count says he is injured. A line-up entry outside the
// roster (a damaged team record) counts as unavailable and is never indexed.
bool isAvailable(int team, int slot) { return slot >= 0 && slot < kRosterSize && overlay->m_injury[team].m_gamesOut[slot] <= 0; }

// Does not check the slot's range, so isAvailable must have accepted it first; fixTeamLineup
// relies on && for that order.
int positionOf(int team, int slot) { return overlay->m_playerInfo[team][slot].m_position; }

// Starter s plays position s, so the first search wants a bench player whose position equals s and
// the second takes whoever is available. If starter 2 is out and bench entries 5 and 6 are fit
// with positions 1 and 2, entry 6 is picked; without entry 6, entry 5 would be.
void fixTeamLineup(int team) {
  TeamRecord &rec = overlay->m_teamInfo[team];
  int count = rec.m_rosterCount;
  // Keeps the bench searches within kRosterSize entries. With a count of kStarters or less there
  // is no bench to search and the line-up stays as it is.
  if (count > kRosterSize) count = kRosterSize;
  for (int s = 0; s < kStarters; ++s) {
    if (isAvailable(team, rec.m_lineup[s])) continue;
    int pick = -1;
    for (int b = kStarters; b < count && pick < 0; ++b)
      if (isAvailable(team, rec.m_lineup[b]) && positionOf(team, rec.m_lineup[b]) == s) pick = b;
    for (int b = kStarters; b < count && pick < 0; ++b)
      if (isAvailable(team, rec.m_lineup[b])) pick = b;
    if (pick < 0) continue;  // nobody fit to play: the injured starter stays
    int16_t starter = rec.m_lineup[s];
    // A swap rather than a copy, so no player is lost or listed twice. The man sent to the bench
    // is still unavailable, so the searches for later starters pass over him.
    rec.m_lineup[s] = rec.m_lineup[pick];
    rec.m_lineup[pick] = starter;
  }
}

}  // namespace

void LoadModules() {
  SHELL_STEP(LoadIOPModules(false));
  SHELL_STEP(vlsoundMgr.LoadKyvsndDrivers());
}

void UpdateLoadingBar(int percent) { loadScreen.UpdateBar(percent); }

void FixStartingLineups() {
  fixTeamLineup(0);
  fixTeamLineup(1);
}

// Needs the loading screen running, since it moves the bar as it goes.
void InitializeGame() {
  SHELL_STEP(vlsoundMgr.InitGame());
  SHELL_STEP(voices.Init(overlay->m_teamId[0]));
  SHELL_STEP(Comment::Init());
  SHELL_STEP(UpdateLoadingBar(15));
  SHELL_STEP(UpdateLoadingBar(20));
  SHELL_STEP(RosterSelect.Init());
  SHELL_STEP(UpdateLoadingBar(28));
  // Done before the graphics are loaded and before ReInitGame sets up the players, so those steps
  // run after the swaps.
  SHELL_STEP(FixStartingLineups());
  SHELL_STEP(UpdateLoadingBar(35));
  SHELL_STEP(Random.Init());
  SHELL_STEP(LoadGraphics());
  SHELL_STEP(UpdateLoadingBar(60));
  SHELL_STEP(LoadAnimations());
  SHELL_STEP(UpdateLoadingBar(70));
  SHELL_STEP(InitModels());
  SHELL_STEP(UpdateLoadingBar(80));
  SHELL_STEP(PaintPlayers());
  SHELL_STEP(SpecialAnim.Init());
  SHELL_STEP(UpdateLoadingBar(90));
  SHELL_STEP(ReInitGame(true));
  SHELL_STEP(ZoneManager.Load());
  SHELL_STEP(UpdateLoadingBar(92));
  // PlayCoach.Init has already run inside ReInitGame(true). On a restart it runs again with no new
  // Load, so it has to work both before and after the plays are loaded.
  SHELL_STEP(PlayCoach.Load());

  // The replay buffer comes after every start-up load, so nothing released later can take it along.
  unsigned char *replayBuffer = nullptr;
  // 327,680 bytes, taken once. A restart resets the replay and goes on using the same memory.
  SHELL_STEP(replayBuffer = static_cast<unsigned char *>(SimpleMemAllocator::Allocate(kReplayBufferBytes)));
  SHELL_STEP(Replay::g_replay.Init(replayBuffer, kReplayBufferBytes));
  // ReInitGame(true) set this too, but before Init gave the replay its buffer, so it is set again.
  SHELL_STEP(Replay::g_replay.m_recordEnabled = 1);
  // The warm-up uniforms are built in the replay buffer's memory: this is the call that dresses the
  // players (the one inside ReInitGame(true) came before the buffer existed).
  SHELL_STEP(LoadWarmups());
}

// A value that must start afresh in each match belongs in the part after the branch, which both
// cases run.
void ReInitGame(bool firstTime) {
  SHELL_STEP(Random.Init());
  if (firstTime) {
    SHELL_STEP(GameGlobals::StaticInit());
    SHELL_STEP(ScoreHistory::StaticInit());
  } else {
    // Ends the old match's sound before starting the new one's; at start-up InitializeGame has
    // already called InitGame.
    SHELL_STEP(vlsoundMgr.TermGame());
    SHELL_STEP(vlsoundMgr.InitGame());
    SHELL_STEP(RosterSelect.Reset());
    SHELL_STEP(GameGlobals::StaticInit());
    SHELL_STEP(ScoreHistory::StaticInit());
    // The mask -1 means all court positions. It follows RosterSelect.Reset, so the substitution is
    // made after the rosters are reset.
    SHELL_STEP(SubstitutePlayers(0, -1));
    SHELL_STEP(SubstitutePlayers(1, -1));
    SHELL_STEP(SetPlayerPause(false));
    SHELL_STEP(InitModels());
    // The cast widens the bit before it is inverted, so the other bits of the 64-bit flags
    // survive.
    SHELL_STEP(BaseViewer::s_stateFlags &= ~uint64_t(BaseViewer::StatePaused));
    // With -1 no pad counts as having paused the game, and the menus fall back on m_lostPad for
    // their owner.
    SHELL_STEP(Controller.m_startPressedPort = -1);
    SHELL_STEP(GameGlobals::g_nShots = ShotHistory.m_nShots);
  }
  SHELL_STEP(Comment::g_bTriggerPlayerProfile = 0);
  SHELL_STEP(Controller.InitTeamControllers());
  SHELL_STEP(CrowdMood::Init());
  SHELL_STEP(CrowdAI::Init());
  SHELL_STEP(t_Player::InitPlayers(Options->m_option[LowmemGameOptions::RatingMode] == 0));
  SHELL_STEP(RefereeMgr::InitReferees());
  SHELL_STEP(CameraMgr.Init());
  if (gameHasAnnouncers()) SHELL_STEP(AnnMgr::InitAnns());
  SHELL_STEP(RankingManager.Init());
  SHELL_STEP(RankingManager.Sort(0));
  SHELL_STEP(RankingManager.Sort(1));
  SHELL_STEP(FreeThrowManager.Init());
  Crowds::Reset();  // each match's crowd starts at rest
  // ServeRequests depends on this clearing the restart request.
  SHELL_STEP(GameState.Init());
  SHELL_STEP(GameRules.Init());
  SHELL_STEP(Fouls.Init());
  SHELL_STEP(t_Injury::Init());
  SHELL_STEP(Fatigue.Init(true));
  SHELL_STEP(Violation.Init());
  SHELL_STEP(RefereeMgr::SetCallViolation(false));
  SHELL_STEP(RefereeMgr::SetCallSignal(0));
  SHELL_STEP(PlayCoach.Init());
  SHELL_STEP(ShotHistory.Init());
  SHELL_STEP(GetOffenseManager()->Init());
  SHELL_STEP(PassingCoach.Init());
  SHELL_STEP(StealCoach.Init());
  SHELL_STEP(t_PickupSkill::Init());
  SHELL_STEP(ShootingManager.Reset());
  SHELL_STEP(ReboundManager.Init());
  SHELL_STEP(g_statMgr.InitStats());
  // Must come before LoadWarmups, which hands the replay buffer to the uniforms as working memory
  // and so overwrites recorded frames.
  SHELL_STEP(Replay::g_replay.Reset());
  SHELL_STEP(Replay::g_replay.m_recordEnabled = 1);
  SHELL_STEP(g_gameViewer.Rematch());
  SHELL_STEP(LoadWarmups());
  // Gives the overlays the new match's clock at once; afterwards UpdateOSD copies the same three
  // values each frame.
  SHELL_STEP(GameGlobals::g_iTimeRemainingMinutes = GameState.m_gameClock.m_minutes);
  SHELL_STEP(GameGlobals::g_iTimeRemainingSeconds = GameState.m_gameClock.m_seconds);
  SHELL_STEP(GameGlobals::g_iTimeRemainingTenths = GameState.m_gameClock.m_tenths);
}
