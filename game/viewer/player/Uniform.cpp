/*
 * Loads a side's uniform images and turns them into jerseys and shorts that carry each player's
 * own number and name. SetTeamUniform installs four images, and painting a jersey records a
 * display list from them, aimed at a texture that all Uniform objects share. A place is a player's
 * index within his side, a slot an index in the shared texture, and the Assign methods connect the
 * two. For warm-ups the game pixels are copied to lent scratch memory and overwritten in their own
 * bitmaps, so stamps and materials keep their pointers; RestoreGameUniform copies them back.
 */
#include "game/viewer/player/Uniform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/filepath.h"
#include "libraries/utilities/package.h"
#include "platform/ee/kernel.h"
#include "platform/gs/regs.h"

// Letters 32 pixels high, A..M on the first band, N..Z on the second; rows counted from the
// sheet's last row.
const DecalRect Uniform::s_letterRect[26] = {
    {4, 0, 20, 32},    {23, 0, 18, 32},  {42, 0, 19, 32},  {60, 0, 19, 32},  {80, 0, 18, 32},  {98, 0, 15, 32},
    {113, 0, 21, 32},  {134, 0, 19, 32}, {154, 0, 11, 32}, {163, 0, 23, 32}, {187, 0, 19, 32}, {206, 0, 18, 32},
    {224, 0, 25, 32},  {4, 32, 20, 32},  {23, 32, 16, 32}, {39, 32, 21, 32}, {60, 32, 16, 32}, {76, 32, 23, 32},
    {99, 32, 15, 32},  {114, 32, 22, 32}, {136, 32, 16, 32}, {155, 32, 18, 32}, {174, 32, 23, 32},
    {201, 32, 16, 32}, {220, 32, 16, 32}, {240, 32, 15, 32}};
// Digits 64 pixels high, 0..4 on the first band, 5..9 on the second.
const DecalRect Uniform::s_numRect[10] = {{7, 0, 45, 64},    {55, 0, 33, 64},  {92, 0, 46, 64},  {140, 0, 45, 64},
                                          {187, 0, 49, 64},  {7, 64, 45, 64},  {55, 64, 45, 64}, {107, 64, 45, 64},
                                          {156, 64, 45, 64}, {207, 64, 45, 64}};

namespace {

constexpr DecalRegion kFrontNumber{0.25f, 0.22f, 0.25f, 0.0f}, kBackNumber{0.75f, 0.22f, 0.35f, 0.0f},
    kBackName{0.75f, 0.6f, 0.1f, 0.0f}, kShortsNumber{0.5f, 0.2f, 0.1f, 0.0f};
constexpr float kDegrees = 0.017453292f;
constexpr int kNameLength = 13;

// At the scale of 0.5 that SetTeamUniform sets, the 45 by 64 cell of digit 0 is cut as 22.5 by 32.
DecalRect scaled(const DecalRect &r) {
  const float s = Uniform::s_decalScale;
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// The bytes one bitmap's saved copy takes: level 0, the mip levels, the palette's entries.
size_t savedBytes(const IeBitmap *b) {
  if (!b || !b->pixels()) return 0;
  size_t n = size_t(b->pixelBytes());
  // Each mip level takes a quarter of the bytes of the one before: 32768 bytes with two mips add
  // 8192 and 2048. The sum must equal what moveBitmapData moves, because buffers are sized by it.
  for (int k = 0, bytes = b->pixelBytes(); k < b->mipCount(); ++k) n += size_t(bytes >>= 2);
  if (b->palette()) n += size_t(b->palette()->byteSize());
  return n;
}

// Copies a bitmap's levels and palette entries to (save) or from memory; the bytes it moved.
size_t moveBitmapData(IeBitmap *b, unsigned char *at, bool save) {
  if (!b || !b->pixels()) return 0;
  unsigned char *p = at;
  // One walk serves both directions, so levels and palette come back in the order they were saved.
  auto move = [&](uint8_t *data, size_t n) {
    if (save)
      std::memcpy(p, data, n);
    else
      std::memcpy(data, p, n);
    p += n;
  };
  move(b->pixels(), size_t(b->pixelBytes()));
  for (int k = 0, bytes = b->pixelBytes(); k < b->mipCount(); ++k) move(b->mip(k), size_t(bytes >>= 2));
  if (IePalette *pal = b->palette()) {
    move(pal->entries(), size_t(pal->byteSize()));
    // Only loading changes the bitmap, so only then are the palette and the image marked dirty.
    if (!save) pal->markDirty();
  }
  if (!save) b->markDirty();
  return size_t(p - at);
}

// A warm-up image may replace a game image only when it has the same layout.
bool sameLayout(const IeBitmap *a, const IeBitmap *b) {
  // Equal size, format, mip count and palette size give equal byte totals, which lets
  // SwitchToWarmups use one size for both sets. Two images without a palette also match.
  return a && b && a->pixels() && b->pixels() && a->width() == b->width() && a->height() == b->height() &&
         a->psm() == b->psm() && a->mipCount() == b->mipCount() &&
         (a->palette() ? b->palette() && a->palette()->byteSize() == b->palette()->byteSize() : !b->palette());
}

}  // namespace

// ---- stamps ----

void UniformStamp::placeLetter(int index, const DecalRegion &g, IeBitmap *sheet) {
  // Anything outside A to Z is skipped without drawing; placeName relies on this for spaces.
  if (index < 0 || index >= 26) return;
  drawDecal(scaled(Uniform::s_letterRect[index]), g, sheet);
}

void UniformStamp::placeDigit(int digit, const DecalRegion &g, IeBitmap *sheet) {
  if (digit < 0 || digit > 9) return;
  drawDecal(scaled(Uniform::s_numRect[digit]), g, sheet);
}

void UniformStamp::placeName(const char *name, const DecalRegion &g, IeBitmap *sheet) {
  const int n = name ? int(std::strlen(name)) : 0;
  if (n == 0) return;
  // From nine letters on the arc's radius shrinks: 8 letters give 0.08 and a radius of 0.8, 13
  // letters about 0.049 and 0.49. Letter size and step angle stay the same, so the letters of a
  // long name move closer together.
  const float f = n < 9 ? 0.08f : 0.08f * 8.0f / float(n);
  const float radius = f / 0.1f;
  // The arctangent in radians times 180: the arc's letter spacing.
  const float step = std::atan(0.03f) * 180.0f;
  for (int i = 0; i < n; ++i) {
    // Angles are counted from the middle of the name. At about 5.4 degrees a step, 8 letters run
    // from -18.9 to 18.9. The middle of the arc lies at g.v, and the outer letters get a smaller v
    // and lean by their own angle.
    const float a = (float(i) - float(n - 1) * 0.5f) * step;
    const float r = a * kDegrees;
    const DecalRegion at{g.u + radius * std::sin(r) * 0.5f, g.v - radius + radius * std::cos(r), g.size, a};
    // A space gives -33, which becomes 223 as an unsigned char and is skipped by placeLetter,
    // leaving its gap in the arc.
    placeLetter(int(static_cast<unsigned char>(name[i] - 'A')), at, sheet);
  }
}

void UniformStamp::placeNumber(int number, const DecalRegion &g, IeBitmap *sheet) {
  if (number >= 1 && number <= 9) {
    placeDigit(number, g, sheet);
    return;
  }
  // 0 and 100 both show "00", as the on-screen text shows 100.
  if (number == 100) number = 0;
  if (number < 0 || number > 99) return;
  const int tens = number / 10, ones = number % 10;
  const IeBitmap *t = m_target ? m_target->bitmap() : nullptr;
  if (!t || t->height() == 0) return;
  // Digit widths are worked out as shares of the target's height; dividing by the aspect turns the
  // u offset into a share of its width.
  const float aspect = float(t->width()) / float(t->height());
  const float scale = Uniform::s_decalScale;
  const DecalRect &o = Uniform::s_numRect[ones], &d = Uniform::s_numRect[tens];
  // Turns sheet pixels into half-widths. For size 0.25 and digits cut 32 high, k is about 0.0039,
  // so in 23 the 2 (46 wide) has wt of about 0.090 and the 3 (45 wide) wo of about 0.088.
  const float k = g.size / (o.h * scale) * 0.5f;
  const float wo = o.w * scale * k, wt = d.w * scale * k;
  const float a = g.angle * kDegrees, c = std::cos(a), s = std::sin(a);
  // Each digit moves by the other's half-width along the turned baseline. The centres end up wo +
  // wt apart, so the cells touch, and the pair stays centred on the region even when the widths
  // differ, as in 10.
  placeDigit(tens, DecalRegion{g.u - wo * c / aspect, g.v + wo * s, g.size, g.angle}, sheet);
  placeDigit(ones, DecalRegion{g.u + wt * c / aspect, g.v - wt * s, g.size, g.angle}, sheet);
}

void JerseyStamp::create(Uniform *uniform, const char *name, int number) {
  // The old recording goes first, so it is gone even when the check below stops the new one.
  release();
  IeBitmap *target = m_target ? m_target->bitmap() : nullptr;
  if (!uniform || !target) return;
  init();
  target->cache();
  s_rgs.beginDisplayList(m_list);
  initRenderState();
  drawBase(uniform->m_jersey, 0);
  // The base goes down before blending is switched on, and the number and name are blended over
  // it. The mipmaps follow so that the smaller levels can show them too.
  s_rgs.enableAlphaBlending(true);
  if (name) {
    placeNumber(number, uniform->m_frontNumber, uniform->m_numbers);
    placeNumber(number, uniform->m_backNumber, uniform->m_numbers);
    placeName(name, uniform->m_backName, uniform->m_letters);
  }
  drawMipmaps();
  // Taken before the render state is reset; a recording whose base was not drawn is not marked
  // whole.
  const bool whole = s_baseDrawn;
  resetRenderState();
  s_rgs.setGsReg(gs::PRMODECONT, 0);
  s_rgs.endDisplayList(m_list);
  if (whole) m_list.markWhole();
  // The recording repaints the target whenever it is next needed.
  target->flush();
}

void JerseyStamp::draw(IeRenderVU *renderer) {
  if (renderer && created()) renderer->drawDisplayList(m_list);
}

// ---- the uniform ----

Uniform::Uniform() {
  // The reference taken on each stamp here is given back in the destructor, so the stamps outlast
  // Release, which only clears their recordings.
  for (int i = 0; i < kPlaces; ++i) {
    m_jerseyStamp[i] = new JerseyStamp;
    m_jerseyStamp[i]->incRefCount();
    m_shortsStamp[i] = new ShortsStamp;
    m_shortsStamp[i]->incRefCount();
  }
}

Uniform::~Uniform() {
  Release();
  for (int i = 0; i < kPlaces; ++i) {
    m_jerseyStamp[i]->decRefCount();
    m_shortsStamp[i]->decRefCount();
  }
}

void Uniform::Init() {
  m_frontNumber = kFrontNumber;
  m_backNumber = kBackNumber;
  m_backName = kBackName;
  m_shortsNumber = kShortsNumber;
  Release();
  // The shared textures are made once, by the first Init, and get their pictures in
  // SetTeamUniform.
  if (!s_jerseyTex) {
    s_jerseyTex = new IeTextureDecal(kSlots);
    s_jerseyTex->incRefCount();
  }
  if (!s_shortsTex) {
    s_shortsTex = new IeTextureDecal(kSlots);
    s_shortsTex->incRefCount();
  }
  IeDecalStamp::init();
}

void Uniform::Release() {
  for (IeBitmap **b : {&m_shorts, &m_jersey, &m_numbers, &m_letters}) {
    if (*b) (*b)->decRefCount();
    *b = nullptr;
  }
  m_allStar = false;
  // The saved game pixels are forgotten, not copied back, because the bitmaps they belong to have
  // just been given up.
  m_saved = nullptr;
  for (int i = 0; i < kPlaces; ++i) {
    m_jerseyStamp[i]->release();
    m_shortsStamp[i]->release();
  }
}

bool Uniform::LoadTeam(const FilePath &file) {
  FileBuf buf(file);
  if (!buf.Opened() || !SetTeamUniform(reinterpret_cast<const Package *>(buf.m_data), false)) {
    scePrintf("Uniform: cannot read the uniform package\n");
    return false;
  }
  // Package member 0 may hold a place for the front number. It is used only when it is large
  // enough and its four values are finite; otherwise the current place stays.
  if (FileBuf placement(reinterpret_cast<const Package *>(buf.m_data), 0);
      placement.Opened() && placement.m_size >= sizeof(DecalRegion)) {
    DecalRegion g;
    std::memcpy(&g, placement.m_data, sizeof g);
    if (std::isfinite(g.u) && std::isfinite(g.v) && std::isfinite(g.size) && std::isfinite(g.angle)) SetDecalRegionFrontNumber(g);
  }
  m_allStar = false;
  return true;
}

bool Uniform::LoadAllStarTeam(const FilePath &file) {
  FileBuf buf(file);
  if (!buf.Opened() || !SetTeamUniform(reinterpret_cast<const Package *>(buf.m_data), true)) {
    scePrintf("Uniform: cannot read the uniform package\n");
    return false;
  }
  m_allStar = true;
  return true;
}

bool Uniform::SetTeamUniform(const Package *package, bool allStar) {
  static const char *const kNames[4] = {"Shorts.gst", "Jersey.gst", "Number.gst", "Letter.gst"};
  IeBitmap *images[4] = {};
  IeGstFile::setGstPack(package);
  bool ok = true;
  // Stops at the first image that fails. Nothing is installed until all four are loaded, so a
  // failure here leaves the current images in place.
  for (int i = 0; i < 4 && ok; ++i) ok = (images[i] = IeDecalStamp::loadBitmap(kNames[i], 1)) != nullptr;
  IeGstFile::setGstPack(nullptr);
  if (!ok) {
    // No reference has been taken on these bitmaps yet, so they are deleted directly; entries that
    // were not reached are null.
    for (IeBitmap *b : images) delete b;
    scePrintf("Uniform: the uniform package lacks an image\n");
    return false;
  }
  // A team load clears the old recordings with the old images. An all-star load must keep them,
  // since the other players' stamps were recorded from earlier loads.
  if (!allStar && m_jersey) Release();
  s_decalScale = 0.5f;
  IeBitmap **mine[4] = {&m_shorts, &m_jersey, &m_numbers, &m_letters};
  for (int i = 0; i < 4; ++i) {
    // An all-star side loads one uniform a player: the latest images are the ones painted.
    if (*mine[i]) (*mine[i])->decRefCount();
    images[i]->incRefCount();
    *mine[i] = images[i];
  }
  // The first uniform loaded fixes the size of the shared jersey texture; later loads reuse it.
  if (s_jerseyTex && !s_jerseyTex->bitmap()) s_jerseyTex->create(m_jersey->width(), m_jersey->height(), 2);
  if (s_shortsTex && !s_shortsTex->bitmap()) s_shortsTex->create(m_jersey->width(), m_jersey->height(), 2);
  return true;
}

void Uniform::Paint(int place, const GamePlayerData *player) {
  PaintJersey(place, player);
  PaintShorts(place, player);
}

void Uniform::PaintJersey(int place, const GamePlayerData *player) {
  if (place < 0 || place >= kPlaces || !player || !s_jerseyTex) return;
  char name[kNameLength + 1] = {};
  // At most 13 bytes go into a zeroed buffer of 14, so the name is terminated even when the field
  // is full.
  std::memcpy(name, player->m_nameText, std::min(sizeof player->m_nameText, size_t(kNameLength)));
  ProcessShirtName(name);
  JerseyStamp *stamp = m_jerseyStamp[place];
  // The texture has to be set first, because create gives up without a target bitmap.
  stamp->setTexture(s_jerseyTex);
  stamp->create(this, name, player->m_shirtNumber);
}

void Uniform::AssignJerseyStamp(int place, int slot) {
  if (place < 0 || place >= kPlaces || !s_jerseyTex) return;
  // A stamp already in its slot is left alone, so repeating the call changes nothing.
  if (s_jerseyTex->stamp(slot) != m_jerseyStamp[place]) s_jerseyTex->attachStampAt(m_jerseyStamp[place], slot);
}

void Uniform::AssignShortsStamp(int place, int slot) {
  if (place < 0 || place >= kPlaces || !s_shortsTex) return;
  if (s_shortsTex->stamp(slot) != m_shortsStamp[place]) s_shortsTex->attachStampAt(m_shortsStamp[place], slot);
}

void Uniform::SwitchToWarmups(const FilePath &file, int side) {
  // A non-null m_saved also means that warm-ups are on; a second switch would save warm-up pixels
  // as the game's.
  if (m_saved || !s_scratch || !m_jersey || !m_shorts) return;
  // The game images' copy must fit the lent scratch memory.
  const size_t need = savedBytes(m_jersey) + savedBytes(m_shorts);
  if (need == 0 || need > s_scratchSize) {
    scePrintf("Uniform: the warm-ups need %zu bytes of scratch, %zu are lent\n", need, s_scratchSize);
    return;
  }
  FileBuf buf(file);
  if (!buf.Opened() || buf.m_size > kWarmupPackageBytes) {
    scePrintf("Uniform: cannot read the warm-up package\n");
    return;
  }
  // The warm-up images into bitmaps of their own first: a damaged package or one of another layout
  // leaves the game uniform as it is.
  IeGstFile::setGstPack(reinterpret_cast<const Package *>(buf.m_data));
  std::unique_ptr<IeBitmap> jersey(IeDecalStamp::loadBitmap("Jersey.gst", 0));
  std::unique_ptr<IeBitmap> shorts(IeDecalStamp::loadBitmap("Shorts.gst", 0));
  IeGstFile::setGstPack(nullptr);
  if (!sameLayout(jersey.get(), m_jersey) || !sameLayout(shorts.get(), m_shorts)) {
    scePrintf("Uniform: the warm-up images do not match the uniform's\n");
    return;
  }
  m_saved = s_scratch;
  unsigned char *p = m_saved;
  p += moveBitmapData(m_jersey, p, true);
  p += moveBitmapData(m_shorts, p, true);
  // Moves the lent memory past this copy, so that another Uniform's switch does not write over it.
  s_scratch = p;
  s_scratchSize -= need;
  // The warm-up pixels into the uniform's own bitmaps (those the materials and stamps hold).
  std::unique_ptr<unsigned char[]> copy(new unsigned char[need]);
  // The matching layouts make need the right size for the warm-up set as well, and the bytes then
  // load straight into the game bitmaps.
  size_t at = moveBitmapData(jersey.get(), copy.get(), true);
  moveBitmapData(shorts.get(), copy.get() + at, true);
  at = moveBitmapData(m_jersey, copy.get(), false);
  moveBitmapData(m_shorts, copy.get() + at, false);
  if (!s_warmupStamp) {
    s_warmupStamp = new JerseyStamp;
    s_warmupStamp->incRefCount();
    s_warmupStamp->setTexture(s_jerseyTex);
    // A null name leaves out the number as well, so this one recording can serve every place of
    // the side.
    s_warmupStamp->create(this, nullptr, 0);
  }
  if (s_jerseyTex)
    for (int i = 0; i < kPlaces; ++i) s_jerseyTex->attachStampAt(s_warmupStamp, side * kPlaces + i);
}

void Uniform::RestoreGameUniform() {
  if (!m_saved) return;
  unsigned char *p = m_saved;
  // Read back in the order of saving, jersey first and then shorts.
  p += moveBitmapData(m_jersey, p, false);
  moveBitmapData(m_shorts, p, false);
  m_saved = nullptr;
  // The CPU wrote these pixels through its data cache; FlushCache(0) writes them back to main
  // memory, where DMA reads them.
  FlushCache(0);
}

const char *Uniform::GetShirtNumberString(int number) {
  // The next call overwrites this buffer, so the text must be used or copied before then. Twelve
  // bytes just hold -2147483648 and its terminator.
  static char buffer[12];
  if (number == 100)
    std::snprintf(buffer, sizeof buffer, "00");
  else
    std::snprintf(buffer, sizeof buffer, "%d", number);
  return buffer;
}

void ProcessShirtName(char *name) {
  if (!name) return;
  char *out = name;
  // Works in place, since out never gets ahead of in. Letters become capitals, spaces stay and the
  // rest is dropped: "d'Ab Jr." becomes "DAB JR".
  for (const char *in = name; *in; ++in) {
    const unsigned char c = static_cast<unsigned char>(*in);
    if (std::isalpha(c))
      *out++ = char(std::toupper(c));
    else if (c == ' ')
      *out++ = ' ';
  }
  *out = '\0';
}
