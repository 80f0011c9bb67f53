// CLUT loading and decoded texture levels.
#include "platform/gs/texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <tuple>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#include <nmmintrin.h>
#endif

#include "platform/gs/gs_thread.h"
#include "platform/gs/memory.h"
#include "platform/gs/raster.h"
#include "platform/gs/regs.h"

namespace gs {
namespace {

ClutBuffer s_clut;
// Raised whenever the CLUT buffer may have changed (a load that changed where its entries came from,
// or a caller holding it for writing).
uint64_t s_clutVersion = 1;
// Where each run of 16 halfwords of the CLUT buffer came from: a number given to the entries of a load
// when they are read from memory, and given to the runs again whenever those same entries are copied
// back from that reading. A run whose number stands holds what it held (see clutMatches).
constexpr uint32_t kClutRuns = 32;
uint64_t s_runSource[kClutRuns];
uint64_t s_sourceClock = 0;

// Gives the runs of halfwords [at, at + n) the source `source` and raises the version; returns false,
// changing nothing, when they all had it already.
__attribute__((target("avx2"))) bool runsHaveAvx2(const uint64_t* runs, uint32_t n, uint64_t source) {
  const __m256i s = _mm256_set1_epi64x(int64_t(source));
  __m256i differ = _mm256_setzero_si256();
  uint32_t k = 0;
  for (; k + 4 <= n; k += 4)
    differ = _mm256_or_si256(differ, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(runs + k)), s));
  uint64_t rest = 0;
  for (; k < n; ++k) rest |= runs[k] ^ source;
  return _mm256_testz_si256(differ, differ) && !rest;
}
// Whether the n runs from `runs` all have the source `source`.
bool runsHave(const uint64_t* runs, uint32_t n, uint64_t source) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return runsHaveAvx2(runs, n, source);
  uint64_t differ = 0;
  for (uint32_t k = 0; k < n; ++k) differ |= runs[k] ^ source;
  return !differ;
}
bool setRunSource(uint32_t at, uint32_t n, uint64_t source) {
  if (runsHave(s_runSource + at / 16, n / 16, source)) return false;
  std::fill(s_runSource + at / 16, s_runSource + (at + n) / 16, source);
  ++s_clutVersion;
  return true;
}

bool isIndexed(uint32_t psm) {
  return psm == PSMT8 || psm == PSMT4 || psm == PSMT8H || psm == PSMT4HL || psm == PSMT4HH;
}
bool is8Bit(uint32_t psm) { return psm == PSMT8 || psm == PSMT8H; }
// CLUT formats: 16-bit ones are PSMCT16 and PSMCT16S; anything else reads as 32-bit.
bool clut16(uint32_t cpsm) { return cpsm == PSMCT16 || cpsm == PSMCT16S; }

// CSM1 keeps a 256-entry CLUT in memory with index bits 3 and 4 exchanged.
uint32_t csm1Position(uint32_t i) { return (i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1); }

// The 256 resolved colours that indices of `psm` select under `tex0`'s CLUT fields.
// (16 entries from CSA's slot: 16-bit entries in any of the 32 slots, 32-bit ones in the first 16 of
// each half.)
void resolvePalette(uint32_t (&pal)[256], uint32_t psm, uint64_t tex0, uint64_t texa) {
  const uint32_t cpsm = field(tex0, 51, 4), csa = field(tex0, 56, 5);
  const uint32_t count = is8Bit(psm) ? 256 : 16;
  if (clut16(cpsm)) {
    const AlphaRules rules(texa);
    const uint16_t* entries = s_clut.half + (count == 256 ? 0 : csa * 16);
    for (uint32_t i = 0; i < count; ++i) pal[i] = rules.half(entries[i]);
  } else {
    const uint16_t* low = s_clut.half + (count == 256 ? 0 : (csa & 15) * 16);
    for (uint32_t i = 0; i < count; ++i) pal[i] = uint32_t(low[i]) | uint32_t(low[256 + i]) << 16;
  }
  for (uint32_t i = count; i < 256; ++i) pal[i] = 0;
}

struct Key {
  uint32_t tbp, tbw, psm, width, height;
  uint32_t allBlocks;        // in the content cache: 1 when `content` hashes all of the blocks (see decodedLevel)
  uint64_t texa;             // only when the format's alpha depends on it
  uint64_t content;          // in the content cache (tbp 0): a hash of the blocks the level reads
  uint32_t palette[256];     // only for indexed formats (the entries its indices reach; the rest 0)
  // The bytes that tell keys apart: the fields and the palette entries the format's indices reach
  // (none, 16 or 256; every other entry is 0 in every key of that format).
  size_t bytes() const {
    return offsetof(Key, palette) + (!isIndexed(psm) ? 0 : is8Bit(psm) ? sizeof palette : 16 * sizeof palette[0]);
  }
  bool operator==(const Key& o) const { return std::memcmp(this, &o, bytes()) == 0; }
};
static_assert(sizeof(Key) % 8 == 0 && offsetof(Key, palette) % 8 == 0);

// A hash of `n` bytes (a multiple of 8) in four independent streams, so that a key of a kilobyte
// (an indexed format's palette) costs a few hundred cycles rather than a chain of a thousand.
#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint64_t hashWordsCrc(const uint8_t* p, size_t n) {
  uint64_t h[4] = {0x9E3779B9u, 0x85EBCA6Bu, 0xC2B2AE35u, 0x27D4EB2Fu};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (uint32_t j = 0; j < 4; ++j) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * j, 8);
      h[j] = _mm_crc32_u64(h[j], w);
    }
  for (uint32_t j = 0; i < n; i += 8, ++j) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h[j] = _mm_crc32_u64(h[j], w);
  }
  return ((h[0] | h[1] << 32) ^ (h[2] | h[3] << 32) * 0x9E3779B97F4A7C15ull) + n;
}
#endif
uint64_t hashWords(const uint8_t* p, size_t n) {
#if defined(__x86_64__)
  static const bool crc = __builtin_cpu_supports("sse4.2");
  if (crc) return hashWordsCrc(p, n);
#endif
  uint64_t h[4] = {1469598103934665603ull, 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull};
  for (size_t i = 0; i < n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h[(i >> 3) & 3] = (h[(i >> 3) & 3] ^ w) * 1099511628211ull;
  }
  const uint64_t x = h[0] ^ (h[1] >> 7) ^ (h[2] << 11) ^ (h[3] * 0x9E3779B97F4A7C15ull);
  return x ^ (x >> 29);
}
struct KeyHash {
  size_t operator()(const Key& k) const { return size_t(hashWords(reinterpret_cast<const uint8_t*>(&k), k.bytes())); }
};

// (Left unset when sized: every byte is copied from memory at once.)
using Bytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// A decoded level and what tells whether it still holds what memory holds: the write counts of the
// pages it read when it was decoded and, when it was decoded through the content cache, its blocks
// and their bytes then. A level whose pages were written since, but whose blocks hold those bytes
// again (a texture uploaded again each frame to the same place), is current again.
struct Record {
  std::shared_ptr<const TexLevel> level;
  std::vector<uint16_t, host::Allocator<uint16_t>> pages;
  std::vector<uint64_t, host::Allocator<uint64_t>> generations;
  uint64_t validatedAt = 0;   // memory generation at which it was last found current
  std::vector<uint32_t, host::Allocator<uint32_t>> blocks;   // block numbers, row by row (kept once found)
  std::shared_ptr<const Bytes> bytes;
  // The blocks' write counts when they were last found to hold `bytes`: while they are unchanged, the
  // bytes are too, however the rest of their pages was written.
  std::vector<uint32_t, host::Allocator<uint32_t>> blockGens;
  std::list<Key, host::Allocator<Key>>::iterator lru;   // its place in s_lru
  bool dropped = false;       // no longer in the cache
  // A large level's decoding before the last patch, and the write counts of `pages` it holds: patched
  // into in place once nothing else holds it, instead of copying the unwritten part of `level`.
  std::shared_ptr<const TexLevel> spare;
  std::vector<uint64_t, host::Allocator<uint64_t>> spareGenerations;
};

std::unordered_map<Key, std::shared_ptr<Record>, KeyHash, std::equal_to<Key>,
                   host::Allocator<std::pair<const Key, std::shared_ptr<Record>>>>
    s_cache;
std::list<Key, host::Allocator<Key>> s_lru;   // most recent first
size_t s_cacheBytes = 0;
constexpr size_t kCacheBudget = 96u << 20;

// Levels by what they were decoded from: the same stored blocks, in the same order, under the same
// format, size and colour rules decode to the same texels wherever they lie. A texture uploaded again
// (the renderer's streamed textures come back every frame, often to the other half of a cache unit)
// is then found by its blocks instead of decoded again.
struct ContentEntry {
  std::shared_ptr<const TexLevel> level;
  std::shared_ptr<const Bytes> bytes;   // the blocks' bytes, compared on a hit (the hash only finds them)
  std::list<Key, host::Allocator<Key>>::iterator lru;
};
std::unordered_map<Key, ContentEntry, KeyHash, std::equal_to<Key>, host::Allocator<std::pair<const Key, ContentEntry>>>
    s_content;
std::list<Key, host::Allocator<Key>> s_contentLru;   // most recent first
size_t s_contentBytes = 0;
constexpr size_t kContentBudget = 64u << 20;

// The block numbers a level reads, one for each block of its rectangle, row by row: texel (x, y)
// lies at the same offset of the block at the same place of this list for any base and buffer width.
template <class V>
void levelBlocks(V& out, const Layout& l, uint32_t tbp, uint32_t tbw, uint32_t width,
                 uint32_t height) {
  out.clear();
  const uint32_t bw = 1u << l.blockShiftX, bh = 1u << l.blockShiftY, shift = 6 + l.unitShift;
  for (uint32_t y = 0; y < height; y += bh) {
    const Layout::Row row = l.row(tbp, tbw, y);
    for (uint32_t x = 0; x < width; x += bw) out.push_back(l.address(row, x) >> shift);
  }
}

#if defined(__x86_64__)
// The same with the CPU's CRC32C instruction, four streams at once: a quarter of the work a byte.
// (A hash only finds a level's entry: its blocks' bytes are compared before it is used.)
__attribute__((target("sse4.2"))) uint64_t hashBlocksCrc(const uint32_t* blocks, size_t n) {
  uint64_t h0 = 0x9E3779B9u, h1 = 0x85EBCA6Bu, h2 = 0xC2B2AE35u, h3 = 0x27D4EB2Fu;
  const uint8_t* const m = vram();
  auto word = [](const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  for (size_t b = 0; b < n; ++b) {
    const uint8_t* p = m + size_t(blocks[b]) * kBlockBytes;
#pragma GCC unroll 8
    for (uint32_t i = 0; i < kBlockBytes; i += 32) {
      h0 = _mm_crc32_u64(h0, word(p + i));
      h1 = _mm_crc32_u64(h1, word(p + i + 8));
      h2 = _mm_crc32_u64(h2, word(p + i + 16));
      h3 = _mm_crc32_u64(h3, word(p + i + 24));
    }
  }
  return ((h0 | h1 << 32) ^ (h2 | h3 << 32) * 0x9E3779B97F4A7C15ull) + n;
}
#endif

uint64_t hashBlocks(const uint32_t* blocks, size_t n) {
#if defined(__x86_64__)
  static const bool crc = __builtin_cpu_supports("sse4.2");
  if (crc) return hashBlocksCrc(blocks, n);
#endif
  constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
  uint64_t h[4] = {k1, k2, k1 ^ k2, k1 + k2};
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* p = vram() + size_t(blocks[k]) * kBlockBytes;
    for (uint32_t i = 0; i < kBlockBytes; i += 32)
      for (uint32_t j = 0; j < 4; ++j) {
        uint64_t w;
        std::memcpy(&w, p + i + 8 * j, 8);
        h[j] = ((h[j] ^ w) * k1);
        h[j] ^= h[j] >> 29;
      }
  }
  return (h[0] * k2) ^ (h[1] * k1) ^ ((h[2] * k2) >> 17) ^ (h[3] + n);
}
template <class V>
uint64_t hashBlocks(const V& blocks) {
  return hashBlocks(blocks.data(), blocks.size());
}
// A hash of at most kSampleBlocks of `blocks`, one from the middle of each eighth of the list.
constexpr size_t kSampleBlocks = 8;
template <class V>
uint64_t hashSampleBlocks(const V& blocks) {
  if (blocks.size() <= kSampleBlocks) return hashBlocks(blocks);
  uint32_t sample[kSampleBlocks];
  for (size_t i = 0; i < kSampleBlocks; ++i) sample[i] = blocks[(2 * i + 1) * blocks.size() / (2 * kSampleBlocks)];
  return hashBlocks(sample, kSampleBlocks) ^ blocks.size();
}

// Whether two blocks hold the same bytes (all of them read: blocks mostly match where this is asked).
#if defined(__x86_64__)
__attribute__((target("avx2"))) bool sameBlockAvx2(const uint8_t* a, const uint8_t* b) {
  __m256i differ = _mm256_setzero_si256();
#pragma GCC unroll 8
  for (uint32_t i = 0; i < kBlockBytes; i += 32)
    differ = _mm256_or_si256(differ, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
  return _mm256_testz_si256(differ, differ);
}
#endif
inline bool sameBlock(const uint8_t* a, const uint8_t* b) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return sameBlockAvx2(a, b);
#endif
  return std::memcmp(a, b, kBlockBytes) == 0;
}

template <class V>
bool sameBlocks(const V& blocks, const Bytes& bytes) {
  if (bytes.size() != blocks.size() * kBlockBytes) return false;
  const uint8_t* const m = vram();
  for (size_t i = 0; i < blocks.size(); ++i)
    if (!sameBlock(m + size_t(blocks[i]) * kBlockBytes, bytes.data() + i * kBlockBytes)) return false;
  return true;
}

template <class V, class G>
void noteBlockGens(G& gens, const V& blocks) {
  const uint32_t* now = blockGenerations();
  gens.resize(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) gens[i] = now[blocks[i]];
}
// Whether `blocks` hold `bytes`, given that they held them when their write counts were `gens`: only
// the blocks whose counts moved since are compared (a block whose count stands was not written). A
// block found holding its bytes has its count brought up to date, whatever the others hold.
template <class V, class G>
bool blocksStillHold(const V& blocks, G& gens, const Bytes& bytes) {
  if (gens.size() != blocks.size() || bytes.size() != blocks.size() * kBlockBytes) return false;
  const uint32_t* now = blockGenerations();
  const uint8_t* const m = vram();
  for (size_t i = 0; i < blocks.size(); ++i)
    if (now[blocks[i]] != gens[i]) {
      if (!sameBlock(m + size_t(blocks[i]) * kBlockBytes, bytes.data() + i * kBlockBytes)) return false;
      gens[i] = now[blocks[i]];
    }
  return true;
}

void evictContent() {
  while (s_contentBytes > kContentBudget && !s_contentLru.empty()) {
    auto it = s_content.find(s_contentLru.back());
    s_contentBytes -= it->second.level->texels.size() * 4 + it->second.bytes->size();
    s_content.erase(it);
    s_contentLru.pop_back();
  }
}

// Block sizes in pixels: one block size for each kind of unit.
template <Unit U>
constexpr uint32_t kBlockShiftX = U == Unit::Nibble ? 5 : (U == Unit::Half || U == Unit::Byte) ? 4 : 3;
template <Unit U>
constexpr uint32_t kBlockShiftY = U == Unit::Nibble || U == Unit::Byte ? 4 : 3;

// Where each pixel of a block lies in it, [y * block width + x] -> units from the block's start, read
// from the format's page table (every block of a page is laid out alike, its first pixel at its start).
// The 32-bit and 16-bit layouts also keep each pair of a block's rows in one 64-byte column of 16
// words, row r in words (x & 1) | r << 1 | (x & 6) << 1 for x 0..7, a 16-bit pixel x + 8 in the high
// half of pixel x's word (`pairedRows`): a column's two rows are then picked out whole.
// Indexed formats of byte and nibble units also keep, for each 16 texels of a block row, the 16-unit
// pieces of the block (its units in storage order, a nibble spread to a byte) they come from, and which
// byte of each piece every texel takes (0x80: another piece's), so that a block's indices reach its rows
// by byte shuffles (`shuffled`: every 16 texels come from at most four pieces).
struct IndexShuffle {
  uint8_t count;           // pieces
  uint8_t piece[4];        // their numbers in the block (0 for those past `count`, which select nothing)
  uint8_t select[4][16];   // per piece: the byte each of the 16 texels takes, or 0x80
};
struct BlockOffsets {
  uint32_t v[512];
  bool pairedRows;
  bool shuffled;
  IndexShuffle shuffle[32];   // [block row * (block width / 16) + 16-texel part]
};
// Fills `b.shuffle` for a byte or nibble layout; false when some 16 texels need more than four pieces.
bool buildIndexShuffle(const Layout& l, BlockOffsets& b) {
  if (l.unit != Unit::Byte && l.unit != Unit::Nibble) return false;
  const uint32_t bw = 1u << l.blockShiftX, bh = 1u << l.blockShiftY;
  if (bw % 16 || bw * bh / 16 > 32) return false;
  for (uint32_t j = 0; j < bw * bh / 16; ++j) {
    IndexShuffle& s = b.shuffle[j];
    s = IndexShuffle{};
    std::memset(s.select, 0x80, sizeof s.select);
    const uint32_t y = j / (bw / 16), x0 = (j % (bw / 16)) * 16;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t unit = b.v[y * bw + x0 + i], piece = unit / 16;
      uint32_t k = 0;
      while (k < s.count && s.piece[k] != piece) ++k;
      if (k == s.count) {
        if (s.count == 4 || piece >= 32) return false;
        s.piece[s.count++] = uint8_t(piece);
      }
      s.select[k][i] = uint8_t(unit % 16);
    }
  }
  return true;
}
bool hasPairedRows(const Layout& l, const uint32_t* v) {
  const bool high = l.unit == Unit::HiByte || l.unit == Unit::HiNibbleLo || l.unit == Unit::HiNibbleHi;
  if (l.unit != Unit::Word && l.unit != Unit::Word24 && l.unit != Unit::Half && !high) return false;
  const bool half = l.unit == Unit::Half;
  const uint32_t bw = 1u << l.blockShiftX, bh = 1u << l.blockShiftY;
  if (bw != (half ? 16u : 8u) || bh != 8) return false;
  for (uint32_t y = 0; y < bh; ++y)
    for (uint32_t x = 0; x < bw; ++x) {
      const uint32_t word = (y >> 1) * 16 + ((x & 1) | (y & 1) << 1 | (x & 6) << 1);
      if (v[y * bw + x] != (half ? word * 2 + (x >> 3) : word)) return false;
    }
  return true;
}
const BlockOffsets& blockOffsets(const Layout& l) {
  static const auto all = [] {
    std::vector<std::pair<const uint32_t*, BlockOffsets>> tables;
    for (uint32_t psm = 0; psm < 64; ++psm) {
      const Layout* f = layoutFor(psm);
      if (!f) continue;
      BlockOffsets b{};
      const uint32_t bw = 1u << f->blockShiftX, bh = 1u << f->blockShiftY;
      for (uint32_t y = 0; y < bh; ++y)
        for (uint32_t x = 0; x < bw; ++x) b.v[y * bw + x] = f->table[(y << f->pageShiftX) + x] - f->table[0];
      b.pairedRows = hasPairedRows(*f, b.v);
      b.shuffled = buildIndexShuffle(*f, b);
      tables.emplace_back(f->table, b);
    }
    return tables;
  }();
  for (const auto& [table, offsets] : all)
    if (table == l.table) return offsets;
  return all.front().second;   // (every known layout's table is listed)
}

// Stored values to texels (kept apart from the reads, so that the conversion runs several at once;
// `out` may be `raw`).
template <Unit U>
void convertRow(uint32_t* out, const uint32_t* raw, uint32_t n, const uint32_t* pal, const AlphaRules& rules) {
  if constexpr (U == Unit::Word) {
    if (out != raw) std::memcpy(out, raw, size_t(n) * 4);
  } else if constexpr (U == Unit::Word24) {
    for (uint32_t i = 0; i < n; ++i) out[i] = rules.rgb24(raw[i]);
  } else if constexpr (U == Unit::Half) {
    // Eight at a time, as AlphaRules::half does one.
    using V = uint32_t __attribute__((vector_size(32)));
    const V ta0 = V{} + rules.ta0, ta1 = V{} + rules.ta1, aem = V{} + (rules.aem ? ~0u : 0u);
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      V c;
      std::memcpy(&c, raw + i, sizeof c);
      const V rgb = (c & 0x1F) << 3 | (c & 0x3E0) << 6 | (c & 0x7C00) << 9;
      const V black = (V)((c & 0x7FFF) == 0) & aem;
      const V a = (V)((c & 0x8000) != 0) ? ta1 : (ta0 & ~black);
      const V texel = rgb | a;
      std::memcpy(out + i, &texel, sizeof texel);
    }
    for (; i < n; ++i) out[i] = rules.half(raw[i]);
  } else {
    for (uint32_t i = 0; i < n; ++i) out[i] = pal[raw[i]];
  }
}

// Helper threads for decoding large levels (a frame buffer sampled as a texture): the caller and
// the helpers take rows of blocks in turn. A helper woken late for a round that is over takes nothing
// (the round's number is part of every claim).
class DecodeCrew {
 public:
  static DecodeCrew& get() {
    static DecodeCrew* crew = new DecodeCrew;   // (never destroyed: helpers may still sleep at exit)
    return *crew;
  }
  unsigned helpers() const { return unsigned(m_threads); }
  // Calls job(i) for every i below n, on this thread and the helpers; returns when all are done.
  void run(uint32_t n, const std::function<void(uint32_t)>& job) {
    uint64_t round;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_job = &job;
      m_count = n;
      round = ++m_round;
      m_done.store(0);
      m_claim.store(round << 32);
    }
    m_wake.notify_all();
    work(round, n, job);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [&] { return m_done.load() == n; });
  }

 private:
  DecodeCrew() {
    const unsigned cores = std::thread::hardware_concurrency();
    m_threads = std::min(3u, cores / 4);
    for (size_t i = 0; i < m_threads; ++i) std::thread([this] { loop(); }).detach();
  }
  void work(uint64_t round, uint32_t n, const std::function<void(uint32_t)>& job) {
    uint64_t c = m_claim.load();
    while (c >> 32 == round && uint32_t(c) < n) {
      if (!m_claim.compare_exchange_weak(c, c + 1)) continue;
      job(uint32_t(c));
      if (m_done.fetch_add(1) + 1 == n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_idle.notify_all();
      }
      c = m_claim.load();
    }
  }
  void loop() {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(uint32_t)>* job;
      uint32_t n;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_round != seen; });
        seen = m_round;
        job = m_job;
        n = m_count;
      }
      work(seen, n, *job);
    }
  }
  std::mutex m_mutex;
  std::condition_variable m_wake, m_idle;
  const std::function<void(uint32_t)>* m_job = nullptr;
  uint32_t m_count = 0;
  uint64_t m_round = 0;
  std::atomic<uint64_t> m_claim{0};
  std::atomic<uint32_t> m_done{0};
  size_t m_threads = 0;
};

// Levels of at least this many texels are decoded by the crew.
constexpr size_t kCrewTexels = 128 * 1024;
// Levels of at least this many texels written in part are patched rather than decoded whole.
constexpr size_t kPatchTexels = 64 * 1024;

// Decodes texels [x0, x1) x [y0, y1) of the level (corners on block edges, or the level's edges),
// each block's address found once and its pixels read by their offsets in it, straight into the
// level's rows, then converted there.
#if defined(__SSE2__)
// AlphaRules four texels at a time.
struct AlphaRules4 {
  __m128i ta0, ta1, aem;
  explicit AlphaRules4(const AlphaRules& r)
      : ta0(_mm_set1_epi32(int(r.ta0))), ta1(_mm_set1_epi32(int(r.ta1))), aem(_mm_set1_epi32(r.aem ? -1 : 0)) {}
  __m128i half(__m128i c) const {
    const __m128i rgb = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(c, _mm_set1_epi32(0x1F)), 3),
                                                  _mm_slli_epi32(_mm_and_si128(c, _mm_set1_epi32(0x3E0)), 6)),
                                     _mm_slli_epi32(_mm_and_si128(c, _mm_set1_epi32(0x7C00)), 9));
    const __m128i top = _mm_cmpeq_epi32(_mm_and_si128(c, _mm_set1_epi32(0x8000)), _mm_set1_epi32(0x8000));
    const __m128i black =
        _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(c, _mm_set1_epi32(0x7FFF)), _mm_setzero_si128()), aem);
    const __m128i a = _mm_or_si128(_mm_and_si128(top, ta1), _mm_andnot_si128(top, _mm_andnot_si128(black, ta0)));
    return _mm_or_si128(rgb, a);
  }
  __m128i rgb24(__m128i c) const {
    c = _mm_and_si128(c, _mm_set1_epi32(0xFFFFFF));
    const __m128i black = _mm_and_si128(_mm_cmpeq_epi32(c, _mm_setzero_si128()), aem);
    return _mm_or_si128(c, _mm_andnot_si128(black, ta0));
  }
};

// The index a 32-bit pixel's high byte holds, for each of four pixels.
template <Unit U>
__m128i indexOfHigh(__m128i w) {
  if constexpr (U == Unit::HiByte) return _mm_srli_epi32(w, 24);
  else if constexpr (U == Unit::HiNibbleLo) return _mm_and_si128(_mm_srli_epi32(w, 24), _mm_set1_epi32(0xF));
  else return _mm_srli_epi32(w, 28);
}

// decodeRect for whole blocks of a layout with paired rows (see BlockOffsets): each 64-byte column
// read as four vectors and split into its two rows, converted as they are stored.
// Indices in the high byte of 32-bit pixels are shifted down and looked up one by one.
template <Unit U>
void decodePairedRows(uint32_t* texels, uint32_t width, const Layout& layout, uint32_t tbp, uint32_t tbw,
                      const uint32_t* pal, const AlphaRules& rules, uint32_t x0, uint32_t x1, uint32_t y0,
                      uint32_t y1) {
  const Layout l = layout;   // (a copy: the stores below may alias the layout's fields)
  constexpr uint32_t bw = 1u << kBlockShiftX<U>, bh = 1u << kBlockShiftY<U>;
  constexpr size_t unitBytes = U == Unit::Half ? 2 : 4;
  const AlphaRules4 rules4(rules);
  const uint8_t* m = vram();
  for (uint32_t by = y0; by < y1; by += bh) {
    uint32_t* out = texels + size_t(by) * width;
    const Layout::Row row = l.row(tbp, tbw, by);
    for (uint32_t bx = x0; bx < x1; bx += bw) {
      const __m128i* column = reinterpret_cast<const __m128i*>(m + size_t(l.address(row, bx)) * unitBytes);
#pragma GCC unroll 4
      for (uint32_t c = 0; c < 4; ++c, column += 4) {
        const __m128i q0 = _mm_load_si128(column), q1 = _mm_load_si128(column + 1);
        const __m128i q2 = _mm_load_si128(column + 2), q3 = _mm_load_si128(column + 3);
        const __m128i words[2][2] = {{_mm_unpacklo_epi64(q0, q1), _mm_unpacklo_epi64(q2, q3)},
                                     {_mm_unpackhi_epi64(q0, q1), _mm_unpackhi_epi64(q2, q3)}};
        for (uint32_t r = 0; r < 2; ++r) {
          __m128i* line = reinterpret_cast<__m128i*>(out + size_t(2 * c + r) * width + bx);
          const __m128i w0 = words[r][0], w1 = words[r][1];
          if constexpr (U == Unit::Word) {
            _mm_storeu_si128(line, w0);
            _mm_storeu_si128(line + 1, w1);
          } else if constexpr (U == Unit::Word24) {
            _mm_storeu_si128(line, rules4.rgb24(w0));
            _mm_storeu_si128(line + 1, rules4.rgb24(w1));
          } else if constexpr (U != Unit::Half) {
            alignas(16) uint32_t index[8];
            const __m128i i0 = indexOfHigh<U>(w0), i1 = indexOfHigh<U>(w1);
            _mm_store_si128(reinterpret_cast<__m128i*>(index), i0);
            _mm_store_si128(reinterpret_cast<__m128i*>(index + 4), i1);
            uint32_t* o = out + size_t(2 * c + r) * width + bx;
            for (uint32_t i = 0; i < 8; ++i) o[i] = pal[index[i]];
          } else {
            const __m128i low = _mm_set1_epi32(0xFFFF);
            _mm_storeu_si128(line, rules4.half(_mm_and_si128(w0, low)));
            _mm_storeu_si128(line + 1, rules4.half(_mm_and_si128(w1, low)));
            _mm_storeu_si128(line + 2, rules4.half(_mm_srli_epi32(w0, 16)));
            _mm_storeu_si128(line + 3, rules4.half(_mm_srli_epi32(w1, 16)));
          }
        }
      }
    }
  }
}
#endif

#if defined(__x86_64__)
// The same loops with 256-bit vectors, for hosts that have them (see textureDecodeUseAvx2).
bool s_decodeAvx2 = __builtin_cpu_supports("avx2");

struct AlphaRules8 {
  __m256i ta0, ta1, aem;
  __attribute__((target("avx2"))) explicit AlphaRules8(const AlphaRules& r)
      : ta0(_mm256_set1_epi32(int(r.ta0))), ta1(_mm256_set1_epi32(int(r.ta1))), aem(_mm256_set1_epi32(r.aem ? -1 : 0)) {}
  __attribute__((target("avx2"))) __m256i half(__m256i c) const {
    const __m256i rgb = _mm256_or_si256(
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x1F)), 3),
                        _mm256_slli_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x3E0)), 6)),
        _mm256_slli_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x7C00)), 9));
    const __m256i top =
        _mm256_cmpeq_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x8000)), _mm256_set1_epi32(0x8000));
    const __m256i black = _mm256_and_si256(
        _mm256_cmpeq_epi32(_mm256_and_si256(c, _mm256_set1_epi32(0x7FFF)), _mm256_setzero_si256()), aem);
    return _mm256_or_si256(rgb, _mm256_blendv_epi8(_mm256_andnot_si256(black, ta0), ta1, top));
  }
  __attribute__((target("avx2"))) __m256i rgb24(__m256i c) const {
    c = _mm256_and_si256(c, _mm256_set1_epi32(0xFFFFFF));
    const __m256i black = _mm256_and_si256(_mm256_cmpeq_epi32(c, _mm256_setzero_si256()), aem);
    return _mm256_or_si256(c, _mm256_andnot_si256(black, ta0));
  }
};

// decodePairedRows with each row of a column picked out as one vector: the column's 64 bytes read as
// two, their halves' 8-byte quarters interleaved and put back in order. Indices in high bytes are
// looked up eight at a time.
template <Unit U>
__attribute__((target("avx2"))) void decodePairedRowsAvx2(uint32_t* texels, uint32_t width, const Layout& layout,
                                                          uint32_t tbp, uint32_t tbw, const uint32_t* pal,
                                                          const AlphaRules& rules, uint32_t x0, uint32_t x1,
                                                          uint32_t y0, uint32_t y1) {
  const Layout l = layout;   // (a copy: the stores below may alias the layout's fields)
  constexpr uint32_t bw = 1u << kBlockShiftX<U>, bh = 1u << kBlockShiftY<U>;
  constexpr size_t unitBytes = U == Unit::Half ? 2 : 4;
  const AlphaRules8 rules8(rules);
  const uint8_t* m = vram();
  const int* const palette = reinterpret_cast<const int*>(pal);
  const size_t stride = width;
  for (uint32_t by = y0; by < y1; by += bh) {
    uint32_t* out = texels + size_t(by) * width;
    const Layout::Row row = l.row(tbp, tbw, by);
    for (uint32_t bx = x0; bx < x1; bx += bw) {
      const __m256i* column = reinterpret_cast<const __m256i*>(m + size_t(l.address(row, bx)) * unitBytes);
      uint32_t* const first = out + bx;
#pragma GCC unroll 4
      for (uint32_t c = 0; c < 4; ++c, column += 2) {
        const __m256i a = _mm256_load_si256(column), b = _mm256_load_si256(column + 1);
        const __m256i rows[2] = {_mm256_permute4x64_epi64(_mm256_unpacklo_epi64(a, b), 0xD8),
                                 _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8)};
#pragma GCC unroll 2
        for (uint32_t r = 0; r < 2; ++r) {
          __m256i* line = reinterpret_cast<__m256i*>(first + (2 * c + r) * stride);
          const __m256i w = rows[r];
          if constexpr (U == Unit::Word) {
            _mm256_storeu_si256(line, w);
          } else if constexpr (U == Unit::Word24) {
            _mm256_storeu_si256(line, rules8.rgb24(w));
          } else if constexpr (U == Unit::Half) {
            _mm256_storeu_si256(line, rules8.half(_mm256_and_si256(w, _mm256_set1_epi32(0xFFFF))));
            _mm256_storeu_si256(line + 1, rules8.half(_mm256_srli_epi32(w, 16)));
          } else {
            const __m256i index = U == Unit::HiByte ? _mm256_srli_epi32(w, 24)
                                  : U == Unit::HiNibbleLo
                                      ? _mm256_and_si256(_mm256_srli_epi32(w, 24), _mm256_set1_epi32(0xF))
                                      : _mm256_srli_epi32(w, 28);
            _mm256_storeu_si256(line, _mm256_i32gather_epi32(palette, index, 4));
          }
        }
      }
    }
  }
}

// decodeRect for whole blocks of an 8-bit or 4-bit indexed layout: each block's units read as 16-byte
// pieces (nibbles spread to a byte each), every 16 texels of a block row shuffled together from their
// pieces (see IndexShuffle) and looked up eight at a time.
template <Unit U>
__attribute__((target("avx2"))) void decodeIndexBlocksAvx2(uint32_t* texels, uint32_t width, const Layout& layout,
                                                           const BlockOffsets& blocks, uint32_t tbp, uint32_t tbw,
                                                           const uint32_t* pal, uint32_t x0, uint32_t x1,
                                                           uint32_t y0, uint32_t y1) {
  const Layout l = layout;   // (a copy: the stores below may alias the layout's fields)
  constexpr uint32_t bw = 1u << kBlockShiftX<U>, bh = 1u << kBlockShiftY<U>, perRow = bw / 16;
  constexpr uint32_t pieces = U == Unit::Nibble ? 32 : 16;
  const uint8_t* m = vram();
  const int* const palette = reinterpret_cast<const int*>(pal);
  for (uint32_t by = y0; by < y1; by += bh) {
    uint32_t* out = texels + size_t(by) * width;
    const Layout::Row row = l.row(tbp, tbw, by);
    for (uint32_t bx = x0; bx < x1; bx += bw) {
      const uint32_t a = l.address(row, bx);
      const __m128i* src = reinterpret_cast<const __m128i*>(m + (U == Unit::Nibble ? a >> 1 : a));
      __m128i unit[pieces];
      if constexpr (U == Unit::Nibble) {
        const __m128i low = _mm_set1_epi8(0x0F);
        for (uint32_t k = 0; k < 16; ++k) {
          const __m128i v = _mm_load_si128(src + k);
          const __m128i lo = _mm_and_si128(v, low), hi = _mm_and_si128(_mm_srli_epi16(v, 4), low);
          unit[2 * k] = _mm_unpacklo_epi8(lo, hi);
          unit[2 * k + 1] = _mm_unpackhi_epi8(lo, hi);
        }
      } else {
        for (uint32_t k = 0; k < 16; ++k) unit[k] = _mm_load_si128(src + k);
      }
      for (uint32_t j = 0; j < bw * bh / 16; ++j) {
        const IndexShuffle& s = blocks.shuffle[j];
        const __m128i* select = reinterpret_cast<const __m128i*>(s.select);
        const __m128i index =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(unit[s.piece[0]], _mm_loadu_si128(select)),
                                      _mm_shuffle_epi8(unit[s.piece[1]], _mm_loadu_si128(select + 1))),
                         _mm_or_si128(_mm_shuffle_epi8(unit[s.piece[2]], _mm_loadu_si128(select + 2)),
                                      _mm_shuffle_epi8(unit[s.piece[3]], _mm_loadu_si128(select + 3))));
        uint32_t* o = out + size_t(j / perRow) * width + bx + (j % perRow) * 16;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o),
                            _mm256_i32gather_epi32(palette, _mm256_cvtepu8_epi32(index), 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 8),
                            _mm256_i32gather_epi32(palette, _mm256_cvtepu8_epi32(_mm_srli_si128(index, 8)), 4));
      }
    }
  }
}
#endif

template <Unit U>
void decodeRect(uint32_t* texels, uint32_t width, uint32_t height, const Layout& l, const BlockOffsets& blocks,
                uint32_t tbp, uint32_t tbw, const uint32_t* pal, const AlphaRules& rules, uint32_t x0, uint32_t x1,
                uint32_t y0, uint32_t y1) {
  constexpr uint32_t bw = 1u << kBlockShiftX<U>, bh = 1u << kBlockShiftY<U>;
  const uint8_t* m = vram();
  const uint32_t rows = std::min(bh, height), cols = std::min(bw, width);
  if (rows == bh && cols == bw) {
#if defined(__x86_64__)
    if (s_decodeAvx2) {
      if constexpr (U == Unit::Byte || U == Unit::Nibble) {
        if (blocks.shuffled) {
          decodeIndexBlocksAvx2<U>(texels, width, l, blocks, tbp, tbw, pal, x0, x1, y0, y1);
          return;
        }
      } else if (blocks.pairedRows) {
        decodePairedRowsAvx2<U>(texels, width, l, tbp, tbw, pal, rules, x0, x1, y0, y1);
        return;
      }
    }
#endif
#if defined(__SSE2__)
    if constexpr (U != Unit::Byte && U != Unit::Nibble) {
      if (blocks.pairedRows) {
        decodePairedRows<U>(texels, width, l, tbp, tbw, pal, rules, x0, x1, y0, y1);
        return;
      }
    }
#endif
  }
  const uint32_t* const offsets = blocks.v;
  // Each row of blocks: every unit read and stored as `texel` makes it, then `rowDone` on its texels.
  auto blockRows = [&](auto texel, auto rowDone) {
    for (uint32_t by = y0; by < y1; by += bh) {
      uint32_t* out = texels + size_t(by) * width;
      const Layout::Row row = l.row(tbp, tbw, by);
      for (uint32_t bx = x0; bx < x1; bx += bw) {
        const uint32_t a = l.address(row, bx);
        for (uint32_t y = 0; y < rows; ++y)
          for (uint32_t x = 0; x < cols; ++x)
            out[size_t(y) * width + bx + x] = texel(readUnitAs<U>(m, a + offsets[y * bw + x]));
      }
      rowDone(out);
    }
  };
  if constexpr (U != Unit::Word && U != Unit::Word24 && U != Unit::Half) {
    // Indices: each looked up in the palette as it is read, in one pass.
    blockRows([pal](uint32_t index) { return pal[index]; }, [](uint32_t*) {});
  } else {
    blockRows([](uint32_t unit) { return unit; },
              [&](uint32_t* out) {
                for (uint32_t y = 0; y < rows; ++y) {
                  uint32_t* line = out + size_t(y) * width + x0;
                  convertRow<U>(line, line, x1 - x0, pal, rules);
                }
              });
  }
}

// Walks the whole level a row of blocks at a time. A level wider than its buffer's row of pages
// (a 1024-wide texture over a 640-wide frame) reads, right of that row, the memory of the row of
// pages below: texel (x, y) there is texel (x - row width, y + page height), which is copied once
// every row is decoded, from the bottom up (the copied part may itself be a copy).
template <Unit U>
void decodeRows(TexLevel& t, const Layout& l, uint32_t tbp, uint32_t tbw, const uint32_t* pal, uint64_t texa) {
  constexpr uint32_t bh = 1u << kBlockShiftY<U>;
  const AlphaRules rules(texa);
  const BlockOffsets& offsets = blockOffsets(l);
  const uint32_t width = t.width, height = t.height;
  const uint32_t rowWidth = l.pagesPerRow(tbw) << l.pageShiftX, ph = l.pageHeight();
  // (Powers of two: every row of a block row has its row a page below, or none has.)
  auto below = [=](uint32_t y) { return y + ph < height && rowWidth < width; };
  uint32_t* const texels = t.texels.data();
  auto blockRow = [=, &l, &rules, &offsets](uint32_t i) {
    const uint32_t y0 = i * bh, y1 = std::min(y0 + bh, height);
    decodeRect<U>(texels, width, height, l, offsets, tbp, tbw, pal, rules, 0, below(y0) ? rowWidth : width, y0, y1);
  };
  const uint32_t blockRows = (height + bh - 1) / bh;
  // (Not when the GS is to draw on one thread.)
  DecodeCrew* crew =
      size_t(width) * height >= kCrewTexels && rasterThreadCount() > 1 ? &DecodeCrew::get() : nullptr;
  if (crew && crew->helpers()) {
    crew->run(blockRows, blockRow);
  } else {
    for (uint32_t i = 0; i < blockRows; ++i) blockRow(i);
  }
  if (rowWidth < width)
    for (uint32_t y = height; y-- > 0;)
      if (below(y)) {
        uint32_t* line = texels + size_t(y) * width;
        std::memcpy(line + rowWidth, line + size_t(ph) * width, size_t(width - rowWidth) * 4);
      }
}

// A level again after some of the memory pages it reads were written: the level's page-sized tiles
// over written pages are decoded again, the others copied from the level before (or left as they are
// when `before` is null: `t` itself is that level). False (and the level left to a whole decode)
// when most tiles were written.
template <Unit U>
bool patchRows(TexLevel& t, const TexLevel* before, const PageSet& written, const Layout& l, uint32_t tbp,
               uint32_t tbw, const uint32_t* pal, uint64_t texa) {
  const uint32_t width = t.width, height = t.height;
  const uint32_t pw = std::min(l.pageWidth(), width), ph = std::min(l.pageHeight(), height);
  const uint32_t tilesX = width / pw, tilesY = height / ph;
  static std::vector<uint8_t> redo;
  redo.assign(size_t(tilesX) * tilesY, 0);
  size_t count = 0;
  // A tile's units lie in one page's worth of memory from its page's first unit, which is the
  // tile's first page and, for a base inside a page, the next one.
  const uint32_t perPage = l.unitsPerPage(), mask = l.unitMask();
  for (uint32_t ty = 0; ty < tilesY; ++ty) {
    const uint32_t base = l.row(tbp, tbw, ty * ph).base;
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      const uint32_t first = base + ((tx * pw) >> l.pageShiftX) * perPage;
      if (written.test(l.pageOf(first & mask)) || written.test(l.pageOf((first + perPage - 1) & mask)))
        redo[ty * tilesX + tx] = 1, ++count;
    }
  }
  if (count * 2 > redo.size()) return false;
  const AlphaRules rules(texa);
  const BlockOffsets& offsets = blockOffsets(l);
  for (uint32_t ty = 0; ty < tilesY; ++ty)
    for (uint32_t tx = 0; tx < tilesX; ++tx) {
      const uint32_t x0 = tx * pw, y0 = ty * ph;
      if (redo[ty * tilesX + tx]) {
        decodeRect<U>(t.texels.data(), width, height, l, offsets, tbp, tbw, pal, rules, x0, x0 + pw, y0, y0 + ph);
      } else if (before) {
        for (uint32_t y = y0; y < y0 + ph; ++y)
          std::memcpy(t.texels.data() + size_t(y) * width + x0, before->texels.data() + size_t(y) * width + x0,
                      size_t(pw) * 4);
      }
    }
  return true;
}

void decode(TexLevel& t, uint32_t tbp, uint32_t tbw, uint32_t psm, const uint32_t* pal, uint64_t texa) {
  const Layout* l = layoutFor(psm);
  if (!l) {   // an unknown format samples as black
    std::fill(t.texels.begin(), t.texels.end(), 0u);
    return;
  }
  withUnit(l->unit, [&](auto u) { decodeRows<decltype(u)::value>(t, *l, tbp, tbw, pal, texa); });
}

bool isPatchable(const Key& key) {
  return layoutFor(key.psm) && size_t(key.width) * key.height >= kPatchTexels;
}

// The level `key` names, from `before` (the same level decoded earlier) where the memory it read is
// unchanged; null when most of it was written.
std::shared_ptr<const TexLevel> patchedLevel(const Key& key, const TexLevel& before, const PageSet& written) {
  if (!isPatchable(key)) return nullptr;
  const Layout* l = layoutFor(key.psm);
  auto level = std::allocate_shared<TexLevel>(host::Allocator<TexLevel>());
  level->width = key.width;
  level->height = key.height;
  level->texels.resize(size_t(key.width) * key.height + 1);   // one to spare: the sampler reads texel pairs
  level->texels.back() = 0;
  const bool patched = withUnit(l->unit, [&](auto u) {
    return patchRows<decltype(u)::value>(*level, &before, written, *l, key.tbp, key.tbw, key.palette,
                                         key.texa);
  });
  return patched ? level : nullptr;
}

// `level`, an earlier decoding of the level `key` names that nothing but its record holds, made
// current in place: its tiles over `written` (the pages written since it was current) decoded again.
// False, and the level unchanged, when most of it was written.
bool patchInPlace(const Key& key, const std::shared_ptr<const TexLevel>& level, const PageSet& written) {
  if (!isPatchable(key) || level.use_count() != 1) return false;
  // (The last other holder let go on another thread: its reads of the texels come before this.)
  std::atomic_thread_fence(std::memory_order_acquire);
  const Layout* l = layoutFor(key.psm);
  // (Every level is made writable by this file and handed out const; with no other holder, no
  // primitive samples it.)
  TexLevel& t = const_cast<TexLevel&>(*level);
  return withUnit(l->unit, [&](auto u) {
    return patchRows<decltype(u)::value>(t, nullptr, written, *l, key.tbp, key.tbw, key.palette, key.texa);
  });
}

size_t recordBytes(const Record& r) {
  return r.level->texels.size() * 4 + (r.bytes ? r.bytes->size() : 0) + r.blocks.size() * 8 +
         (r.spare ? r.spare->texels.size() * 4 : 0);
}

void evict() {
  while (s_cacheBytes > kCacheBudget && !s_lru.empty()) {
    auto it = s_cache.find(s_lru.back());
    s_cacheBytes -= recordBytes(*it->second);
    it->second->dropped = true;
    s_cache.erase(it);
    s_lru.pop_back();
  }
}

// Whether `r`'s level still holds what memory holds (see Record).
bool isCurrent(Record& r, uint64_t now) {
  if (r.validatedAt == now) return true;
  bool unwritten = true;
  for (size_t i = 0; i < r.pages.size() && unwritten; ++i) unwritten = pageGeneration(r.pages[i]) == r.generations[i];
  if (!unwritten) {
    if (!r.bytes || !blocksStillHold(r.blocks, r.blockGens, *r.bytes)) return false;
    for (size_t i = 0; i < r.pages.size(); ++i) r.generations[i] = pageGeneration(r.pages[i]);
  }
  r.validatedAt = now;
  return true;
}

// Unit offsets of a CSM1 CLUT's entries from its first block: [16-bit entries][256 entries][entry].
// 256 entries lie 16 x 16 with index bits 3 and 4 exchanged, 16 entries 8 x 2.
struct ClutOffsets {
  uint32_t v[2][2][256] = {};
  ClutOffsets() {
    for (uint32_t c16 = 0; c16 < 2; ++c16) {
      const Layout& l = *layoutFor(c16 ? PSMCT16 : PSMCT32);
      for (uint32_t big = 0; big < 2; ++big)
        for (uint32_t i = 0; i < (big ? 256u : 16u); ++i) {
          const uint32_t p = big ? csm1Position(i) : i;
          v[c16][big][i] = l.address(0, 1, big ? p & 15 : p & 7, big ? p >> 4 : p >> 3);
        }
    }
  }
};
const ClutOffsets& clutOffsets() {
  static const ClutOffsets o;
  return o;
}

// Recent CSM1 loads: the blocks a CLUT was read from (its entries lie in its first one, two or four
// blocks), their bytes then, and the CLUT buffer entries they gave. Each drawn texture's TEX0 loads its
// CLUT again, mostly from blocks holding what they held: then the entries are copied from here
// instead of gathered one by one. A block whose write count stands since it last held its bytes is
// not compared again.
struct ClutLoad {
  uint32_t cbp = ~0u, cpsm = 0, count = 0, csa = 0;
  uint64_t source = 0;   // the runs' source number of this reading (see s_runSource)
  uint32_t gens[4] = {};   // the blocks' write counts when they last held `bytes`
  uint8_t bytes[4 * kBlockBytes];
  uint16_t half[512];
  uint32_t blocks() const { return count == 16 ? 1 : clut16(cpsm) ? 2 : 4; }
  uint32_t blockAt(uint32_t k) const { return (cbp + k) & (kBlocks - 1); }
  const uint8_t* block(uint32_t k) const { return vram() + size_t(blockAt(k)) * kBlockBytes; }
  void noteGens() {
    for (uint32_t k = 0; k < blocks(); ++k) gens[k] = blockGenerations()[blockAt(k)];
  }
  bool holdsMemory() {
    const uint32_t* now = blockGenerations();
    for (uint32_t k = 0; k < blocks(); ++k)
      if (now[blockAt(k)] != gens[k] && std::memcmp(block(k), bytes + k * kBlockBytes, kBlockBytes)) return false;
    noteGens();
    return true;
  }
};
ClutLoad s_clutLoads[64];

// Copies n halfwords (a multiple of 16) 32 bytes at a time: a call to the library's copy costs more
// than the copy for the sizes of a CLUT.
__attribute__((target("avx2"))) void copyHalvesAvx2(uint16_t* dst, const uint16_t* src, uint32_t n) {
  for (uint32_t i = 0; i < n; i += 16)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
}
void copyHalves(uint16_t* dst, const uint16_t* src, uint32_t n) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) copyHalvesAvx2(dst, src, n);
  else std::memcpy(dst, src, size_t(n) * 2);
}

// The CLUT buffer halfwords a CSM1 load of `count` entries at CSA `csa` writes: one run, or for
// 16 32-bit entries two (their low and high halves).
template <class F>
void forClutRuns(bool c16, uint32_t count, uint32_t csa, F&& f) {
  if (count == 256) return f(0u, c16 ? 256u : 512u);
  if (c16) return f((csa * 16) & 511, 16u);
  f((csa & 15) * 16, 16u);
  f(256 + (csa & 15) * 16, 16u);
}

}  // namespace

ClutBuffer& clutBuffer() {
  gsThreadSync();
  setRunSource(0, 512, ++s_sourceClock);
  ++s_clutVersion;
  return s_clut;
}

uint32_t expand16(uint32_t c, uint64_t texa) { return AlphaRules(texa).half(c); }
uint32_t expand24(uint32_t c, uint64_t texa) { return AlphaRules(texa).rgb24(c); }

void clutWrite(uint64_t tex0, uint64_t texclut) {
  gsThreadSync();
  uint32_t psm = field(tex0, 20, 6);
  if (!isIndexed(psm)) return;
  uint32_t cbp = field(tex0, 37, 14), cpsm = field(tex0, 51, 4), csm = field(tex0, 55, 1);
  uint32_t csa = field(tex0, 56, 5), cld = field(tex0, 61, 3);
  switch (cld) {
    case 1: break;
    case 2: s_clut.cbp0 = cbp; break;
    case 3: s_clut.cbp1 = cbp; break;
    case 4:
      if (cbp == s_clut.cbp0) return;
      s_clut.cbp0 = cbp;
      break;
    case 5:
      if (cbp == s_clut.cbp1) return;
      s_clut.cbp1 = cbp;
      break;
    default: return;
  }
  const bool c16 = clut16(cpsm);
  const Layout& l = *layoutFor(c16 ? cpsm : uint32_t(PSMCT32));
  const uint32_t count = is8Bit(psm) ? 256 : 16;
  if (csm == 0) {
    ClutLoad& saved = s_clutLoads[(cbp ^ cbp >> 6 ^ csa * 7 ^ cpsm * 13 ^ count) & 63];
    const bool same = saved.cbp == cbp && saved.cpsm == cpsm && saved.count == count && saved.csa == csa;
    if (same && saved.holdsMemory()) {
      // Runs that hold this reading's entries already (the same CLUT loaded again) are left as they are.
      forClutRuns(c16, count, csa, [&](uint32_t at, uint32_t n) {
        if (setRunSource(at, n, saved.source)) copyHalves(s_clut.half + at, saved.half + at, n);
      });
      return;
    }
    // Every entry's place is the CLUT's first block plus a fixed offset.
    const uint32_t* off = clutOffsets().v[c16][count == 256];
    const uint32_t base = cbp * l.unitsPerBlock(), mask = l.unitMask();
    if (c16) {
      const uint16_t* m = reinterpret_cast<const uint16_t*>(vram());
      for (uint32_t i = 0; i < count; ++i) s_clut.half[count == 256 ? i : (csa * 16 + i) & 511] = m[(base + off[i]) & mask];
    } else {
      const uint32_t* m = reinterpret_cast<const uint32_t*>(vram());
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = m[(base + off[i]) & mask], idx = count == 256 ? i : ((csa & 15) * 16 + i) & 255;
        s_clut.half[idx] = uint16_t(v);
        s_clut.half[256 + idx] = uint16_t(v >> 16);
      }
    }
    saved.cbp = cbp, saved.cpsm = cpsm, saved.count = count, saved.csa = csa;
    saved.source = ++s_sourceClock;
    for (uint32_t k = 0; k < saved.blocks(); ++k) std::memcpy(saved.bytes + k * kBlockBytes, saved.block(k), kBlockBytes);
    saved.noteGens();
    forClutRuns(c16, count, csa, [&](uint32_t at, uint32_t n) {
      copyHalves(saved.half + at, s_clut.half + at, n);
      setRunSource(at, n, saved.source);
    });
    return;
  }
  forClutRuns(c16, count, csa, [&](uint32_t at, uint32_t n) { setRunSource(at, n, ++s_sourceClock); });
  // CSM2: one line of entries at (COU * 16, COV) of a buffer TEXCLUT.CBW wide.
  const Layout::Row row = l.row(cbp, field(texclut, 0, 6), field(texclut, 12, 10));
  const uint32_t x0 = field(texclut, 6, 6) * 16;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t a = l.address(row, x0 + i);
    const uint32_t v = c16 ? readUnitAs<Unit::Half>(vram(), a) : readUnitAs<Unit::Word>(vram(), a);
    if (c16) {
      s_clut.half[count == 256 ? i : (csa * 16 + i) & 511] = uint16_t(v);
    } else {
      uint32_t idx = count == 256 ? i : ((csa & 15) * 16 + i) & 255;
      s_clut.half[idx] = uint16_t(v);
      s_clut.half[256 + idx] = uint16_t(v >> 16);
    }
  }
}

namespace {

// Places (base, width, format and size) whose levels were not found in the content cache the last
// times: a render target's picture, new each frame. After two misses in a row a place's levels are
// decoded without hashing and keeping their blocks, and looked for again every eighth time.
// Such a level still keeps its blocks' bytes when they are few (a texture that a draw beside it in
// its pages leaves as it was is then found current by comparing them, not decoded again).
constexpr size_t kStreakBytes = 64u << 10;
struct Streak {
  uint8_t misses = 0, skipped = 0;
};
std::unordered_map<uint64_t, Streak, std::hash<uint64_t>, std::equal_to<uint64_t>,
                   host::Allocator<std::pair<const uint64_t, Streak>>>
    s_streaks;

// The level `key` names, from the content cache when its blocks were decoded before, else decoded.
// When the content cache is used, `rec` is given the level's blocks and their bytes. A level decoded
// anew goes into `spare` (an earlier decoding of the same level) when nothing else holds it: a large
// level drawn anew every frame then reuses its memory instead of taking (and faulting in) more.
std::shared_ptr<const TexLevel> decodedLevel(const Key& key, Record& rec,
                                             std::shared_ptr<const TexLevel> spare = nullptr) {
  auto decodeNew = [&]() -> std::shared_ptr<const TexLevel> {
    const size_t texels = size_t(key.width) * key.height + 1;   // one to spare: the sampler reads texel pairs
    if (spare && spare.use_count() == 1 && spare->texels.size() == texels && spare->width == key.width) {
      // (The last other holder let go on another thread: its reads of the texels come before this.
      // Every level is made writable by this file and handed out const.)
      std::atomic_thread_fence(std::memory_order_acquire);
      TexLevel& t = const_cast<TexLevel&>(*spare);
      decode(t, key.tbp, key.tbw, key.psm, key.palette, key.texa);
      return std::move(spare);
    }
    auto level = std::allocate_shared<TexLevel>(host::Allocator<TexLevel>());
    level->width = key.width;
    level->height = key.height;
    level->texels.resize(texels);
    level->texels.back() = 0;
    decode(*level, key.tbp, key.tbw, key.psm, key.palette, key.texa);
    return level;
  };
  const Layout* l = layoutFor(key.psm);
  if (!l) return decodeNew();
  if (s_streaks.size() > 4096) s_streaks.clear();
  Streak& streak = s_streaks[uint64_t(key.tbp) | uint64_t(key.tbw) << 14 | uint64_t(key.psm) << 20 |
                             uint64_t(key.width) << 26 | uint64_t(key.height) << 40];
  auto& blocks = rec.blocks;   // (kept from an earlier decoding of the same key: they depend on it alone)
  auto blocksNow = [&] {
    auto bytes = std::allocate_shared<Bytes>(host::Allocator<Bytes>());
    bytes->resize(blocks.size() * kBlockBytes);
    const uint8_t* const m = vram();
    for (size_t i = 0; i < blocks.size(); ++i)
      std::memcpy(bytes->data() + i * kBlockBytes, m + size_t(blocks[i]) * kBlockBytes, kBlockBytes);
    noteBlockGens(rec.blockGens, blocks);
    return bytes;
  };
  if (streak.misses >= 2 && ++streak.skipped % 8 != 0) {
    if ((size_t(key.width) * key.height * 4 >> l->unitShift) <= kStreakBytes) {
      if (blocks.empty()) levelBlocks(blocks, *l, key.tbp, key.tbw, key.width, key.height);
      rec.bytes = blocksNow();
    }
    return decodeNew();
  }
  if (blocks.empty()) levelBlocks(blocks, *l, key.tbp, key.tbw, key.width, key.height);
  // Looked for by a hash of a few of its blocks, then all of them compared; a level whose entry there
  // holds other blocks (levels alike in those few) is looked for by a hash of all of its blocks.
  Key ck = key;
  ck.tbp = 0;
  ck.content = hashSampleBlocks(blocks);
  // (Found or made in one look-up: the key of an indexed level is a kilobyte to hash.)
  auto [it, fresh] = s_content.try_emplace(ck);
  bool same = !fresh && sameBlocks(blocks, *it->second.bytes);
  if (!fresh && !same && blocks.size() > kSampleBlocks) {
    ck.allBlocks = 1;
    ck.content = hashBlocks(blocks);
    std::tie(it, fresh) = s_content.try_emplace(ck);
    same = !fresh && sameBlocks(blocks, *it->second.bytes);
  }
  ContentEntry& e = it->second;
  if (!fresh) {
    if (same) {
      streak.misses = 0;
      s_contentLru.splice(s_contentLru.begin(), s_contentLru, e.lru);
      rec.bytes = e.bytes;
      noteBlockGens(rec.blockGens, blocks);
      return e.level;
    }
    // Other blocks of the same hash: this decoding takes the entry's place.
    s_contentBytes -= e.level->texels.size() * 4 + e.bytes->size();
    s_contentLru.splice(s_contentLru.begin(), s_contentLru, e.lru);
  } else {
    s_contentLru.push_front(ck);
    e.lru = s_contentLru.begin();
  }
  streak.misses = uint8_t(std::min(streak.misses + 1, 2));
  e.level = decodeNew();
  auto bytes = blocksNow();
  e.bytes = bytes;
  rec.bytes = std::move(bytes);
  s_contentBytes += e.level->texels.size() * 4 + e.bytes->size();
  std::shared_ptr<const TexLevel> level = e.level;
  evictContent();
  return level;
}

// The halfwords of the CLUT buffer an indexed format's palette is resolved from under TEX0's CPSM and
// CSA: one run, or two for a 16-entry 32-bit CLUT (its low and high halves).
struct ClutRuns {
  uint16_t start[2] = {}, count[2] = {};
  uint32_t n = 0;
};
ClutRuns clutRuns(uint32_t psm, uint64_t tex0) {
  const uint32_t cpsm = field(tex0, 51, 4), csa = field(tex0, 56, 5);
  ClutRuns r;
  if (is8Bit(psm)) {
    r.count[0] = clut16(cpsm) ? 256 : 512;
    r.n = 1;
  } else if (clut16(cpsm)) {
    r.start[0] = uint16_t(csa * 16);
    r.count[0] = 16;
    r.n = 1;
  } else {
    r.start[0] = uint16_t((csa & 15) * 16);
    r.start[1] = uint16_t(256 + r.start[0]);
    r.count[0] = r.count[1] = 16;
    r.n = 2;
  }
  return r;
}

// The levels handed out lately, by their registers' fields and, for indexed formats, the CLUT
// entries their palettes came from (compared with the CLUT buffer, so that a palette loaded again
// after others still finds its level): a texture switched back to is found here without resolving
// its palette and hashing the whole key. A slot's level is used while it is current (see Record).
struct RecentKey {
  uint32_t tbp, tbw, psm, width, height, clut;   // clut: CPSM, CSM and CSA, indexed formats only
  uint64_t texa;                                 // only when the format's alpha depends on it
  bool operator==(const RecentKey&) const = default;
};
struct Recent {
  RecentKey key{};
  std::shared_ptr<Record> rec;   // null: unused
  uint64_t used = 0;             // when last found or filled
  uint64_t clutSeen = 0;         // the CLUT buffer's version when `clut` last matched it
  std::vector<uint16_t, host::Allocator<uint16_t>> clut;   // the runs' entries, one run after the other
  std::vector<uint64_t, host::Allocator<uint64_t>> sources;   // their 16-halfword runs' sources then
};
constexpr uint32_t kRecentSetBits = 10, kRecentWays = 2;
Recent s_recent[1u << kRecentSetBits][kRecentWays];
uint64_t s_recentClock = 0;

// Notes the sources of the runs `runs` reads in `sources`.
template <class V>
void noteRunSources(V& sources, const ClutRuns& runs) {
  sources.clear();
  for (uint32_t k = 0; k < runs.n; ++k)
    sources.insert(sources.end(), s_runSource + runs.start[k] / 16, s_runSource + (runs.start[k] + runs.count[k]) / 16);
}

// Whether the CLUT buffer holds `r`'s entries: at once while its version stands, else while every run
// comes from where it came from when they were noted (the same entries copied again), else by
// comparing them (entries equal, loaded from elsewhere).
bool clutMatches(Recent& r, const ClutRuns& runs) {
  if (r.clutSeen == s_clutVersion) return true;
  bool sameSources = true;
  const uint64_t* source = r.sources.data();
  for (uint32_t k = 0; k < runs.n; source += runs.count[k] / 16, ++k)
    sameSources = sameSources && !std::memcmp(s_runSource + runs.start[k] / 16, source, runs.count[k] / 16 * 8);
  if (!sameSources) {
    const uint16_t* p = r.clut.data();
    for (uint32_t k = 0; k < runs.n; p += runs.count[k], ++k)
      if (std::memcmp(s_clut.half + runs.start[k], p, size_t(runs.count[k]) * 2)) return false;
    noteRunSources(r.sources, runs);
  }
  r.clutSeen = s_clutVersion;
  return true;
}

// The TEXA fields a level's texels depend on (its alpha comes from them), or 0 when none do.
uint64_t texaOfLevel(uint32_t psm, uint64_t tex0, uint64_t texa) {
  const bool alphaFromTexa = psm == PSMCT24 || psm == PSMCT16 || psm == PSMCT16S ||
                             (isIndexed(psm) && clut16(field(tex0, 51, 4)));
  return alphaFromTexa ? texa & 0x000000FF000080FFull : 0u;
}

// The full key of a level: its registers' fields and, for indexed formats, its resolved palette.
Key levelKey(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t width, uint32_t height, uint64_t tex0,
             uint64_t texa) {
  Key key;
  std::memset(&key, 0, sizeof key);
  key.tbp = tbp;
  key.tbw = tbw;
  key.psm = psm;
  key.width = width;
  key.height = height;
  key.texa = texaOfLevel(psm, tex0, texa);
  if (isIndexed(psm)) resolvePalette(key.palette, psm, tex0, key.texa);
  return key;
}

// The pages of `r` whose write counts differ from `generations`.
template <class V>
PageSet writtenSince(const Record& r, const V& generations) {
  PageSet written;
  for (size_t i = 0; i < r.pages.size(); ++i)
    if (pageGeneration(r.pages[i]) != generations[i]) written.set(r.pages[i]);
  return written;
}

// `r`, the cached level `key` names, found not current, made current in place: patched where it is
// large and mostly unwritten, else decoded (or found by its blocks). A level is patched where it lies
// when nothing else holds it, or else its spare (the decoding before it) is patched when nothing holds
// that, from the pages written since the spare was current; only when primitives still hold both is a
// new level made from the unwritten part of the last one.
void redecode(Record& r, const Key& key, uint64_t now) {
  const PageSet written = writtenSince(r, r.generations);
  s_cacheBytes -= recordBytes(r);
  bool inPlace = patchInPlace(key, r.level, written);
  if (!inPlace && r.spare && patchInPlace(key, r.spare, writtenSince(r, r.spareGenerations))) {
    std::swap(r.level, r.spare);
    r.spareGenerations = r.generations;
    inPlace = true;
  }
  if (!inPlace) {
    std::shared_ptr<const TexLevel> patched = patchedLevel(key, *r.level, written);
    if (patched) {
      r.spare = std::move(r.level);
      r.spareGenerations = r.generations;
      r.level = std::move(patched);
    } else {
      std::shared_ptr<const TexLevel> spare = r.level.use_count() == 1 ? std::move(r.level) : std::move(r.spare);
      r.level.reset();
      r.spare.reset();
      r.bytes.reset();
      r.level = decodedLevel(key, r, std::move(spare));
    }
  }
  if (inPlace || r.spare) r.bytes.reset();
  if (!r.bytes) r.blockGens.clear();
  for (size_t i = 0; i < r.pages.size(); ++i) r.generations[i] = pageGeneration(r.pages[i]);
  r.validatedAt = now;
  s_cacheBytes += recordBytes(r);
  s_lru.splice(s_lru.begin(), s_lru, r.lru);
}

std::shared_ptr<Record> cachedLevel(const Key& key, uint64_t now);

}  // namespace

std::shared_ptr<const TexLevel> textureLevel(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t width,
                                             uint32_t height, uint64_t tex0, uint64_t texa) {
  gsThreadSync();
  const bool indexed = isIndexed(psm);
  const RecentKey rk{tbp, tbw, psm, width, height, indexed ? field(tex0, 51, 10) : 0u,
                     texaOfLevel(psm, tex0, texa)};
  ClutRuns runs;
  uint64_t sample = 0;   // the palette's first entries, so that palettes of one texture spread over sets
  if (indexed) {
    runs = clutRuns(psm, tex0);
    std::memcpy(&sample, s_clut.half + runs.start[0], 8);
  }
  const uint64_t h = (uint64_t(tbp) | uint64_t(tbw) << 14 | uint64_t(psm) << 20 | uint64_t(width) << 26 |
                      uint64_t(height) << 40) * 0x9E3779B97F4A7C15ull ^
                     (rk.texa ^ uint64_t(rk.clut) << 16) * 0xC2B2AE3D27D4EB4Full ^ sample * 0x165667B19E3779F9ull;
  Recent* const set = s_recent[h >> (64 - kRecentSetBits)];
  const uint64_t now = memoryGeneration();
  Recent* slot = nullptr;
  for (uint32_t w = 0; w < kRecentWays; ++w) {
    Recent& r = set[w];
    if (r.rec && r.key == rk && (!indexed || clutMatches(r, runs))) {
      r.used = ++s_recentClock;
      if (!r.rec->dropped) {
        if (!isCurrent(*r.rec, now)) {
          const std::shared_ptr<Record> rec = r.rec;   // (evict may drop it, and leave it to this slot)
          redecode(*rec, levelKey(tbp, tbw, psm, width, height, tex0, texa), now);
          evict();
        }
        return r.rec->level;
      }
      slot = &r;
      break;
    }
  }
  if (!slot) {
    slot = &set[0];
    for (uint32_t w = 1; w < kRecentWays; ++w)
      if (set[w].used < slot->used) slot = &set[w];
  }
  std::shared_ptr<Record> rec = cachedLevel(levelKey(tbp, tbw, psm, width, height, tex0, texa), now);
  slot->key = rk;
  slot->rec = rec;
  slot->used = ++s_recentClock;
  slot->clut.clear();
  for (uint32_t k = 0; k < runs.n; ++k)
    slot->clut.insert(slot->clut.end(), s_clut.half + runs.start[k], s_clut.half + runs.start[k] + runs.count[k]);
  noteRunSources(slot->sources, runs);
  slot->clutSeen = s_clutVersion;
  return rec->level;
}

namespace {

// The level `key` names, from the cache (made current there if it is not), else decoded and kept.
std::shared_ptr<Record> cachedLevel(const Key& key, uint64_t now) {
  auto it = s_cache.find(key);
  if (it != s_cache.end()) {
    const std::shared_ptr<Record> rec = it->second;
    if (isCurrent(*rec, now)) {
      s_lru.splice(s_lru.begin(), s_lru, rec->lru);
    } else {
      redecode(*rec, key, now);
      evict();
    }
    return rec;
  }
  auto rec = std::allocate_shared<Record>(host::Allocator<Record>());
  rec->level = decodedLevel(key, *rec);
  if (!rec->bytes) rec->blockGens.clear();
  PageSet pages;
  addRectPages(pages, key.psm, key.tbp, key.tbw, 0, 0, key.width, key.height);
  for (uint32_t p = 0; p < kPages; ++p)
    if (pages.test(p)) {
      rec->pages.push_back(uint16_t(p));
      rec->generations.push_back(pageGeneration(p));
    }
  rec->validatedAt = now;
  s_lru.push_front(key);
  rec->lru = s_lru.begin();
  s_cacheBytes += recordBytes(*rec);
  s_cache.emplace(key, rec);
  evict();
  return rec;
}

}  // namespace

namespace {

bool s_inPlace = true;   // (see textureSetInPlace)
// The levels sampled in place, by their fields (see textureLevelInPlace).
struct InPlaceKey {
  uint32_t tbp, tbw, psm, width, height;
  uint64_t texa;
  bool operator==(const InPlaceKey&) const = default;
};
struct InPlaceKeyHash {
  size_t operator()(const InPlaceKey& k) const {
    return size_t((uint64_t(k.tbp) | uint64_t(k.tbw) << 14 | uint64_t(k.psm) << 20 | uint64_t(k.width) << 26 |
                   uint64_t(k.height) << 40) * 0x9E3779B97F4A7C15ull ^ k.texa * 0xC2B2AE3D27D4EB4Full);
  }
};
std::unordered_map<InPlaceKey, std::shared_ptr<const TexLevel>, InPlaceKeyHash, std::equal_to<InPlaceKey>,
                   host::Allocator<std::pair<const InPlaceKey, std::shared_ptr<const TexLevel>>>>
    s_inPlaceLevels;

}  // namespace

void textureSetInPlace(bool on) {
  gsThreadSync();
  s_inPlace = on;
}
bool textureInPlaceOn() {
  gsThreadSync();
  return s_inPlace;
}

std::shared_ptr<const TexLevel> textureLevelInPlace(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t width,
                                                    uint32_t height, uint64_t texa) {
  gsThreadSync();
  if (!s_inPlace || !(psm == PSMCT32 || psm == PSMCT24 || psm == PSMCT16 || psm == PSMCT16S)) return nullptr;
  const Layout* l = layoutFor(psm);
  const uint32_t* columns = l ? columnOffsets(*l) : nullptr;
  if (!columns || width > 1024 || height > 1024) return nullptr;
  const InPlaceKey key{tbp, tbw, psm, width, height, texaOfLevel(psm, 0, texa)};
  auto it = s_inPlaceLevels.find(key);
  if (it != s_inPlaceLevels.end()) return it->second;
  if (s_inPlaceLevels.size() >= 256) s_inPlaceLevels.clear();   // (levels in use are held by their states)
  auto level = std::allocate_shared<TexLevel>(host::Allocator<TexLevel>());
  level->width = width;
  level->height = height;
  level->inPlace = l;
  level->tbp = tbp;
  level->tbw = tbw;
  level->psm = psm;
  level->texa = key.texa;
  addRectPages(level->pages, psm, tbp, tbw, 0, 0, width, height);
  level->columns = columns;
  level->unitMask = l->unitMask();
  level->rowBase.resize(height);
  for (uint32_t y = 0; y < height; ++y) {
    const Layout::Row r = l->row(tbp, tbw, y);
    level->rowBase[y] = r.base + r.table[0];
  }
  s_inPlaceLevels.emplace(key, level);
  return level;
}

void textureCacheClear() {
  gsThreadSync();
  s_inPlaceLevels.clear();
  for (auto& set : s_recent)
    for (Recent& r : set) r = Recent{};
  s_recentClock = 0;
  for (auto& [key, rec] : s_cache) rec->dropped = true;
  s_cache.clear();
  s_lru.clear();
  s_cacheBytes = 0;
  s_content.clear();
  s_contentLru.clear();
  s_contentBytes = 0;
  s_streaks.clear();
  for (ClutLoad& c : s_clutLoads) c.cbp = ~0u;
}

bool textureDecodeUseAvx2(bool avx2) {
  gsThreadSync();
#if defined(__x86_64__)
  s_decodeAvx2 = avx2 && __builtin_cpu_supports("avx2");
  return s_decodeAvx2;
#else
  (void)avx2;
  return false;
#endif
}

}  // namespace gs
