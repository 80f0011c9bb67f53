#include "libraries/utilities/loadutil.h"

namespace {
int s_mediaType = 2;
}

void SetMediaType(int type) { s_mediaType = (type == 1 || type == 2) ? type : 2; }
int LoadSystem(bool rebootIop, bool initIopHeap) { return 0; }
void LoadModule(const char *name, int argLength, const char *args) {}
void LoadIOPModules(bool memoryCard) {}
