/*
 * Keeps a recorded packet and patches it for replay. addVramRef notes the places that depend on
 * graphics memory, adopt takes over the packet they lie in, and updateVramRefs walks them, has
 * each bitmap cached and rewrites the register values in place. The colour write masks and the
 * other TEX0 fields stay as recorded.
 */
#include "libraries/graphics/DisplayList.h"

#include <bit>
#include <cstdlib>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"

namespace {

// The packet as DMA reads it: written through the uncached alias.
qwordU *uncached(qwordU *p) { return reinterpret_cast<qwordU *>(reinterpret_cast<uint8_t *>(p) + ee::kUncachedAlias); }

// An A+D quadword carries the register's 64-bit value in words 0 and 1 and the register number in
// the low byte of word 2.
uint64_t adValue(const qwordU &q) { return uint64_t(q.w[0]) | (uint64_t(q.w[1]) << 32); }
void setAdValue(qwordU &q, uint64_t v) {
  q.w[0] = uint32_t(v);
  q.w[1] = uint32_t(v >> 32);
}
bool writes(const qwordU &q, uint8_t reg) { return (q.w[2] & 0xFF) == reg; }

}  // namespace

void IeDisplayList::release() {
  if (m_packet) ee::eeFree(m_packet);
  m_packet = nullptr;
  m_size = 0;
  m_refCount = 0;
  m_whole = false;
  m_serial = nextSerial();
}

// The references are left alone, so a list recorded again needs release() first, or its old
// references would be patched into the new packet. The size is held in 16 bits: n must not pass
// 65535.
void IeDisplayList::adopt(qwordU *packet, int n) {
  if (m_packet) ee::eeFree(m_packet);
  m_packet = packet;
  m_size = uint16_t(n);
  m_whole = false;
  m_serial = nextSerial();
}

void IeDisplayList::addVramRef(VramType type, short offset, void *object) {
  if (m_refCount >= kMaxRefs) {
    // Dropping it would replay a stale graphics-memory address: the wrong texture or target.
    scePrintf("%s: more than %d graphics-memory references\n", m_name, kMaxRefs);
    std::exit(1);
  }
  m_refs[m_refCount++] = VramRef{type, offset, object};
}

void IeDisplayList::updateVramRefs() {
  if (empty()) return;
  qwordU *packet = uncached(m_packet);
  for (int i = 0; i < m_refCount; ++i) {
    const VramRef &r = m_refs[i];
    // A reference that does not lie inside the packet has nothing to patch.
    const int room = r.type == VramTexture ? 1 : int(sizeof(GsFrameEnv) / sizeof(qwordU));
    // A frame block takes five quadwords: in a packet of 20, one at offset 15 still fits and one
    // at 16 is skipped.
    if (r.offset < 0 || r.offset + room > m_size || !r.object) continue;
    qwordU *q = packet + r.offset;
    switch (r.type) {
      case VramTexture: {
        auto *bitmap = static_cast<IeBitmap *>(r.object);
        // Caching comes first, because it can settle where the texture lies and surfaceInfo
        // reports that place.
        bitmap->cache();
        sceGsTex0 tex0;
        sceGsTex1 tex1;
        sceGsMiptbp1 mip1;
        sceGsMiptbp2 mip2;
        bitmap->surfaceInfo(tex0, tex1, mip1, mip2);
        uint64_t value = adValue(q[0]);
        gsSetField(value, 0, 14, tex0.TBP0);
        gsSetField(value, 37, 14, tex0.CBP);
        setAdValue(q[0], value);
        // A recording without mip addresses has other data here, so both quadwords must lie in the
        // packet and name these registers.
        if (tex1.MXL != 0 && r.offset + 3 <= m_size && writes(q[1], gs::MIPTBP1_1) && writes(q[2], gs::MIPTBP2_1)) {
          setAdValue(q[1], std::bit_cast<uint64_t>(mip1));
          setAdValue(q[2], std::bit_cast<uint64_t>(mip2));
        }
        break;
      }
      case VramDisplayBuffer: {
        auto *display = static_cast<IeDisplay *>(r.object);
        auto *env = reinterpret_cast<GsFrameEnv *>(q);
        IeSurface *frame = display->drawnFrame();
        if (!frame) break;
        // The recorded mask tells only whether lines were masked; which ones depends on the field
        // at replay.
        const int scanMask = (env->scanmsk.data & 3) ? (display->field() & 1 ? 3 : 2) : 0;
        const bool half = display->frameModeFlag() == 1 && display->isInterlace() && display->field() == 0;
        display->setDrawContext(env, frame, int(env->frame.data >> 32), scanMask, half);
        break;
      }
      case VramRenderSurface: {
        auto *bitmap = static_cast<IeBitmap *>(r.object);
        auto *env = reinterpret_cast<GsFrameEnv *>(q);
        IeSurfaceCache *cache = IeSurfaceCache::s_instance;
        IeDisplay *display = IeDisplay::s_instance;
        if (!cache || !display) break;
        // The recorded scissor's width names the mip level drawn into.
        const uint64_t scissor = env->scissor.data;
        // A scissor from 0 to 31 gives 32; for a bitmap 128 wide that doubles to 64 and 128, so
        // level 2. The difference also holds for a surface that starts inside a page.
        int width = int(gs::field(scissor, 16, 11)) - int(gs::field(scissor, 0, 11)) + 1;
        int level = 0;
        while (width > 0 && width < bitmap->width() && level < IeSurfaceCache::Mip6) {
          width *= 2;
          ++level;
        }
        IeSurface *surface = cache->cachedSurface(bitmap, IeSurfaceCache::TextureSetId(level));
        if (!surface) break;
        display->setDrawContext(env, surface, int(env->frame.data >> 32), int(env->scanmsk.data & 3), false);
        break;
      }
      default:
        break;
    }
  }
}
