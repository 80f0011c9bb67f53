/*
 * Holds the single shared timer object, which starts zeroed and unexpired.
 */
#include "libraries/utilities/timer.h"

t_Timer MasterTimer;
