// The control handler of normal play: a person's stick and buttons become his player's steering,
// gait and facing and the commands of his skills (pass, shoot, dunk, lay up, screen, steal, block,
// rebound, switch player, call a play or a time-out).
#pragma once

#include "game/ai/handler.h"

class GameControlHandler : public HumanControlHandler {
 public:
  // Every pad this handler.
  void Setup();
  // The loose-ball pickup a person's player starts by himself; false when it did (no input then).
  bool PreUpdate(t_Player *player) override;
  // The stick, then the buttons; true when both did.
  bool Update(t_Player *player, int pad) override;

  bool GamePlayLDHandler(t_Player *player, int pad);
  bool GamePlayRDHandler(t_Player *player, int pad);
  bool GamePlayLDPlayerWithBall(t_Player *player, int pad);
  bool GamePlayLDPlayerWithOutBall(t_Player *player, int pad);
  bool GamePlayRDPlayerWithBall(t_Player *player, int pad);
  bool GamePlayRDPlayerOffense(t_Player *player, int pad);
  bool GamePlayRDPlayerDefense(t_Player *player, int pad);
  // The left stick slammed out this tick: the magnitude rose from max(last, floor) by more than jump.
  static bool RapidAnalogMovement(t_Player *player, float floor, float jump);
  // The right stick's gesture (0 none, 1..4 a flick by quadrant, 5 and 6 a spin), relative to the
  // facing. Its four values are shared by every pad.
  static int InterpretRtAnalog(int pad, float facing);
  // R1 held within 168 in of the rim by a ball handler who may still dribble: the dunk and lay-up
  // tests are forced.
  static bool ForcesCloseFinish(t_Player *player, int pad);

  // The right-stick reader's state.
  static float s_spinDir, s_lastDir;
  static int s_spinFrames, s_jukeFrames;
};
extern GameControlHandler g_gameControlHandler;
