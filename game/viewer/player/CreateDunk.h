// Created dunks: a dunk animation assembled from parts the user chose (a take-off clip, an apex
// pose and a landing clip). One reserved animation of a model set is rebuilt in place, clip and
// game record, so that the dunk code plays it like any other animation.
#pragma once

#include <cstdint>

#include "libraries/stats/lowmem.h"

class AnimClip;
struct AnimSemantics;

class CreateDunk {
 public:
  // The column of the clip tables: the guard set or the big-player set.
  enum Model { ModelGuards = 0, ModelBigPlayers = 1 };

  static constexpr int kTakeoffRows = 16;
  static constexpr int kLandingRows = 12;

  static const short s_createDunkAnim[2];  // the reserved animation, rebuilt for every created dunk
  static const short s_takeoffAnim[kTakeoffRows][2];
  static const short s_landingAnim[kLandingRows][2];

  CreateDunk(Model model, int modelType);

  // The user's dunk slots (kCreateDunkSlots of them).
  void SetDunkDatabase(CreateDunkData *table) { m_dunkData = table; }
  bool IsDunkActive(int slot) const;
  // Rebuilds the reserved clip and its game record from a slot: 1 when done, 0 when the slot was
  // refused (the clip and record then stay as they were).
  int AssembleAnimation(int slot);

  float GetApexTime() const { return m_apexTime; }  // seconds into the rebuilt clip
  int GetPosKeyCapacity() const { return m_posCapacity; }
  int GetRotKeyCapacity() const { return m_rotCapacity; }

 private:
  CreateDunkData *m_dunkData = nullptr;
  AnimClip *m_clip = nullptr;
  int16_t m_model;
  int16_t m_modelType;
  // The reserved clip's key counts as loaded: the rebuilt clip never outgrows its record.
  int16_t m_posCapacity = 0;
  int16_t m_rotCapacity = 0;
  float m_apexTime = 0.0f;
};
