#include "game/ai/handler.h"

int32_t HumanControlHandler::s_type = HumanControlHandler::HandlerNone;

void HumanControlHandler::SetControlHandler(int type) { s_type = type; }
