/*
 * Switches what the controllers drive by running the chosen handler's own Setup, then records the
 * type in s_type, so an unknown type leaves both as they were.
 */
#include "game/ai/handler.h"

#include "game/ai/freethrow.h"
#include "game/ai/gamecontrol.h"
#include "game/ai/inboundcontrol.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/tipoff.h"
#include "platform/host/trace.h"

int32_t HumanControlHandler::s_type = HumanControlHandler::HandlerNone;

int HumanControlHandler::SetControlHandler(int type) {
  switch (type) {
    case HandlerNone:
      Controller.SetHandler(nullptr);
      for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) p->m_pad = -1;
      break;
    case HandlerTipOff:
      g_tipoffControlHandler.Setup();
      break;
    case HandlerInGame:
      g_gameControlHandler.Setup();
      break;
    case HandlerFreeThrow:
      g_freeThrowControlHandler.Setup();
      break;
    case HandlerInbound:
      g_inboundControlHandler.Setup();
      break;
    default:
      return 0;
  }
  // Compared before s_type is overwritten, so only a change of type is traced; asking again for
  // the current type still repeats its Setup.
  if (host::traceEnabled() && type != s_type) host::trace("control handler %d", type);
  s_type = type;
  return 1;
}
