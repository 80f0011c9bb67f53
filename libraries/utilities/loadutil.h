// The I/O processor's start-up and module loading. Interim: only the start-up calls, until the
// I/O processor side is in.
#pragma once

// 1 CD, 2 DVD; any other value is taken as 2.
void SetMediaType(int type);
int LoadSystem(bool rebootIop, bool initIopHeap);
void LoadModule(const char *name, int argLength, const char *args);
void LoadIOPModules(bool memoryCard);
