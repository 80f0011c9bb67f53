#pragma once

#include <cstdint>

#include "libraries/math/Color.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

// VIF codes and tag words shared by the packets vector unit 1 reads.
namespace vif {

constexpr uint32_t kNop = 0x00000000u;
constexpr uint32_t kStcycl44 = 0x01000404u;  // STCYCL CL 4, WL 4
constexpr uint32_t kMark = 0x07000000u;      // | value
constexpr uint32_t kMscnt = 0x17000000u;
constexpr uint32_t kStmask = 0x20000000u;    // followed by the mask word
constexpr uint32_t kUnpackV2_32 = 0x64000000u;
constexpr uint32_t kUnpackV3_32 = 0x68000000u;
constexpr uint32_t kUnpackV4_32 = 0x6C000000u;
constexpr uint32_t kUnpackV4_8 = 0x6E000000u;
constexpr uint32_t kUnpackMasked = 0x10000000u;  // added to an UNPACK: apply the write mask
constexpr uint32_t kUnpackTops = 0x8000u;        // the address is relative to TOPS
constexpr uint32_t kMaskRowW = 0x40404040u;      // w from the row register
constexpr uint32_t kMaskRowZW = 0x50505050u;     // z and w from the row register

// An UNPACK of num vectors to vector-unit address addr (TOPS-relative).
constexpr uint32_t unpack(uint32_t code, int num, int addr) {
  return code | (uint32_t(num & 0xFF) << 16) | kUnpackTops | uint32_t(addr & 0x3FF);
}

// DMA tag word 0: quadword count and tag id.
constexpr uint32_t kTagRet = 0x60000000u;
constexpr uint32_t dmaTag(uint32_t id, uint32_t qwc) { return id | (qwc & 0xFFFFu); }

// The largest packet one RET tag describes.
constexpr int kMaxPacketQwords = 0x10000;

// The buffer of a prebuilt packet of qwords quadwords: the present one is
// kept while it is large enough and at most 8 quadwords larger, else it is
// replaced by one of qwords rounded up to 4 (64-byte aligned). Zero-filled.
// A size that is not positive or does not fit one transfer frees it and
// gives null, with a message naming what was refused.
uint32_t *packetBuffer(uint32_t *buffer, int &allocQwords, int64_t qwords, const char *what, int primitives,
                       int vertices);

// The quadword that closes a batch: MARK index, MSCNT, NOP, NOP.
inline void closeBatch(uint32_t *w, int index) {
  w[0] = kMark | uint32_t(index & 0xFFFF);
  w[1] = kMscnt;
  w[2] = w[3] = kNop;
}

}  // namespace vif

// The prebuilt packet of one poly group: a DMA subroutine (it ends in the
// RET tag it starts with) holding, per primitive, the GIF tag and the
// vertex attribute blocks of one vector-unit batch. Built once when a mesh
// is finished and replayed every frame.
//
// Per primitive of n vertices, from a quadword boundary:
//   header   NOP NOP STCYCL 4/4, UNPACK V4-32 1 to TOPS+0 (the first
//            primitive's codes sit in the RET tag's upper half)
//   GIF tag  NLOOP n, EOP, PRE, PRIM, PACKED, registers by format
//   position STMASK 0x40404040, UNPACK V3-32 masked n to TOPS+1 (packed) or
//            NOP, UNPACK V4-32 n (w written as 1.0); the n positions
//   normal   the same to the next n addresses
//   colour   UNPACK V4-32 n; n colours, components x 128
//   UV       STMASK 0x50505050, NOP, UNPACK V2-32 masked n; n pairs
//   UV 2     UNPACK V2-32 masked n; n pairs
//   zeros to the quadword boundary, then MARK index, MSCNT, NOP, NOP
class IeVifVertexPacket {
 public:
  // Format bits (the mesh's vertex format).
  static constexpr int kPosition = 0x01, kNormal = 0x02, kColor = 0x04, kUV = 0x10, kUV2 = 0x20;
  // Largest vertex count of one primitive (the UNPACK count is one byte).
  static constexpr int kMaxPrimitiveVertices = 255;

  IeVifVertexPacket(int primitives, int vertices, int format, bool packed);
  virtual ~IeVifVertexPacket();
  IeVifVertexPacket(const IeVifVertexPacket &) = delete;
  IeVifVertexPacket &operator=(const IeVifVertexPacket &) = delete;

  // Sizes the buffer for the counts and restarts writing at its start. A
  // change of the packed flag alone is ignored.
  void resetPacket(int primitives, int vertices, int format, bool packed);
  // Opens a primitive of count vertices with the given PRIM value (drawing
  // attributes | GS primitive kind) and returns its address (physical). 0
  // when it does not fit the planned size or a primitive is already open.
  uint32_t beginPrimitive(int gsPrim, int count);
  // Each returns the vertex count so far. Attributes the format has no block
  // for are dropped; vertices beyond the primitive's count are refused.
  int addVertex(const Vec3 *position, const ColorRGBA *color, const Vec2 *uv);
  int addVertex(const Vec3 *position, const Vec3 *normal, const Vec2 *uv);
  int addVertex(const Vec3 *position, const Vec2 *uv);
  int addVertex(const Vec3 *position);
  void endPrimitive();
  // The RET tag's count and the capacity become the written size.
  void closePacket();

  // 32-bit words of one vertex, and of the VIF codes of one primitive.
  int vertexSize() const;
  int vifCodesPerPrimitive() const;

  // Where the packet lives: the words as written, and its address for DMA.
  const uint32_t *words() const { return m_words; }
  uint32_t physicalAddress() const;
  // The packet in the cached address range, as the renderer is given it.
  void *cachedAddress() const;
  int capacity() const { return m_capacity; }
  int format() const { return m_format; }
  bool packed() const { return m_packed; }
  int primitiveIndex() const { return m_primIndex; }
  int vertexCount() const { return m_vertexCount; }
  // A write was refused because it did not fit or came out of order.
  bool refused() const { return m_refused; }

 private:
  // One attribute block of the open primitive: where vertex k's values go.
  struct Block {
    int base = -1;  // word index of vertex 0's values, -1 when absent
    int stride = 0;
  };
  int primitiveWords(int n) const;
  // Vertex k's count values into the block, times scale, then w = 1.0 when
  // the block has room for it.
  void put(const Block &b, int k, const float *v, int count, float scale);
  bool acceptVertex();

  uint32_t *m_words = nullptr;  // 64-byte aligned
  int m_allocQwords = 0;
  int m_write = 0;  // word index
  int m_primitives = 0, m_vertices = 0, m_format = 0;
  bool m_packed = true;
  int m_capacity = 0;  // quadwords
  int m_primIndex = 0;
  int m_vertexCount = 0;
  // The open primitive.
  bool m_open = false;
  int m_primCount = 0, m_primAdded = 0, m_primEnd = 0;
  Block m_pos, m_normal, m_color, m_uv, m_uv2;
  bool m_refused = false;
};

#include "libraries/graphics/DmaChannel.h"
#include "libraries/math/Mat4.h"

// A double-buffered queue of self-tagged VIF packets (each writes its own CNT, REF or CALL tags):
// the processor fills one half while DMA reads the other as one chain. Every half ends with an END
// tag that opens PATH3 and waits for the paths, for which a quadword is always kept free.
class IeVifDmaQueue : public IeDmaDrain {
 public:
  enum VifQueue { VIF0 = 0, VIF1 = 1 };

  // A given buffer is aligned down to 16 bytes; null allocates both halves (used uncached).
  IeVifDmaQueue(VifQueue queue, int qwordsPerHalf, void *buffer);
  ~IeVifDmaQueue();
  IeVifDmaQueue(const IeVifDmaQueue &) = delete;
  IeVifDmaQueue &operator=(const IeVifDmaQueue &) = delete;

  // Room for n quadwords (the half is flushed first when they would not leave the END tag's
  // quadword free). A packet larger than a half stops the program with a message.
  qwordU *allocate(int n);
  // Starts the texture uploads queued so far, advances the surface cache's use mark, and when the
  // half holds anything ends it, waits for the previous transfer and sends this half.
  void flush();
  void wait() { sync(); }

  // Quadwords written into the current half so far.
  int used() const { return int(m_write - m_half[m_current]); }
  int halfSize() const { return m_size; }
  int currentHalf() const { return m_current; }
  qwordU *half(int i) const { return m_half[i & 1]; }
  // Halves sent so far: what was queued before a change of this count has reached the GS.
  uint64_t sends() const { return m_sends; }

 private:
  qwordU *m_half[2];
  qwordU *m_write;
  int m_size;
  int m_current = 0;
  void *m_owned = nullptr;
  uint64_t m_sends = 0;
};

// The VIF1 initialisation: STMOD 0 and the row register (0, 0, 1.0, 1.0), so masked unpacks give
// positions and normals w = 1 and texture coordinates z = w = 1. An END chain of one quadword.
struct IeVifInitPacket {
  IeVifInitPacket();
  qwordU q[2];
};

// The camera constants: world to screen (vector-unit 0..3) and world to clip (4..7), after a
// FLUSHE, as a CNT packet of 9 quadwords in the queue.
struct IeCameraInitPacket {
  static constexpr int kQwc = 9;
  IeCameraInitPacket();
  void set(const Mat4 &worldToScreen, const Mat4 &worldToClip);
  qwordU q[kQwc];
};
