/*
 * Fades the whole screen by blending one full-screen quad over the 3-D picture with a constant
 * alpha. Init builds the surfaces, shaders and quads once; after that Start sets a linear ramp,
 * Update advances it a frame and loads the alpha into the shaders, and Draw puts the quad on
 * screen. The capture and echo modes blend a 256 x 128 copy of the display buffer, which Aquire
 * takes, while the other modes blend an untextured quad.
 */
#include "game/viewer/camera/Disolve.h"

#include "game/viewer/FrameViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "platform/gs/libgraph.h"

Disolve g_disolve;

namespace {

// GS pixel format 2: 16-bit colour.
constexpr int kPsm16 = 2;
// The display buffers are 641 x 449 so that the quads' half-texel offsets cover the 640 x 448
// picture; their visible part is that share of a 1024 x 512 buffer.
constexpr float kBufferW = 641.0f, kBufferH = 449.0f;
constexpr float kBufferU = 0.6259766f, kBufferV = 0.8769531f;
constexpr int kTextureFlushReg = 63;

// Waits until the GS has drawn everything queued, with the texture cache flushed.
void syncGs(IeRenderVU *renderer) {
  renderer->setGsReg(kTextureFlushReg, 0);
  renderer->flushQueue(true);
  sceGsSyncPath(0, 0);
}

// The slot holds its own reference, which dropBitmap gives back in the destructor.
void takeBitmap(IeBitmap *&slot, IeBitmap *bitmap) {
  slot = bitmap;
  slot->incRefCount();
}

void dropBitmap(IeBitmap *bitmap) {
  if (bitmap) bitmap->decRefCount();
}

}  // namespace

Disolve::~Disolve() {
  for (QuadMesh *quad : {m_captureQuad, m_screenQuad, m_constrQuad, m_flatQuad}) delete quad;
  // The textures of the two buffer shaders are made inline in buildTexGen and kept nowhere else,
  // so they are reached through their shaders. The screen shader's texture is also m_captureTex
  // and is deleted once, through that pointer.
  for (IeShader *shader : {m_bufferAShader, m_bufferBShader, m_flatShader}) {
    if (shader) delete shader->texture();
    delete shader;
  }
  delete m_screenShader;
  delete m_captureTex;
  for (IeBitmap *bitmap : {m_captureBitmap, m_bufferA, m_bufferB}) dropBitmap(bitmap);
}

IeTexture *Disolve::makeTx(IeBitmap *bitmap) {
  if (!bitmap) return nullptr;
  IeTexture *tx = new IeTexture(bitmap);
  tx->setMinFilter(IeTexture::Linear);
  tx->setMagFilter(IeTexture::Linear);
  tx->setTextureFunction(IeTexture::Decal);
  tx->setWrapU(IeTexture::Clamp);
  tx->setWrapV(IeTexture::Clamp);
  tx->enablePerspectiveCorrection(false);
  return tx;
}

IeShader *Disolve::makeShader(IeTexture *texture) {
  IeShader *shader = new IeShader(IeShader::ShaderType(2));
  shader->setShadeMode(IeShader::Flat);
  shader->setShadeSource(IeShader::ShadeFlat);
  if (texture) shader->setTexture(texture);
  return shader;
}

QuadMesh *Disolve::makeMesh(float w, float h, IeShader *shader, float u, float v) {
  // Only the full-screen size is shifted: 641 wide runs from x = -1.251953 to 639.748047, while
  // the 256 x 128 capture quad starts at exactly 0.
  const float ox = w == kBufferW ? -1.251953f : 0.0f, oy = h == kBufferH ? -1.753906f : 0.0f;
  const Vec3 corners[4] = {{ox + w, oy + h, 0.0f}, {ox, oy + h, 0.0f}, {ox + w, oy, 0.0f}, {ox, oy, 0.0f}};
  return new QuadMesh(corners, 12, 2, u, v, shader, ColorRGBA::WHITE, false, false);
}

void Disolve::buildScreenGen() {
  takeBitmap(m_captureBitmap, new IeBitmap(256, 128, kPsm16, IeBitmap::RenderTarget, 0));
  m_captureTex = makeTx(m_captureBitmap);
  m_screenShader = makeShader(m_captureTex);
  m_flatShader = makeShader(nullptr);
  // (source - destination) x constant alpha + destination.
  for (IeShader *shader : {m_screenShader, m_flatShader}) {
    shader->enableAlphaBlending(true);
    shader->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaFixed,
                                  IeShader::BlendDest);
    shader->setAlphaSource(IeShader::AlphaConstant);
  }
  m_screenQuad = makeMesh(kBufferW, kBufferH, m_screenShader, 1.0f, 1.0f);
  m_flatQuad = makeMesh(kBufferW, kBufferH, m_flatShader, 1.0f, 1.0f);
}

void Disolve::buildTexGen() {
  takeBitmap(m_bufferA, new IeBitmap(int(kBufferW), int(kBufferH), kPsm16, IeBitmap::FrameBuffer0, 0));
  takeBitmap(m_bufferB, new IeBitmap(int(kBufferW), int(kBufferH), kPsm16, IeBitmap::FrameBuffer1, 0));
  m_bufferAShader = makeShader(makeTx(m_bufferA));
  m_bufferBShader = makeShader(makeTx(m_bufferB));
  m_captureQuad = makeMesh(256.0f, 128.0f, m_bufferAShader, kBufferU, kBufferV);
  ConstrSurf::Init(1);
  // The quad takes its size from spare target 1, so that target has to be initialised first.
  const IeBitmap *spare = ConstrSurf::s_bitmap[1];
  m_constrQuad = makeMesh(float(spare->width()), float(spare->height()), m_bufferBShader, kBufferU, kBufferV);
}

void Disolve::Init() {
  buildScreenGen();
  buildTexGen();
}

void Disolve::Start(float seconds, float fromAlpha, float toAlpha) {
  m_elapsed = 0.0f;
  m_duration = seconds;
  m_alpha = fromAlpha;
  // A fade of no frames goes to its end value in its one step.
  const float frames = seconds * m_fps;
  // Half a second from alpha 1 to 0 at 30 frames a second is 15 frames of about -0.0667 each.
  m_step = frames > 0.0f ? (toAlpha - fromAlpha) / frames : toAlpha - fromAlpha;
  m_active = 1;
  // The copy is only armed here, since it needs a renderer; the first Draw makes it.
  if (m_mode == DisolveCapture || m_mode == DisolveEcho) m_capturePending = 1;
}

void Disolve::Stop(bool flush) {
  // The capture's surfaces leave graphics memory; a later capture places them again.
  if (flush && m_captureBitmap) m_captureBitmap->flush();
  m_active = 0;
}

void Disolve::Update() {
  if (!m_active) return;
  // Summed a frame at a time in float: the frame whose sum reaches the duration draws none.
  m_elapsed += m_frameTime;
  m_alpha += m_step;
  // Stop only clears the active flag here, so this last step still loads its alpha below, but Draw
  // then returns at once.
  if (m_duration <= m_elapsed) Stop(false);
  // Before Init there are no shaders to load, yet the fade still runs out on time.
  if (!m_screenShader) return;
  m_screenShader->setConstantAlpha(m_alpha);
  // The flat shader serves three modes with two different blends, so its blend function is loaded
  // again on each update to match the mode. At alpha 0.25 DisolveDarken keeps a quarter of the
  // picture's brightness and DisolveFadeUp three quarters.
  switch (m_mode) {
    case DisolveFlash:
      m_flatShader->setConstantAlpha(m_alpha);
      m_flatShader->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaFixed,
                                          IeShader::BlendDest);
      break;
    case DisolveDarken:
    case DisolveFadeUp:
      // destination x constant alpha
      m_flatShader->setConstantAlpha(m_mode == DisolveDarken ? m_alpha : 1.0f - m_alpha);
      m_flatShader->setAlphaBlendFunction(IeShader::BlendDest, IeShader::BlendZero, IeShader::AlphaFixed,
                                          IeShader::BlendZero);
      break;
    default:
      break;
  }
}

void Disolve::Draw(IeRenderVU *renderer) {
  if (!m_active || !m_screenQuad) return;
  // Echo needs a fresh copy for each draw. It is taken before the quad is blended, so it does not
  // hold this draw's own blend.
  if (m_mode == DisolveEcho) m_capturePending = 1;
  if (m_capturePending) Aquire(renderer, false, false);
  renderer->setView2D();
  renderer->setDepthTest(IeRenderVU::DepthAlways);
  if (m_mode == DisolveCapture || m_mode == DisolveEcho)
    m_screenQuad->draw(renderer);
  else
    m_flatQuad->draw(renderer);
  renderer->setDepthTest(IeRenderVU::DepthGEqual);
  renderer->setView3D();
}

void Disolve::Aquire(IeRenderVU *renderer, bool toSpare, bool useB) {
  if (!m_captureQuad) return;
  m_capturePending = 0;
  // The display buffer's texture reads what was drawn this frame, not a copy of it.
  m_bufferA->markDirty();
  // Queued drawing has to reach the display buffer before that buffer is read as a texture.
  syncGs(renderer);
  IeBitmap *target = m_captureBitmap;
  if (toSpare) {
    ConstrSurf::Flush(0);
    ConstrSurf::Init(1);
    target = ConstrSurf::s_bitmap[1];
  }
  renderer->setRenderSurface(target, 0);
  renderer->enableDepthWrites(false);
  renderer->set2DOffscreenView();
  renderer->setDepthTest(IeRenderVU::DepthAlways);
  (useB ? m_constrQuad : m_captureQuad)->draw(renderer);
  // The copy has to be finished before the render surface is switched back and the capture is
  // sampled.
  syncGs(renderer);
  renderer->enableDepthWrites(true);
  renderer->restoreRenderSurface();
}
