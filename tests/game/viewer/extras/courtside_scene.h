#pragma once
// The people around the court from the stand-in disc, drawn in the disc's arena through the
// vector-unit renderer: three referees with their floor shadows, seven photographers looking at the
// ball, the four bystander groups streaming their faces, the two table announcers, and the shadows
// under the photographers and bystanders. Shared by the golden pictures and the benchmark: the
// caller has the disc in use, the referee and announcer animations loaded, a display and an
// initialised renderer.

#include <cstdlib>
#include <memory>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/ball/BallShadow.h"
#include "game/viewer/court/CourtViewer.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/AnnouncerViewer.h"
#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/PhotogViewer.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/extras/RefereeViewer.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/support/scene_lights.h"

namespace courtside {

constexpr float kTick = 1.0f / 30.0f;
constexpr int kRefereeStand = 23;  // the referees' standing clip

// Photographers' places: x and z in feet, heading in radians (both ends, facing the court).
const float kPhotogSpots[7][3] = {{-53.3f, 3.3f, 1.77f},  {53.3f, -3.3f, -1.37f}, {54.2f, -8.3f, -1.17f},
                                  {53.8f, 6.7f, -1.87f},  {-54.3f, 12.5f, 2.0f}, {-54.2f, -7.5f, 1.8f},
                                  {-55.4f, 31.7f, 2.0f}};
// Referees: one by each end's key, one at the near side-line; the announcers at the table.
const float kRefereeSpots[3][3] = {{44.0f, 8.0f, -1.57f}, {-30.0f, -20.0f, 0.0f}, {10.0f, 20.0f, 3.14f}};
const float kAnnouncerSpots[2][3] = {{-31.0f, 10.0f, -447.0f}, {27.0f, 8.0f, -447.0f}};  // inches

inline void placeModel(KinematicsModel &m, const Vec3 &inches, float heading) {
  Kinematics &k = *m.GetKinematics();
  k.m_location = k.m_modelLocation = inches;
  k.SetOrientation(heading);
}

class Scene {
 public:
  ~Scene() { unload(); }

  bool load(std::string &why) {
    // The arena, turned a quarter as the arena viewer turns it; its crowd's cards are the crowd's.
    m_arenaTex = std::make_unique<FileBuf>(std::string("COURTS\\TEXTURE\\CLUBALFA.TEX"));
    IeGstFile::setGstPack(reinterpret_cast<Package *>(m_arenaTex->m_data));
    m_arena = std::make_unique<IeModel>(FilePath("CLUBALFA.IES", "COURTS\\MODEL\\"));
    const bool arena = m_arena->load(&m_root, false);
    IeGstFile::setGstPack(nullptr);
    if (!arena) return fail(why, "the arena");
    if (IeNode *crowd = m_root.findNode("CROWDS")) crowd->setVisible(false);
    m_root.rotate(-1.57079633f, Vec3(0, 1, 0));
    m_root.update();
    m_root.updateBounds();
    FileBuf shadows(pathShadowTex);
    if (!shadows.Opened()) return fail(why, "the shadow pack");
    IeGstFile::setGstPack(reinterpret_cast<Package *>(shadows.m_data));
    m_peopleShadow = std::make_unique<BallShadow>(1.3f, 0.75f);
    IeGstFile::setGstPack(nullptr);

    RefereeViewer::s_jersey = 0;
    RefereeViewer::s_instanced = 0;
    RefereeViewer::s_numRefShadows = 0;
    RefereeViewer::s_shadowId = RefereeViewer::kFirstShadowTile;
    if (!RefereeViewer::LoadModels()) return fail(why, "the referees");
    for (int i = 0; i < 3; ++i) {
      RefereeModel &m = RefereeModel::s_refereeModel[i];
      placeModel(m, Vec3(kRefereeSpots[i][0] * 12.0f, 40.0f, kRefereeSpots[i][1] * 12.0f), kRefereeSpots[i][2]);
      m.PlayAnimation(short(kRefereeStand), 0, false);
      m_refs[i] = std::make_unique<RefereeViewer>(&m, i, 0);
      m_refs[i]->SetSkinType(i);
      m_refs[i]->Init();
      m_refs[i]->visible = 1;
    }
    for (int i = 0; i < 2; ++i) {
      AnnouncerModel &m = AnnouncerModel::s_announcerModel[i];
      placeModel(m, Vec3(kAnnouncerSpots[i][0], kAnnouncerSpots[i][1], kAnnouncerSpots[i][2]), 0.0f);
      m.PlayAnimation(short(0), 0, false);
      m_anns[i] = std::make_unique<AnnouncerViewer>(&m, i);
      m_anns[i]->Init();
      m_anns[i]->visible = 1;
    }
    if (!m_anns[0]->m_body || !m_anns[1]->m_body) return fail(why, "the announcers");
    // The jackets of a known draw, whoever loaded the bodies first.
    m_savedRandom = Random.GetState();
    Random.SetState(11);
    AnnouncerViewer::DressJackets();
    Random.SetState(m_savedRandom);
    std::srand(5);
    PhotogViewer::s_instanced = 0;
    PhotogViewer::LoadData();
    m_savedPhotogs = PhotogModel::s_numPhotogs;
    PhotogModel::s_numPhotogs = 7;
    for (int i = 0; i < 7; ++i) {
      PhotogModel &m = PhotogModel::s_photogModel[i];
      placeModel(m, Vec3(kPhotogSpots[i][0] * 12.0f, 0.0f, kPhotogSpots[i][1] * 12.0f), kPhotogSpots[i][2]);
      m_photogs[i] = std::make_unique<PhotogViewer>(&m, i == 0 ? 0 : i == 1 || i == 6 ? 1 : 2 + i % 2);
      m_photogs[i]->Init();
      m_photogs[i]->visible = 1;
    }
    BystanderViewer::Unload();
    BystanderViewer::ResetFaces();
    BystanderViewer::CullReset();
    for (int i = 0; i < 4; ++i) {
      m_bystanders[i] = std::make_unique<BystanderViewer>(i);
      m_bystanders[i]->Init(PhotogViewer::GetPhotogData());
    }
    PhotogViewer::UnloadData();
    BystanderViewer::InitCache();
    if (!PhotogViewer::s_masterBody[0] || !BystanderViewer::s_bystanderModel[3]) return fail(why, "the photographers or bystanders");
    // The ball up at mid-court: every photographer turns toward it.
    m_savedBall = BallModel::s_ballmodel[0].m_state.m_location;
    BallModel::s_ballmodel[0].m_state.m_location = Vec3(0, 60, 0);
    step(30);

    testsupport::setSceneLights(m_lights);
    m_loaded = true;
    return true;
  }

  // The models advanced by frames ticks and the photographers' heads after the ball.
  void step(int frames) {
    for (int f = 0; f < frames; ++f) {
      for (auto &m : RefereeModel::s_refereeModel) m.Update(kTick);
      for (auto &m : AnnouncerModel::s_announcerModel) m.Update(kTick);
      for (auto &p : m_photogs) p->Update();
    }
  }

  // One frame's drawing, in the game viewer's order: the building, the people, their shadows.
  void draw(IeRenderVU &r, IeCamera &cam) {
    r.start();
    cam.setRenderView(&r);
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(&r, i);
    m_root.draw(&r);
    for (auto &v : m_bystanders) v->Cull();
    for (auto &v : m_refs) v->Draw();
    for (auto &v : m_anns) v->Draw();
    for (auto &v : m_photogs) v->Draw();
    for (auto &v : m_bystanders) {
      v->Update();
      v->Draw();
    }
    r.enableDepthWrites(false);
    CourtViewer::DrawPeopleShadows(*m_peopleShadow, r, true, true);
    for (auto &v : m_refs) v->RenderShadowTexture();
    for (auto &v : m_refs) v->DrawShadow();
    r.enableDepthWrites(true);
    r.finished();
  }

  void unload() {
    if (!m_arena) return;
    BaseViewer::s_rendVU.flushQueue(true);
    for (auto &v : m_bystanders) v.reset();
    BystanderViewer::CullReset();
    BystanderViewer::Unload();
    for (auto &v : m_photogs) v.reset();
    for (auto &v : m_anns) v.reset();
    for (auto &v : m_refs) v.reset();
    m_peopleShadow.reset();
    if (m_loaded) {
      PhotogModel::s_numPhotogs = m_savedPhotogs;
      BallModel::s_ballmodel[0].m_state.m_location = m_savedBall;
    }
    for (int i = m_root.slotCount() - 1; i >= 0; --i) delete m_root.detachChildAt(i);
    m_arena.reset();
    m_arenaTex.reset();
  }

  std::unique_ptr<RefereeViewer> m_refs[3];
  std::unique_ptr<AnnouncerViewer> m_anns[2];
  std::unique_ptr<PhotogViewer> m_photogs[7];
  std::unique_ptr<BystanderViewer> m_bystanders[4];

 private:
  bool fail(std::string &why, const char *what) {
    why = std::string("cannot load ") + what;
    IeGstFile::setGstPack(nullptr);
    return false;
  }

  std::unique_ptr<FileBuf> m_arenaTex;
  std::unique_ptr<IeModel> m_arena;
  IeTransform m_root;
  std::unique_ptr<BallShadow> m_peopleShadow;
  IeLight m_lights[4];
  Vec3 m_savedBall;
  int m_savedPhotogs = 0;
  uint32_t m_savedRandom = 0;
  bool m_loaded = false;
};

}  // namespace courtside
