#include "game/ai/handler.h"

#include "game/ai/freethrow.h"
#include "game/ai/tipoff.h"

int32_t HumanControlHandler::s_type = HumanControlHandler::HandlerNone;

void HumanControlHandler::SetControlHandler(int type) {
  s_type = type;
  if (type == HandlerTipOff) g_tipoffControlHandler.Setup();
  if (type == HandlerFreeThrow) g_freeThrowControlHandler.Setup();
}
