/*
 * Turns a named screen file into a group tree and forwards the frame step, the keys and the
 * drawing to the one group on display. Load only builds a group; Display makes it current and
 * opens it, and while none is current Update, HandleKeyPress and Draw do nothing. Draw goes
 * through the shared renderer, so it sets the whole 2-D state again each time.
 */
#include "game/viewer/mash/MashViewer.h"

#include "game/viewer/mash/MTMLParser.h"
#include "game/viewer/mash/MashObject.h"
#include "game/viewer/mash/MashText.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/utilities/package.h"

bool MashViewer::Init() {
  BaseViewer::Init();
  MashText::loadFont(MashText::Tremby, "med_font.gst");
  MashText::loadFont(MashText::Universe, "small_font.gst");
  return true;
}

MashGroup *MashViewer::Load(const char *name) {
  if (!m_screenPack || !name) return nullptr;
  char *data = nullptr;
  // Both start empty, so a lookup that leaves them alone ends in the null return below.
  unsigned int size = 0;
  m_screenPack->GetFile(name, data, size);
  if (!data) return nullptr;
  // The parser works on a copy of its own: the package's bytes stay untouched.
  return MTMLParser::buildScreen(data, size);
}

void MashViewer::Display(MashGroup *group) {
  m_group = group;
  if (m_group) m_group->open();
}

void MashViewer::Update() {
  if (m_group) m_group->update();
}

void MashViewer::HandleKeyPress(int button, int controller) {
  if (m_group) m_group->handleKeyPress(button, controller);
}

IeRenderGS &MashViewer::setUp2D() {
  IeRenderGS &r = s_rendGS;
  r.setShaderMode(IeShader::Gouraud);
  r.setShaderSource(IeShader::ShadePreLit);
  r.setDepthTest(IeRenderGS::DepthAlways);
  r.enableAlphaBlending(true);
  // Depth plays no part here: what is drawn later covers what was drawn before.
  r.enableDepthWrites(false);
  // (source - destination) x source alpha + destination.
  r.setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
  r.setTextureMapping(false);
  r.setTextureMinFilter(IeTexture::LinearMipmapLinear);
  r.setTextureMagFilter(IeTexture::Linear);
  r.setTextureWrap(IeTexture::Clamp, IeTexture::Clamp);
  r.setTextureFunction(IeTexture::Modulate);
  // 639 and 447 are the last column and row of the picture, not its size.
  r.setViewFrustumOrthographic(RectF{0, 0, 639, 447}, 0.0f, 100.0f);
  r.setModelTransform(Mat4::IDENTITY);
  return r;
}

void MashViewer::Draw() {
  if (!m_group) return;
  IeRenderGS &r = setUp2D();
  r.start();
  m_group->draw(&r);
  r.finished();
}
