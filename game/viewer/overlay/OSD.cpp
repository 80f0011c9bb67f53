/*
 * Runs the display over the game: a stack of layers whose top one receives the pad and is drawn,
 * with the menus drawn after it, and shared helpers for text, frames, clock and ball. OperateMenu
 * removes finished layers before it operates the top one, and its result tells the caller what to
 * do next. Init loads the ball, then the menus, then the display's images and fonts, each from a
 * package that is open just for that time. Drawing state lives in static fields with a single set
 * of saved values, so BeginDraw and EndDraw pairs must not nest.
 */
#include "game/viewer/overlay/OSD.h"

#include <cstdio>
#include <cstring>

#include "game/ai/gameglobals.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/ball/BallMesh.h"
#include "game/viewer/ball/BallShadow.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/fonts.h"
#include "libraries/utilities/package.h"
#include "platform/gs/libgraph.h"
#include "platform/host/trace.h"

// The stack borrows its layers: popping one calls its hook but does not delete it.
OSD *OSD::g_aposd[OSD::kStackSize] = {};
int32_t OSD::g_iStack = 0;
uint32_t OSD::g_iController = 0, OSD::g_iButtons = 0, OSD::g_iButtonsDown = 0;
PolyBank OSD::g_polybank;
Text OSD::g_text;
PolyBank *OSD::g_ppolybank = &OSD::g_polybank;
Text *OSD::g_ptext = &OSD::g_text;
// Owned here and deleted by Shutdown; an entry is null when its image is not wanted or could not
// be read.
IeBitmap *OSD::g_pBitmap[OSD::kBitmaps] = {};
// Shared by both team logos. The reference counted in loadLogoPalette belongs to this pointer and
// is given back in Shutdown.
IePalette *OSD::g_logoPalette = nullptr;
UniColor OSD::g_bPolyColorSave{0, 0, 0, 128}, OSD::g_colorTextSave{0, 0, 0, 128};
int32_t OSD::g_bDropShadowSave = 0, OSD::g_iFontIndexSave = 0, OSD::g_iFixedSpacingSave = 0;
char OSD::g_aszBuf[288];
IeTransform *OSD::g_ballTrans = nullptr;
BallMesh *OSD::g_ballMesh = nullptr;
BallShadow *OSD::g_ballShadow = nullptr;

namespace {

// The action code no handler acts on: what a layer's "nothing" becomes during the period-end
// sequence.
constexpr int kPeriodEndNoAction = 17;
constexpr UniColor kWhite{128, 128, 128, 128};

// The small ball: its radius (feet), the segments of a panel edge, and its two colours.
constexpr float kBallRadius = 1.17375f;
constexpr int kBallSegments = 5;
const ColorRGB kSelectedBall(0.97f, 0.6f, 0.02f), kPlainBall(0.8f, 0.8f, 0.8f);

// The display's images by table entry; entries 13 and 14 only for the game types that use them.
const char *const kImageNames[OSD::kBitmaps] = {
    nullptr,           "panelcutup.gst", "miniscorecutup.gst",     "2teamcutup.gst", "scorePopupcutup.gst",
    "1teamcutup.gst",  "playcalling.gst", "playcallingarrow.gst",  "replay.gst",     "demo.gst",
    "playerstatuscutup.gst", nullptr, nullptr, "practicepopupcutup.gst", "freethrowpopup.gst"};

// An entry without a name is refused, so the loading loop leaves alone whatever that entry already
// holds. Entry 13 needs game type 4, 5 or 6, entry 14 type 6.
bool wantsImage(int entry, uint32_t gameType) {
  if (entry == 13) return gameType >= 4 && gameType <= 6;
  if (entry == 14) return gameType == 6;
  return kImageNames[entry] != nullptr;
}

IeBitmap *loadImage(const char *name) {
  IeBitmap *bitmap = Fonts::LoadBitmap(name);
  if (!bitmap) std::fprintf(stderr, "hoopdemo: DATAGAME\\POP.TEX: %s cannot be read; what it draws is left out\n", name);
  return bitmap;
}

// The palette of the logos, already in the graphics chip's order: copied without reordering.
IePalette *loadLogoPalette(const Package *pack) {
  // Null and 0 to begin with, so a file that GetFile does not deliver is reported as missing.
  char *data = nullptr;
  unsigned size = 0;
  pack->GetFile("smlogopal.dat", data, size);
  IePalette *palette = new IePalette(256, 0);
  // The copy below takes exactly 1024 bytes, 256 entries of 4, so both the file and the palette's
  // own storage must have that size.
  if (!data || size != 1024 || palette->byteSize() != 1024) {
    std::fprintf(stderr, "hoopdemo: DATAGAME\\POP.TEX: smlogopal.dat %s; the team logos are left out\n",
                 data ? "is not a 1024-byte palette" : "is missing");
    delete palette;
    return nullptr;
  }
  std::memcpy(palette->entries(), data, 1024);
  // Counted after the last failure exit; until then a plain delete is enough.
  palette->incRefCount();
  palette->markDirty();
  return palette;
}

}  // namespace

// Returns a bitmap the caller owns, or null. Without a palette it returns silently, as
// loadLogoPalette has already reported the cause.
IeBitmap *OSD::LoadTeamLogo(const Package *pack, IePalette *palette, int teamId) {
  if (!palette) return nullptr;
  const bool development = teamId >= kFirstDevelopmentTeam;
  const char *file = development ? "qvtmLogos.dat" : "smLogos.dat";
  // Development teams have a file of their own and are numbered from 0 in it, so the first of them
  // reads logo 0.
  const int index = development ? teamId - kFirstDevelopmentTeam : teamId;
  char *data = nullptr;
  unsigned size = 0;
  pack->GetFile(file, data, size);
  // Logos lie one after another, so logo 2 needs at least 3 * kLogoBytes in the file. A negative
  // index is refused before the product is formed, and the 64-bit type keeps the product from
  // wrapping.
  if (!data || index < 0 || uint64_t(index + 1) * kLogoBytes > size) {
    std::fprintf(stderr, "hoopdemo: DATAGAME\\POP.TEX: %s %s team %d's logo; it is left out\n", file,
                 data ? "is too short for" : "is missing, and with it", teamId);
    return nullptr;
  }
  IeBitmap *logo = new IeBitmap(kLogoSize, kLogoSize, gs::PSMT8, 0, 0);
  logo->attachPalette(palette);
  logo->setFlags(logo->flags() | IeBitmap::HasAlpha);
  std::memcpy(logo->pixels(), data + size_t(index) * kLogoBytes, kLogoBytes);
  logo->markDirty();
  return logo;
}

int OSD::VirtualOperate() { return MenuNoAction; }

// A null layer is ignored, and a full stack refuses the layer without calling its hook.
void OSD::Push(OSD *layer, int side) {
  if (!layer) return;
  if (g_iStack >= kStackSize) {
    std::fprintf(stderr, "hoopdemo: the display's layer stack is full; a layer is not shown\n");
    return;
  }
  g_aposd[g_iStack++] = layer;
  // Set before the hook runs, so VirtualOnPush can already read its side.
  layer->m_iTeam = side;
  layer->VirtualOnPush();
}

void OSD::Draw() {
  BeginDraw();
  VirtualDraw();
  EndDraw();
}

int OSD::OperateMenu(unsigned pad, unsigned newPresses, unsigned held, int side) {
  int result = MenuNoAction;
  // Removes finished layers from the top down and stops at the first unfinished one. A finished
  // layer that belongs to the side being served stays and is operated again: one of side 0
  // survives a call for side 0 but not for side 1 or -1.
  while (g_iStack > 0 && g_aposd[g_iStack - 1]->m_bDone) {
    OSD *top = g_aposd[g_iStack - 1];
    if (top->m_iTeam == side && side != -1) break;
    // The layer still counts on the stack while its hook runs.
    top->VirtualOnPop();
    --g_iStack;
  }
  if (g_iStack > 0) {
    OSD *top = g_aposd[g_iStack - 1];
    top->m_iTeam = side;
    // The pad state is published in static fields before Operate, where the layer can read it.
    g_iController = pad;
    g_iButtons = newPresses;
    g_iButtonsDown = held;
    result = top->Operate();
    // Replacing "nothing" here also keeps the test below from turning it into MenuResumePlay if
    // the layer leaves the stack empty at the end of the game.
    if (GameGlobals::g_eendperiod == 3 && result == MenuNoAction) result = kPeriodEndNoAction;
  }
  // An empty stack with nothing chosen means there is nothing left to wait for, so play resumes.
  if (g_iStack == 0 && result == MenuNoAction) result = MenuResumePlay;
  return result;
}

void OSD::DrawMenu() {
  // Layers below the top one are not drawn. The menus come last and so lie over the layer.
  if (g_iStack > 0) g_aposd[g_iStack - 1]->Draw();
  g_menuSystem.Draw();
}

void OSD::BeginDraw() {
  g_polybank.Begin();
  g_bPolyColorSave = g_polybank.m_color;
  g_bDropShadowSave = g_text.m_dropShadow;
  g_iFontIndexSave = g_text.m_fontIndex;
  g_colorTextSave = g_text.m_color;
  // Saved although no default is set here: a layer may change the spacing, and EndDraw puts it
  // back.
  g_iFixedSpacingSave = g_text.m_fixedSpacing;
  g_polybank.m_color = kWhite;
  g_text.m_dropShadow = 1;
  g_text.m_fontIndex = Fonts::FontSmall;
  g_text.m_color = kWhite;
}

void OSD::EndDraw() {
  g_polybank.m_color = g_bPolyColorSave;
  g_text.m_dropShadow = g_bDropShadowSave;
  g_text.m_fontIndex = g_iFontIndexSave;
  g_text.m_color = g_colorTextSave;
  g_text.m_fixedSpacing = g_iFixedSpacingSave;
  g_polybank.End();
}

// Returns what Print returns. The colour, font, alignment and missing shadow stay set in g_text
// and g_polybank afterwards; the font's gap alone is put back.
float OSD::DrawText(UniColor c, float x, float y, const char *text, int smallFont, int leftAlign) {
  g_polybank.m_color = c;
  g_polybank.SetTextureEnv();
  g_text.m_dropShadow = 0;
  g_text.m_color = c;
  g_text.m_hAlign = leftAlign ? 1 : 0;
  g_text.m_fontIndex = smallFont ? Fonts::FontSmall : Fonts::FontStatPanel;
  Font *font = Fonts::s_font[g_text.m_fontIndex];
  if (!font) return g_text.Print(x, y, text);
  const int16_t gap = font->m_gap;
  // Widens the letter spacing for this one text: a gap of 2 becomes 4, 0 becomes 1, and a negative
  // gap becomes 0. The font is shared, so the old gap must return after printing.
  font->m_gap = int16_t(gap >= 1 ? 2 * gap : gap == 0 ? 1 : 0);
  const float pen = g_text.Print(x, y, text);
  font->m_gap = gap;
  return pen;
}

void OSD::DrawFlatFrame(RECT r, int t) {
  const auto bar = [](int x0, int y0, int x1, int y1) {
    QuadCoords q;
    q.p[0] = {int16_t(x0), int16_t(y0)};
    q.p[1] = {int16_t(x1), int16_t(y0)};
    q.p[2] = {int16_t(x0), int16_t(y1)};
    q.p[3] = {int16_t(x1), int16_t(y1)};
    g_polybank.DrawF4(q);
  };
  // The frame lies outside r, and the side bars take the corners so that no area is painted twice,
  // which would show with a translucent colour. For r at (10, 20), 100 by 50, and t = 2, the top
  // bar runs from (10, 18) to (110, 20) and the left one from (8, 18) to (10, 72).
  bar(r.x, r.y - t, r.x + r.w, r.y);
  bar(r.x, r.y + r.h, r.x + r.w, r.y + r.h + t);
  bar(r.x - t, r.y - t, r.x, r.y + r.h + t);
  bar(r.x + r.w, r.y - t, r.x + r.w + t, r.y + r.h + t);
}

// Gives -1 for a side or slot out of range, so callers must test before they use it as an index.
int OSD::GetPlayerIndex(int slot, int side) {
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kRosterSize) return -1;
  return TeamInfo[side].m_lineup[slot];
}

const char *OSD::GetQuarterString(Quarter form) {
  static const char *const kOrdinal[4] = {"1st", "2nd", "3rd", "4th"};
  static const char *const kLong[4] = {"1st Qtr", "2nd Qtr", "3rd Qtr", "4th Qtr"};
  static const char *const kEnd[4] = {"End of 1st Qtr", "Half Time", "End of 3rd Qtr", "End of 4th Qtr"};
  static const char *const kOvertime[9] = {"OT1", "OT2", "OT3", "OT4", "OT5", "OT6", "OT7", "OT8", "OT9"};
  static const char *const kOvertimeLong[9] = {"OT 1", "OT 2", "OT 3", "OT 4", "OT 5", "OT 6", "OT 7", "OT 8", "OT 9"};
  static const char *const kOvertimeEnd[9] = {"1st Overtime", "2nd Overtime", "3rd Overtime",
                                              "4th Overtime", "5th Overtime", "6th Overtime",
                                              "7th Overtime", "8th Overtime", "9th Overtime"};
  const int q = GameGlobals::g_iQuarter;
  const bool final = GameGlobals::g_eendperiod == 3;
  if (q < 0) return "";
  // Tested before the tables, or a game that ends in regulation would read "End of 4th Qtr". A
  // game over in overtime reads "FINAL" too.
  if (form == QuarterEnd && final && q >= 3) return "FINAL";
  if (q < 4) {
    switch (form) {
      case QuarterShort: return kOrdinal[q];
      case QuarterLong: return kLong[q];
      case QuarterEnd: return kEnd[q];
    }
    return "";
  }
  // Overtimes start at quarter 4, so quarter 5 is entry 1, "OT2". Nine are named, up to quarter
  // 12; later ones share the plain wording below.
  if (q <= 12) {
    switch (form) {
      case QuarterShort: return kOvertime[q - 4];
      case QuarterLong: return kOvertimeLong[q - 4];
      case QuarterEnd: return kOvertimeEnd[q - 4];
    }
    return "";
  }
  switch (form) {
    case QuarterShort:
    case QuarterLong: return "OT";
    case QuarterEnd: return "Overtime";
  }
  return "";
}

char *OSD::GetTimeString() {
  // One static buffer serves all calls, so a returned text changes with the next call.
  static char buffer[16];
  const int minutes = GameGlobals::g_iTimeRemainingMinutes, seconds = GameGlobals::g_iTimeRemainingSeconds;
  // From one minute on the clock reads like "1:05"; below that it shows seconds and tenths, as in
  // "9.4", with the seconds unpadded.
  if (minutes >= 1)
    std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, seconds);
  else
    std::snprintf(buffer, sizeof buffer, "%d.%d", seconds, int(GameGlobals::g_iTimeRemainingTenths));
  return buffer;
}

void OSD::Shutdown() {
  // The images go before the palette's reference is dropped, since the logos are attached to it.
  // Pointers are cleared as they go, so a second call finds nothing to free.
  for (IeBitmap *&b : g_pBitmap) {
    delete b;
    b = nullptr;
  }
  if (g_logoPalette) g_logoPalette->decRefCount();
  g_logoPalette = nullptr;
}

void OSD::LoadBall(const Package *ballPack, const Package *shadowPack) {
  // The transform marks the ball's setup as done, so a repeated call does not build a second mesh.
  if (!g_ballTrans) {
    g_ballTrans = new IeTransform;
    if (ballPack) {
      IeGstFile::setGstPack(ballPack);
      g_ballMesh = new BallMesh(kBallSegments, kBallRadius, BallMesh::DisplayBall, false);
      g_ballTrans->attachChild(g_ballMesh);
    }
  }
  // The first shadow made takes its texture from the package in force and every later one shares
  // it: without the package no shadow is made, so that the court's shadows still find theirs.
  if (!g_ballShadow && shadowPack) {
    IeGstFile::setGstPack(shadowPack);
    g_ballShadow = new BallShadow(1.0f, 0.75f);
    g_ballShadow->setScale(Vec3(3.0f, 1.0f, 3.0f));
  }
  // The packages belong to the caller, and Init closes their files right after this call, so no
  // pointer to them may stay in force.
  IeGstFile::setGstPack(nullptr);
}

void OSD::DrawBall(const Point &p, int selected, int) {
  if (!g_ballMesh) return;
  // Waits for drawing already under way to finish before the other renderer starts.
  sceGsSyncPath(0, 0);
  IeRenderVU &r = BaseViewer::s_rendVU;
  r.start();
  BaseViewer::s_camera.setRenderView(&r);
  g_ballMesh->setColor(selected ? kSelectedBall : kPlainBall);
  // Dividing by 12 brings the point into the units of the ball's radius: x = 60 becomes 5.0. The
  // point's y becomes the depth, and a height of one radius rests the ball on the plane y = 0.
  const Vec3 at(float(p.x) / 12.0f, kBallRadius, float(p.y) / 12.0f);
  g_ballTrans->setTranslation(at);
  g_ballTrans->setVisible(true);
  g_ballTrans->update();
  g_ballTrans->draw(&r);
  if (g_ballShadow) {
    g_ballShadow->setVisible(true);
    g_ballShadow->setPos(at);
    g_ballShadow->draw(&r);
  }
  // The queue is sent while the renderer is still active, before finished ends the pass.
  r.flushQueue(false);
  r.finished();
}

void OSD::Init() {
  {
    FileBuf balls(pathBallTextures), shadows(pathShadowTex);
    LoadBall(balls.Opened() ? reinterpret_cast<const Package *>(balls.m_data) : nullptr,
             shadows.Opened() ? reinterpret_cast<const Package *>(shadows.m_data) : nullptr);
  }
  // The menu package is the menu system's screen package and the images' source while it starts;
  // it stays open until the display has loaded too.
  FileBuf menus(pathMenus);
  const Package *menuPack = menus.Opened() ? reinterpret_cast<const Package *>(menus.m_data) : nullptr;
  // Must follow LoadBall, which leaves no package in force.
  IeGstFile::setGstPack(menuPack);
  g_menuSystem.SetScreenPack(menuPack);
  g_menuSystem.Init();
  FileBuf file(pathPop);
  const Package *pack = file.Opened() ? reinterpret_cast<const Package *>(file.m_data) : nullptr;
  if (!pack) std::fprintf(stderr, "hoopdemo: DATAGAME\\POP.TEX cannot be read; the on-screen display is left out\n");
  // Called even without a package, because the polybank, the fonts and the text still need their
  // setup.
  LoadDisplay(pack);
  // The menu package lies in the buffer of menus, which is released when this function returns.
  g_menuSystem.SetScreenPack(nullptr);
}

void OSD::LoadDisplay(const Package *pack) {
  g_polybank.Init();
  g_polybank.m_gs = &BaseViewer::s_rendGS;
  // Frees the images and palette of an earlier load, so this can run again for other teams or
  // another game type without leaking them.
  Shutdown();
  IeGstFile::setGstPack(pack);
  if (pack) {
    // Loaded before the logos, which take it as an argument; if it is null, both logos stay null.
    g_logoPalette = loadLogoPalette(pack);
    g_pBitmap[kHomeLogo] = LoadTeamLogo(pack, g_logoPalette, overlay->m_teamId[0]);
    g_pBitmap[kAwayLogo] = LoadTeamLogo(pack, g_logoPalette, overlay->m_teamId[1]);
    for (int entry = 1; entry < kBitmaps; ++entry)
      if (wantsImage(entry, overlay->m_gameType)) g_pBitmap[entry] = loadImage(kImageNames[entry]);
  }
  IeGstFile::setGstPack(nullptr);
  Fonts::Load(pack);
  // Comes after Fonts::Load, which prepares the fonts that the text is given here.
  g_text.Init(g_ppolybank, Fonts::s_font);
  if (host::traceEnabled()) {
    int images = 0;
    for (IeBitmap *b : g_pBitmap) images += b != nullptr;
    host::trace("display loaded: %d images, fonts %s", images, Fonts::s_font[Fonts::FontSmall]->m_bitmap ? "ready" : "missing");
  }
}
