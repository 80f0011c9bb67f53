/*
 * Draws the two help bars and turns the controller's buttons into replay motion. A bar keeps its
 * label, percentage and flags between frames, and draw builds its picture from them. The replay
 * control runs one step per VirtualOperate call: Ramp or Coast adjusts a signed speed, which then
 * goes to the current transport. Its g_ovlyState tells the overlay viewer whether to show the
 * replay bar. The control's speed and counters are static, so they are shared by the whole
 * program.
 */
#include "game/viewer/overlay/ReplayOvly.h"

#include <algorithm>
#include <cstdio>

#include "game/sound/SoundFX.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/NameTag.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/utilities/fonts.h"
#include "libraries/utilities/text.h"

// -- The bars ----------------------------------------------------------------------------------

ReplayOvly::ReplayOvly(const char *label, float, bool freeThrow) : m_freeThrow(freeThrow) {
  // A null label becomes an empty one, and a long one is cut to 79 characters and the terminator.
  std::snprintf(m_label, sizeof m_label, "%s", label ? label : "");
  if (freeThrow) {
    m_controls = OverlayBitmap("freethrowcontrols.gst");
    m_help = OverlayBitmap("freethrowhelp.gst");
    // The free-throw picture is square; the replay bar keeps the 640 by 160 of the field defaults
    // and has no help image.
    m_width = m_height = 256.0f;
  } else {
    m_controls = OverlayBitmap("replaycontrols.gst");
  }
  makeBar();
}

void ReplayOvly::releaseImages() {
  delete m_controls;
  delete m_help;
  // Cleared so that a second call, such as the destructor's after an explicit release, deletes
  // nothing twice.
  m_controls = m_help = nullptr;
}

void ReplayOvly::setLabel(const char *label) {
  std::snprintf(m_label, sizeof m_label, "%s", label ? label : "");
  if (!m_freeThrow) upper(m_label);
}

void ReplayOvly::setFramePct(int percent) {
  m_percent = percent;
  // The fill's corners are kept between frames, so they must be rebuilt when the percentage
  // changes.
  makeBar();
}

void ReplayOvly::makeMesh(float w, float h) {
  // The corners lie around the origin, so the draw position is the picture's centre: 640 by 160
  // gives x from -320 to 320 and y from -80 to 80. They go left, right, left, right, as a triangle
  // strip needs.
  const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  for (int i = 0; i < 4; ++i) {
    m_quad[i][0] = corners[i][0] * m_scale, m_quad[i][1] = corners[i][1] * m_scale;
    m_quad[i][2] = 0.0f, m_quad[i][3] = 1.0f;
  }
}

void ReplayOvly::makeBar() {
  // The fill starts at 1, where the fixed cap ends, and is 2 wider than len. At 50 percent len is
  // 124 and the right edge 127; at 0 a sliver from 1 to 3 remains. The percentage is not clamped
  // here.
  const float len = float(m_percent) * kBarLength / 100.0f;
  const float corners[4][2] = {{1, -3}, {len + 3, -3}, {1, 3}, {len + 3, 3}};
  for (int i = 0; i < 4; ++i) {
    m_bar[i][0] = corners[i][0], m_bar[i][1] = corners[i][1];
    m_bar[i][2] = 0.0f, m_bar[i][3] = 1.0f;
  }
}

void ReplayOvly::setDrawModes(IeRenderGS *gs, IeBitmap *image) {
  gs->setShaderMode(IeShader::Flat);
  gs->setDepthTest(IeRenderGS::DepthAlways);
  gs->enableAlphaBlending(true);
  // The blend is (source - dest) * source alpha + dest, the usual mix by the source's alpha.
  gs->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
  gs->useScreenCoordinates(IeRenderGS::ScreenPixels);
  gs->setTextureMapping(false);
  // Without an image, texture mapping stays off and the quad is drawn in plain colour.
  if (!image) return;
  gs->setTextureMinFilter(IeTexture::LinearMipmapNearest);
  gs->setTextureMagFilter(IeTexture::Linear);
  gs->setTextureFunction(IeTexture::Modulate);
  gs->setTexture(image);
  gs->setTextureMapping(true);
}

namespace {
// Only x and y of each corner are used, moved by the offset. A null uv picks the untextured vertex
// call.
void quadStrip(IeRenderGS *gs, const float corners[4][4], float ox, float oy, const float (*uv)[2], uint32_t rgba) {
  gs->draw(GsTriangleStrip);
  for (int i = 0; i < 4; ++i) {
    const float p[4] = {corners[i][0] + ox, corners[i][1] + oy, 0.0f, 1.0f};
    if (uv)
      gs->addVertex2d(p, uv[i], rgba);
    else
      gs->addVertex2d(p, rgba);
  }
  gs->endDraw();
}
}  // namespace

void ReplayOvly::drawBgnd(IeRenderGS *gs, float x, float y) { quadStrip(gs, m_quad, x, y, m_quadUV, m_color); }

void ReplayOvly::drawBar(IeRenderGS *gs, float bx, float by, uint32_t colour) {
  // The cap and the fill are solid colour, so texture and blending go off for them and back on for
  // what is drawn next.
  gs->setTextureMapping(false);
  gs->enableAlphaBlending(false);
  const float cap[4][4] = {{1, -3, 0, 1}, {-3, -3, 0, 1}, {1, 3, 0, 1}, {-3, 3, 0, 1}};
  quadStrip(gs, cap, bx, by, nullptr, 0xFF005000u);
  quadStrip(gs, m_bar, bx, by, nullptr, colour);
  gs->setTextureMapping(true);
  gs->enableAlphaBlending(true);
}

void ReplayOvly::drawText(float tx, float ty, const char *text) {
  const uint8_t a = uint8_t(m_textAlpha);
  // The dark copy goes first, 1 right and 2 down, so that the coloured text lands on top as with a
  // drop shadow.
  OSD::DrawText(UniColor{32, 32, 63, a}, tx + 1, ty + 2, text, 0, 1);
  const UniColor colour = m_freeThrow ? UniColor{220, 220, 220, a} : UniColor{54, 100, 213, a};
  OSD::DrawText(colour, tx, ty, text, 0, 1);
}

void ReplayOvly::draw(IeRenderGS *gs, float, float) {
  if (m_disabled || !gs) return;
  // OSD::DrawText takes no renderer, so the bank is given this one before any text is drawn.
  OSD::g_polybank.m_gs = gs;
  gs->start();
  drawParts(gs);
  gs->finished();
}

void ReplayOvly::drawParts(IeRenderGS *gs) {
  // Only the free-throw bar has a small form; m_minimised has no effect on the replay bar. The tab
  // is 64 by 32, centred on (460, 410).
  if (m_freeThrow && m_minimised) {
    setDrawModes(gs, m_help);
    const float tab[4][4] = {{-32, -16, 0, 1}, {32, -16, 0, 1}, {-32, 16, 0, 1}, {32, 16, 0, 1}};
    quadStrip(gs, tab, 460, 410, m_quadUV, m_color);
    drawText(490, 405, "- Free Throw Help");
    return;
  }
  // The quad is rebuilt at each draw, so a changed width, height or scale shows at once.
  makeMesh(m_width, m_height);
  m_textAlpha = 128;
  // For the GS's modulate function 0x80 counts as one, so the picture keeps its own colours and
  // alpha.
  m_color = 0x80808080u;
  const float x = m_freeThrow ? 512.0f : 335.0f, y = m_freeThrow ? 310.0f : 355.0f;
  setDrawModes(gs, m_controls);
  drawBgnd(gs, x, y);
  if (m_freeThrow) return;
  // With x at 335 the bar's origin is (159, 352), and a full fill runs from 160 to 410.
  drawBar(gs, x - 176, y - 3, 0xFF00FF00u);
  drawText(x - 65, y + 43, m_label);
}

// -- The replay control ------------------------------------------------------------------------

OSD_Replay OSD_Replay::g_osdreplay;
OSD_AutoReplay OSD_AutoReplay::g_osdautoreplay;
OSD_Adjuster OSD_Adjuster::g_osdadjuster;
int32_t OSD_Replay::g_fix4Speed = 0;
int32_t OSD_Replay::g_iForwardTime = 0;
int32_t OSD_Replay::g_iReverseTime = 0;
int32_t OSD_Replay::g_iTimeIncr = 1;
int32_t OSD_Replay::g_ovlyState = 1;

namespace {

// The replay buffer's own playback.
class BufferTransport : public ReplayTransport {
 public:
  void Begin(bool user) override { Replay::g_replay.BeginReplay(user); }
  void End() override { Replay::g_replay.EndReplay(); }
  bool AtEnd() const override { return Replay::g_replay.IsAtEnd(); }
  bool AtBeginning() const override { return Replay::g_replay.IsAtBeginning(); }
  // This moves the position alone, with no check against the ends: the caller tests AtEnd or
  // AtBeginning first and calls Increment afterwards.
  void Nudge(int sixteenths) override { Replay::g_replay.m_position += sixteenths; }
  void Increment(int speed) override { Replay::g_replay.IncrementFrame(speed); }
  int Percent() const override { return Replay::g_replay.GetPercentReplayFrame(); }
};

BufferTransport g_bufferTransport;
ReplayTransport *g_transport = &g_bufferTransport;

}  // namespace

// The transport is not owned and must outlive its use. Change it between replays, since End goes
// to whichever one is current.
void OSD_Replay::SetTransport(ReplayTransport *transport) { g_transport = transport ? transport : &g_bufferTransport; }

ReplayTransport &OSD_Replay::Transport() { return *g_transport; }

void OSD_Replay::VirtualOnPush() {
  g_iForwardTime = g_iReverseTime = 0;
  g_ovlyState = 0;
  g_transport->Begin(true);
}

void OSD_Replay::VirtualOnPop() {
  g_ovlyState = 1;
  g_transport->End();
}

// Called once a frame while a button is held. From rest, step 1 keeps the speed at 0 for nine
// calls, gives 1 on the tenth and reaches 16 on the 25th; step 4 gets past the wait on the fourth
// call and reaches 256 on the 67th.
void OSD_Replay::Ramp(int dir, int step, int limit) {
  ReplayTransport &t = *g_transport;
  int32_t &mine = dir > 0 ? g_iForwardTime : g_iReverseTime;
  (dir > 0 ? g_iReverseTime : g_iForwardTime) = 0;
  g_iTimeIncr = step;
  // At the end of the recording in this direction motion stops and the held time restarts, so the
  // wait applies anew.
  if (dir > 0 ? t.AtEnd() : t.AtBeginning()) {
    mine = 0;
    g_fix4Speed = 0;
    return;
  }
  // Against the current motion, or after the wait, the speed ramps; before it, it stays still.
  if (g_fix4Speed * dir < 0 || mine >= kRampWait)
    g_fix4Speed = dir > 0 ? std::min(g_fix4Speed + step, limit) : std::max(g_fix4Speed - step, -limit);
  else
    g_fix4Speed = 0;
  mine += step;
}

// Called once a frame with no ramping button. The counter of the current direction is kept until
// the speed reaches 0, so pressing the same way again during the coast ramps on without a new
// wait.
void OSD_Replay::Coast() {
  ReplayTransport &t = *g_transport;
  if (g_fix4Speed == 0) {
    g_iForwardTime = g_iReverseTime = 0;
    return;
  }
  // The last ramp's step runs the speed down; a step that would carry it past zero stops it
  // there, at rest, instead of swinging between two small speeds.
  if (g_fix4Speed < 0) {
    g_iForwardTime = 0;
    g_fix4Speed += g_iTimeIncr;
    if (g_fix4Speed > 0) g_fix4Speed = 0, g_iReverseTime = 0;
    if (t.AtBeginning()) g_iReverseTime = 0, g_fix4Speed = 0;
  } else {
    g_iReverseTime = 0;
    // A forward speed of 6 with step 4 goes to 2, then to -2, which the next line turns into 0. A
    // full 256 from R2 runs out in 64 frames.
    g_fix4Speed -= g_iTimeIncr;
    if (g_fix4Speed < 0) g_fix4Speed = 0, g_iForwardTime = 0;
    if (t.AtEnd()) g_iForwardTime = 0, g_fix4Speed = 0;
  }
}

int OSD_Replay::VirtualOperate() {
  const unsigned pressed = g_iButtons, held = g_iButtonsDown;
  ReplayTransport &t = *g_transport;
  if (pressed & kSelect) {
    g_ovlyState = g_ovlyState == 0 ? 1 : 0;
    soundFX.TriggerSoundFX(SfxMenuValue);
  }
  if (pressed & kTriangle) {
    soundFX.TriggerSoundFX(SfxMenuConfirm);
    // The layer takes itself off the stack: it ends the replay, lowers the count and returns at
    // once, so the transport is not moved after End.
    VirtualOnPop();
    --g_iStack;
    return MenuBackToPause;
  }
  // At rest, a fresh R1 or L1 steps one sixteenth of a frame; Increment(0) then shows the new
  // position. It returns before Ramp, so the wait starts on the next frame. While moving, the
  // press only feeds the ramp below.
  if (g_fix4Speed == 0 && (pressed & (kR1 | kL1))) {
    if ((pressed & kR1) && !t.AtEnd()) t.Nudge(1);
    if ((pressed & kL1) && !t.AtBeginning()) t.Nudge(-1);
    t.Increment(0);
    return MenuManualReplay;
  }
  // One branch runs per frame, in the order R1, L1, R2, L2. R2 with up or down held does not
  // count, so L2 or the coast takes over.
  if (held & kR1)
    Ramp(1, 1, kMaxSpeed);
  else if (held & kL1)
    Ramp(-1, 1, kMaxSpeed);
  else if ((held & kR2) && !(held & (kUp | kDown)))
    Ramp(1, 4, kMaxFastSpeed);
  else if (held & kL2)
    Ramp(-1, 4, kMaxFastSpeed);
  else
    Coast();
  t.Increment(g_fix4Speed);
  return MenuManualReplay;
}

void OSD_AutoReplay::VirtualDraw() {
  IeBitmap *image = g_pBitmap[8];
  // Without the image there is no indicator, and the bank is left untouched.
  if (!image) return;
  g_polybank.SetTexture(image);
  g_polybank.SetSpriteRect(0, 31, 127, 0);
  g_polybank.DrawSPRT(32.0f, 24.0f);
}
