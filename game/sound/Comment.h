// The play-by-play commentator. It speaks in sentences of up to seven recorded phrases: every event
// operation starts a new sentence, adds a player's name, group phrases and scores, lets the colour
// commentator append his line to the same buffer, and hands the sentence to the sound manager as one
// commentary stream. Phrases are numbers into the play-by-play phrase table (0); groups are drawn
// without repetition (PhraseGroup).
#pragma once
#include <cstdint>

#include "game/sound/vlSoundMgr.h"
#include "game/viewer/StatMgr.h"

class Comment {
 public:
  // The kinds the sound event hub classifies.
  enum ShotType {
    ShotInside = 0,
    ShotBaseline = 1,
    ShotTurnaroundJumper = 2,
    ShotFallawayJumper = 3,
    ShotJumperVariant = 4,
    ShotJumper = 5,
    ShotHook = 6,
    ShotAcrobatic = 7,
    ShotThree = 8,
    ShotDesperation = 9,  // from the back court
    ShotAlleyOop = 10,
    ShotLayup = 11,
    ShotDunk = 12,
    ShotTipIn = 13,
    ShotPutbackDunk = 14,
    ShotGameWinner = 15,  // set by the result call
  };
  enum AttemptType { AttemptContested = 0, AttemptOpen = 1, AttemptShotBlocker = 4, AttemptBuzzer = 5 };
  enum ShotResultType {
    ResultMissedClean = 0,  // touched neither rim nor board
    ResultMissedRim = 1,
    ResultMissedBoard = 2,
    ResultMadeRim = 3,
    ResultMadeBoard = 4,
    ResultMadeClean = 5,
  };
  enum ReboundType { ReboundOffensive = 0, ReboundDefensive = 1, ReboundOwnShot = 2 };
  enum PassType { PassInbound = 0, PassInside = 1, PassKickOut = 2, PassNoLook = 3, PassBehindBack = 4,
                  PassBounce = 6, PassGeneric = 8 };
  enum TimeoutType { TimeoutGeneral = 0, TimeoutStopRun = 3 };
  enum HandleBallType { HandleUpCourt = 1, HandleUpCourtRunning = 2, HandleDrive = 3, HandleBackIn = 5,
                        HandlePumpFake = 6, HandleSpin = 7, HandleCrossover = 8, HandleBehindBack = 9,
                        HandleBetweenLegs = 10 };
  // 0 plain (either of two readings), 1 the recorded reading, 2 excited.
  enum NameType { NameNormal = 0, NameRecorded = 1, NameExcited = 2 };
  // The club-name readings 0..7 (blocks of 31 phrases, one per league id).
  enum TeamNameType { TeamName0 = 0, TeamName1, TeamName2, TeamName3, TeamName4, TeamName5, TeamName6, TeamName7 };
  enum ScoreNumberType { ScoreFirst = 0, ScoreSecond = 1 };

  static constexpr int kSentence = 7;

  // Shared mechanics.
  static void Init();
  // Play-by-play on or off.
  static void Enable(bool on);
  static bool CanBuildSentence();
  // Appends phrase id of table 0; a phrase past the seventh is dropped.
  static void AddPhrase(int id);
  static void TriggerCommentary(bool shotAttempt);
  static int GetTeam(int side);
  static void TeamName(TeamNameType v, int side);
  static void PositionName(NameType type, int position);
  static void PlayerName(NameType type, int side, int roster);
  static void PlayerNameByPosition(NameType type, int side, int position);
  static void TriggerPlayerName(NameType type, int side, int position, bool force);
  static void ScoreNumber(ScoreNumberType t, int side);
  static void Score();
  static void ScoreUpdate(bool) {}
  // The shot kind the replay call names: 8 a three-pointer, 12 a dunk.
  static void SetReplayShotType(int kind);

  // Shots, results and statistics.
  static void ShotAttempt(int team, int position, ShotType shot, AttemptType attempt);
  static void ShotResult(ShotResultType result, int passer);
  static bool ShotResultEx();
  static void Assist(int team, int passer);
  static void Replay();
  static void GoodPlayerOffense(OffenseType type, PeriodType period, int team, int position);
  static void GoodTeamOffense(OffenseType type, PeriodType period, int team);
  static void PoorPlayerOffense(OffenseType type, PeriodType period, int team, int position);

  // Fouls and free throws. count = the fouler's team fouls, or for an and-one the shot's points.
  static void Foul(int type, int team, int position, int count, bool shooting);
  // The free-throw counters run from one AtTheLine to the next.
  static void AtTheLine(int team, int position, int shots);
  static void FreeThrowResult(bool made);
  // A free throw that tied the game (margin 0) or broke a tie (1); whether a line was built.
  static bool FreeThrowResultEx(int margin);

  // Ball handling, passes, rebounds, defence and violations.
  static void HandleBall(HandleBallType type, int team, int position, int other);
  // receiver -1 when the ball went to the other side.
  static void Pass(PassType type, int team, int passer, int receiver);
  static void Rebound(ReboundType type, int team, int position);
  static void Steal(int team, int position, int victim);
  static void LooseBallRecovery(int team, int position);
  static void Block(int team, int position);
  static void Violation(int type, int team, int position);
  static void Catch(int team, int position) {}
  static void Screens();
  // Once per shot-clock run, below the trigger second.
  static void ShotClock();

  // The match flow.
  static void Tipoff(int team);
  // A computer substitution (line-up slots; in is not said).
  static void CPUSubstitution(int team, int out, int in);
  static void Timeout(TimeoutType type, int team);
  // The period-over and final calls; both report true whether or not a line was built.
  static bool QuarterOver();
  static bool GameOver();
  static void BetweenQuarterBanter();
  static void VictoryBanter();
  // The colour commentator's club history and the answer to it; the caller hands the sentence over.
  static void TeamHistory(int team);
  static void ResponseTeamIntro(int team);
  static void ResponsePlayerIntro(int team, int slot);
  // Re-arms the shot-clock call.
  static void ResetSaidShotClock();
  // The opening welcome lines.
  static void WelcomeIntro();
  // The pre-game introduction of a player (side, line-up slot; -1 none); said once a game.
  static void ProfileIntro(int side, int slot);
  // Once a match.
  static void SignOff();

  // The sentence, shared with the colour commentator.
  static TrackInfo m_phraseBuffer[kSentence];
  static int32_t g_nPhrase;
  // Which phrase each entry of the sentence is, for the trace and the tests: {table, phrase number}.
  struct PhraseId {
    int16_t table, id;
  };
  static PhraseId s_sentenceIds[kSentence];

  static int32_t g_bEnable;
  static int32_t g_bSignedOff;
  static int32_t g_bSaidReplay;
  static int32_t g_bSaidShotClock;
  static int32_t g_bTriggerBanter;
  static int32_t g_bTriggerPlayerProfile;
  static int32_t g_bShotAttemptTriggered;
  static int32_t g_iLastPlayerSaid;  // name phrase number of the last player named
  static int32_t g_iShotClockTrigger;
  static int32_t g_nFreeThrowsMade, g_nFreeThrowsTaken, g_nFreeThrowsAwarded;
  static int32_t g_iTeamIndex, g_iPosition;  // the current shooter
  // The current shot kind; kinds 13 and 14 never earn an assist.
  static int32_t g_eshot;
  static int32_t g_eattempt;
  static int32_t g_eshotcall;  // 1 when the attempt call described the shot, 2 when it only named him
  static int32_t g_shotResultType;
  static int32_t g_replayShotType;
};

// The player record of the player at line-up position `position` of a side, null outside the line-up.
struct GamePlayerData;
const GamePlayerData *CommentPlayer(int side, int position);
