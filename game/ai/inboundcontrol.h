// The control handler of a throw-in: the inbounder picks his receiver and passes the ball in; his
// team-mates and the defenders move with the stick, jump for the pass and switch players.
#pragma once

#include "game/ai/handler.h"

class InboundControlHandler : public HumanControlHandler {
 public:
  // Every pad this handler.
  void Setup();
  // Nothing during a critical action (an inbound jump aside); the player gets his throw-in role once.
  bool PreUpdate(t_Player *player) override;
  bool Update(t_Player *player, int pad) override;

  bool InboundLDHandler(t_Player *player, int pad);
  bool InboundRDHandler(t_Player *player, int pad);
  bool InboundLDPlayerWithBall(t_Player *player, int pad);
  bool InboundLDPlayerWithOutBall(t_Player *player, int pad);
  bool InboundRDPlayerWithBall(t_Player *player, int pad);
  bool InboundRDPlayerWithOutBall(t_Player *player, int pad);
};
extern InboundControlHandler g_inboundControlHandler;
