// The offence without the ball: the offence manager (one cutter and one screener per team), and the
// offence skill of every attacker who does not hold the ball, with its screens, cuts, called picks,
// post-up moves, put-backs and tip-ins and the ball handler's charge and special-move tasks.
#pragma once
#include <cstdint>

#include "game/ai/skill.h"
#include "libraries/utilities/timer.h"

class t_Ball;
class t_Player;

class OffenseManager {
 public:
  OffenseManager() { Init(); }
  virtual ~OffenseManager();
  static OffenseManager *GetInstance();
  // Each change of possession: nobody cuts or screens.
  void Init() {
    m_cutter[0] = m_cutter[1] = m_screener[0] = m_screener[1] = nullptr;
  }
  bool IsPlayerCutting(int team) const { return GetCuttingPlayer(team) != nullptr; }
  bool IsPlayerScreening(int team) const { return GetScreenPlayer(team) != nullptr; }
  // Records him as his team's cutter, replacing any other.
  int SetCuttingPlayer(t_Player *player);
  // Records him as his team's screener when none is recorded or when forced; 1 when recorded.
  int SetScreenPlayer(t_Player *player, bool force);
  void ClearCuttingPlayer(int team) {
    if (team == 0 || team == 1) m_cutter[team] = nullptr;
  }
  void ClearScreenPlayer(int team) {
    if (team == 0 || team == 1) m_screener[team] = nullptr;
  }
  t_Player *GetScreenPlayer(int team) const { return team == 0 || team == 1 ? m_screener[team] : nullptr; }
  t_Player *GetCuttingPlayer(int team) const { return team == 0 || team == 1 ? m_cutter[team] : nullptr; }

  t_Player *m_cutter[2];
  t_Player *m_screener[2];
};
OffenseManager *GetOffenseManager();

class OffenseSkill : public PlayerSkill {
 public:
  explicit OffenseSkill(t_Player *owner);
  ~OffenseSkill() override {}
  void Init() override;
  // The zone-duration timer counts while he stands on his target; the alley-oop catch timer always.
  void UpdateTimers() override;

  // Arms the zone-duration timer: a third of a second or so for a spot in the key, one to three
  // seconds elsewhere.
  void SetOffenseDuration();
  bool OffenseDurationRunOut() const { return m_zoneDuration.IsExpired() || m_zoneDuration.GetCount() == 0; }

  // Put-back and tip-in of a missed shot; 1 when the move started.
  int FollowUpDunk(t_Ball *ball);
  int TipIn(t_Ball *ball);

  // Screens: the spot beside the defender of the screened team-mate, the ball handler's call for
  // the nearest free team-mate, holding the screen and ending it.
  void SetScreenPosition(t_Player *screened, t_Player *defender);
  void SetScreenClosestPlayer();
  void UpdateScreen(t_Player *screener, bool clearTasks);
  void ClearScreen(t_Player *screener, bool clearTasks);
  // Cuts to the basket.
  void CutToBasket();
  void ClearCut(t_Player *cutter);
  // The ball handler's pick and roll.
  void CallPick();
  void UsePick();
  // 0, or 2 when an opponent blocks the ball handler's way to the basket.
  int IsPlayerInBallPath();

  t_Timer m_zoneDuration;
  t_Timer m_screenTimer;
  t_Timer m_alleyOopCatch;
  t_Player *m_screenTarget = nullptr;  // the defender he screens
  int32_t m_screenContact = 0;         // he has reached his man
};

// The computer tasks of the moves (t_Task sequences).
void TaskSetScreen(t_Player *player);
void TaskScreening(t_Player *player);
void TaskCutToBasket(t_Player *player);
void TaskWaitForPick(t_Player *player);
void TaskUsePick(t_Player *player);
void TaskMoveToPostup(t_Player *player);
void TaskDoChargeMove(t_Player *player);
void TaskDoSpecialMove(t_Player *player);
