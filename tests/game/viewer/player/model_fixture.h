#pragma once
// The character models over the stand-in disc's animation libraries.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/BenchSeats.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/libraries/animation/kin_fixture.h"
#include "tests/support/temp_disc.h"

namespace modeltest {

// The disc in use and an empty model database for each test; every pooled model is stopped and
// every seat freed before (a whole match run in the same process leaves the bench seated and
// idling) and afterwards, so that no model keeps playing clips of a package that is gone.
class DiscModelTest : public kintest::ModelTest {
 protected:
  void SetUp() override {
    kintest::ModelTest::SetUp();
    QuietAll();
    m_disc = std::make_unique<testdisc::DiscInUse>(HOOP_TEST_DISC);
    FileBuf::SetupGameFileSectors();
  }
  void TearDown() override {
    QuietAll();
    m_disc.reset();
    kintest::ModelTest::TearDown();
  }
  static void QuietAll() {
    for (auto &m : PlayerModel::s_aplayermodel) Quiet(m);
    for (auto &m : BenchPlayerModel::s_benchPlayer) {
      if (m.IsIdleActive() || m.GetPendingPair() != BenchPlayerModel::kNoPair) m.PlayAnimation(0, 0, false);  // ends the idling
      Quiet(m);
    }
    BenchPlayerModel::ResetSeats();
    for (auto &m : RefereeModel::s_refereeModel) Quiet(m);
    for (auto &m : AnnouncerModel::s_announcerModel) Quiet(m);
  }
  // Stopped, no clip left in its slots and no clip library: a replay-mode update evaluates whatever
  // the slots hold, a root-motion query reads the library, and an earlier test's package may be gone.
  static void Quiet(KinematicsModel &m) {
    m.StopAnimation();
    m.GetKinematics()->Init();
    m.GetKinematics()->SetClipLibrary(nullptr);
  }
  static void LoadAll(bool announcers) {
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeBigPlayers, pathPFPlayerAnims);
    PlayerModel::LoadAnimations(PlayerModel::ModelTypeGuards, pathPGPlayerAnims);
    RefereeModel::LoadAnimations(pathRefereeAnims);
    if (announcers) AnnouncerModel::LoadAnimations(pathAnnAnims);
    BenchPlayerModel::Init();
  }

  std::unique_ptr<testdisc::DiscInUse> m_disc;
};

// The disc's models over the demonstration's set-up block, with the line-ups holding roster slots,
// the starters first, as the match sets them up; the block is put back afterwards.
class DemoRosterTest : public DiscModelTest {
 protected:
  void SetUp() override {
    DiscModelTest::SetUp();
    std::memcpy(&m_saved, overlay, sizeof m_saved);
    BuildLowMemKXDemo();
    for (TeamRecord &t : overlay->m_teamInfo)
      for (int i = 0; i < kRosterSize; ++i) t.m_lineup[i] = int16_t(i);
  }
  void TearDown() override {
    std::memcpy(overlay, &m_saved, sizeof m_saved);
    DiscModelTest::TearDown();
  }
  LowmemBlock m_saved;
};

}  // namespace modeltest
