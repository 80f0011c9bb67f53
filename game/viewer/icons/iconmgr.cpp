#include "game/viewer/icons/iconmgr.h"

#include "game/viewer/overlay/OverlayViewer.h"

void IconMgr::SetNameTag(int i, const char *name, int number) { OverlayViewer::SubNametag(i, name, number); }
