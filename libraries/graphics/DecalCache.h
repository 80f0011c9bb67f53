// Composed decal pictures kept in main memory, by what composed them.
//
// A decal texture's repaint replays its stamp's recording into a render target shared by many
// stamps. When the same recording is replayed again over the same sources, at the same
// graphics-memory addresses, the levels it writes are put back with an image transfer instead,
// followed by the GS register values the recording leaves behind: the same bytes in the target and
// the same registers, for a fraction of the drawing. What a replay wrote is read back from graphics
// memory once the GS has it: at the target's next repaint, or at IeTextureDecal::flush after the
// last player, by when the renderer's queue that held the replay has gone out. The GS thread makes
// the read in stream order, so nothing waits for it; the kept picture is used once it is in.
//
// What names a composition: the recording (its list and serial), the target (its size, format,
// level count and the addresses of the levels the recording writes), and for every texture the
// recording reads, the bitmap, its content serial, its palette and the palette's serial, and the
// register values that place it in graphics memory. A recording that reads a picture composed on the
// GS (another render target or a display buffer), feeds the GS anything but PACKED register data,
// draws anywhere but into its target, or does not repaint its levels in full is always replayed.
#pragma once

#include <cstddef>
#include <cstdint>

class IeBitmap;
class IeDisplayList;
class IeRenderVU;

class IeDecalCache {
 public:
  struct Stats {
    uint64_t hits = 0;        // put back from main memory
    uint64_t misses = 0;      // replayed, then read back
    uint64_t stored = 0;      // read back and kept
    uint64_t replayed = 0;    // replayed: not a composition the cache can keep
    uint64_t dropped = 0;     // a read-back given up: the target moved or went
    uint64_t waiting = 0;     // replayed again while its first replay's read-back was not in yet
    uint64_t evicted = 0;     // least recently used, for room
    uint64_t verified = 0;    // verify mode: a replay compared with the picture kept for it
    uint64_t mismatches = 0;  // verify mode: ... and found different
  };

  // The repaint of `target` by the recording `list`: put back when kept, replayed otherwise.
  static void repaint(IeRenderVU *renderer, IeBitmap *target, IeDisplayList &list);
  // Reads back the replays into `target` not read yet (into every target for null). With the GS
  // thread the reads are queued behind what was sent so far and taken in once the GS has made them
  // (at a later repaint, or finishReads); without it they are made at once.
  static void capture(const IeBitmap *target);
  // Waits for the read-backs asked of the GS and takes them in.
  static void finishReads();
  // The target goes: its replays waiting for read-back are dropped.
  static void forget(const IeBitmap *target);
  // Every kept picture is freed.
  static void clear();
  // Bytes the kept pictures may take; the least recently used go past it.
  static void setBudget(size_t bytes);
  static size_t budget();
  static size_t bytesInUse();
  static int entriesInUse();

  // Off: every repaint replays, as without the cache.
  static inline bool s_enabled = true;
  // Verify: a kept composition is replayed anyway and, once read back, compared with what would have
  // been put back; every difference counts a mismatch.
  static inline bool s_verify = false;
  static Stats s_stats;
};
