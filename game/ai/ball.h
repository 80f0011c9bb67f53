// The balls on the court: the game ball and the nine practice balls of the warm-up. A ball is its
// motion (t_BallPhysic), its possession state (t_BallAI), its predicted flight (t_BallFlight) and
// the person whose model it belongs to (its anchor: the holder, or the receiver of a pass).
#pragma once
#include <cstdint>

#include "game/ai/ballflight.h"
#include "game/ai/ballphys.h"
#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class BallModel;
class HumanModel;
class Person;
class t_Player;
class t_Referee;

class t_Ball;

class t_BallAI {
 public:
  enum HoldMode {
    HoldReferee = -1,
    HoldPlayer = 0,
    HoldLoose = 1,
    HoldShot = 2,
    HoldMissedShot = 3,
    HoldDead = 4,  // after a made basket
    HoldFreeThrow = 5,
    HoldLastFreeThrow = 6,
    HoldPass = 7,
    HoldInboundPass = 8,
    HoldDroppedToss = 9,
    HoldNone = 10,
    HoldTipOffToss = 11,
  };
  enum LooseType {
    LooseNone = 0,
    LooseSteal = 1,
    LooseBlock = 2,
    LooseFloor = 3,  // also a last free throw that touched the rim and missed
    LooseMissedPass = 4,
    LooseCollision = 5,
    LooseAirFreeThrow = 6,
  };
  enum ShotType { ShotNone = 0, ShotFreeThrow = 1, ShotJumpShot = 2, ShotLayup = 4, ShotDunk = 5 };

  t_BallAI();
  virtual ~t_BallAI() = default;

  void Init(t_Ball *ball);
  void AttachBall(t_Player *player);
  void AttachBall(t_Referee *referee);
  void DetachBall(HoldMode mode, LooseType loose);
  bool IsHolder(t_Player *player) const { return player != nullptr && m_holder == player; }
  void SetSequence(bool (*sequence)(t_Ball *)) { m_sequence = sequence; }
  // Both timers count down a tick, then the sequence runs.
  void Update();

  int32_t m_holdMode = HoldNone;
  int32_t m_shotType = ShotNone;
  int32_t m_shotDistance = 0;
  int32_t m_looseType = LooseNone;
  int32_t m_made = 0;
  int32_t m_airBall = 0;            // a field goal that has touched neither rim, board nor net
  int32_t m_possessionTeam = -1;    // team of the last holder; -1 none
  t_Timer m_passTimer;
  t_Timer m_knockTimer;             // a steal knocked the ball free
  t_Player *m_holder = nullptr;
  t_Referee *m_refereeHolder = nullptr;
  t_Ball *m_ball = nullptr;
  bool (*m_sequence)(t_Ball *) = nullptr;
};

class t_Ball {
 public:
  enum PassToExecute { PassNormal = 0, PassBounce = 1, PassTipOff = 2, PassAlleyOop = 3 };

  static constexpr int kExtraBalls = 9;
  static t_Ball g_gameBall;
  static t_Ball g_extraBalls[kExtraBalls];
  // The highest ball index in use (0 the game ball, i > 0 extra ball i - 1); 0 when none is.
  static int32_t g_maxActive;
  // Ball i of the ten (0 the game ball).
  static t_Ball &GetBall(int i) { return i == 0 ? g_gameBall : g_extraBalls[i - 1]; }

  t_Ball();
  virtual ~t_Ball() = default;

  void Init(BallModel *model);
  void SetActive(bool active);
  void AnchorBall(Person *person);
  bool IsPlayerAnchor(Person *person) const;
  bool IsAnchorBall() const { return m_anchor != nullptr; }
  HumanModel *GetBallAnchor() const { return m_anchor; }
  void AttachBall(t_Player *player);
  void AttachBall(t_Referee *referee);
  void DetachBall(t_BallAI::HoldMode mode, t_BallAI::LooseType loose);
  void PassBall(PassToExecute kind, t_BallAI::HoldMode mode, const Vec3 &target, int flightTicks, int timerTicks,
                bool intercepted, Person *receiver);
  int InitFutureBall(bool shot);
  int CheckFutureBall(bool shot);
  void PreUpdate();
  void PostUpdate();

  BallModel *m_model = nullptr;
  t_BallPhysic m_physic;
  t_BallAI m_ai;
  t_BallFlight m_flight;
  HumanModel *m_anchor = nullptr;
  int32_t m_active = 0;
  int32_t m_advance = 0;            // the prediction advances each tick
};

// One more of a statistic for the player and for his team (either may be missing).
void AddGameStat(t_Player *player, int team, int id);

// The game ball's state functions, installed by the match state.
bool BallTipOffToss(t_Ball *ball);
bool BallTipOff(t_Ball *ball);
bool BallNormalAI(t_Ball *ball);
bool BallShotMade(t_Ball *ball);
