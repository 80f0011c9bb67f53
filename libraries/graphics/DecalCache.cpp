#include "libraries/graphics/DecalCache.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/DisplayList.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/ee/heap.h"
#include "platform/gs/gif.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/regs.h"
#include "platform/gs/transfer.h"

IeDecalCache::Stats IeDecalCache::s_stats;

namespace {

constexpr int kLevels = 1 + IeBitmap::kMaxMips;
constexpr int kRefs = IeDisplayList::kMaxRefs;
constexpr int kEntries = 1024;
constexpr int kBuckets = 2048;  // of the hash index: a power of two, twice the entries
constexpr int kPending = 32;
constexpr int kRejected = 64;
constexpr size_t kDefaultBudget = size_t(32) << 20;
// Quadwords a referenced register block may span: TEX0 and the two MIPTBPs, or a frame block.
constexpr int kRefQwords = int(sizeof(GsFrameEnv) / sizeof(qwordU));
// Registers a recording may leave set, and the vertex registers' last writes (see Tail).
constexpr int kTailRegisters = 128;
constexpr int kTailEvents = 8;
constexpr int kTailLoads = 64;
// Quadwords of a level's transfer besides its pixels: an A+D tag, its four writes, the IMAGE tag.
constexpr int kLevelHeader = 6;
// The largest packet one VIF DIRECT (and a display list) carries.
constexpr int kMaxPacketQwords = 0xFFFF;

uint64_t lo64(const qwordU &q) { return uint64_t(q.w[0]) | uint64_t(q.w[1]) << 32; }

// A composition's name. Filled after a memset, so that the padding compares equal too; the references
// past refCount are left as they were.
struct Key {
  const IeDisplayList *list;
  uint64_t serial;
  const IeBitmap *target;
  int32_t width, height, psm, mips;
  uint32_t levels;  // bit k: the recording writes level k
  uint32_t address[kLevels], bufferWidth[kLevels];
  int32_t refCount;
  struct Ref {
    const void *object;
    const void *set;
    uint64_t content, mips, paletteContent;
    uint32_t words[kRefQwords * 4];  // the register values placing it, as the replay sends them
  } refs[kRefs];

  // The bytes in use: the header and the references filled.
  size_t bytes() const { return offsetof(Key, refs) + sizeof(Ref) * size_t(refCount); }
};

static_assert(offsetof(Key, refs) % 8 == 0 && sizeof(Key::Ref) % 8 == 0, "a key is hashed in 64-bit words");

// A word at a time: the key's bytes in use are whole 64-bit words.
uint64_t hashOf(const Key &k) {
  const auto *p = reinterpret_cast<const uint8_t *>(&k);
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0, n = k.bytes(); i < n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  return h;
}

bool sameKey(const Key &a, const Key &b) { return a.refCount == b.refCount && std::memcmp(&a, &b, a.bytes()) == 0; }

// What a recording leaves in the GS registers, as offsets into its packet: its CLUT loads, the last
// value of every register it writes with A+D (commands and vertex kicks aside), then the last writes of the vertex
// registers in packet order (PRIM, RGBAQ, ST, UV, FOG), which the PACKED Q makes order-dependent:
// a PACKED RGBAQ takes its Q from the PACKED ST before it.
struct Tail {
  enum Kind : uint8_t { AdWrite, PackedWrite, TagPrim, PackedPrim };
  struct Write {
    uint8_t kind, reg;  // reg: the register of an A+D write, the descriptor of a PACKED one
    uint16_t at;
  };
  // The CLUT loads (TEX0 or TEX2 writes with CLD set) and the TEXCLUT writes among them, in packet
  // order: what the CLUT buffer holds afterwards is what they load, each from memory the key names.
  int loads = 0;
  Write load[kTailLoads];
  int registers = 0;
  Write reg[kTailRegisters];
  int events = 0;
  Write event[kTailEvents];

  int qwords() const { return 1 + 1 + loads + registers + (events ? 1 + events : 0); }
};

// Commands and kicks: writes that leave nothing a later draw reads.
bool leavesNoState(unsigned reg) {
  switch (reg) {
    case gs::XYZF2: case gs::XYZ2: case gs::XYZF3: case gs::XYZ3: case gs::TEXFLUSH: case gs::BITBLTBUF:
    case gs::TRXPOS: case gs::TRXREG: case gs::TRXDIR: case gs::HWREG: case gs::SIGNAL: case gs::FINISH:
    case gs::LABEL: case gs::NOPREG:
      return true;
    default:
      return false;
  }
}

bool loadsClut(unsigned reg, uint64_t value) {
  return (reg == gs::TEX0_1 || reg == gs::TEX0_2 || reg == gs::TEX2_1 || reg == gs::TEX2_2) && (value >> 61) != 0;
}

// The tail of a recording; false when the recording is one the cache cannot stand in for.
bool parseTail(const IeDisplayList &list, Tail &tail) {
  const qwordU *p = list.packet();
  const int n = list.size();
  int lastAd[kTailRegisters];
  for (int &a : lastAd) a = -1;
  enum { Prim, Rgbaq, StAny, StPacked, StBeforeRgbaq, Uv, Fog, Events };
  Tail::Write last[Events];
  bool seen[Events] = {};
  bool rgbaqPacked = false;
  auto note = [&](int which, uint8_t kind, uint8_t reg, int at) {
    last[which] = Tail::Write{kind, reg, uint16_t(at)};
    seen[which] = true;
  };
  int firstKick = -1, lastKick = -1;
  int lastTexclut = -1;
  tail.loads = 0;
  int at = 0;
  while (at < n) {
    const gs::GifTag tag = gs::decodeGifTag(p[at]);
    const int tagAt = at++;
    if (tag.flg != gs::GIF_PACKED) return false;
    const uint32_t nreg = tag.nreg ? tag.nreg : 16;
    if (tag.pre) note(Prim, Tail::TagPrim, gs::PRIM, tagAt);
    if (uint64_t(at) + uint64_t(tag.nloop) * nreg > uint64_t(n)) return false;
    for (uint32_t loop = 0; loop < tag.nloop; ++loop)
      for (uint32_t r = 0; r < nreg; ++r, ++at) {
        const unsigned desc = unsigned(tag.regs >> (4 * r)) & 0xF;
        switch (desc) {
          case gs::GIF_REG_PRIM: note(Prim, Tail::PackedPrim, gs::PRIM, at); break;
          case gs::GIF_REG_RGBAQ:
            note(Rgbaq, Tail::PackedWrite, uint8_t(desc), at);
            rgbaqPacked = true;
            if (seen[StPacked]) {
              last[StBeforeRgbaq] = last[StPacked];
              seen[StBeforeRgbaq] = true;
            } else {
              seen[StBeforeRgbaq] = false;
            }
            break;
          case gs::GIF_REG_ST:
            note(StAny, Tail::PackedWrite, uint8_t(desc), at);
            note(StPacked, Tail::PackedWrite, uint8_t(desc), at);
            break;
          case gs::GIF_REG_UV: note(Uv, Tail::PackedWrite, uint8_t(desc), at); break;
          case gs::GIF_REG_FOG: note(Fog, Tail::PackedWrite, uint8_t(desc), at); break;
          case gs::GIF_REG_XYZF2: case gs::GIF_REG_XYZ2: case gs::GIF_REG_XYZF3: case gs::GIF_REG_XYZ3:
            if (firstKick < 0) firstKick = at;
            lastKick = at;
            break;
          case gs::GIF_REG_NOP:
            break;
          case gs::GIF_REG_AD: {
            const unsigned reg = p[at].w[2] & 0xFF;
            if (reg >= unsigned(kTailRegisters)) return false;
            if (reg == gs::TEXCLUT && tail.loads == 0) lastTexclut = at;
            if (loadsClut(reg, lo64(p[at])) || (reg == gs::TEXCLUT && tail.loads > 0)) {
              if (tail.loads + 1 >= kTailLoads) return false;
              // The TEXCLUT the first load reads goes before it.
              if (tail.loads == 0 && lastTexclut >= 0 && reg != gs::TEXCLUT)
                tail.load[tail.loads++] = Tail::Write{Tail::AdWrite, uint8_t(gs::TEXCLUT), uint16_t(lastTexclut)};
              tail.load[tail.loads++] = Tail::Write{Tail::AdWrite, uint8_t(reg), uint16_t(at)};
            }
            if (reg == gs::XYZF2 || reg == gs::XYZ2 || reg == gs::XYZF3 || reg == gs::XYZ3) {
              if (firstKick < 0) firstKick = at;
              lastKick = at;
            }
            if (reg == gs::PRIM) {
              note(Prim, Tail::AdWrite, uint8_t(reg), at);
            } else if (reg == gs::RGBAQ) {
              note(Rgbaq, Tail::AdWrite, uint8_t(reg), at);
              rgbaqPacked = false;
            } else if (reg == gs::ST) {
              note(StAny, Tail::AdWrite, uint8_t(reg), at);
            } else if (reg == gs::UV) {
              note(Uv, Tail::AdWrite, uint8_t(reg), at);
            } else if (reg == gs::FOG) {
              note(Fog, Tail::AdWrite, uint8_t(reg), at);
            } else if (!leavesNoState(reg)) {
              lastAd[reg] = at;
            }
            break;
          }
          default:
            // TEX0 and CLAMP as PACKED data: not what the recorder writes.
            return false;
        }
      }
  }
  if (at != n) return false;
  if (!rgbaqPacked) seen[StBeforeRgbaq] = false;
  // Everything drawn goes into the target: after its first frame block, before the display's.
  int firstTarget = n;
  for (int i = 0; i < list.refCount(); ++i) {
    const IeDisplayList::VramRef &r = list.ref(i);
    if (r.type == IeDisplayList::VramRenderSurface) firstTarget = std::min(firstTarget, int(r.offset));
    if (r.type == IeDisplayList::VramDisplayBuffer && r.offset < lastKick) return false;
  }
  if (firstKick >= 0 && firstKick < firstTarget) return false;

  // The registers' last writes in packet order (they do not act on each other: PRIM is not among
  // them, and a CLUT load they repeat loads what the loads before them left).
  tail.registers = 0;
  int order[kTailRegisters];
  int count = 0;
  for (int reg = 0; reg < kTailRegisters; ++reg)
    if (lastAd[reg] >= 0) order[count++] = reg;
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && lastAd[order[j - 1]] > lastAd[order[j]]; --j) std::swap(order[j - 1], order[j]);
  for (int i = 0; i < count; ++i)
    tail.reg[tail.registers++] = Tail::Write{Tail::AdWrite, uint8_t(order[i]), uint16_t(lastAd[order[i]])};

  tail.events = 0;
  for (int which = 0; which < Events; ++which) {
    if (!seen[which]) continue;
    bool duplicate = false;
    for (int e = 0; e < tail.events; ++e) duplicate |= tail.event[e].at == last[which].at;
    if (!duplicate) tail.event[tail.events++] = last[which];
  }
  for (int i = 1; i < tail.events; ++i)
    for (int j = i; j > 0 && tail.event[j - 1].at > tail.event[j].at; --j)
      std::swap(tail.event[j - 1], tail.event[j]);
  return true;
}

// An entry is a few KB (its key and tail): what the eviction scan and the hash chains read of each
// is kept apart, in Cache::use, so that they touch an entry only to compare its key.
struct Entry {
  Key key;
  Tail tail;
  IeDisplayList packet{"decal cache"};
  int tailAt = 0;
  int levelData[kLevels] = {};  // quadword offset of each written level's pixels, 0 when not written
  size_t bytes = 0;
};

struct Pending {
  IeBitmap *target = nullptr;  // one reference held
  Entry *entry = nullptr;
  uint32_t uploadSerial = 0;
  bool verify = false;
  // The replay has reached the GS once the VIF1 queue has sent a half since (in FIFO mode it went at once).
  bool fifo = false;
  uint64_t sends = 0;
  // The read-back, once asked of the GS: its ticket, and in verify mode the bytes it reads.
  bool reading = false;
  uint64_t ticket = 0;
  std::unique_ptr<uint8_t[]> verifyBytes;

  bool reachedGs() const { return fifo || IeRenderVU::vifQueue().sends() != sends; }
};

struct Cache {
  Cache() {
    for (int16_t &h : head) h = -1;
  }
  std::unique_ptr<Entry[]> entries{new Entry[kEntries]};
  // Entry k's key hash and use: when last drawn or stored, whether it is in use and read back, and
  // how many waits (read-backs to come) name it.
  struct Use {
    uint64_t hash = 0;
    uint64_t lastUse = 0;
    bool used = false;
    bool ready = false;  // read back: the packet holds the picture
    uint8_t pending = 0;
  } use[kEntries];
  // The entries in use by their key's hash: chains of entry indices, -1 ending each.
  int16_t head[kBuckets];
  int16_t next[kEntries] = {};
  Pending pending[kPending];
  struct Rejected {
    const IeDisplayList *list = nullptr;
    uint64_t serial = 0;
  } rejected[kRejected];
  int nextRejected = 0;
  uint64_t clock = 0;
  size_t budget = kDefaultBudget;
  size_t bytes = 0;
  int used = 0;
};

Cache &cache() {
  static Cache c;
  return c;
}

int16_t &bucketOf(Cache &c, uint64_t hash) { return c.head[hash & (kBuckets - 1)]; }

int indexOf(const Cache &c, const Entry &e) { return int(&e - c.entries.get()); }
Cache::Use &useOf(Cache &c, const Entry &e) { return c.use[indexOf(c, e)]; }

void freeEntry(Cache &c, Entry &e) {
  Cache::Use &u = useOf(c, e);
  if (!u.used) return;
  const auto index = int16_t(indexOf(c, e));
  for (int16_t *link = &bucketOf(c, u.hash); *link >= 0; link = &c.next[*link])
    if (*link == index) {
      *link = c.next[index];
      break;
    }
  e.packet.release();
  c.bytes -= e.bytes;
  --c.used;
  u.used = u.ready = false;
  e.bytes = 0;
}

bool isRejected(const Cache &c, const IeDisplayList &list) {
  for (const Cache::Rejected &r : c.rejected)
    if (r.list == &list && r.serial == list.serial()) return true;
  return false;
}

void reject(Cache &c, const IeDisplayList &list) {
  c.rejected[c.nextRejected] = Cache::Rejected{&list, list.serial()};
  c.nextRejected = (c.nextRejected + 1) % kRejected;
}

bool plainSource(const IeBitmap *b) {
  return !(b->flags() &
           (IeBitmap::RenderTarget | IeBitmap::NoPixels | IeBitmap::FrameBuffer0 | IeBitmap::FrameBuffer1));
}

// The level a frame block draws into, from its scissor's width (as the list's own patching reads it).
int levelOf(const qwordU *block, const IeBitmap *target) {
  const uint64_t scissor = reinterpret_cast<const GsFrameEnv *>(block)->scissor.data;
  int width = int(gs::field(scissor, 16, 11)) - int(gs::field(scissor, 0, 11)) + 1;
  int level = 0;
  while (width > 0 && width < target->width() && level < IeSurfaceCache::Mip6) {
    width *= 2;
    ++level;
  }
  return level;
}

// The name of the composition the list (its references patched) paints into the target; false when
// it is not one the cache keeps.
bool makeKey(const IeBitmap *target, const IeDisplayList &list, Key &key) {
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (!sc || !list.whole() || list.empty() || !target->isRenderTarget()) return false;
  // Only the bytes in use are hashed and compared: the header, and each reference as it is filled.
  std::memset(&key, 0, offsetof(Key, refs));
  key.list = &list;
  key.serial = list.serial();
  key.target = target;
  key.width = target->width();
  key.height = target->height();
  key.psm = target->psm();
  key.mips = target->mipCount();
  const qwordU *packet = list.packet();
  for (int i = 0; i < list.refCount(); ++i) {
    const IeDisplayList::VramRef &r = list.ref(i);
    if (r.type == IeDisplayList::VramDisplayBuffer) continue;  // where drawing goes on afterwards
    const auto *bitmap = static_cast<const IeBitmap *>(r.object);
    // A texture's TEX0 and, when it has mips, the two MIPTBPs after it.
    const int room = r.type == IeDisplayList::VramTexture ? std::min(3, list.size() - r.offset) : kRefQwords;
    if (!bitmap || r.offset < 0 || room < 1 || r.offset + room > list.size()) return false;
    Key::Ref &k = key.refs[key.refCount++];
    std::memset(&k, 0, sizeof k);
    k.object = bitmap;
    std::memcpy(k.words, packet + r.offset, sizeof(qwordU) * size_t(room));
    if (r.type == IeDisplayList::VramRenderSurface) {
      if (bitmap != target) return false;
      key.levels |= 1u << levelOf(packet + r.offset, target);
      continue;
    }
    if (r.type != IeDisplayList::VramTexture) return false;
    if (bitmap == target) continue;  // a level drawn from the one above
    // What the source's texture set holds: the pixels and CLUT last loaded into it (a texture
    // switch's slots share one set).
    const IeTextureSet *set = bitmap->surfaceSet();
    if (!plainSource(bitmap) || !set) return false;
    k.set = set;
    if (set->state == IeTextureSet::Resident) {
      k.content = set->loaded;
      k.paletteContent = set->loadedClut;
    } else if (set->state == IeTextureSet::Reserved) {
      // A cache unit's: the half of its area the replay reads, by the address TEX0 gives.
      const int base = int(gs::field(lo64(packet[r.offset]), 0, 14));
      const IeTextureSet::UnitHalf *half = nullptr;
      for (const IeTextureSet::UnitHalf &h : set->unitHalf)
        if (h.address == base) half = &h;
      if (!half) return false;
      k.content = half->levelZero;
      k.mips = half->mips;
      k.paletteContent = half->clut;
    } else {
      return false;
    }
  }
  if (!key.levels) return false;
  for (int level = 0; level < kLevels; ++level) {
    if (!(key.levels >> level & 1)) continue;
    const IeSurface *s = sc->cachedSurface(target, IeSurfaceCache::TextureSetId(level));
    if (!s || s->address < 0) return false;
    key.address[level] = uint32_t(s->address);
    key.bufferWidth[level] = uint32_t(s->bufferWidth);
  }
  return true;
}

Entry *find(Cache &c, const Key &key, uint64_t hash) {
  for (int16_t i = bucketOf(c, hash); i >= 0; i = c.next[i]) {
    Entry &e = c.entries[size_t(i)];
    if (c.use[i].hash == hash && sameKey(e.key, key)) return &e;
  }
  return nullptr;
}

// Room for `bytes` more and a free entry, the least recently used kept pictures going first.
Entry *makeRoom(Cache &c, size_t bytes) {
  if (bytes > c.budget) return nullptr;
  for (;;) {
    int freeSlot = -1, oldest = -1;
    for (int i = 0; i < kEntries; ++i) {
      const Cache::Use &u = c.use[i];
      if (!u.used) {
        if (freeSlot < 0) freeSlot = i;
      } else if (u.ready && !u.pending && (oldest < 0 || u.lastUse < c.use[oldest].lastUse)) {
        oldest = i;
      }
    }
    if (freeSlot >= 0 && c.bytes + bytes <= c.budget) return &c.entries[size_t(freeSlot)];
    if (oldest < 0) return nullptr;
    freeEntry(c, c.entries[size_t(oldest)]);
    ++IeDecalCache::s_stats.evicted;
  }
}

// A level's pixels in transfer order, and the IMAGE quadwords that carry them.
size_t levelBytes(const IeSurface *s) {
  return size_t(gs::transferBytes(uint32_t(s->psm), uint32_t(s->width), uint32_t(s->height)));
}
uint32_t levelQwords(const IeSurface *s) { return uint32_t((levelBytes(s) + 15) / 16); }

// A new entry for the key, its packet laid out: each written level's transfer (pixels to come from
// the read-back), then the tail.
Entry *store(Cache &c, const Key &key, uint64_t hash, const Tail &tail) {
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  int qwords = 0;
  for (int level = 0; level < kLevels; ++level) {
    if (!(key.levels >> level & 1)) continue;
    const IeSurface *s = sc->cachedSurface(key.target, IeSurfaceCache::TextureSetId(level));
    qwords += kLevelHeader + int(levelQwords(s));
  }
  const int tailAt = qwords;
  qwords += tail.qwords();
  if (qwords > kMaxPacketQwords) return nullptr;
  const size_t bytes = size_t(qwords) * sizeof(qwordU);
  Entry *e = makeRoom(c, bytes);
  if (!e) return nullptr;
  auto *p = static_cast<qwordU *>(ee::eeMemalign(128, bytes));
  if (!p) return nullptr;
  // Nothing is cleared but the last quadword of each level's pixels: the read-back writes the pixels
  // before the entry is drawn (the bytes past them stay zero), and the tail is written at each hit.
  int at = 0;
  for (int level = 0; level < kLevels; ++level) {
    e->levelData[level] = 0;
    if (!(key.levels >> level & 1)) continue;
    const IeSurface *s = sc->cachedSurface(key.target, IeSurfaceCache::TextureSetId(level));
    const uint32_t q = levelQwords(s);
    p[at++] = gs::makeGifTag(4, false, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
    p[at++] = gs::makeAd(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, key.address[level], key.bufferWidth[level],
                                                           unsigned(s->psm)));
    p[at++] = gs::makeAd(gs::TRXPOS, gs::makeTrxpos(0, 0, 0, 0));
    p[at++] = gs::makeAd(gs::TRXREG, gs::makeTrxreg(unsigned(s->width), unsigned(s->height)));
    p[at++] = gs::makeAd(gs::TRXDIR, 0);
    p[at++] = gs::makeGifTag(q, false, false, 0, gs::GIF_IMAGE, 0, 0);
    e->levelData[level] = at;
    if (q) p[at + int(q) - 1] = qwordU{};
    at += int(q);
  }
  std::memcpy(&e->key, &key, key.bytes());
  Cache::Use &u = useOf(c, *e);
  u.hash = hash;
  u.lastUse = ++c.clock;
  u.used = true;
  u.ready = false;
  e->tail = tail;
  e->tailAt = tailAt;
  e->bytes = bytes;
  e->packet.adopt(p, qwords);
  int16_t &bucket = bucketOf(c, hash);
  const auto index = int16_t(e - c.entries.get());
  c.next[index] = bucket;
  bucket = index;
  c.bytes += bytes;
  ++c.used;
  return e;
}

// The tail's values as the list (its references just patched) gives them.
void writeTail(Entry &e, const IeDisplayList &list) {
  const qwordU *src = list.packet();
  qwordU *p = e.packet.packet() + e.tailAt;
  const Tail &t = e.tail;
  *p++ = gs::makeGifTag(uint32_t(1 + t.loads + t.registers), t.events == 0, false, 0, gs::GIF_PACKED, 1,
                        gs::GIF_REG_AD);
  *p++ = gs::makeAd(gs::TEXFLUSH, 0);
  for (int i = 0; i < t.loads; ++i) *p++ = gs::makeAd(t.load[i].reg, lo64(src[t.load[i].at]));
  for (int i = 0; i < t.registers; ++i) *p++ = gs::makeAd(t.reg[i].reg, lo64(src[t.reg[i].at]));
  if (!t.events) return;
  uint64_t regs = 0;
  for (int i = 0; i < t.events; ++i) {
    const Tail::Write &w = t.event[i];
    const qwordU &q = src[w.at];
    uint64_t desc = gs::GIF_REG_AD;
    switch (w.kind) {
      case Tail::AdWrite: p[1 + i] = gs::makeAd(w.reg, lo64(q)); break;
      case Tail::TagPrim: p[1 + i] = gs::makeAd(gs::PRIM, gs::decodeGifTag(q).prim); break;
      case Tail::PackedPrim: p[1 + i] = gs::makeAd(gs::PRIM, q.w[0] & 0x7FF); break;
      default:
        p[1 + i] = q;
        desc = w.reg;
        break;
    }
    regs |= desc << (4 * i);
  }
  p[0] = gs::makeGifTag(1, true, false, 0, gs::GIF_PACKED, uint32_t(t.events), regs);
}

// The surfaces of the levels the key writes, where the key says they are; false when the target has
// moved or gone since.
bool levelsInPlace(const Key &key, const IeSurface *surfaces[kLevels]) {
  IeSurfaceCache *sc = IeSurfaceCache::s_instance;
  if (!sc) return false;
  for (int level = 0; level < kLevels; ++level) {
    surfaces[level] = nullptr;
    if (!(key.levels >> level & 1)) continue;
    const IeSurface *s = sc->cachedSurface(key.target, IeSurfaceCache::TextureSetId(level));
    if (!s || uint32_t(s->address) != key.address[level] || uint32_t(s->bufferWidth) != key.bufferWidth[level])
      return false;
    surfaces[level] = s;
  }
  return true;
}

// Ends a wait: the entry, unless it was kept before (verify mode) or has just been filled, is freed.
void endPending(Cache &c, Pending &p, bool filled) {
  if (p.entry) --useOf(c, *p.entry).pending;
  if (!filled && !p.verify) freeEntry(c, *p.entry);
  if (p.target) p.target->decRefCount();
  p = Pending{};
}

void dropPending(Cache &c, Pending &p) {
  endPending(c, p, false);
  ++IeDecalCache::s_stats.dropped;
}

// A read-back done: the entry is ready (or, verifying, compared with what it read).
void completePending(Cache &c, Pending &p) {
  if (p.verify) {
    const Entry &e = *p.entry;
    const uint8_t *read = p.verifyBytes.get();
    bool same = true;
    for (int level = 0; level < kLevels; ++level) {
      if (!e.levelData[level]) continue;
      // The level's IMAGE quadwords, the bytes past its pixels zero in both.
      const size_t bytes = size_t(gs::decodeGifTag(e.packet.packet()[e.levelData[level] - 1]).nloop) * sizeof(qwordU);
      same &= std::memcmp(read, e.packet.packet() + e.levelData[level], bytes) == 0;
      read += bytes;
    }
    ++IeDecalCache::s_stats.verified;
    if (!same) ++IeDecalCache::s_stats.mismatches;
  } else {
    useOf(c, *p.entry).ready = true;
    ++IeDecalCache::s_stats.stored;
  }
  endPending(c, p, true);
}

// The levels the replay wrote, asked of the GS: read back into the entry (or, verifying, beside it),
// in stream order after the replay. Taken in once done (at once without the GS thread).
void capturePending(Cache &c, Pending &p) {
  Entry &e = *p.entry;
  const IeSurface *surfaces[kLevels];
  if (p.target->uploadSerial() != p.uploadSerial || !levelsInPlace(e.key, surfaces)) {
    dropPending(c, p);
    return;
  }
  gs::GsRead reads[kLevels];
  uint32_t n = 0;
  size_t total = 0;
  for (int level = 0; level < kLevels; ++level)
    if (surfaces[level]) total += size_t(levelQwords(surfaces[level])) * sizeof(qwordU);
  if (p.verify) p.verifyBytes.reset(new uint8_t[total]);
  uint8_t *verifyAt = p.verifyBytes.get();
  for (int level = 0; level < kLevels; ++level) {
    const IeSurface *s = surfaces[level];
    if (!s) continue;
    gs::GsRead &r = reads[n++];
    r.bitbltbuf = gs::makeBitbltbuf(unsigned(s->address), unsigned(s->bufferWidth), unsigned(s->psm), 0, 0, 0);
    r.trxpos = gs::makeTrxpos(0, 0, 0, 0);
    r.trxreg = gs::makeTrxreg(unsigned(s->width), unsigned(s->height));
    r.bytes = levelBytes(s);
    if (p.verify) {
      // Room for the whole IMAGE quadwords, the bytes past the level's zeroed as the entry's are.
      const size_t room = size_t(levelQwords(s)) * sizeof(qwordU);
      std::memset(verifyAt, 0, room);
      r.dst = verifyAt;
      verifyAt += room;
    } else {
      r.dst = reinterpret_cast<uint8_t *>(e.packet.packet() + e.levelData[level]);
    }
  }
  p.reading = true;
  p.ticket = gs::gsReadQueued(reads, n);
  if (gs::gsReadDone(p.ticket)) completePending(c, p);
}

// Takes in the read-backs the GS has done.
void takeDone(Cache &c) {
  for (Pending &p : c.pending)
    if (p.entry && p.reading && gs::gsReadDone(p.ticket)) completePending(c, p);
}

// A free wait slot: the oldest read-back is waited for, or the first replay read (or given up).
Pending &freeSlot(Cache &c) {
  takeDone(c);
  Pending *oldest = nullptr;
  for (Pending &p : c.pending) {
    if (!p.entry) return p;
    if (p.reading && (!oldest || p.ticket < oldest->ticket)) oldest = &p;
  }
  // More replays waiting than a frame makes.
  Pending &p = oldest ? *oldest : c.pending[0];
  if (!p.reading) {
    if (!p.reachedGs()) {
      dropPending(c, p);
      return p;
    }
    capturePending(c, p);
    if (!p.entry) return p;
  }
  gs::gsReadWait(p.ticket);
  completePending(c, p);
  return p;
}

void addPending(Cache &c, const IeRenderVU &renderer, IeBitmap *target, Entry *e, bool verify) {
  Pending &slot = freeSlot(c);
  // Held until read back, so that the target outlives the wait.
  target->incRefCount();
  slot.target = target;
  slot.entry = e;
  ++useOf(c, *e).pending;
  slot.uploadSerial = target->uploadSerial();
  slot.verify = verify;
  slot.fifo = renderer.fifoMode();
  slot.sends = IeRenderVU::vifQueue().sends();
}

}  // namespace

void IeDecalCache::repaint(IeRenderVU *renderer, IeBitmap *target, IeDisplayList &list) {
  if (!renderer || list.empty()) return;
  Cache &c = cache();
  if (!s_enabled || !renderer->initialized() || !target) {
    renderer->drawDisplayList(list);
    return;
  }
  // What the target holds is about to be painted over: a replay into it is read now or never.
  takeDone(c);
  capture(target);
  forget(target);
  if (isRejected(c, list)) {
    ++s_stats.replayed;
    renderer->drawDisplayList(list);
    return;
  }
  // The replay's patching, done first so that the key sees the addresses the replay would use (and
  // the sources are made resident, as the replay makes them).
  list.updateVramRefs();
  Key key;
  if (!makeKey(target, list, key)) {
    ++s_stats.replayed;
    renderer->drawDisplayList(list);
    return;
  }
  const uint64_t hash = hashOf(key);
  Entry *e = find(c, key, hash);
  if (e && c.use[indexOf(c, *e)].ready) {
    useOf(c, *e).lastUse = ++c.clock;
    ++s_stats.hits;
    if (!s_verify) {
      writeTail(*e, list);
      renderer->drawDisplayList(e->packet);
      return;
    }
    renderer->drawDisplayList(list);
    addPending(c, *renderer, target, e, true);
    return;
  }
  renderer->drawDisplayList(list);
  if (e) {  // replayed already and waiting for its read-back
    ++s_stats.waiting;
    return;
  }
  ++s_stats.misses;
  Tail tail;
  if (!parseTail(list, tail)) {
    reject(c, list);
    return;
  }
  if (Entry *stored = store(c, key, hash, tail)) addPending(c, *renderer, target, stored, false);
}

void IeDecalCache::capture(const IeBitmap *target) {
  Cache &c = cache();
  for (Pending &p : c.pending)
    if (p.entry && !p.reading && (!target || p.target == target) && p.reachedGs()) capturePending(c, p);
}

void IeDecalCache::forget(const IeBitmap *target) {
  Cache &c = cache();
  // (a read-back asked of the GS already reads what the target held before anything later)
  for (Pending &p : c.pending)
    if (p.entry && !p.reading && p.target == target) dropPending(c, p);
}

void IeDecalCache::finishReads() {
  Cache &c = cache();
  for (Pending &p : c.pending)
    if (p.entry && p.reading) {
      gs::gsReadWait(p.ticket);
      completePending(c, p);
    }
}

void IeDecalCache::clear() {
  Cache &c = cache();
  for (Pending &p : c.pending)
    if (p.entry) {
      if (p.reading) gs::gsReadWait(p.ticket);  // (its bytes go into the entry)
      endPending(c, p, false);
    }
  for (int i = 0; i < kEntries; ++i) freeEntry(c, c.entries[size_t(i)]);
  for (Cache::Rejected &r : c.rejected) r = Cache::Rejected{};
}

void IeDecalCache::setBudget(size_t bytes) {
  Cache &c = cache();
  c.budget = bytes;
  while (c.bytes > c.budget) {
    int oldest = -1;
    for (int i = 0; i < kEntries; ++i) {
      const Cache::Use &u = c.use[i];
      if (u.used && !u.pending && (oldest < 0 || u.lastUse < c.use[oldest].lastUse)) oldest = i;
    }
    if (oldest < 0) break;
    freeEntry(c, c.entries[size_t(oldest)]);
    ++s_stats.evicted;
  }
}

size_t IeDecalCache::budget() { return cache().budget; }
size_t IeDecalCache::bytesInUse() { return cache().bytes; }
int IeDecalCache::entriesInUse() { return cache().used; }
