/*
 * Brings up the I/O processor's services, loads its driver modules and finds files on the disc.
 * LoadSystem comes first, as the module loads and disc searches use the services it starts;
 * SetMediaType must precede it to have an effect on the disc mode.
 */
#include "libraries/utilities/loadutil.h"

#include <cstdio>

#include "libraries/utilities/filebuf.h"
#include "platform/ee/kernel.h"
#include "platform/iop/fileio.h"
#include "platform/iop/iopcontrol.h"
#include "platform/iop/libcdvd.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/sifrpc.h"

namespace {

int s_mediaType = SCECdDVD;

const char kKernelImage[] = "cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\IOPRP243.IMG;1";

void initServices() {
  sceSifInitRpc(0);
  sceCdInit(0);
  sceCdMmode(s_mediaType);
}

}  // namespace

void SetMediaType(int type) { s_mediaType = (type == SCECdCD || type == SCECdDVD) ? type : SCECdDVD; }

int LoadSystem(bool rebootIop, bool initIopHeap) {
  initServices();
  if (initIopHeap) sceSifInitIopHeap();
  if (rebootIop) {
    while (!sceSifRebootIop(kKernelImage)) {
    }
    while (!sceSifSyncIop()) {
    }
    // The restart discards what was set up on the other processor, so the services, and the heap
    // if wanted, are started a second time.
    initServices();
    sceFsReset();
    if (initIopHeap) sceSifInitIopHeap();
  }
  return sceCdDiskReady(0);
}

void LoadModule(const char *name, int argLength, const char *args) {
  // The module path is limited to 79 characters.
  char path[80];
  std::snprintf(path, sizeof path, "%sMODULES\\%s", FileBuf::GetFileSysRoot(), name);
  // After ten failures the function returns without a report.
  for (int attempt = 0; attempt < 10; ++attempt)
    if (sceSifLoadModule(path, argLength, args) >= 0) return;
}

void LoadIOPModules(bool memoryCard) {
  // The serial-port manager goes first because the modules after it use it.
  LoadModule("SIO2MAN.IRX;1", 0, nullptr);
  LoadModule("MTAPMAN.IRX;1", 0, nullptr);
  if (memoryCard) {
    LoadModule("MCMAN.IRX;1", 0, nullptr);
    LoadModule("MCSERV.IRX;1", 0, nullptr);
  }
  LoadModule("PADMAN.IRX;1", 0, nullptr);
}

void GetSectorLocation(const char *path, unsigned int &sector) {
  sector = 0;
  sceCdDiskReady(0);
  char name[256];
  int n = std::snprintf(name, sizeof name, "%s;1", path);
  scePrintf("Searching for file: %s\n", path);
  sceCdlFILE file;
  // snprintf returns the full length even when it cuts the text, so a path too long for the buffer
  // counts as not found.
  if (n > 0 && size_t(n) < sizeof name && sceCdSearchFile(&file, name)) sector = file.lsn;
  if (sector)
    scePrintf("found %s: sector %d\n", path, int(sector));
  else
    scePrintf("ERROR: Unable to find %s\n", path);
}
