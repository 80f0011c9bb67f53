/*
 * Takes the video board out of the arena model, measures it, and swaps the textures on its screen
 * and number faces while the game runs. init has to come first: it finds m_board, without which
 * initScoreboard, updateScore and draw return at once. initScoreboard then builds the digit
 * switches, and updateScore selects a slot in each of them. setMode chooses the screen's picture
 * when the mode changes, while update does the work of each frame: a fresh capture, the digits and
 * the animation step.
 */
#include "game/viewer/arena/Jumbotron.h"

#include <algorithm>

#include "game/ai/gameglobals.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/court/baskets.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"

namespace {

constexpr int kPsm16 = 2;
constexpr int kLiveW = 640, kLiveH = 448;

// The material of a mesh's first poly group; null for a node that is no mesh or has none.
IeShader *firstShader(IeNode *node) {
  // A null node comes out of the cast as null, so faceShader can pass on a failed search
  // unchecked.
  auto *mesh = dynamic_cast<IeMesh *>(node);
  IePolyGroup *group = mesh && mesh->polyGroupCount() > 0 ? mesh->polyGroup(0) : nullptr;
  return group ? group->material() : nullptr;
}

IeNode *findUnder(IeNode *node, const char *name) {
  auto *set = dynamic_cast<IeNodeSet *>(node);
  return set ? set->findNode(name) : nullptr;
}

IeShader *faceShader(IeNode *board, const char *name) { return firstShader(findUnder(board, name)); }

// A picture the board may show is kept alive by the board: a texture lets go of the image it
// shows when it is given another.
IeBitmap *held(IeBitmap *bitmap) {
  // Taken only at a count of zero, so choosing the same picture again does not add a reference
  // each time.
  if (bitmap && bitmap->refCount() == 0) bitmap->incRefCount();
  return bitmap;
}

}  // namespace

Jumbotron::Jumbotron() { s_instance = this; }

Jumbotron::~Jumbotron() {
  // An older board destroyed after a newer one was made leaves the newer one registered.
  if (s_instance == this) s_instance = nullptr;
}

void Jumbotron::init(IeTransform *root) {
  if (!m_livePicture) {
    m_livePicture = new IeBitmap(kLiveW, kLiveH, kPsm16, IeBitmap::FrameBuffer0, 0);
    m_livePicture->incRefCount();
  }
  m_bottom = 40.0f;
  m_radius = 25.0f;
  IeNode *board = root ? root->findNode("JUMBOGROUP") : nullptr;
  IeNode *overheads = root ? root->findNode("OVERHEADS") : nullptr;
  if (!board) return;
  // Kept in a local because the mirror test and the reattachment below still need it after the
  // detach.
  IeNodeSet *parent = board->parent();
  if (parent) parent->detachChild(board);
  if (parent && parent == dynamic_cast<IeNodeSet *>(overheads)) {
    // The board's image in the floor, kept beside the arena's other mirrored parts.
    m_mirror = new IeTransform;
    // Negating y reflects in the plane y = 0: a point at height 40 appears at -40.
    m_mirror->setScale(Vec3(1.0f, -1.0f, 1.0f));
    m_mirror->attachChild(board->clone());
    m_mirror->attachParent(root);
    m_mirror->update();
  }
  // The board keeps the world frame of the root it hung under.
  if (parent) board->attachParent(parent);
  m_board = board;
  // The sphere read next depends on the new parent link, so transform and bounds are refreshed
  // first.
  board->update();
  board->updateBounds();
  const IeBoundingSphere &sphere = board->worldSphere();
  m_centre = sphere.centre;
  m_radius = sphere.radius;
  // The lowest point of the bounding sphere, so at or below the board's real lower edge: centre 50
  // and radius 12 give 38.
  m_bottom = sphere.centre.y - sphere.radius;
  IeNode *screen = findUnder(board, "JUMBOMOVShape");
  if (screen) {
    // Starts inside out, so the first point found sets both corners; if none is found it stays
    // empty and the sphere's values remain.
    IeBoundingBox box(Vec3(1e30f, 1e30f, 1e30f), Vec3(-1e30f, -1e30f, -1e30f));
    IeBoundingBoxCB boxOf(box);
    screen->traverse(&boxOf);
    if (!box.isEmpty()) {
      m_screenBox = box;
      m_centre = (box.min + box.max) * 0.5f;
      // Half the sum of the wider horizontal side and the height: 20 wide and 10 high gives 15.
      m_radius = (std::max(box.max.x - box.min.x, box.max.z - box.min.z) + (box.max.y - box.min.y)) * 0.5f;
    }
  } else {
    screen = findUnder(board, "JMBOMOVShape1");
  }
  m_screenShader = firstShader(screen);
  if (!m_screenShader) return;
  m_hasScreen = 1;
  m_screenTx = m_screenShader->texture();
  m_defaultPicture = held(m_screenTx ? m_screenTx->bitmap() : nullptr);
}

void Jumbotron::initScoreboard(Baskets *baskets) {
  if (!m_board || !baskets) return;
  IeTexture *clock[5] = {};
  baskets->GetClockTx(clock);
  const char *const clockFaces[5] = {"JUMBOClkShape1", "JUMBOClkShape2", "JUMBOClkShape3", "JUMBOClkShape4",
                                     "JUMBOClkPtShape"};
  for (int i = 0; i < 5; ++i)
    if (IeShader *face = faceShader(m_board, clockFaces[i]); face && clock[i]) face->setTexture(clock[i]);
  baskets->GetGreenBitmaps(m_greenDigits);
  for (IeTextureSwitch *&sw : m_digits) {
    // Each place has a switch with its own clones, so the seven can show different digits; slot 10
    // is the blank.
    sw = new IeTextureSwitch(11);
    for (int d = 0; d < 11; ++d)
      if (m_greenDigits[d]) sw->attachBitmapAt(m_greenDigits[d]->clone(), d);
  }
  // In the order of Digit: shape 3 is the ones place, shape 1 the hundreds.
  const char *const digitFaces[kDigits] = {"JUMBOHmShape3", "JUMBOHmShape2", "JUMBOHmShape1",   "JUMBOAwShape3",
                                           "JUMBOAwShape2", "JUMBOAwShape1", "JUMBOPeriodShape"};
  for (int i = 0; i < kDigits; ++i) {
    IeShader *face = faceShader(m_board, digitFaces[i]);
    if (!face) continue;
    face->setTexture(m_digits[i]);
    if (i == HomeHundreds) m_hasScoreboard = 1;
  }
  updateScore();
}

void Jumbotron::setMode(JumboMode mode) {
  m_mode = mode;
  if (mode == JumboAnimated) {
    if (!m_animation || !m_screenShader) return;
    m_animation->setActive(0);
    m_screenShader->setTexture(m_animation);
    return;
  }
  if (!m_screenTx) return;
  IeBitmap *picture = m_defaultPicture;
  switch (mode) {
    case JumboLive: picture = m_livePicture; break;
    case JumboCapture:
    case JumboCapture2: picture = held(g_disolve.m_captureBitmap); break;
    case JumboConstr:
      ConstrSurf::Init(1);
      picture = held(ConstrSurf::s_bitmap[1]);
      break;
    default: break;
  }
  m_screenTx->detachBitmap();
  if (picture) m_screenTx->attachBitmap(picture);
  // Also brings the screen back from the animation's texture after JumboAnimated.
  m_screenShader->setTexture(m_screenTx);
}

void Jumbotron::update(IeRenderVU *renderer) {
  if (m_mode == JumboCapture2 && renderer) {
    g_disolve.Aquire(renderer, false, false);
    g_disolve.Stop(true);
    renderer->setDepthTest(IeRenderVU::DepthGEqual);
    renderer->setView3D();
  }
  updateScore();
  if (m_mode == JumboAnimated && m_animation) {
    ++m_animCounter;
    // A new picture every fifth update: counter 75 gives slot 15, 80 wraps to slot 0.
    if (m_animCounter % 5 == 0) m_animation->setActive(m_animCounter / 5 % 16);
  }
}

void Jumbotron::draw(IeRenderVU *renderer, IeCamera *camera) {
  if (!m_board || !m_enabled || !renderer) return;
  if (camera) m_board->cull(camera, IeNode::CullTest(2));
  if (m_board->visible()) m_board->draw(renderer);
}

void Jumbotron::ScoreDigits(int score, int &hundreds, int &tens, int &ones) {
  score %= 1000;
  hundreds = score >= 100 ? score / 100 : kBlank;
  // Tests the whole score, so 107 shows 1, 0, 7 and keeps its zero, while 7 leaves the tens blank.
  tens = score >= 10 ? score % 100 / 10 : kBlank;
  ones = score % 10;
}

int Jumbotron::PeriodDigit(int quarter) {
  // Index 0 shows 1 and index 3 shows 4; index 4 and negative values give the blank.
  const int shown = quarter + 1;
  return shown >= 1 && shown <= 4 ? shown : kBlank;
}

void Jumbotron::updateScore() {
  if (!m_board) return;
  int slot[kDigits];
  ScoreDigits(GameGlobals::GetPoints(0), slot[HomeHundreds], slot[HomeTens], slot[HomeOnes]);
  ScoreDigits(GameGlobals::GetPoints(1), slot[AwayHundreds], slot[AwayTens], slot[AwayOnes]);
  slot[Period] = PeriodDigit(GameGlobals::g_iQuarter);
  for (int i = 0; i < kDigits; ++i)
    if (m_digits[i]) m_digits[i]->setActive(slot[i]);
}
