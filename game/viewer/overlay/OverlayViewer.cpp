/*
 * Builds the overlay's parts, decides in each update which of them may show, and draws them in a
 * fixed order. LoadModels makes the parts while the texture package they draw on is open, then
 * sets up the on-screen display. Update or ReplayUpdate switches the vignette and bars from the
 * shared state flags, and Draw and DrawLast then put them out. The static entry points reach the
 * current viewer through s_ov and do nothing while it is null.
 */
#include "game/viewer/overlay/OverlayViewer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/viewer/FrameViewer.h"
#include "game/viewer/Replay.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/math/Vec2.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"

namespace {
// A texture package opened as the images' source for the life of the object.
class TexturePackage {
 public:
  // The pack pointer aims into m_file's buffer, so images must be made while this object lives. An
  // unreadable file sets a null pack and loading carries on. Two packages must not overlap: the
  // destructor sets the current pack to null, not back to an earlier one.
  explicit TexturePackage(const FilePath &path, const char *name) : m_file(path) {
    if (!m_file.Opened()) std::fprintf(stderr, "hoopdemo: %s cannot be read; what it holds is left out\n", name);
    IeGstFile::setGstPack(m_file.Opened() ? reinterpret_cast<const Package *>(m_file.m_data) : nullptr);
  }
  // This body runs before m_file is destroyed, so the current pack is cleared while its buffer
  // still exists.
  ~TexturePackage() { IeGstFile::setGstPack(nullptr); }

 private:
  FileBuf m_file;
};
}  // namespace

OverlayViewer::OverlayViewer() { s_ov = this; }

OverlayViewer::~OverlayViewer() {
  delete[] m_nameTags;
  delete[] m_arrows;
  delete m_vignette;
  delete m_screenTrans;
  delete m_ftBar;
  delete m_replayBar;
  // A newer viewer may have taken s_ov since; only the viewer that still holds it clears it.
  if (s_ov == this) s_ov = nullptr;
}

bool OverlayViewer::Init() {
  BaseViewer::Init();
  LoadModels();
  return true;
}

void OverlayViewer::LoadModels() {
  {
    // The inner block closes this package before the effects package below is opened, as there is
    // one current pack at a time.
    TexturePackage overlayTextures(pathOverlayTex, "DATAGAME\\OVERLAY.TEX");
    // The null tests let LoadModels run again without leaking or replacing parts; only the display
    // setup at the end is repeated on each call.
    if (!m_replayBar) m_replayBar = new ReplayOvly("", 0.0f, false);
    if (!m_ftBar) m_ftBar = new ReplayOvly("", 0.0f, true);
    if (!m_screenTrans) {
      m_screenTrans = new ScreenTrans();
      m_screenTrans->LoadModel(pathLogoModel, 0);
    }
    if (!m_nameTags) {
      m_nameTags = new NameTag[kTags];
      // The ten tags form two groups of five, so the last argument runs 0 to 4 twice: tag 7 gets
      // 2. The arrows' m_slot follows the same rule.
      for (int i = 0; i < kTags; ++i) m_nameTags[i].Init("", 0, i % 5);
    }
    if (!m_arrows) {
      m_arrows = new Arrow[kTags];
      for (int i = 0; i < kTags; ++i) m_arrows[i].m_slot = i % 5;
    }
  }
  if (!m_vignette) {
    TexturePackage effects(pathSpecialFXTex, "COURTS\\COMMON\\EFFECTS.TEX");
    m_vignette = new Vignette();
  }
  SetupOSD();
}

void OverlayViewer::UpdateFreethrowOvly() {
  if (!m_ftBar) return;
  if (s_stateFlags & StateManFreeThrow) {
    char label[32];
    // The stored shot counts from 0, so shot 0 of 2 reads "1 of 2".
    std::snprintf(label, sizeof label, "%d of %d\n", m_ftShot + 1, m_ftTotal);
    m_ftBar->setLabel(label);
    if (m_ftBarState == 0 || m_ftBarState == 1) {
      m_ftBar->m_minimised = m_ftBarState == 1;
      m_ftBar->m_disabled = 0;
    }
    s_ftFirstDraw = 1;
    return;
  }
  m_ftBar->disable();
  // The first free throw opens with full help, as the state starts at 0. Once one has been seen,
  // each update outside a free throw sets the state to 1, so later ones open minimised and a
  // toggle lasts only until the current free throw ends.
  if (s_ftFirstDraw) m_ftBarState = 1;
}

void OverlayViewer::UpdateReplayOvly() {
  if (!m_replayBar) return;
  // Both bits must be set: a user replay that is not paused, or a pause without a user replay,
  // hides the bar.
  if ((s_stateFlags & (StatePaused | StateUserReplay)) != (StatePaused | StateUserReplay)) {
    m_replayBar->disable();
    return;
  }
  // The replay control writes this state: 0 when it opens, 1 when it closes, and SELECT switches
  // between them. The label and percentage below are refreshed even while the bar is hidden, so it
  // is current when shown again.
  if (OSD_Replay::g_ovlyState == 0) {
    m_replayBar->m_minimised = 0;
    m_replayBar->m_disabled = 0;
  } else if (OSD_Replay::g_ovlyState == 1) {
    m_replayBar->disable();
  }
  m_replayBar->setLabel(m_replayLabel);
  m_replayBar->setFramePct(OSD_Replay::Transport().Percent());
}

void OverlayViewer::Update() {
  // ReplayUpdate may have left the vignette and the replay bar on, so live play turns both off
  // each time.
  if (m_vignette) m_vignette->disable();
  if (m_replayBar) m_replayBar->disable();
  UpdateFreethrowOvly();
  OSD_Manager::Update();
}

void OverlayViewer::ReplayUpdate() {
  if (m_vignette) {
    if (s_stateFlags & StateUserReplay)
      m_vignette->disable();
    else
      m_vignette->enable();
  }
  if (m_ftBar) m_ftBar->disable();
  UpdateReplayOvly();
}

// The four states of the first test hide the tags whatever else is set. After that, a pause or
// replay shows them only in a user replay: a plain pause gives false, a paused user replay gives
// true.
bool OverlayViewer::TagsShown(uint64_t flags) {
  if (flags & (StateEndPeriod | StateManFreeThrow | StateHeroShot | StatePreGame)) return false;
  if (flags & (StatePaused | StateReplay)) return (flags & StateUserReplay) != 0;
  return true;
}

// Stricter than the tags: in a paused user replay the tags stay but the arrows go.
bool OverlayViewer::ArrowsShown(uint64_t flags) { return TagsShown(flags) && !(flags & (StatePaused | StateReplay)); }

// The order sets what covers what: the logo first, then tags, arrows and bars, and the on-screen
// display last.
void OverlayViewer::Draw() {
  if (m_screenTrans) {
    s_rendVU.start();
    m_screenTrans->draw(&s_rendVU);
    // The queued logo must be flushed and the VU renderer finished before the 2-D parts start on
    // the GS renderer.
    s_rendVU.flushQueue(false);
    s_rendVU.finished();
    // The logo's flare draws through the construction surface: its graphics memory goes back
    // before the pictures of the 2-D layer need room, as after the scene's own frame.
    ConstrSurf::Flush(0);
  }
  const bool tags = TagsShown(s_stateFlags);
  if (tags && m_nameTags)
    for (int i = 0; i < kTags; ++i) m_nameTags[i].draw(&s_rendGS);
  if (ArrowsShown(s_stateFlags) && m_arrows)
    for (int i = 0; i < kTags; ++i) m_arrows[i].draw(&s_rendGS);
  if (m_replayBar) m_replayBar->draw(&s_rendGS, float(kScreenWidth), float(kScreenHeight));
  if (m_ftBar) m_ftBar->draw(&s_rendGS, float(kScreenWidth), float(kScreenHeight));
  s_rendGS.finished();
  OSD_Manager::Draw();
}

void OverlayViewer::DrawLast() {
  if (!m_vignette) return;
  s_rendVU.start();
  m_vignette->draw(&s_rendVU);
  s_rendVU.flushQueue(false);
  s_rendVU.finished();
}

bool OverlayViewer::ShotChartOn() {
  const char *top = g_menuSystem.TopTitle();
  // TopTitle can give null, which strcmp must not be handed; the match is exact, case included.
  return top && std::strcmp(top, "shot chart") == 0;
}

void OverlayViewer::UpdateNametag(bool pinned, int i, const Vec2 &screen, float heat, float meter1, float meter2) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return;
  s_ov->m_nameTags[i].update(pinned, screen.x, screen.y, heat, meter1, meter2);
}

void OverlayViewer::SubNametag(int i, const char *name, int number) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return;
  s_ov->m_nameTags[i].substitute(name, number);
}

void OverlayViewer::DisableNametag(int i) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return;
  s_ov->m_nameTags[i].hide();
}

void OverlayViewer::UpdatePassArrow(int i, const Vec2 &screen, const Vec2 &dir, unsigned colour, bool button) {
  if (!s_ov || !s_ov->m_arrows || i < 0 || i >= kTags) return;
  // With x as the first argument, the angle is measured from the +y axis towards +x: direction (0,
  // 1) gives 0 and (1, 0) gives pi/2.
  s_ov->m_arrows[i].update(screen, std::atan2(dir.x, dir.y), colour, button);
}

void OverlayViewer::DisablePassArrow(int i) {
  if (!s_ov || !s_ov->m_arrows || i < 0 || i >= kTags) return;
  s_ov->m_arrows[i].m_on = 0;
}

void OverlayViewer::SetFreeThrowCount(int shot, int total) {
  if (!s_ov) return;
  // Only stored here; the label changes at the next Update that runs during a free throw.
  s_ov->m_ftShot = shot;
  s_ov->m_ftTotal = total;
}

void OverlayViewer::ToggleFreeThrowBar() {
  if (s_ov) s_ov->m_ftBarState = s_ov->m_ftBarState == 0 ? 1 : 0;
}

const NameTag *OverlayViewer::Nametag(int i) {
  if (!s_ov || !s_ov->m_nameTags || i < 0 || i >= kTags) return nullptr;
  // The tag belongs to the viewer, so the pointer is good only until that viewer is destroyed.
  return &s_ov->m_nameTags[i];
}

void OverlayViewer::SetupOSD() {
  // The photos first: the display's pop-ups and the menu screens both draw them.
  g_photoMgr.init();
  OSD::Init();
  FileBuf file(pathdefPlays);
  const unsigned char *data = reinterpret_cast<const unsigned char *>(file.m_data);
  // Check answers null for a usable playbook and otherwise the reason for the refusal, which goes
  // into the message. An unopened file skips Check, so it is never given a missing buffer.
  const char *why = file.Opened() ? DefensivePlays::Check(data, file.m_size) : "the file cannot be read";
  if (why) {
    std::fprintf(stderr, "hoopdemo: DATAGAME\\DEFENSE.DPB: %s; the match runs without defensive play names\n", why);
    OSD_Manager::Init(nullptr);
    return;
  }
  // The pool block stays with the playbook for the rest of the program.
  OSD_Manager::Init(reinterpret_cast<unsigned char *>(file.Detach()));
  // The names are read back from the display's own playbook, so this must come after
  // OSD_Manager::Init has been given the data.
  if (host::traceEnabled()) {
    const DefensivePlays &book = OSD_DPlaybook::g_defensiveplays;
    for (int i = 0; i < book.GetNumPlays(); ++i) host::trace("defensive play %d: %s", i, book.GetPlay(i).m_name);
  }
}
