#include "game/ai/basket.h"

t_Basket Basket;
