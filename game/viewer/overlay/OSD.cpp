#include "game/viewer/overlay/OSD.h"

#include "game/viewer/cdloc.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"

void OSD::Init() {
  FileBuf menus(pathMenus);
  const Package *package = menus.Opened() ? reinterpret_cast<const Package *>(menus.m_data) : nullptr;
  IeGstFile::setGstPack(package);
  g_menuSystem.SetScreenPack(package);
  g_menuSystem.Init();
  // The screens are built and their pictures read: the package goes.
  g_menuSystem.SetScreenPack(nullptr);
  IeGstFile::setGstPack(nullptr);
}

void OSD::DrawMenu() { g_menuSystem.Draw(); }

int OSD::GetPlayerIndex(int slot, int side) {
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kRosterSize) return -1;
  return TeamInfo[side].m_lineup[slot];
}
