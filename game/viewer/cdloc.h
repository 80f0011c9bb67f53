// The data files of the disc. Interim: only the loading picture, until the disc tables are in.
#pragma once

#include "libraries/utilities/filepath.h"

extern FilePath pathLoadGm;
