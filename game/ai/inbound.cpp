#include "game/ai/inbound.h"

t_InboundManager InboundManager;
