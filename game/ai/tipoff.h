// The jump ball: the gathering at the centre circle, when each jumper jumps, and who wins the tap.
#pragma once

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
// The players' tip-off clips: the jumper lands, the jump and the idle fluffs end.
void fe_TipOffLandFrame(t_Player *player);
void fe_TipOffEndFrame(t_Player *player);
void fe_TipOffFluffEndFrame(t_Player *player);
