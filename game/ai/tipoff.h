// The jump ball: the gathering at the centre circle, when each jumper jumps, and who wins the tap.
#pragma once

#include "game/ai/handler.h"

class t_Ball;

// Each tick once the toss drops or passes its tip height: true when a jumper's tip has reached the
// ball and tapped it on.
bool AwardBallToWinner(t_Ball *ball);
// Chooses and stores the jumper's jump tick; -1 is never reached.
int CalculateTipOffJumpFrame(t_Ball *ball, int player);

// The gathering: the players walk from their spread-out spots to their tip-off places (snap: they
// are placed there at once); the referees likewise.
void InitPlayersForTipOff(bool snap);
void InitRefereesForTipOff(bool snap);

class t_Referee;
// The tossing referee's clips: the introduction's end chains the second clip and then the toss;
// the toss's last ball frame lets the ball go; its end returns him to a stand.
void fe_TipOffIntroEndFrame(t_Referee *referee);
// The referees' tip-off tasks: walking in, placed at once, and waiting for the tap.
void TaskGotoTipOffPosition(t_Referee *referee);
void TaskForcedTipOffPosition(t_Referee *referee);
void TaskWaitForTipOff(t_Referee *referee);
void fe_RefReleaseBallOnTip(t_Referee *referee);
void fe_TipOffEndFrame(t_Referee *referee);

class t_Player;
// The players' tip-off tasks: walking in, placed at once, waiting (with idle fluffs), and the
// computer jumper's jump.
void TaskGotoTipOffPosition(t_Player *player);
void TaskForcedTipOffPosition(t_Player *player);
void TaskWaitForTipOff(t_Player *player);
void TaskJumpForTipOff(t_Player *player);
// Draws a waiting player's next idle fluff (-1 none) and the ticks until it.
void GetTipOffFluffType(t_Player *player);

// A person's pad during the toss: triangle jumps his centre while the ball is in a toss.
class TipoffControlHandler : public HumanControlHandler {
 public:
  // The jumpers get the computer jump task (a person's jumper keeps his pad) and every pad this
  // handler.
  void Setup();
  bool PreUpdate(t_Player *player) override;
  bool Update(t_Player *player, int pad) override;
  bool TipOffLDHandler(t_Player *player, int pad);
  bool TipOffRDHandler(t_Player *player, int pad);
};
extern TipoffControlHandler g_tipoffControlHandler;

// The players' tip-off clips: the jumper lands, the jump and the idle fluffs end.
void fe_TipOffLandFrame(t_Player *player);
void fe_TipOffEndFrame(t_Player *player);
void fe_TipOffFluffEndFrame(t_Player *player);
