// One match frame's drawing at 640 x 448, 16-bit, from the stand-in disc: the court with a band of
// court lines, both baskets, the ball, ten skinned players with their floor reflections and their
// jerseys streamed through a cache unit, and a crowd of 3,000 cards; whole, and split by stage
// (scene traversal and packet building, vector-unit-0 skinning, DMA, VIF1 and the vector-unit-1
// programs, GIF and GS set-up, GS fill), each reported as milliseconds a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/viewer/cdloc.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/graphics/CardSet.h"
#include "libraries/graphics/Display.h"
#include "platform/ee/heap.h"
#include "platform/gs/gs.h"
#include "platform/host/stage_clock.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/support/temp_disc.h"

namespace {

using discscene::Team;

constexpr int kCrowdCards = 3000;
constexpr int kCardsPerPrimitive = 24;
// The card program raises each card 8 units in object space; the crowd is drawn under this scale,
// so that a figure stands 2.4 feet tall, its base points placed in the scaled units.
constexpr float kCardScale = 0.3f;

// The court lines as thin-line-fog quads along the floor: both side-lines, both baselines, the
// half-court line, each 2 inches wide, cut into 4-foot segments.
std::unique_ptr<IeVifVertexPacket> lineBand() {
  struct Line {
    Vec3 a, b;
  } const lines[] = {{{-25, 0, -47}, {-25, 0, 47}}, {{25, 0, -47}, {25, 0, 47}}, {{-25, 0, -47}, {25, 0, -47}},
                     {{-25, 0, 47}, {25, 0, 47}},   {{-25, 0, 0}, {25, 0, 0}}};
  constexpr int kSegments = 24;
  auto vp = std::make_unique<IeVifVertexPacket>(5, 5 * 2 * (kSegments + 1), 0x01, true);
  for (const Line &l : lines) {
    vp->beginPrimitive(4, 2 * (kSegments + 1));
    const Vec3 d = l.b - l.a, side = Vec3(d.z, 0, -d.x) * (1.0f / 12.0f / d.length());
    for (int k = 0; k <= kSegments; ++k) {
      const Vec3 p = l.a + d * (float(k) / kSegments) + Vec3(0, 0.01f, 0);
      const Vec3 inner = p - side, outer = p + side;
      vp->addVertex(&inner);
      vp->addVertex(&outer);
    }
    vp->endPrimitive();
  }
  vp->closePacket();
  return vp;
}

// 3,000 cards in tiers along both side-lines (feet), each a figure of one of 32 pictures.
std::unique_ptr<IeCardVertexPacket> crowd() {
  const int primitives = (kCrowdCards + kCardsPerPrimitive - 1) / kCardsPerPrimitive;
  auto cards = std::make_unique<IeCardVertexPacket>(primitives, 2 * kCrowdCards);
  int placed = 0;
  for (int p = 0; p < primitives; ++p) {
    const int n = std::min(kCardsPerPrimitive, kCrowdCards - placed);
    cards->beginPrimitive(2 * n);
    for (int c = 0; c < n; ++c, ++placed) {
      const int row = placed / 150 % 10, seat = placed % 150, side = placed / 1500;
      const float x = (side ? 34.0f : -34.0f) + (side ? 2.5f : -2.5f) * float(row), y = 1.5f * float(row);
      const float z = -56.0f + 0.75f * float(seat);
      const ColorRGBA shade{0.5f + 0.05f * float(row % 5), 0.5f, 0.5f, 1.0f};
      cards->addVertex(Vec3(x, y, z) * (1.0f / kCardScale), shade);
      cards->addVertex(Vec3(x, y, z + 0.7f) * (1.0f / kCardScale), shade);
      cards->addTextureByte(uint8_t(placed % 32));
    }
    cards->endPrimitive();
  }
  cards->closePacket();
  return cards;
}

// The disc, the display, the renderer and the frame's pieces, set up once.
struct MatchFrame {
  AnimPoseStack *saved = AnimPoseStack::s_activeStack;
  AnimPoseStack *stack = nullptr;
  std::unique_ptr<testdisc::DiscInUse> disc;
  std::unique_ptr<IeDisplay> display;
  std::unique_ptr<IeRenderVU> vu;
  discscene::Scene scene;
  std::unique_ptr<Team> team;
  std::unique_ptr<IeVifVertexPacket> band;
  IeShader bandShader{IeShader::ShaderType(2)};
  std::unique_ptr<IeCardVertexPacket> cards;
  IeTexture *crowdTexture = nullptr;
  uint64_t *cardTable = nullptr;  // 32 TEX0 values, read by DMA
  IeCamera cam;
  std::string why;

  MatchFrame() {
    stack = AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
    KinematicsModel::ClearModelDatabase();
    disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    display = std::make_unique<IeDisplay>(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    if (!display->setDisplayMode(640, 448, 16, 16, true)) {
      why = "no display mode";
      return;
    }
    display->reset();
    display->start();
    vu = std::make_unique<IeRenderVU>();
    vu->setDisplayTarget(display.get());
    vu->initialize();
    if (!scene.load(why)) return;
    team = std::make_unique<Team>(*scene.body(), -40.0f, 9.0f);
    if (!team->ready()) {
      why = "the team's cache unit";
      return;
    }
    band = lineBand();
    bandShader.setShadeSource(IeShader::ShadeFlat);
    bandShader.setDiffuseColor({1, 1, 1});
    bandShader.enableThinlineFog(true);
    bandShader.enableFog(true);
    bandShader.setFogColor({0.8f, 0.6f, 0.4f});
    cards = crowd();
    auto *picture = new IeBitmap(32, 64, gs::PSMCT32, 0, 0);  // the texture's
    for (int i = 0; i < 32 * 64; ++i) picture->pixels()[4 * i + 3] = 128, picture->pixels()[4 * i] = uint8_t(i);
    crowdTexture = new IeTexture(picture);
    crowdTexture->incRefCount();
    cardTable = static_cast<uint64_t *>(ee::eeMemalign(64, 32 * sizeof(uint64_t)));
    discscene::aim(cam, {"", {-62, 34, 4}, {0, 0, 0}, 70});
  }
  ~MatchFrame() {
    ee::eeFree(cardTable);
    if (crowdTexture) crowdTexture->decRefCount();
    team.reset();
    scene.unload();
    vu.reset();
    display.reset();
    disc.reset();
    AnimPoseStack::Destroy(stack);
    AnimPoseStack::s_activeStack = saved;
  }

  void draw() {
    display->vsync();
    display->flip();
    IeRenderVU &r = *vu;
    scene.begin(r, cam);
    // The crowd's pictures (one here) cached and named in the card table.
    crowdTexture->cache();
    for (int i = 0; i < 32; ++i) cardTable[i] = crowdTexture->registersInUse().tex0;
    r.pushModelTransform(Mat4{kCardScale, 0, 0, 0, 0, kCardScale, 0, 0, 0, 0, kCardScale, 0, 0, 0, 0, 1});
    r.drawCards(cards->cachedAddress(), cardTable);
    r.popModelTransform();
    scene.drawStanding(r);
    team->draw(r, cam);
    scene.drawFloor(r);
    r.setShader(&bandShader);
    r.drawPolyGroup(band->cachedAddress());
    r.finished();
    IeRenderVU::vifQueue().wait();
    gs::finish();
  }
};

void run(benchmark::State &state, unsigned rasterThreads) {
  gs::setRasterThreads(rasterThreads);
  MatchFrame frame;
  if (!frame.why.empty()) {
    state.SkipWithError(frame.why.c_str());
    return;
  }
  frame.draw();  // every texture placed once
  host::stageClockStart();
  for (auto _ : state) frame.draw();
  host::stageClockStop();
  const double frames = double(state.iterations());
  for (int s = 0; s < int(host::Stage::Count); ++s)
    state.counters[std::string(host::stageName(host::Stage(s))) + "_ms"] =
        host::stageTimes().seconds[s] * 1e3 / frames;
  gs::setRasterThreads(0);
}

void BM_MatchFrame(benchmark::State &state) { run(state, 0); }
void BM_MatchFrameOneRasterThread(benchmark::State &state) { run(state, 1); }

BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchFrameOneRasterThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
