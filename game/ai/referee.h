// The three referees and their manager.
#pragma once

#include "game/ai/person.h"

class t_Referee : public Person {
 public:
  t_Referee() : Person(PersonReferee) {}
};

class RefereeMgr {
 public:
  static constexpr int kReferees = 3;
  static t_Referee Referee[kReferees];

  static void InitReferees() {}
  // The two per-tick passes.
  static void ProcessReferees(bool firstPass) {}
  static void AddToCollision() {}
  // With false and 0: clear a pending call.
  static void SetCallViolation(bool call) {}
  static void SetCallSignal(int signal) {}
};
