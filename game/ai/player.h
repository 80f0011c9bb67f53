// The ten players of the match (index = team x 5 + court position), chained into a player list and
// two team lists; their set-up, the two per-tick passes, the choice between computer and pad
// control and of the role, the per-tick AI data, and the spatial queries and defensive links.
// Distances are x/z inches, headings degrees (0 along +z, 90 along +x).
#pragma once
#include <cstdint>

#include "game/ai/action.h"
#include "game/ai/gameclock.h"
#include "game/ai/person.h"
#include "game/ai/playerphys.h"
#include "game/ai/offense.h"
#include "game/ai/skill.h"
#include "game/ai/streak.h"
#include "game/ai/task.h"
#include "libraries/math/Vec3.h"

class BallHandlerJob;
class BallPlayerSkill;
class DefenseJob;
class DefenseSkill;
class HumanAI;
class OffenseSkill;
class PlayerAI;
class PlayerModel;
class PlayerSkill;
struct GamePlayerData;
struct PlayerStats;

constexpr int kPlayers = 10;

class t_Player : public Person {
 public:
  // Control (1 computer, 16 pad) and role bits (ball, offence, defence).
  enum AIType {
    AIComputer = 1,
    AIComputerBall = 3,
    AIComputerOffense = 5,
    AIComputerDefense = 9,
    AIHuman = 16,
    AIHumanBall = 48,
    AIHumanOffense = 80,
    AIHumanDefense = 144,
  };

  t_Player();
  ~t_Player() override;
  t_Player(const t_Player &) = delete;
  t_Player &operator=(const t_Player &) = delete;

  bool IsOnOffense() const override;

  // Set-up for a match.
  void Init(PlayerModel *model, int team, int index);
  void Setup(bool arcade);
  // Roster slot, records and rank counters; the arcade tables stand in for ratings and personality.
  void SetAttributes(bool arcade);
  // A 0..99 rating on the 2..100 scale of the percentage tests.
  static int AdjustRating(int rating);
  static void InitPlayers(bool arcade);
  static void SetupPlayers(bool arcade);
  static void AddToCollision();

  // The start of a team's list (null when that team has no players on court).
  static t_Player *FirstOfTeam(int team);

  bool IsComputerPlayer() const { return (m_aiType & AIComputer) != 0; }
  bool IsHumanPlayer() const { return (m_aiType & AIHuman) != 0; }
  // A controller 0..7 drives him.
  bool HasController() const { return uint32_t(m_pad) < 8; }
  bool HoldsBall() const { return m_personRecord.m_ball != nullptr; }
  void SetPreferredController(int pad) { m_preferredController = pad; }
  // Reading with true forgets it.
  int GetPreferredController(bool consume);
  void CheckAISelected();
  void ChangeAISelected(AIType type);
  void SetPlayerSkill(PlayerSkill *skill);
  PersonAI *GetCurrentAI() const { return m_ai; }
  BallHandlerJob *GetBallHandlerJob() const;
  DefenseJob *GetDefenseJob() const;
  const GamePlayerData &Record() const { return *m_record; }
  int Height() const;
  // The animation set he plays: 2 the guards' below 78 in, else 1 the big players'.
  int ClipSet() const { return Height() < 78 ? 2 : 1; }

  // The two per-tick passes (nothing while paused).
  static void ProcessPlayers(bool firstPass);
  static void UpdateTimers();
  static void UpdateEvent();
  static void UpdatePhysic();
  static void UpdateCollision(int phase);
  static void UpdateTurbo();
  static void UpdateAI();
  static void UpdateIcons(bool showPads);
  static void UpdateMinutes();
  void CommonAIDataUpdate();
  bool IsPlayerInPosition();

  // Match-ups and switches.
  t_Player *GetMatchupPlayerIDefend() const;
  t_Player *GetMatchupPlayerDefendingMe() const;
  t_Player *GetPlayerIDefend() const;
  t_Player *GetPlayerDefendingMe() const;
  static void ResetSwitchedPlayers();
  static void ResetRotatingToOpenPlayer();
  t_Player *RotateToOpenPlayerOnPass(bool keepSavedDefender);

  // Nearest players of a team; a free player has no controller. This player when none qualifies.
  t_Player *GetClosestPlayerToBasket(int team, bool skipRotating);
  t_Player *GetClosestPlayerToPlayer(int team, bool skipRotating);
  t_Player *GetClosestRebounder(int team);
  float GetClosestPlayerDistance(int team) const;

  // Sight tests toward a target point.
  bool IsPlayerInMyLineOfSightCone(const t_Player *other, const Vec3 &target, float angle) const;
  bool IsPlayerInMyLineOfSightColumn(const t_Player *other, const Vec3 &target, float width) const;
  bool IsPlayerAtTarget(const Vec3 &point, float radius) const;
  int GetNumberPlayersInLineOfSightCone(int team, const Vec3 &target, float angle, float distance) const;
  int GetNumberPlayersInLineOfSightColumn(int team, const Vec3 &target, float width) const;
  int GetNumberPlayersInKey(int team) const;
  int GetNumberPlayersAtTarget(int team, const Vec3 &point, float radius) const;
  int GetNumberPlayersWithTarget(int team, const Vec3 &point, float radius) const;

  // Situations.
  Vec3 GetPlayerProjectedPosition(int ticks, float factor) const;
  bool ClearRunToBasket() const;
  bool IsPlayerDrivingToBasket() const;
  t_Player *IsOpponentInMyFace(float distance, float angle) const;
  bool CheckForCharging(float &a, float &b);
  bool IsOutsidePlayer() const { return m_position != 2 && m_position != 4; }
  bool IsInsidePlayer() const { return !IsOutsidePlayer(); }
  bool CheckToesOutside3PtLine();
  void ShowPlayerLabel(const char *format, ...) {}

  // Over all players or one side.
  static void SetAllCollisionModes(int mode);
  // Locked post-ups for everybody: allowed or not, and every running one ended.
  static void EnableAllCollisionLocking(bool enable);
  static void ClearAllCollisionLocking();
  static void ResetStreaks(int team);
  static void TimeoutHotStreaks(int team);
  static void TimeoutColdStreaks(int team);
  static int GetNumHotStreakPlayers(int team);
  static int GetNumColdStreakPlayers(int team);

  // Control and role.
  int32_t m_aiType = AIComputer;
  // AI data of the tick.
  int32_t m_inPosition = 0;
  int32_t m_clearPath = 0;
  int32_t m_insideCounter = 0;
  int32_t m_dunkPossible = 0;
  int32_t m_layupPossible = 0;
  int32_t m_atTarget = 0;
  t_Player *m_myDefender = nullptr;
  t_Player *m_fastBreakHelpTarget = nullptr;
  t_Player *m_fastBreakCover = nullptr;
  t_Player *m_cutOffDefender = nullptr;
  t_Player *m_faceOpponent = nullptr;
  t_Player *m_faceOpponentBall = nullptr;
  t_Player *m_passReceiver = nullptr;
  t_Player *m_trackedOpponent = nullptr;
  int32_t m_trackingCounter = 15;
  int32_t m_shotPercentage = 0;
  int32_t m_standingWithBall = 0;
  int32_t m_bestPassScore = 0;
  int32_t m_noGap = 0;
  int32_t m_blocked = 0;       // the charge flag: he faces up to an opponent in his face
  int32_t m_blockedTicks = 0;  // consecutive ticks with the charge flag
  int32_t m_dribbleMove = 0;   // his outside-dribble goal works a move
  // Records.
  GamePlayerData *m_record = nullptr;
  const int8_t *m_ratings = nullptr;
  const int8_t *m_ranks = nullptr;
  const int8_t *m_personality = nullptr;
  PlayerStats *m_gameStats = nullptr;
  const uint8_t *m_tendencies = nullptr;
  int32_t *m_minutesEntry = nullptr;
  int32_t m_minutes = 0;  // ticks played this match
  // The body.
  t_Action m_action;
  t_PlayerPhysic m_playerPhysic;
  t_Event<t_Player, int> m_events;
  t_Task<t_Player> m_tasks;
  t_Streak m_streak;
  int32_t m_team = -1;
  int32_t m_position = -1;  // court position, index % 5
  int32_t m_pad = -1;
  int32_t m_preferredController = -1;
  t_GameClock m_inKeyClock;
  t_GameClock m_backToBasketClock;
  PlayerAI *m_computerAI = nullptr;
  int32_t m_rotating = 0;
  // Ranks of the tick, 0 nearest, 4 not eligible.
  int32_t m_doubleTeamRank = 0;
  int32_t m_ballRank = 0;
  int32_t m_basketRank = 0;
  int32_t m_reboundWord = 0;
  HumanAI *m_humanAI = nullptr;
  PlayerSkill *m_currentSkill = nullptr;
  DefenseSkill *m_defenseSkill = nullptr;
  OffenseSkill *m_offenseSkill = nullptr;
  BallPlayerSkill *m_ballSkill = nullptr;
  PersonSkillSharedData m_personRecord;
  PlayerSkillSharedData m_playerRecord;
  t_Player *m_nextPlayer = nullptr;
  t_Player *m_nextTeammate = nullptr;
  t_Player *m_switchedManIGuard = nullptr;
  t_Player *m_switchedManGuardingMe = nullptr;
  int32_t m_behindArc = 0;

  static t_Player *anchorPlayer;
  static int32_t PlayerMinutes[2][12];
  // The double team and the rotation after a pass out of it.
  static t_Player *m_pDoubledOffPlayer;
  static t_Player *m_pDoubleTeamDefender;
  static int32_t m_bAlwaysDoubledOffPlayer;
  static t_Player *m_pSaveDoubleTeamDefender;
  static t_Player *m_pOpenOffPlayer;

 private:
  void ClearAIData();
};

extern t_Player Player[kPlayers];

// The rating bytes that stand in for every player's in the arcade game.
extern const int8_t ArcadeRating[20];
extern const int8_t ArcadePersonality[24];

// The stand clip played by the right hand on player model i.
void ReInitAnimation(int i, bool unused);
int NumberOfHumanPlayers();
bool TeamHasHumanPlayer(int team);
void ClearAllPlayerTasks(int team);
