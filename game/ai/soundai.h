// The sound event hub: every match event that concerns audio goes through here. Each event fans out
// in a fixed order: the crowd first (it may stop the home chant, and the commentary reads its mood),
// then the whistle, the arena announcer and music, the play-by-play, the statistics banter and the
// statistics pop-ups. The hub also turns raw gameplay facts into the commentary's kinds (shot,
// attempt, result, pass and rebound kinds) and calls the ball being brought up court once per
// possession.
//
// Team arguments are 0 home, 1 away; player arguments are line-up positions 0..4 of that team, -1
// for none.
#pragma once
#include <cstdint>

#include "game/ai/fouls.h"
#include "game/ai/rules.h"
#include "game/sound/Comment.h"
#include "game/viewer/StatMgr.h"

class t_Player;

class SoundAI {
 public:
  // The last step of a frame: the up-court call.
  static void Update();

  // Shot kinds as gameplay reports them: 1 jump shot, 2 hook, 3 dunk, 4 lay-up, 5 alley-oop, 6 tip-in,
  // 7 put-back dunk; the style is read from m_iJumperShotStyleSave for jump shots.
  static void ShotAttempt(t_Player *shooter, int kind, int style);
  // made, and the passer's line-up position (-1 none).
  static void ShotResult(bool made, int passer);
  static void Assist(int passer);
  static void Rebound(t_Player *rebounder);
  static void Pass(t_Player *passer, t_Player *receiver, Comment::PassType kind);
  // team = the intercepting side.
  static void Interception(int team, int player, int passer);
  static void Steal(int team, int thief, int victim);
  static void LooseBallRecovery(int team, int player);
  static void Block(int team, int blocker);
  // team and player = the fouler; count = his team's fouls.
  static void Foul(FoulType type, int team, int player, int count, bool shooting);
  // player -1 for a team violation.
  static void Violation(ViolationType type, int team, int player);
  static void Timeout(Comment::TimeoutType type, int team);
  static void AtTheLine(int team, int player, int shots);
  static void FreeThrowAttempt();
  static void FreeThrowResult(bool made);
  // The winning side.
  static void Tipoff(int team);
  static void CPUSubstitution(int team, int out, int in, bool say);
  static void QuarterStart();
  static void QuarterOver();
  // The period-over (or game-over) lines; then the crowd and the "scoreboard" screen.
  static void QuarterOverBanter();
  // Once a break, while the period-over screen shows.
  static void BetweenQuarterBanter();
  static void GameOver();
  // A statistics milestone of the kind, said by the commentators when one is found; the result
  // says whether one was.
  static int TriggerStatBanter(OffenseType type, StatQualityType quality, int team, int player);

  // Statistics pop-ups allowed.
  static int32_t m_bShowStatPanels;
  // Arms the once-per-possession up-court call; the match flow sets it at every change of
  // possession and every inbound.
  static int32_t m_bTimelineTrigger;
  // The jump-shot style the ball handler's shoot operation saved for the shot call (-1 none).
  static int32_t m_iJumperShotStyleSave;

  // What the last event asked for, in order ("crowd 10 0, ditty 0, ..."): the trace carries it as
  // "sound EVENT args: fan-out", and the tests read it.
  static constexpr int kFanOut = 384;
  static char s_fanOut[kFanOut];
  // The time-out pop-up's text, kept here as long as the pop-up may show it.
  static char s_timeoutText[32];
};
