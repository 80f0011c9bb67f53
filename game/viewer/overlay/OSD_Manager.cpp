#include "game/viewer/overlay/OSD_Manager.h"

#include <cstdio>

#include "game/viewer/cdloc.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"

DefensivePlays OSD_DPlaybook::g_defensiveplays;

void OSD_DPlaybook::Set(unsigned char *data) { g_defensiveplays.Init(data); }

void OSD_Manager::Init(unsigned char *defensivePlaybook) { OSD_DPlaybook::Set(defensivePlaybook); }

void OverlayViewer::SetupOSD() {
  FileBuf file(pathdefPlays);
  const unsigned char *data = reinterpret_cast<const unsigned char *>(file.m_data);
  const char *why = file.Opened() ? DefensivePlays::Check(data, file.m_size) : "the file cannot be read";
  if (why) {
    std::fprintf(stderr, "hoopdemo: DATAGAME\\DEFENSE.DPB: %s; the match runs without defensive play names\n", why);
    OSD_Manager::Init(nullptr);
    return;
  }
  // The pool block stays with the playbook for the rest of the program.
  OSD_Manager::Init(reinterpret_cast<unsigned char *>(file.Detach()));
  if (host::traceEnabled()) {
    const DefensivePlays &book = OSD_DPlaybook::g_defensiveplays;
    for (int i = 0; i < book.GetNumPlays(); ++i) host::trace("defensive play %d: %s", i, book.GetPlay(i).m_name);
  }
}
