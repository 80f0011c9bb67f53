/*
 * Paints a player's skin textures by laying tattoos, sleeves, bands, tape, compression shorts and
 * socks over a base skin as decals. Init comes first, then SetSkin and SetTattoo choose the
 * inputs, PaintSkin records the result as two display lists, and draw replays one of them. The
 * left and right target textures, the accessory sheet and the tattoo file are static and shared by
 * the stamps, so the sheet and the file have to be loaded before anything is painted from them.
 */
#include "game/viewer/player/SkinStamp.h"

#include <cmath>
#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"

// Each rectangle is x, y, width and height on the accessory sheet. The black sleeve starts at 94,
// where the white one ends, and the column of small parts starts at 94 + 94 = 188.
const DecalRect SkinStamp::s_whiteSleeve{0, 0, 94, 128}, SkinStamp::s_blackSleeve{94, 0, 94, 128},
    SkinStamp::s_compShortFr{188, 0, 68, 38}, SkinStamp::s_compShortBk{188, 38, 68, 57},
    SkinStamp::s_rubberBands{188, 122, 28, 5}, SkinStamp::s_fingerTape{188, 105, 14, 17},
    SkinStamp::s_sockBody{216, 95, 40, 33}, SkinStamp::s_sockTop{188, 95, 14, 10}, SkinStamp::s_sockLogo{202, 95, 14, 27};
// Indexed by TattooType, in step with s_tattooStamp. The last entry spans -12 to 84, wider than
// the 64 of the band before it, but lands on the same stamp area, so its art comes out at two
// thirds of the width.
const DecalRect SkinStamp::s_tattoo[4] = {{0, 0, 32, 32}, {32, 0, 32, 32}, {0, 32, 64, 32}, {-12, 32, 96, 32}};
// Places on the target, as fractions of its width and height.
const DecalRect SkinStamp::s_tattooStamp[4] = {{0.349559f, 0.1139f, 0.114973f, 0.084498f},
                                               {0.223832f, 0.52035f, 0.114247f, 0.106465f},
                                               {0.188087f, 0.22192f, 0.39729f, 0.08879f},
                                               {0.188087f, 0.22192f, 0.39729f, 0.08879f}};

namespace {

using Quad = Point2F[4];

// Corners go in rows, not around the outline: 0 and 1 are one edge, 2 and 3 the opposite one.
const Quad s_sleeveStamp = {{0.210701f, 0.23394f}, {0.572062f, 0.234733f}, {0.177826f, 0.804793f}, {0.593299f, 0.804414f}};
const Quad s_compShortFrStamp = {{0.793623f, 0.851014f}, {0.992751f, 0.852879f}, {0.780753f, 0.996543f}, {0.998911f, 0.996543f}};
const Quad s_compShortBkStamp = {{0.003221f, 0.230299f}, {0.166305f, 0.216228f}, {0.003221f, 0.006586f}, {0.161667f, 0.022523f}};
const Quad s_rubberBandStamp = {{0.210566f, 0.237801f}, {0.569717f, 0.237801f}, {0.210566f, 0.250502f}, {0.569717f, 0.250502f}};
const Quad s_fingerTapeStamp = {{0.573127f, 0.282001f}, {0.780232f, 0.282001f}, {0.573127f, 0.340956f}, {0.780232f, 0.340956f}};
// The sock parts: widened by a texel on their first use (front parts across, back parts along).
Quad s_loSockBodyFr = {{0.838169f, 0.265019f}, {0.926839f, 0.261621f}, {0.845729f, 0.42186f}, {0.942147f, 0.421527f}};
Quad s_loSockBodyBk = {{0.597238f, 0.071058f}, {0.596414f, 0.183962f}, {0.757071f, 0.094685f}, {0.753303f, 0.186906f}};
// Begins on the two corners where s_loSockBodyFr ends, and s_hiSockBodyFr0 begins where this one
// ends, so a taller sock continues the lower part without a gap. A shared corner has to be changed
// in both tables.
Quad s_mdSockBodyFr = {{0.845729f, 0.42186f}, {0.942147f, 0.421527f}, {0.821347f, 0.560511f}, {0.979069f, 0.561157f}};
Quad s_mdSockBodyBk = {{0.457763f, 0.030004f}, {0.457606f, 0.206003f}, {0.597238f, 0.071058f}, {0.596414f, 0.183962f}};
Quad s_hiSockBodyFr0 = {{0.821347f, 0.560511f}, {0.979069f, 0.561157f}, {0.819638f, 0.632808f}, {0.978054f, 0.638547f}};
Quad s_hiSockBodyFr1 = {{0.819638f, 0.632808f}, {0.978054f, 0.638547f}, {0.827073f, 0.670639f}, {0.969185f, 0.677468f}};
Quad s_hiSockBodyBk0 = {{0.380371f, 0.029995f}, {0.385303f, 0.20672f}, {0.457763f, 0.030004f}, {0.457606f, 0.206003f}};
Quad s_hiSockBodyBk1 = {{0.341406f, 0.03851f}, {0.347511f, 0.198439f}, {0.380371f, 0.029995f}, {0.385303f, 0.20672f}};
Quad s_loSockTopFr = {{0.845259f, 0.412118f}, {0.941005f, 0.409602f}, {0.845729f, 0.42186f}, {0.942147f, 0.421527f}};
Quad s_loSockTopBk = {{0.597238f, 0.071058f}, {0.596414f, 0.183962f}, {0.609157f, 0.07282f}, {0.606159f, 0.184145f}};
Quad s_mdSockTopFr = {{0.823458f, 0.548506f}, {0.975216f, 0.546588f}, {0.821347f, 0.560511f}, {0.979069f, 0.561157f}};
Quad s_mdSockTopBk = {{0.457763f, 0.030004f}, {0.457606f, 0.206003f}, {0.469625f, 0.204095f}, {0.472316f, 0.034288f}};
Quad s_hiSockTopFr = {{0.824725f, 0.658693f}, {0.971501f, 0.667304f}, {0.827073f, 0.670639f}, {0.969185f, 0.677468f}};
Quad s_hiSockTopBk = {{0.341406f, 0.03851f}, {0.347511f, 0.198439f}, {0.351581f, 0.036286f}, {0.359445f, 0.201054f}};
const Quad s_loSockLogo = {{0.919837f, 0.368679f}, {0.932448f, 0.367805f}, {0.921368f, 0.39076f}, {0.93398f, 0.38986f}};
const Quad s_mdSockLogo = {{0.94771f, 0.507176f}, {0.961656f, 0.505701f}, {0.950492f, 0.533477f}, {0.964438f, 0.532001f}};
const Quad s_hiSockLogo = {{0.959649f, 0.625574f}, {0.973624f, 0.626739f}, {0.957452f, 0.651929f}, {0.971427f, 0.653094f}};

// Widening edits the tables in place, so a second pass would push the edges out again.
bool s_socksWidened = false;
constexpr uint32_t kDarkSocks = 0x801A1A1Au, kOwnColours = 0xFFFFFFFFu;

void widenSocks() {
  // For the front parts, corners 0 and 2 move left and 1 and 3 move right: in s_loSockBodyFr, x
  // 0.838169 becomes about 0.834263 and 0.926839 about 0.930745.
  const float e = 1.0f / 256.0f;
  for (Quad *q : {&s_loSockBodyFr, &s_mdSockBodyFr, &s_hiSockBodyFr0, &s_hiSockBodyFr1, &s_loSockTopFr, &s_mdSockTopFr,
                  &s_hiSockTopFr}) {
    (*q)[0].x -= e, (*q)[2].x -= e;
    (*q)[1].x += e, (*q)[3].x += e;
  }
  // The back parts lie turned in the texture: their side edges are apart in y, so the same step is
  // applied to y.
  for (Quad *q : {&s_loSockBodyBk, &s_mdSockBodyBk, &s_hiSockBodyBk0, &s_hiSockBodyBk1, &s_loSockTopBk, &s_mdSockTopBk,
                  &s_hiSockTopBk}) {
    (*q)[0].y -= e, (*q)[2].y -= e;
    (*q)[1].y += e, (*q)[3].y += e;
  }
}

// The tattoo table: member 0 of the tattoo file.
struct TattooTable {
  const uint8_t *data = nullptr;
  unsigned int bytes = 0;
};
// Null data means that no tattoo file is loaded or that its member 0 did not open. The result is
// fetched anew for each lookup and must not be kept past UnloadTattoos.
TattooTable tattooTable() {
  if (!SkinStamp::s_tattooFile) return {};
  FileBuf table(reinterpret_cast<const Package *>(SkinStamp::s_tattooFile->m_data), 0);
  if (!table.Opened()) return {};
  return {reinterpret_cast<const uint8_t *>(table.m_data), table.m_size};
}

}  // namespace

// Takes the creator's reference, so whoever makes a stamp does not add one for himself.
SkinStamp::SkinStamp() { incRefCount(); }

SkinStamp::~SkinStamp() {
  if (m_tattoo) m_tattoo->decRefCount();
}

// Can be called again on a used stamp: it drops the tattoo reference and clears the stamp's own
// choices. The two shared textures and the sock widening are set up only by the first call.
void SkinStamp::Init() {
  m_skin = nullptr;
  if (m_tattoo) m_tattoo->decRefCount();
  m_tattoo = nullptr;
  m_tattooKind = 0;
  m_levelZeroNeeded = 0;
  for (IeTextureDecal **t : {&s_ltSkinTex, &s_rtSkinTex})
    if (!*t) {
      *t = new IeTextureDecal(kSlots);
      (*t)->incRefCount();
    }
  IeDecalStamp::init();
  if (!s_socksWidened) {
    s_socksWidened = true;
    widenSocks();
  }
}

void SkinStamp::SetSkin(IeBitmap *skin) {
  m_skin = skin;
  if (!skin) return;
  // The shared textures get their size from the first skin given, at twice its width and height: a
  // 128 x 128 skin makes them 256 x 256. Once a bitmap exists, later skins leave the size alone.
  for (IeTextureDecal *t : {s_ltSkinTex, s_rtSkinTex})
    if (t && !t->bitmap()) t->create(skin->width() * 2, skin->height() * 2, 3);
}

bool SkinStamp::LoadTattoos(const FilePath &file) {
  // The old file goes first, so after a failed load there is no tattoo file at all, and FindTattoo
  // and SetTattoo by id then find no tattoo.
  UnloadTattoos();
  auto *buf = new FileBuf(file);
  if (!buf->Opened()) {
    delete buf;
    scePrintf("SkinStamp: cannot read the tattoo file\n");
    return false;
  }
  s_tattooFile = buf;
  return true;
}

void SkinStamp::UnloadTattoos() {
  delete s_tattooFile;
  s_tattooFile = nullptr;
}

// Each player has 4 bytes, the left id and then the right. Player 10 reads bytes 40 to 43, so the
// table must hold at least 44. With no table, a negative index or one past the end, both ids stay
// -1, which SetTattoo takes as no tattoo.
void SkinStamp::FindTattoo(int playerIndex, short &left, short &right) {
  left = right = -1;
  const TattooTable t = tattooTable();
  if (!t.data || playerIndex < 0 || (size_t(playerIndex) + 1) * 4 > t.bytes) return;
  left = short(ulGetU16(t.data + size_t(playerIndex) * 4));
  right = short(ulGetU16(t.data + size_t(playerIndex) * 4 + 2));
}

void SkinStamp::SetTattoo(short id, bool left) {
  // The target is chosen before the early returns, so a player without a tattoo still gets his
  // skin, sleeves and socks painted.
  setTexture(left ? s_ltSkinTex : s_rtSkinTex);
  m_tattooKind = 0;
  if (!s_tattooFile || id == -1) return;
  // The low 15 bits are the image number, moved up by one because member 0 is the table: id 5
  // reads member 6. The sign bit picks the wide band, so 0x8005 reads the same member but ends
  // with kind 2.
  FileBuf image(reinterpret_cast<const Package *>(s_tattooFile->m_data), (id & 0x7FFF) + 1);
  if (!image.Opened()) return;
  if (!m_tattoo) {
    m_tattoo = new IeBitmap;
    m_tattoo->incRefCount();
  }
  if (!IeGstFile::loadBitmap(&image, m_tattoo) || !m_tattoo->pixels()) {
    // A damaged or empty image: no tattoo, and the bitmap is not left half made.
    m_tattoo->decRefCount();
    m_tattoo = nullptr;
    return;
  }
  m_tattooKind = id < 0 ? 2 : 1;
}

void SkinStamp::SetTattoo(IeBitmap *tattoo, bool left) {
  setTexture(left ? s_ltSkinTex : s_rtSkinTex);
  // The new bitmap is referenced before the old one is released; giving the same bitmap again
  // leaves its count unchanged. A bitmap passed in this way gets kind 1, the normal band.
  if (tattoo != m_tattoo) {
    if (tattoo) tattoo->incRefCount();
    if (m_tattoo) m_tattoo->decRefCount();
    m_tattoo = tattoo;
  }
  m_tattooKind = tattoo ? 1 : 0;
}

bool SkinStamp::LoadAccessoryDecalSheet(const char *name) {
  // The previous sheet is released before the load, so a failure leaves no sheet, not the old one.
  ReleaseAccessoryDecalSheet();
  s_accessoryBitmap = IeDecalStamp::loadBitmap(name, 0);
  if (!s_accessoryBitmap) return false;
  s_accessoryBitmap->incRefCount();
  return true;
}

void SkinStamp::ReleaseAccessoryDecalSheet() {
  if (s_accessoryBitmap) s_accessoryBitmap->decRefCount();
  s_accessoryBitmap = nullptr;
}

// Both lists are recorded each time, so they always show the same sock, flags and slot.
void SkinStamp::PaintSkin(SockType sock, int flags, int slot) {
  CreateSkinStamp(sock, flags, slot, 0);
  CreateSkinStamp(sock, flags, slot, 1);
}

// Records one pass into its display list. Later layers cover earlier ones: the base skin, tattoos,
// sleeve, bands, tape, shorts and finally the socks, so a sleeve hides the tattoo beneath it.
void SkinStamp::CreateSkinStamp(SockType sock, int flags, int slot, int pass) {
  if (!m_target) return;
  m_target->attachStampAt(this, slot);
  IeDisplayList &list = m_list[pass ? 1 : 0];
  // Emptied before the checks below, so a stamp without a target bitmap or a skin keeps no old
  // picture, and draw skips the empty list.
  list.release();
  IeBitmap *target = m_target->bitmap();
  if (!target || !m_skin) return;
  init();
  target->cache();
  s_rgs.beginDisplayList(list);
  initRenderState();
  // Only pass 0 asks for linear filtering.
  if (pass == 0) {
    s_rgs.setTextureMagFilter(IeTexture::Linear);
    s_rgs.setTextureMinFilter(IeTexture::Linear);
  }
  drawBase(m_skin, unsigned(pass ? 1 : 0));
  if (flags & FlagTattoos) {
    // Blending is switched on for the tattoos alone and off again before the accessories are
    // drawn.
    s_rgs.enableAlphaBlending(true);
    DrawTattoos();
    s_rgs.enableAlphaBlending(false);
  }
  // White wins when both sleeve flags are set.
  if (flags & (FlagWhiteSleeve | FlagBlackSleeve)) DrawSleeve(flags & FlagWhiteSleeve ? Light : Dark);
  if (flags & FlagRubberBands) DrawRubberBands();
  if (flags & FlagFingerTape) DrawFingerTape();
  if (flags & FlagCompressionShorts) DrawCompressionShorts();
  DrawSocks(sock, flags & FlagDarkSocks ? Dark : Light);
  drawMipmaps();
  // Read before resetRenderState, but used only once the list has been closed.
  const bool whole = s_baseDrawn;
  resetRenderState();
  s_rgs.endDisplayList(list);
  if (whole) list.markWhole();
  target->flush();
}

void SkinStamp::DrawTattoos() {
  PlaceTattoo(TattooUpper);
  // Only the middle decal depends on the kind; the upper and lower ones are the same for both.
  PlaceTattoo(m_tattooKind == 2 ? TattooWideBand : TattooBand);
  PlaceTattoo(TattooLower);
}

void SkinStamp::PlaceTattoo(TattooType type) {
  // The tattoo flag does not promise that an image was loaded, so kind 0 stops here. A nonzero
  // kind is set only together with a bitmap. The range check guards the two tables that the type
  // indexes.
  if (m_tattooKind == 0 || type < TattooUpper || type > TattooWideBand) return;
  drawDecal(s_tattoo[type], s_tattooStamp[type], m_tattoo);
}

void SkinStamp::DrawSleeve(StampColor color) {
  if (color != Light && color != Dark) return;
  drawDecal(color == Light ? s_whiteSleeve : s_blackSleeve, s_sleeveStamp, s_accessoryBitmap);
}

void SkinStamp::DrawRubberBands() { drawDecal(s_rubberBands, s_rubberBandStamp, s_accessoryBitmap); }

void SkinStamp::DrawFingerTape() { drawDecal(s_fingerTape, s_fingerTapeStamp, s_accessoryBitmap); }

void SkinStamp::DrawCompressionShorts() {
  drawDecal(s_compShortFr, s_compShortFrStamp, s_accessoryBitmap);
  drawDecal(s_compShortBk, s_compShortBkStamp, s_accessoryBitmap);
}

// Relies on the enum's order, with SockLow, SockMid and SockHigh rising and SockBare above them. A
// sock is built from the bottom up: SockMid paints the low body, then the mid body, then the mid
// top and logo. The top band and the logo are drawn only for the height chosen.
void SkinStamp::DrawSocks(SockType type, StampColor color) {
  if (type == SockNone || type >= SockBare) return;
  if (color == Dark) setDecalColor(kDarkSocks);
  const Point2F *logo = nullptr;
  IeBitmap *sheet = s_accessoryBitmap;
  if (type >= SockLow) {
    drawDecal(s_sockBody, s_loSockBodyFr, sheet);
    drawDecal(s_sockBody, s_loSockBodyBk, sheet);
    if (type == SockLow) {
      drawDecal(s_sockTop, s_loSockTopFr, sheet);
      drawDecal(s_sockTop, s_loSockTopBk, sheet);
      logo = s_loSockLogo;
    }
  }
  if (type >= SockMid) {
    drawDecal(s_sockBody, s_mdSockBodyFr, sheet);
    drawDecal(s_sockBody, s_mdSockBodyBk, sheet);
    if (type == SockMid) {
      drawDecal(s_sockTop, s_mdSockTopFr, sheet);
      drawDecal(s_sockTop, s_mdSockTopBk, sheet);
      logo = s_mdSockLogo;
    }
  }
  if (type >= SockHigh) {
    for (const Point2F *q : {s_hiSockBodyFr0, s_hiSockBodyFr1, s_hiSockBodyBk0, s_hiSockBodyBk1}) drawDecal(s_sockBody, q, sheet);
    drawDecal(s_sockTop, s_hiSockTopFr, sheet);
    drawDecal(s_sockTop, s_hiSockTopBk, sheet);
    logo = s_hiSockLogo;
  }
  if (logo) {
    // The dark tint must not reach the logo, so the colour is set back first.
    setDecalColor(kOwnColours);
    drawDecal(s_sockLogo, logo, sheet);
  }
  // The next stamp starts in the decals' own colours.
  setDecalColor(kOwnColours);
}

void SkinStamp::TestMipZeroNeeded(float distance) {
  // A non-positive distance is as near as can be: level 0.
  const int lod = distance > 0.0f ? int(std::log2(distance) * 16.0f) : -0x7FFF;
  const int computed = m_target ? m_target->computedLOD() : 0;
  m_levelZeroNeeded = lod + computed <= (m_target ? m_target->mipZeroThreshold() : 16);
}

void SkinStamp::draw(IeRenderVU *renderer) {
  IeDisplayList &list = *replayList();
  // Without a renderer, or when nothing was recorded, there is nothing to replay and the target
  // stays as it is.
  if (renderer && !list.empty()) renderer->drawDisplayList(list);
}
