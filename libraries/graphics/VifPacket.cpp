/*
 * Builds the DMA packets that feed the vector units: prebuilt vertex packets, a double-buffered
 * queue and two fixed packets. A vertex packet goes through resetPacket, then beginPrimitive,
 * addVertex and endPrimitive for each batch, and closePacket last. beginPrimitive lays out the
 * whole batch and the vertex calls only fill in values; a begin, add or end out of order sets
 * m_refused and writes nothing. The queue hands out room in one half while the other may still be
 * in transfer.
 */
#include "libraries/graphics/VifPacket.h"

#include <cstdlib>
#include <cstring>

#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"

namespace {

// GIF tag fields (64-bit word 0) and register codes.
constexpr uint64_t kGifEop = 1ull << 15;
constexpr uint64_t kGifStripBit = 1ull << 32;  // ignored by the GS, read by the programs
constexpr uint64_t kGifPre = 1ull << 46;
constexpr int kGifPrimShift = 47, kGifNregShift = 60;
// The GIF takes the lowest nibble first, so 0x412 names registers 2, 1, 4 in that order.
constexpr uint64_t kRegsUV = 0x412, kRegsColor = 0x41, kRegsXyz = 0x4;  // ST RGBAQ XYZF2

}  // namespace

namespace vif {

uint32_t *packetBuffer(uint32_t *buffer, int &allocQwords, int64_t qwords, const char *what, int primitives,
                       int vertices) {
  // The tag's own quadword is not counted, so the largest packet, 0x10000 quadwords, gives a count
  // of 0xFFFF, the most its 16 bits hold.
  if (qwords <= 0 || qwords > kMaxPacketQwords) {
    scePrintf("%s of %d primitives and %d vertices refused: it does not fit one transfer\n", what, primitives,
              vertices);
    ee::eeFree(buffer);
    allocQwords = 0;
    return nullptr;
  }
  // For example, 13 quadwords allocate 16; that buffer is then kept for 8 to 16 quadwords and
  // replaced for 7 or 17.
  if (!buffer || allocQwords < qwords || allocQwords - qwords > 8) {
    ee::eeFree(buffer);
    allocQwords = int((qwords + 3) & ~int64_t(3));
    buffer = static_cast<uint32_t *>(ee::eeMemalign(64, size_t(allocQwords) * 16));
    if (!buffer) {
      allocQwords = 0;
      return nullptr;
    }
    // The stand-in has no data cache to write back; the call is kept as the
    // place where the console needs it.
    FlushCache(0);
  }
  // A kept buffer is cleared too, because padding and attributes the caller leaves out are never
  // written.
  std::memset(buffer, 0, size_t(allocQwords) * 16);
  return buffer;
}

}  // namespace vif

using gs::floatBits;

IeVifVertexPacket::IeVifVertexPacket(int primitives, int vertices, int format, bool packed) {
  resetPacket(primitives, vertices, format, packed);
}

IeVifVertexPacket::~IeVifVertexPacket() { ee::eeFree(m_words); }

int IeVifVertexPacket::vertexSize() const {
  const int v = m_packed ? 3 : 4;
  return ((m_format & kPosition) ? v : 0) + ((m_format & kNormal) ? v : 0) + ((m_format & kColor) ? 4 : 0) +
         ((m_format & kUV) ? 2 : 0) + ((m_format & kUV2) ? 2 : 0);
}

// Has to match the code words beginPrimitive puts ahead of each block, or the planned sizes no
// longer cover what is written.
int IeVifVertexPacket::vifCodesPerPrimitive() const {
  const int v = m_packed ? 3 : 4;
  return ((m_format & kPosition) ? v : 0) + ((m_format & kNormal) ? v : 0) + ((m_format & kColor) ? 1 : 0) +
         ((m_format & kUV) ? 4 : 0) + ((m_format & kUV2) ? 1 : 0);
}

// Header and GIF tag, codes and data, padding, MARK quadword.
int IeVifVertexPacket::primitiveWords(int n) const {
  // Packed position and UV with 3 vertices: 7 code words + 5 x 3 = 22, padded to 24, so 8 + 24 + 4
  // = 36 words or 9 quadwords.
  const int body = vifCodesPerPrimitive() + vertexSize() * n;
  return 8 + ((body + 3) & ~3) + 4;
}

void IeVifVertexPacket::resetPacket(int primitives, int vertices, int format, bool packed) {
  if (!m_words || primitives != m_primitives || vertices != m_vertices || format != m_format) {
    m_primitives = primitives;
    m_vertices = vertices;
    m_format = format;
    m_packed = packed;
    int64_t qwords = 0;
    if (primitives >= 0 && vertices >= 0) {
      // The 15 words on top of the codes are 8 for header and GIF tag, 4 for the closing quadword
      // and up to 3 of padding. The sum is 64-bit so that large counts reach the size check
      // without wrapping.
      const int64_t words = int64_t(vifCodesPerPrimitive() + 15) * primitives + int64_t(vertexSize()) * vertices +
                            ((vertices & 1) ? 6 : 4);
      qwords = (words + 3) / 4;
    }
    m_words = vif::packetBuffer(m_words, m_allocQwords, qwords, "vertex packet", primitives, vertices);
  } else if (m_words) {
    std::memset(m_words, 0, size_t(m_allocQwords) * 16);
  }
  m_capacity = m_allocQwords;
  m_write = 0;
  m_primIndex = 0;
  m_vertexCount = 0;
  m_open = false;
  m_pos = m_normal = m_color = m_uv = m_uv2 = Block{};
  m_refused = false;
  if (m_words) m_words[0] = vif::dmaTag(vif::kTagRet, uint32_t(m_capacity - 1));
}

uint32_t IeVifVertexPacket::beginPrimitive(int gsPrim, int count) {
  // Room is checked for the complete batch, closing quadword included, so the writes below and in
  // endPrimitive need no checks of their own.
  if (!m_words || m_open || count < 0 || count > kMaxPrimitiveVertices ||
      m_write + primitiveWords(count) > m_allocQwords * 4) {
    m_refused = true;
    return 0;
  }
  const int start = m_write;
  uint32_t *w = m_words;
  // The first primitive's codes share the RET tag's quadword.
  if (start != 0) w[start] = w[start + 1] = vif::kNop;
  w[start + 2] = vif::kStcycl44;
  w[start + 3] = vif::unpack(vif::kUnpackV4_32, 1, 0);

  // GS kinds 4 and 5 are the triangle strip and the triangle fan.
  const int kind = gsPrim & 7;
  uint64_t nreg, regs;
  if (m_format & kUV) {
    nreg = 3;
    regs = kRegsUV;
  } else if (m_format & (kNormal | kColor)) {
    nreg = 2;
    regs = kRegsColor;
  } else {
    nreg = 1;
    regs = kRegsXyz;
  }
  const uint64_t tag = uint64_t(count) | kGifEop | ((kind == 4 || kind == 5) ? kGifStripBit : 0) | kGifPre |
                       (uint64_t(gsPrim & 0x7FF) << kGifPrimShift) | (nreg << kGifNregShift);
  w[start + 4] = uint32_t(tag);
  w[start + 5] = uint32_t(tag >> 32);
  w[start + 6] = uint32_t(regs);
  w[start + 7] = uint32_t(regs >> 32);

  // addr counts vector-unit quadwords; the GIF tag takes 0. With 3 vertices of position, colour
  // and UV the blocks start at 1, 4 and 7.
  int p = start + 8, addr = 1;
  const int v = m_packed ? 3 : 4;
  auto vectorBlock = [&](Block &b) {
    w[p++] = vif::kStmask;
    w[p++] = vif::kMaskRowW;
    // Packed data leaves w to the row register, which must hold the values IeVifInitPacket loads.
    // Unpacked data carries w itself, written by put().
    if (m_packed) {
      w[p++] = vif::unpack(vif::kUnpackV3_32 | vif::kUnpackMasked, count, addr);
    } else {
      w[p++] = vif::kNop;
      w[p++] = vif::unpack(vif::kUnpackV4_32, count, addr);
    }
    b = {p, v};
    p += v * count;
    addr += count;
  };
  if (m_format & kPosition) vectorBlock(m_pos);
  if (m_format & kNormal) vectorBlock(m_normal);
  if (m_format & kColor) {
    w[p++] = vif::unpack(vif::kUnpackV4_32, count, addr);
    m_color = {p, 4};
    p += 4 * count;
    addr += count;
  }
  if (m_format & kUV) {
    w[p++] = vif::kStmask;
    w[p++] = vif::kMaskRowZW;
    w[p++] = vif::kNop;
    w[p++] = vif::unpack(vif::kUnpackV2_32 | vif::kUnpackMasked, count, addr);
    m_uv = {p, 2};
    p += 2 * count;
    addr += count;
  }
  if (m_format & kUV2) {
    // Sets no mask of its own: the one in force applies, which is the UV block's when the format
    // has one.
    w[p++] = vif::unpack(vif::kUnpackV2_32 | vif::kUnpackMasked, count, addr);
    m_uv2 = {p, 2};
    p += 2 * count;
  }
  m_primEnd = (p + 3) & ~3;
  m_primCount = count;
  m_primAdded = 0;
  m_open = true;
  return ee::physicalAddr(ee::consoleAddr(w + start));
}

// An absent block has base -1, which drops the values. With base 11 and stride 3, vertex 2 starts
// at word 11 + 2 x 3 = 17; a stride of 4 leaves room for w after three values.
void IeVifVertexPacket::put(const Block &b, int k, const float *v, int count, float scale) {
  if (b.base < 0) return;
  uint32_t *dst = m_words + b.base + k * b.stride;
  for (int i = 0; i < count && i < b.stride; ++i) dst[i] = floatBits(v[i] * scale);
  if (b.stride > count) dst[count] = floatBits(1.0f);
}

bool IeVifVertexPacket::acceptVertex() {
  if (!m_open || m_primAdded >= m_primCount) {
    m_refused = true;
    return false;
  }
  return true;
}

int IeVifVertexPacket::addVertex(const Vec3 *position, const ColorRGBA *color, const Vec2 *uv) {
  if (!acceptVertex()) return m_vertexCount;
  // The slot is used up even when an attribute is null; that attribute then stays zero.
  const int k = m_primAdded++;
  if (position) put(m_pos, k, &position->x, 3, 1.0f);
  // The GS takes 128 as full intensity when it modulates a texture, so a component of 0.5 is
  // stored as 64.0.
  if (color) put(m_color, k, &color->r, 4, 128.0f);
  if (uv) put(m_uv, k, &uv->x, 2, 1.0f);
  return ++m_vertexCount;
}

int IeVifVertexPacket::addVertex(const Vec3 *position, const Vec3 *normal, const Vec2 *uv) {
  if (!acceptVertex()) return m_vertexCount;
  const int k = m_primAdded++;
  if (position) put(m_pos, k, &position->x, 3, 1.0f);
  if (normal) put(m_normal, k, &normal->x, 3, 1.0f);
  if (uv) put(m_uv, k, &uv->x, 2, 1.0f);
  return ++m_vertexCount;
}

int IeVifVertexPacket::addVertex(const Vec3 *position, const Vec2 *uv) {
  return addVertex(position, static_cast<const ColorRGBA *>(nullptr), uv);
}

int IeVifVertexPacket::addVertex(const Vec3 *position) {
  return addVertex(position, static_cast<const ColorRGBA *>(nullptr), nullptr);
}

void IeVifVertexPacket::endPrimitive() {
  if (!m_open) {
    m_refused = true;
    return;
  }
  // The padding words were zeroed with the buffer.
  vif::closeBatch(m_words + m_primEnd, m_primIndex);
  // The next batch starts right after the closing quadword, on a quadword boundary again.
  m_write = m_primEnd + 4;
  m_pos = m_normal = m_color = m_uv = m_uv2 = Block{};
  m_open = false;
  ++m_primIndex;
}

void IeVifVertexPacket::closePacket() {
  if (!m_words) return;
  // An empty packet is its RET tag alone.
  const int written = m_write > 0 ? m_write / 4 : 1;
  // The count leaves out the tag's quadword: 36 words written are 9 quadwords and a count of 8.
  m_words[0] = vif::dmaTag(vif::kTagRet, uint32_t(written - 1));
  m_capacity = written;
}

uint32_t IeVifVertexPacket::physicalAddress() const {
  return m_words ? ee::physicalAddr(ee::consoleAddr(m_words)) : 0;
}

void *IeVifVertexPacket::cachedAddress() const { return m_words; }

// ---- the VIF queue and the fixed packets ---------------------------------------------------------

#include "libraries/graphics/ObjPacketBase.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"

IeVifDmaQueue::IeVifDmaQueue(VifQueue queue, int qwordsPerHalf, void *buffer)
    : IeDmaDrain(queue == VIF0 ? IeDmaDrain::VIF0 : IeDmaDrain::VIF1), m_size(qwordsPerHalf) {
  // m_owned keeps the address eeFree needs, since the halves are reached through the uncached
  // alias. A given buffer stays the caller's to free.
  if (!buffer) {
    m_owned = ee::eeMemalign(64, size_t(qwordsPerHalf) * 2 * sizeof(qwordU));
    buffer = static_cast<uint8_t *>(m_owned) + ee::kUncachedAlias;
  }
  auto *start = reinterpret_cast<qwordU *>(reinterpret_cast<uintptr_t>(buffer) & ~uintptr_t(15));
  m_half[0] = start;
  m_half[1] = start + qwordsPerHalf;
  m_write = m_half[0];
}

IeVifDmaQueue::~IeVifDmaQueue() {
  if (m_owned) ee::eeFree(m_owned);
}

qwordU *IeVifDmaQueue::allocate(int n) {
  // Equality is refused as well: even an empty half must keep a quadword for the END tag.
  if (n < 0 || n >= m_size) {
    scePrintf("VIF queue: a packet of %d quadwords does not fit a half of %d\n", n, m_size);
    std::abort();
  }
  // In a half of 64 with 60 used, 3 more quadwords fit and 4 cause a flush first.
  if (m_write + n >= m_half[m_current] + m_size) flush();
  qwordU *p = m_write;
  m_write += n;
  return p;
}

void IeVifDmaQueue::flush() {
  IeSurface::startPath3Transfers();
  if (IeSurfaceCache::s_instance) IeSurfaceCache::s_instance->advanceMark();
  // An empty half sends nothing, but the uploads and the use mark above have still moved on.
  if (m_write == m_half[m_current]) return;
  // Without pictures vector unit 1 runs none of its drawing programs: nothing would read this half.
  if (m_channel == IeDmaDrain::VIF1 && !host::settings().pictures) {
    m_write = m_half[m_current];
    return;
  }
  *m_write = ee::dmaTagQword(ee::DMA_END, 0, 0, ee::vifCode(ee::VIF_MSKPATH3), ee::vifCode(ee::VIF_FLUSHA));
  // Waits for the other half's transfer, so that half is no longer being read when writing
  // switches to it below.
  sync();
  sendChain(m_half[m_current]);
  ++m_sends;
  m_current ^= 1;
  m_write = m_half[m_current];
}

IeVifInitPacket::IeVifInitPacket() {
  // STROW is the last word of the tag's quadword, so the four words of q[1] follow it as its data.
  q[0] = qwordU{{0x70000001u, 0, ee::vifCode(ee::VIF_STMOD), ee::vifCode(ee::VIF_STROW)}};
  q[1] = objpkt::floats(0.0f, 0.0f, 1.0f, 1.0f);
  q[1].w[0] = q[1].w[1] = 0;
}

IeCameraInitPacket::IeCameraInitPacket() {
  // The tag counts the 8 matrix quadwords behind it, and set() can replace those without touching
  // the tag.
  q[0] = qwordU{{0x10000008u, 0, ee::vifCode(ee::VIF_FLUSHE), ee::vifUnpack(ee::UNPACK_V4_32, 8, 0)}};
  set(Mat4::IDENTITY, Mat4::IDENTITY);
}

void IeCameraInitPacket::set(const Mat4 &worldToScreen, const Mat4 &worldToClip) {
  objpkt::putMatrix(q + 1, worldToScreen);
  objpkt::putMatrix(q + 5, worldToClip);
}
