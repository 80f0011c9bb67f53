#include "game/ai/person.h"

Person *g_PersonArray[kPersons];
