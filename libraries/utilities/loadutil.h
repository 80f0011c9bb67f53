// Start-up of the I/O processor side: its restart with the replacement kernel image, the remote-call,
// disc and file services, the driver modules, and the location of files on the disc.
#pragma once

// 1 CD, 2 DVD; any other value is taken as DVD.
void SetMediaType(int type);
// Brings the I/O processor side up; the result of the final wait for the disc.
int LoadSystem(bool rebootIop, bool initIopHeap);
// Loads a module of the modules folder ("PADMAN.IRX;1"), up to 10 attempts.
void LoadModule(const char *name, int argLength, const char *args);
// The controller and multitap modules (and the memory-card modules when asked).
void LoadIOPModules(bool memoryCard);
// The first sector of a file given by its path from the disc root ("\HOOPDEMO\GAMEDATA\X.DAT");
// 0 when the disc lacks it.
void GetSectorLocation(const char *path, unsigned int &sector);
