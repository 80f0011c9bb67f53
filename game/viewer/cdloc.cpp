#include "game/viewer/cdloc.h"

FilePath pathLoadGm(0, 573728);
