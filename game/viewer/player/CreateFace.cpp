/*
 * Paints a face in layers on the GS, reads the result back and turns it into palette indices on
 * the CPU. SetSkinTone has to succeed first: it loads the base image and derives the palette and
 * its colour buckets, which painting and quantising both rest on. The other setters load their
 * images and remember the choice; PaintFace draws them into the face texture and reads its surface
 * into m_composed. makeIndexTx quantises that level by level into m_levels and copies those into
 * the texture it hands out. The face texture is static, so instances share it, and Release by one
 * takes it from the others.
 */
#include "game/viewer/player/CreateFace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/gs/libgraph.h"
#include "platform/gs/regs.h"

IeTextureDecal *CreateFace::s_faceTex = nullptr;

// Source rectangles, in texels of the decal images. The regions further down say where on the face
// each one lands, so a rectangle and its region are edited as a pair; the facial hair tables are
// both indexed by style - 1.
const DecalRect CreateFace::hairRect{0, 0, 256, 128};
const DecalRect CreateFace::stripRect{0, 0, 64, 32};
const DecalRect CreateFace::fhairRect[kFacialHairStyles] = {{0, 0, 128, 64}, {0, 0, 64, 32}, {0, 0, 128, 128},
                                                            {0, 0, 128, 64}, {0, 0, 128, 64}, {0, 0, 32, 32}};
const CreateFace::FaceRegion CreateFace::s_hairRegion{0.5f, 0.281f, 1.0f, 0.719f, 0};
const CreateFace::FaceRegion CreateFace::s_stripRegion{0.504f, 0.391f, 0.188f, 0.094f, 0};
const CreateFace::FaceRegion CreateFace::s_fhairRegion[kFacialHairStyles] = {
    {0.504f, 0.059f, 0.563f, 0.305f, 0}, {0.5f, 0.262f, 0.281f, 0.125f, 0}, {0.5f, 0.105f, 0.594f, 0.594f, 0},
    {0.5f, 0.203f, 0.617f, 0.313f, 0},   {0.5f, 0.148f, 0.594f, 0.371f, 0}, {0.492f, 0.117f, 0.164f, 0.164f, 0}};
const int CreateFace::ditherMtx[16] = {-7, 4, -4, 5, 8, -3, -6, 0, 1, 3, -5, 2, 9, -8, 0, -2};

namespace {

// Three mips and the base make the kLevels (4) images that are quantised: 256, 128, 64 and 32
// texels wide.
constexpr int kFaceMips = 3;
// An entry this close (squared distance) ends the search of a bucket at once.
constexpr int kCloseEnough = 100;

// The new bitmap is counted before the old one is let go, so holding the bitmap a slot already has
// cannot bring its count to zero in between. Either side may be null.
void hold(IeBitmap *&slot, IeBitmap *bitmap) {
  if (bitmap) bitmap->incRefCount();
  if (slot) slot->decRefCount();
  slot = bitmap;
}

void drop(IeBitmap *&slot) { hold(slot, nullptr); }

// Sums four channels, but the callers keep the fourth at 0 on both sides, so this is the squared
// RGB distance, at most 3 x 255 x 255 = 195,075 for undithered colours.
int distance2(const int16_t *a, const int16_t *b) {
  int d = 0;
  for (int c = 0; c < 4; ++c) d += (a[c] - b[c]) * (a[c] - b[c]);
  return d;
}

// Level k's texels of a bitmap: level 0 its pixels, the others its mips.
uint8_t *levelPixels(const IeBitmap *b, int k) { return b ? (k == 0 ? b->pixels() : b->mip(k - 1)) : nullptr; }

}  // namespace

CreateFace::CreateFace(bool half) : m_half(half) { incRefCount(); }

CreateFace::~CreateFace() { Release(); }

// Setting the remembered choices to -1 makes the next setter calls load their images again instead
// of returning early. The composed image, palette and index levels stay, since they do not depend
// on which images are loaded.
void CreateFace::Init() {
  m_noseStrip = false;
  for (IeBitmap **b : {&m_skin, &m_hair, &m_fhair, &m_strip}) drop(*b);
  m_hairLoaded = m_fhairLoaded = false;
  m_tone = m_hairColour = m_fhairColour = m_hairStyle = m_fhairStyle = -1;
  // The texture has no bitmap yet; SetSkinTone creates that once it knows the image size.
  if (!s_faceTex) {
    s_faceTex = new IeTextureDecal(1);
    s_faceTex->incRefCount();
  }
  IeDecalStamp::init();
}

void CreateFace::Release() {
  for (IeBitmap **b : {&m_skin, &m_hair, &m_fhair, &m_strip, &m_composed}) drop(*b);
  for (IeBitmap *&b : m_levels) drop(b);
  if (m_palette) m_palette->decRefCount();
  m_palette = nullptr;
  m_ordered.clear();
  m_hairLoaded = m_fhairLoaded = false;
  m_tone = m_hairColour = m_fhairColour = m_hairStyle = m_fhairStyle = -1;
  if (s_faceTex) {
    // The render target pointer is cleared before the texture is let go, as it would otherwise
    // point at a bitmap that may be gone.
    if (IeTextureDecal::s_renderBitmap == s_faceTex->bitmap()) IeTextureDecal::s_renderBitmap = nullptr;
    s_faceTex->decRefCount();
    s_faceTex = nullptr;
  }
  // Forgotten without a decRefCount, because no reference was taken when it was made. The
  // destructor may run Release a second time, which then finds null slots.
  m_final = nullptr;
}

// ---- sources ----

void CreateFace::SetSkinTone(int tone, const FilePath &file) {
  if (!m_composed) hold(m_composed, new IeBitmap(256, 256, gs::PSMCT32, IeBitmap::HasAlpha, kFaceMips));
  if (tone == m_tone) return;
  m_tone = tone;
  // The second modulo brings negative tones into range: 7 gives image 2, read from byte 133,184,
  // and -1 gives image 4.
  const int image = ((tone % kSkinImages) + kSkinImages) % kSkinImages;
  FileBuf buf(file, unsigned(image * kSkinImageBytes), unsigned(kSkinImageBytes));
  if (!m_skin) hold(m_skin, new IeBitmap);
  // The quantiser needs the image's 256-colour palette; the face texture has the image's size.
  const bool ok = buf.Opened() && IeGstFile::loadBitmap(&buf, m_skin) && m_skin->psm() == gs::PSMT8 &&
                  m_skin->palette() && m_skin->palette()->entryCount() == 256 &&
                  m_skin->palette()->layout() != IePalette::Layout16 && m_skin->width() == m_composed->width() &&
                  m_skin->height() == m_composed->height();
  // A failed image clears the tone, so asking for the same one again retries the read. The null
  // m_skin then stops PaintFace, and the zero width stops makeIndexTx.
  if (!ok) {
    scePrintf("CreateFace: skin tone %d not readable\n", tone);
    drop(m_skin);
    m_tone = -1;
    m_width = m_height = 0;
    return;
  }
  m_width = m_skin->width();
  m_height = m_skin->height();
  if (s_faceTex && !s_faceTex->bitmap()) s_faceTex->create(m_width, m_height, kFaceMips);
  initPalette();
}

// The bitmap is created before the load and stays in its slot when the load fails, so a non-null
// slot alone does not mean a usable image. The hair setters keep a flag for that, and the nose
// strip drops the bitmap.
bool CreateFace::readImage(Package *package, int index, IeBitmap *&into) {
  if (!package) return false;
  FileBuf file(package, index);
  if (!file.Opened()) return false;
  if (!into) hold(into, new IeBitmap);
  return IeGstFile::loadBitmap(&file, into);
}

// Several styles share one painted shape, and each shape has four colours in a row: style 5 in
// colour 2 is shape 3, so image 3 x 4 + 2 = 14.
void CreateFace::SetHair(int style, int colour, Package *package) {
  if (style == m_hairStyle && colour == m_hairColour) return;
  m_hairStyle = style;
  m_hairColour = colour;
  // Style 0 paints nothing and loads nothing. The image from before may remain, but PlaceHair
  // tests the style as well as the flag.
  if (style == 0) return;
  // A style or colour outside the tables has no image.
  m_hairLoaded = style >= 1 && style <= 11 && colour >= 0 && colour < kColours &&
                 readImage(package, kHairShapes[style - 1] * kColours + colour, m_hair);
}

void CreateFace::SetFacialHair(int style, int colour, Package *package) {
  if (style == m_fhairStyle && colour == m_fhairColour) return;
  m_fhairStyle = style;
  m_fhairColour = colour;
  if (style == 0) return;
  // Six styles of four colours fill images 0 to 23 of the package, which is why the nose strip can
  // sit at 24.
  m_fhairLoaded = style >= 1 && style <= kFacialHairStyles && colour >= 0 && colour < kColours &&
                  readImage(package, (style - 1) * kColours + colour, m_fhair);
}

void CreateFace::SetNoseStrip(bool on, Package *package) {
  m_noseStrip = on;
  // The strip has a single image, so it is read the first time it is wanted and kept when it is
  // switched off.
  if (on && !m_strip && !readImage(package, kNoseStripIndex, m_strip)) drop(m_strip);
}

// ---- painting ----

void CreateFace::PaintFace() {
  if (!s_faceTex || !s_faceTex->bitmap() || !m_skin || !m_composed) return;
  setTexture(s_faceTex);
  CreateFaceStamp();
  sceGsSyncPath(0, 0);
  IeTextureDecal::flush();
}

void CreateFace::CreateFaceStamp() {
  IeBitmap *target = s_faceTex->bitmap();
  // Writes the data cache back to memory, so that the DMA sends the GS the texels the CPU has just
  // loaded.
  FlushCache(0);
  init();
  IeTextureDecal::s_renderBitmap = target;
  target->cache();
  s_rgs.start();
  initRenderState();
  setDecalColor(0xFFFFFFFFu);
  // The base goes down before blending is enabled, so it replaces whatever the last face left in
  // the texture. Hair, facial hair and strip are then blended over it in that order, and the mips
  // are drawn last so that they contain every layer.
  drawBase(m_skin, 0);
  s_rgs.enableAlphaBlending(true);
  PlaceHair(m_hairStyle);
  PlaceFHair(m_fhairStyle);
  PlaceNoseStrip(m_noseStrip);
  drawMipmaps();
  resetRenderState();
  s_rgs.finished();
  // The queue and the GS paths have to be idle before the surface is read back, or the copy could
  // miss drawing still under way.
  IeRenderGS::s_dmaQueue().sync();
  sceGsSyncPath(0, 0);
  m_composed->shareSurface(target);
  m_composed->readSurface();
}

void CreateFace::PlaceHair(int style) {
  if (style != 0 && m_hairLoaded) drawDecal(hairRect, s_hairRegion, m_hair);
}

void CreateFace::PlaceFHair(int style) {
  if (style >= 1 && style <= kFacialHairStyles && m_fhairLoaded)
    drawDecal(fhairRect[style - 1], s_fhairRegion[style - 1], m_fhair);
}

void CreateFace::PlaceNoseStrip(bool on) {
  if (on && m_strip) drawDecal(stripRect, s_stripRegion, m_strip);
}

// The region's anchor is the middle of the edge at v, and the decal extends from there by its
// height, turning about the anchor. Bit 0 of the corner number picks the side, bit 1 the far edge.
// The nose strip on a 256 x 256 face runs from x 104.96 to 153.09 and from y 100.1 to 124.2.
void CreateFace::drawDecal(const DecalRect &r, const FaceRegion &g, IeBitmap *source) {
  const IeBitmap *t = m_target ? m_target->bitmap() : nullptr;
  if (!source || !t) return;
  const float w = float(t->width()), h = float(t->height());
  mapSource(r, source);
  const float halfWidth = w * g.w * 0.5f, height = h * g.h;
  const float a = g.angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    const bool b0 = i & 1, b1 = i >> 1;
    vp[i][0] = w * g.u + (b0 ? halfWidth * c : -halfWidth * c) + (b1 ? height * s : 0.0f);
    vp[i][1] = h * g.v + (b0 ? -halfWidth * s : halfWidth * s) + (b1 ? height * c : 0.0f);
  }
  drawQuadTx(source);
}

// ---- the quantiser ----

void CreateFace::initPalette() {
  const IePalette *skin = m_skin ? m_skin->palette() : nullptr;
  if (!skin) return;
  if (!m_palette) {
    m_palette = new IePalette(skin->entryCount(), skin->layout());
    m_palette->incRefCount();
  }
  // A later tone overwrites the entries of the same palette object, so the index levels attached
  // to it follow without being made again. sortLut reads these entries and has to come after the
  // copy.
  std::memcpy(m_palette->entries(), skin->entries(), size_t(std::min(skin->byteSize(), m_palette->byteSize())));
  m_palette->markDirty();
  sortLut();
  for (int k = 0; k < kLevels; ++k)
    if (!m_levels[k]) {
      hold(m_levels[k], new IeBitmap(m_width >> k, m_height >> k, gs::PSMT8, 0, 0));
      m_levels[k]->attachPalette(m_palette);
    }
}

// Sorts the palette into 64 cells by the top two bits of each channel. Colour (200, 130, 60) falls
// in cell 3 x 16 + 2 x 4 + 0 = 56 with id 320. A bucket has room for 256 entries, so even a
// palette that falls wholly in one cell fits. m_ordered points into m_buckets and is rebuilt with
// them.
void CreateFace::sortLut() {
  for (lut_bucket &b : m_buckets) b.count = 0;
  const int n = m_palette->entryCount();
  for (int p = 0; p < n; ++p) {
    const int logical = n == 256 ? IePalette::csm1(p) : p;
    const uint32_t colour = m_palette->getEntry(logical);
    const int r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
    lut_bucket &bucket = m_buckets[(r >> 6) * 16 + (g >> 6) * 4 + (b >> 6)];
    const int at = bucket.count++;
    bucket.index[at] = uint8_t(logical);
    bucket.colour[at] = colour;
    bucket.rgb[at][0] = int16_t(r), bucket.rgb[at][1] = int16_t(g), bucket.rgb[at][2] = int16_t(b);
    bucket.rgb[at][3] = 0;
    bucket.id = (r >> 6) * 100 + (g >> 6) * 10 + (b >> 6);
  }
  // Largest first; equal counts keep the cells' order (red, then green, then blue).
  m_ordered.clear();
  for (lut_bucket &b : m_buckets)
    if (b.count > 0) m_ordered.push_back(&b);
  std::stable_sort(m_ordered.begin(), m_ordered.end(),
                   [](const lut_bucket *a, const lut_bucket *b) { return a->count > b->count; });
  int first = 0;
  for (lut_bucket *b : m_ordered) {
    // The bucket's offset if the buckets were laid end to end: counts of 100, 60 and 30 give 0,
    // 100 and 160.
    b->first = first;
    first += b->count;
    int sum[3] = {};
    for (int i = 0; i < b->count; ++i)
      for (int c = 0; c < 3; ++c) sum[c] += b->rgb[i][c];
    // Empty buckets were left out of m_ordered, so the count is not zero here.
    for (int c = 0; c < 3; ++c) b->average[c] = int16_t(sum[c] / b->count);
    b->average[3] = 0;
  }
}

// Compares bucket averages only. The strict comparison gives a tie to the earlier, larger bucket;
// null comes back only when no bucket is filled.
CreateFace::lut_bucket *CreateFace::bestBucket(const int16_t *rgb) {
  lut_bucket *best = nullptr;
  int bestD = 0;
  for (lut_bucket *b : m_ordered) {
    const int d = distance2(b->average, rgb);
    if (!best || d < bestD) best = b, bestD = d;
  }
  return best;
}

// Searches the one bucket whose average is nearest, so an entry just across a cell border is not
// considered. With dithering on, err is also an input: it is subtracted from the colour first, and
// the error returned is measured from that shifted colour.
uint8_t CreateFace::bestLutEntry(unsigned int colour, int16_t *err) {
  int16_t rgb[4] = {int16_t(colour & 0xFF), int16_t(colour >> 8 & 0xFF), int16_t(colour >> 16 & 0xFF), 0};
  if (m_dither && err)
    for (int c = 0; c < 3; ++c) rgb[c] = int16_t(rgb[c] - err[c]);
  const lut_bucket *b = bestBucket(rgb);
  if (!b) return 0;
  int best = 0, bestD = -1;
  for (int i = 0; i < b->count; ++i) {
    const int d = distance2(b->rgb[i], rgb);
    // The first entry under the limit wins, even if a later one is closer: a difference of 5 in
    // each channel (75) stops the search, 10 in one channel (100) does not.
    if (d < kCloseEnough) {
      best = i, bestD = d;
      break;
    }
    if (bestD < 0 || d < bestD) best = i, bestD = d;
  }
  if (err)
    for (int c = 0; c < 3; ++c) err[c] = int16_t(b->rgb[best][c] - rgb[c]);
  return b->index[best];
}

int CreateFace::palletizeRegion(const uint32_t *src, uint8_t *dst, const bbox *box, int level) {
  const int w = m_width >> level, h = m_height >> level;
  if (!src || !dst || w <= 0 || h <= 0) return 0;
  int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
  if (box) {
    // The box is given at level 0 and shifted down, both ends inclusive: x 10 to 21 becomes 5 to
    // 10 at level 1. A box wholly outside the image ends up reversed, so the loops do not run and
    // 0 is returned.
    x0 = std::max(box->x0 >> level, 0), y0 = std::max(box->y0 >> level, 0);
    x1 = std::min(box->x1 >> level, w - 1), y1 = std::min(box->y1 >> level, h - 1);
  }
  int n = 0;
  for (int y = y0; y <= y1; ++y) {
    int16_t err[4] = {};
    for (int x = x0; x <= x1; ++x) {
      if (m_dither) {
        // The matrix value replaces what the last texel left in err, so this is an ordered dither:
        // no error is carried from one texel to the next.
        const int16_t d = int16_t(ditherMtx[(x & 3) * 4 + (y & 3)]);
        err[0] = err[1] = err[2] = d;
      }
      dst[size_t(y) * size_t(w) + size_t(x)] = bestLutEntry(src[size_t(y) * size_t(w) + size_t(x)], err);
      ++n;
    }
  }
  return n;
}

IeBitmap *CreateFace::makeIndexTx(bool reuse) {
  if (!m_palette || m_width <= 0) return nullptr;
  for (int k = 0; k < kLevels; ++k) {
    const uint8_t *from = levelPixels(m_composed, k);
    IeBitmap *to = m_levels[k];
    if (!from) {
      scePrintf("final tx not avail %d\n", k);
      continue;
    }
    if (!to || !to->pixels()) {
      scePrintf("indx tx not avail %d\n", k);
      continue;
    }
    palletizeRegion(reinterpret_cast<const uint32_t *>(from), to->pixels(), nullptr, k);
    to->markDirty();
  }
  FlushCache(0);
  // With reuse the caller must still hold the last texture, since m_final is a plain pointer
  // without a reference. Its texels are refilled by the loop at the end.
  if (m_final && reuse) {
    IePalette *p = m_final->palette();
    if (p && p->byteSize() == m_palette->byteSize()) std::memcpy(p->entries(), m_palette->entries(), size_t(p->byteSize()));
    if (p) p->markDirty();
    m_final->markDirty();
  } else {
    m_final = m_half ? new IeBitmap(m_width / 2, m_height / 2, gs::PSMT8, 0, kFaceMips - 1)
                     : new IeBitmap(m_width, m_height, gs::PSMT8, 0, kFaceMips);
    // The texture gets its own copy of the palette, so loading another skin tone later does not
    // recolour faces already handed out.
    m_final->attachPalette(new IePalette(*m_palette));
  }
  // A half-size face starts one level down: the 128 x 128 indices become its base, and the 64 and
  // 32 ones its two mips.
  const int skip = m_half ? 1 : 0;
  for (int k = 0; k + skip < kLevels && k <= m_final->mipCount(); ++k) {
    uint8_t *to = levelPixels(m_final, k);
    const IeBitmap *from = m_levels[k + skip];
    const size_t bytes = size_t(m_final->width() >> k) * size_t(m_final->height() >> k);
    if (to && from && from->pixels() && size_t(from->pixelBytes()) >= bytes) std::memcpy(to, from->pixels(), bytes);
  }
  return m_final;
}
