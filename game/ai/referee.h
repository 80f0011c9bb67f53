// The three referees and their manager.
#pragma once

#include "game/ai/person.h"

class t_Referee : public Person {
 public:
  t_Referee() : Person(PersonReferee) {}

  int32_t m_zone = 0;  // 0..2: his row of the set-piece tables
};

class RefereeMgr {
 public:
  static constexpr int kReferees = 3;
  static t_Referee Referee[kReferees];

  static void InitReferees() {}
  // The referee of the zone, or null.
  static t_Referee *GetRefInZone(int zone);
  // The two per-tick passes.
  static void ProcessReferees(bool firstPass) {}
  static void AddToCollision() {}
  // With false and 0: clear a pending call.
  static void SetCallViolation(bool call) {}
  static void SetCallSignal(int signal) {}
};
