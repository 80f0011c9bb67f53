// GS rasteriser throughput: fill rates (Mpixel/s) and small triangles a second, on one thread and on
// all of them. Every case draws into the display set-up the game uses: a 640 x 448 PSMCT16 frame with
// dithering and a PSMZ16 depth buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/display.h"
#include "platform/gs/memory.h"
#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

constexpr uint32_t kW = 640, kH = 448;
constexpr uint32_t kOx = (2048 - kW / 2) * 16, kOy = (2048 - kH / 2) * 16;

void environment(Packet& p) {
  const int dm[4][4] = {{-2, 0, -1, 1}, {2, -4, 3, -3}, {-1, 1, -2, 0}, {3, -3, 2, -4}};
  p.ad(gs::FRAME_1, gs::makeFrame(0, 10, gs::PSMCT16, 0))
      .ad(gs::ZBUF_1, gs::makeZbuf(140, gs::PSMZ16, false))
      .ad(gs::XYOFFSET_1, gs::makeXyoffset(kOx, kOy))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, kW - 1, 0, kH - 1))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::COLCLAMP, 1)
      .ad(gs::DTHE, 1)
      .ad(gs::DIMX, gs::makeDimx(dm))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
      .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 0, 1, 0));
}

// A 256 x 256 PSMCT32 texture at page 300.
void uploadTexture() {
  std::vector<uint32_t> t(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) t[y * 256 + x] = (x * 3) | (y * 5) << 8 | ((x ^ y) & 255) << 16 | 0x60u << 24;
  upload(300 * 32, 4, gs::PSMCT32, 0, 0, 256, 256, t.data(), t.size() * 4);
}

void textured(Packet& p) {
  p.ad(gs::TEX0_1, gs::makeTex0(300 * 32, 4, gs::PSMCT32, 8, 8, 1, 0))
      .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
      .ad(gs::CLAMP_1, gs::makeClamp(0, 0))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 2));
}

void reset() {
  gs::reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
  gs::finish();
  std::memset(gs::vram(), 0, gs::kVramBytes);
}

// Runs `packet` once per iteration; `pixels` and `prims` per run give the rates. With `clearDepth`
// the depth buffer is zeroed (untimed) before each run, so that every run's layers pass the depth
// test as the first run's did.
void run(benchmark::State& state, const std::vector<ee::Qword>& packet, double pixels, double prims,
         bool clearDepth = false) {
  gs::setRasterThreads(unsigned(state.range(0)));
  for (auto _ : state) {
    if (clearDepth) {
      state.PauseTiming();
      std::memset(gs::vram() + 140 * gs::kPageBytes, 0, kW * kH * 2);   // the PSMZ16 buffer at page 140
      state.ResumeTiming();
    }
    gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
    gs::finish();
  }
  state.counters["Mpixel/s"] = benchmark::Counter(pixels * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
  if (prims > 0) state.counters["prims/s"] = benchmark::Counter(prims * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["threads"] = double(gs::rasterThreads());
  gs::setRasterThreads(0);
}

// Full-screen layers of two triangles each.
std::vector<ee::Qword> screenTriangles(int layers, uint64_t attr, bool texture, bool blend) {
  Packet p;
  environment(p);
  if (texture) textured(p);
  for (int i = 0; i < layers; ++i) {
    p.ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | attr | (blend ? 1u << 6 : 0u));
    for (uint32_t c = 0; c < 4; ++c) {
      uint32_t x = c & 2 ? kW : 0, y = c & 1 ? kH : 0;
      p.ad(gs::RGBAQ, gs::makeRgbaq(100 + c * 20, 120, 200 - c * 30, 0x50, 1.0f))
          .ad(gs::ST, gs::makeSt(float(x) / 256.0f, float(y) / 256.0f))
          .ad(gs::XYZ2, gs::makeXyz(kOx + x * 16, kOy + y * 16, 1000 + 64 * uint32_t(i)));
    }
  }
  return p.data();
}

void BM_FillFlat(benchmark::State& state) {
  reset();
  run(state, screenTriangles(8, 0, false, false), 8.0 * kW * kH, 16);
}

void BM_FillTexturedBilinearBlendedDepth(benchmark::State& state) {
  reset();
  uploadTexture();
  run(state, screenTriangles(8, (1u << 3) | (1u << 4), true, true), 8.0 * kW * kH, 16, true);
}

void BM_FillSprite(benchmark::State& state) {
  reset();
  Packet p;
  environment(p);
  for (int i = 0; i < 8; ++i) {
    p.ad(gs::PRIM, gs::PRIM_SPRITE)
        .ad(gs::RGBAQ, gs::makeRgbaq(20 * uint32_t(i), 40, 60, 0x80))
        .ad(gs::XYZ2, gs::makeXyz(kOx, kOy, 0))
        .ad(gs::XYZ2, gs::makeXyz(kOx + kW * 16, kOy + kH * 16, 0));
  }
  run(state, p.data(), 8.0 * kW * kH, 8);
}

// Bilinear textured sprites without depth or blending (how decals are repainted), texel coordinates
// given directly.
void BM_FillTexturedSprite(benchmark::State& state) {
  reset();
  uploadTexture();
  Packet p;
  environment(p);
  textured(p);
  p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
  for (int i = 0; i < 8; ++i) {
    p.ad(gs::PRIM, gs::PRIM_SPRITE | (1u << 4) | (1u << 8))
        .ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 0x80))
        .ad(gs::UV, gs::makeUv(8 * uint32_t(i), 0))
        .ad(gs::XYZ2, gs::makeXyz(kOx, kOy, 0))
        .ad(gs::UV, gs::makeUv(8 * uint32_t(i) + 256 * 16, 200 * 16))
        .ad(gs::XYZ2, gs::makeXyz(kOx + kW * 16, kOy + kH * 16, 0));
  }
  run(state, p.data(), 8.0 * kW * kH, 8);
}

// Gouraud, textured, depth-tested triangles of 10 to 50 pixels spread over the screen.
void BM_SmallTriangles(benchmark::State& state) {
  reset();
  uploadTexture();
  std::mt19937 rng(5);
  Packet p;
  environment(p);
  textured(p);
  const int count = 20000;
  double area = 0;
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE | (1u << 3) | (1u << 4));
  for (int i = 0; i < count; ++i) {
    // A right triangle with legs a and b has a b / 2 pixels: 10 to 50.
    double target = 10 + double(rng() % 41);
    double a = 3 + double(rng() % 8), b = 2 * target / a;
    area += a * b / 2;
    uint32_t x = kOx + (rng() % (kW - 12)) * 16 + rng() % 16, y = kOy + (rng() % (kH - 30)) * 16 + rng() % 16;
    uint32_t z = rng() & 0xFFFF;
    p.ad(gs::RGBAQ, gs::makeRgbaq(rng() & 255, 128, 64, 128)).ad(gs::ST, gs::makeSt(0.1f, 0.1f)).ad(gs::XYZ2, gs::makeXyz(x, y, z));
    p.ad(gs::ST, gs::makeSt(0.2f, 0.1f)).ad(gs::XYZ2, gs::makeXyz(x + uint32_t(a * 16), y, z));
    p.ad(gs::ST, gs::makeSt(0.1f, 0.3f)).ad(gs::XYZ2, gs::makeXyz(x, y + uint32_t(b * 16), z));
  }
  run(state, p.data(), area, count);
}

// The register feed alone: vertices in PACKED ST/RGBAQ/XYZF2 loops (as the VU1 programs write them;
// range 0) or in A+D writes (range 1), every one queued without a kick (ADC), so nothing is drawn.
void BM_VertexFeed(benchmark::State& state) {
  reset();
  Packet p;
  environment(p);
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | (1u << 3) | (1u << 4));
  const uint32_t count = 30000;
  std::vector<ee::Qword> data;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t x = kOx + (i % kW) * 16, y = kOy + (i % kH) * 16;
    if (state.range(0) == 0) {
      data.push_back(st(0.1f * float(i % 7), 0.2f, 1.0f));
      data.push_back(rgba(i & 255, 128, 64, 128));
      data.push_back(xyzf(x, y, i, 0, true));
    } else {
      p.ad(gs::ST, gs::makeSt(0.1f * float(i % 7), 0.2f))
          .ad(gs::RGBAQ, gs::makeRgbaq(i & 255, 128, 64, 128))
          .ad(gs::XYZF3, gs::makeXyzf(x, y, i, 0));
    }
  }
  if (state.range(0) == 0) p.packed(count, 3, 0x412, data);
  const std::vector<ee::Qword> packet = p.data();
  for (auto _ : state) gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_VertexFeed)->Arg(0)->Arg(1);

void threads(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime(); }

BENCHMARK(BM_FillFlat)->Apply(threads);
BENCHMARK(BM_FillTexturedBilinearBlendedDepth)->Apply(threads);
BENCHMARK(BM_FillSprite)->Apply(threads);
BENCHMARK(BM_FillTexturedSprite)->Apply(threads);
BENCHMARK(BM_SmallTriangles)->Apply(threads);

}  // namespace

namespace {

// Decoding a texture level whose memory changed since it was last decoded: a frame buffer sampled as
// a 1024 x 512 16-bit texture (as the echo dissolve's capture does), a 256 x 256 32-bit and a 256 x
// 256 8-bit indexed texture, each with a byte written in every page it reads, so that nothing is
// found again; and a 512 x 512 32-bit texture with one page written (a small texture placed inside
// it), decoded again only there.
void BM_TextureDecode(benchmark::State& state) {
  reset();
  struct Case { uint32_t psm, tbw, tw, th; bool everyPage; };
  const Case cases[] = {{gs::PSMCT16, 10, 10, 9, true}, {gs::PSMCT32, 4, 8, 8, true}, {gs::PSMT8, 4, 8, 8, true},
                        {gs::PSMCT32, 8, 9, 9, false}};
  const Case& c = cases[state.range(0)];
  const uint32_t tbp = 70 * 32;
  for (uint32_t i = 0; i < gs::kVramBytes; ++i) gs::vram()[i] = uint8_t(i * 2654435761u >> 13);
  const uint64_t tex0 = gs::makeTex0(tbp, c.tbw, c.psm, c.tw, c.th, 1, 0);
  const uint64_t texa = 0x00000080'00000000ull | 0x80;
  gs::PageSet pages;
  if (c.everyPage) gs::addRectPages(pages, c.psm, tbp, c.tbw, 0, 0, 1u << c.tw, 1u << c.th);
  else pages.set(tbp / 32 + 5);
  uint8_t v = 0;
  for (auto _ : state) {
    ++v;
    for (uint32_t p = 0; p < gs::kPages; ++p)
      if (pages.test(p)) gs::vram()[size_t(p) * gs::kPageBytes] = v;
    gs::notePagesWritten(pages);
    benchmark::DoNotOptimize(gs::textureLevel(tbp, c.tbw, c.psm, 1u << c.tw, 1u << c.th, tex0, texa));
  }
  state.counters["Mtexel/s"] =
      benchmark::Counter(double(1u << (c.tw + c.th)) * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
  gs::textureCacheClear();
}
BENCHMARK(BM_TextureDecode)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Textures streamed through a few places, as a frame of the match brings them: each iteration
// uploads 16 textures of 32 x 32 32-bit and 16 of 64 x 64 8-bit, two to each of 8 places of each
// format, each looked up after its upload, and the next iteration sends each to the next place. So
// every lookup finds its place's level made stale by another texture: found again by its blocks'
// bytes. Argument 1 gives each texture a place of its own, written again each time with the bytes it
// holds.
void BM_TexturesStreamed(benchmark::State& state) {
  reset();
  gs::textureCacheClear();
  struct Format { uint32_t psm, tw, bytes; };
  const Format formats[] = {{gs::PSMCT32, 5, 32 * 32 * 4}, {gs::PSMT8, 6, 64 * 64}};
  std::vector<std::vector<uint8_t>> data;
  std::mt19937 rng(5);
  for (uint32_t i = 0; i < 32; ++i) {
    data.emplace_back(formats[i / 16].bytes);
    for (auto& b : data.back()) b = uint8_t(rng());
  }
  for (uint16_t& h : gs::clutBuffer().half) h = uint16_t(rng());
  const bool same = state.range(0) != 0;
  uint32_t frame = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < 32; ++i) {
      const Format& f = formats[i / 16];
      const uint32_t place = same ? i % 16 : (i % 16 + frame) % 8, tbp = (300 + (i / 16) * 16 + place) * 32;
      const uint32_t side = 1u << f.tw;
      gs::transferStart(0, gs::makeBitbltbuf(0, 0, 0, tbp, 1, f.psm), gs::makeTrxpos(0, 0, 0, 0),
                        gs::makeTrxreg(side, side));
      gs::transferWrite(data[i].data(), data[i].size());
      benchmark::DoNotOptimize(
          gs::textureLevel(tbp, 1, f.psm, side, side, gs::makeTex0(tbp, 1, f.psm, f.tw, f.tw, 1, 0), 0));
    }
    ++frame;
  }
  state.counters["textures/s"] = benchmark::Counter(32.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  gs::textureCacheClear();
}
BENCHMARK(BM_TexturesStreamed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Composing the displayed picture of the game's display set-up: a 640 x 448 16-bit buffer shown through
// both read circuits one line apart (the flicker filter), once per vertical blank with a window.
void BM_ScanOutFlickerFilter(benchmark::State& state) {
  reset();
  const uint64_t dispfb = gs::makeDispfb(0, 10, gs::PSMCT16, 0, 0);
  const uint64_t display = gs::makeDisplay(636, 50, 3, 0, 2559, 447);
  gs::writePrivileged(gs::GS_PMODE, gs::makePmode(true, true, 1, 0, 0, 0x88));
  gs::writePrivileged(gs::GS_DISPFB1, dispfb);
  gs::writePrivileged(gs::GS_DISPLAY1, display);
  gs::writePrivileged(gs::GS_DISPFB2, dispfb | gs::makeDispfb(0, 0, 0, 0, 1));
  gs::writePrivileged(gs::GS_DISPLAY2, display + 4 - (uint64_t(1) << 44));
  gs::Picture picture;
  for (auto _ : state) gs::scanOut(picture, 0);
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(kW) * kH * 1e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanOutFlickerFilter)->Unit(benchmark::kMillisecond);

// Host-to-local transfers as a streamed texture arrives: a 256 x 256 rectangle of each transfer size
// (32, 24, 16, 8 and 4 bits) in one IMAGE packet, and the same in 8 x 8 pieces, in bytes a second.
void BM_TransferHostToLocal(benchmark::State& state) {
  reset();
  const uint32_t psms[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  const uint32_t bits[] = {32, 24, 16, 8, 4};
  const uint32_t psm = psms[state.range(0)], side = state.range(1) ? 8 : 256;
  const size_t bytes = size_t(side) * side * bits[state.range(0)] / 8;
  std::vector<uint8_t> data(bytes);
  for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 2654435761u >> 11);
  std::vector<ee::Qword> packet;
  for (uint32_t y = 0; y < 256; y += side)
    for (uint32_t x = 0; x < 256; x += side) {
      Packet p;
      p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, 70 * 32, 4, psm))
          .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, x, y))
          .ad(gs::TRXREG, gs::makeTrxreg(side, side))
          .ad(gs::TRXDIR, 0)
          .image(data.data(), bytes);
      packet.insert(packet.end(), p.data().begin(), p.data().end());
    }
  for (auto _ : state) gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * (256 / side) * (256 / side));
}
BENCHMARK(BM_TransferHostToLocal)->ArgNames({"format", "pieces"})->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

// Host-to-local transfers spread over the whole of local memory, as the game's cache units are: a
// `side` x `side` rectangle of each transfer size to the next of the places that fill the 4 MB, so that
// the memory written is mostly out of the nearer caches. Every other round writes other bytes, so that
// the pages change. The transfer itself, without the GIF in front of it.
void BM_TransferSpread(benchmark::State& state) {
  reset();
  const uint32_t psms[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  const uint32_t bits[] = {32, 24, 16, 8, 4};
  const uint32_t psm = psms[state.range(0)], side = uint32_t(state.range(1));
  const size_t bytes = size_t(side) * side * bits[state.range(0)] / 8;
  const uint32_t storeBits = bits[state.range(0)] == 24 ? 32 : bits[state.range(0)];
  const uint32_t blocks = uint32_t(std::max<size_t>(size_t(side) * side * storeBits / 8 / gs::kBlockBytes, 32));
  const uint32_t places = gs::kBlocks / blocks;
  const uint32_t bw = std::max<uint32_t>(side / 64, psm == gs::PSMT8 || psm == gs::PSMT4 ? 2 : 1);
  std::vector<uint8_t> data[2];
  for (uint32_t k = 0; k < 2; ++k) {
    data[k].resize(bytes);
    for (size_t i = 0; i < bytes; ++i) data[k][i] = uint8_t((i + k) * 2654435761u >> 11);
  }
  uint64_t n = 0;
  for (auto _ : state) {
    gs::transferStart(0, gs::makeBitbltbuf(0, 0, 0, uint32_t(n % places) * blocks, bw, psm), gs::makeTrxpos(0, 0, 0, 0),
                      gs::makeTrxreg(side, side));
    gs::transferWrite(data[(n / places) & 1].data(), bytes);
    ++n;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_TransferSpread)->ArgNames({"format", "side"})->ArgsProduct({{0, 1, 2, 3, 4}, {32, 128}});

// The same, 128 x 128, with the data taken from the next place of a 16 MB ring, so that it comes from
// beyond the nearer caches, as the GS thread's queue's does (another core wrote it a moment ago).
void BM_TransferSpreadFromRing(benchmark::State& state) {
  reset();
  const uint32_t psms[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  const uint32_t bits[] = {32, 24, 16, 8, 4};
  const uint32_t psm = psms[state.range(0)], side = 128;
  const size_t bytes = size_t(side) * side * bits[state.range(0)] / 8;
  const uint32_t storeBits = bits[state.range(0)] == 24 ? 32 : bits[state.range(0)];
  const uint32_t blocks = uint32_t(size_t(side) * side * storeBits / 8 / gs::kBlockBytes);
  const uint32_t places = gs::kBlocks / blocks, bw = 2;
  const size_t ringPlaces = (16u << 20) / bytes;
  std::vector<uint8_t> ring(ringPlaces * bytes);
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = uint8_t(i * 2654435761u >> 11);
  uint64_t n = 0;
  for (auto _ : state) {
    gs::transferStart(0, gs::makeBitbltbuf(0, 0, 0, uint32_t(n % places) * blocks, bw, psm), gs::makeTrxpos(0, 0, 0, 0),
                      gs::makeTrxreg(side, side));
    gs::transferWrite(ring.data() + (n % ringPlaces) * bytes, bytes);
    ++n;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_TransferSpreadFromRing)->ArgName("format")->DenseRange(0, 4);

// CLUT loads as a frame's indexed textures make them: TEX0 written with CLD 1 for a 256-entry
// 32-bit CLUT, alternating between two places so that every write loads.
void BM_ClutLoad(benchmark::State& state) {
  reset();
  const uint64_t a = gs::makeTex0(70 * 32, 4, gs::PSMT8, 8, 8, 1, 0, 200 * 32, gs::PSMCT32, 0, 0, 1);
  const uint64_t b = gs::makeTex0(70 * 32, 4, gs::PSMT8, 8, 8, 1, 0, 204 * 32, gs::PSMCT32, 0, 0, 1);
  for (auto _ : state) {
    gs::writeRegister(gs::TEX0_1, a);
    gs::writeRegister(gs::TEX0_1, b);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_ClutLoad);

// The same CLUT loaded again and again, as consecutive primitives of one indexed texture make it.
void BM_ClutLoadAgain(benchmark::State& state) {
  reset();
  const uint64_t a = gs::makeTex0(70 * 32, 4, gs::PSMT8, 8, 8, 1, 0, 200 * 32, gs::PSMCT32, 0, 0, 1);
  for (auto _ : state) gs::writeRegister(gs::TEX0_1, a);
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ClutLoadAgain);

}  // namespace
