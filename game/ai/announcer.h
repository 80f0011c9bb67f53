// The table announcers' behaviour: two people of the match bound to the announcer models, each
// playing random idle clips one after another.
#pragma once
#include <cstdint>

#include "game/ai/person.h"

class AnnouncerModel;
class t_Ann;

// What one announcer does: idle, checks his ear piece or shuffles his papers.
class t_AnnAction {
 public:
  enum Action { Idle = 0, CheckEarPiece = 1, ShufflePapers = 2 };
  static constexpr int kActions = 3;

  void Init(t_Ann *owner);
  // Starts the action's clip with the animation flags; actions other than 1 and 2 idle. False (and
  // nothing started) when the announcers' clip library has no such clip.
  bool SetAction(int action, int flags);
  bool SetActionIdle(int flags);
  bool SetActionCheckEarPiece(int flags);
  bool SetActionShufflePapers(int flags);
  // Stores the factor and returns it.
  float GetPlayerAdjustedFrameRate(float factor);

  t_Ann *m_owner = nullptr;
  int32_t m_action = Idle;
  int32_t m_hand = 0;  // never mirrored
  float m_frameRate = 0.0f;

 private:
  bool Start(int action, int flags);
};

class t_Ann : public Person {
 public:
  t_Ann() : Person(PersonAnnouncer) {}
  void Init(AnnouncerModel *model, int index);
  void Setup();

  t_Ann *m_next = nullptr;
  t_AnnAction m_action;
};

class AnnMgr {
 public:
  static constexpr int kAnns = 2;
  static constexpr int kActionFlags = 9;

  // Per-match set-up.
  static void InitAnns();
  // Per-frame idle behaviour; the flag is not used.
  static void ProcessAnns(bool firstPass);

  static t_Ann Ann[kAnns];
  static int32_t s_counter[kAnns];  // frames left of each announcer's clip
};
