#include "game/viewer/overlay/OverlayViewer.h"

#include <cstdio>
#include <cstring>

#include "game/viewer/cdloc.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"

void NameTag::substitute(const char *newName, int newNumber) {
  name = newName ? newName : "";
  number = newNumber;
}

OverlayViewer::OverlayViewer() { s_ov = this; }

OverlayViewer::~OverlayViewer() {
  delete[] m_nameTags;
  if (s_ov == this) s_ov = nullptr;
}

bool OverlayViewer::Init() {
  BaseViewer::Init();
  if (!m_nameTags) {
    m_nameTags = new NameTag[kTags];
    for (int i = 0; i < kTags; ++i) m_nameTags[i].slot = i % 5;
  }
  SetupOSD();
  OSD::Init();
  return true;
}

void OverlayViewer::Draw() { OSD::DrawMenu(); }

bool OverlayViewer::ShotChartOn() {
  const char *top = g_menuSystem.TopTitle();
  return top && std::strcmp(top, "shot chart") == 0;
}

void OverlayViewer::SubNametag(int i, const char *name, int number) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return;
  s_ov->m_nameTags[i].substitute(name, number);
}

const NameTag *OverlayViewer::Nametag(int i) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return nullptr;
  return &s_ov->m_nameTags[i];
}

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
