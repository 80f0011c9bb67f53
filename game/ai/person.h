// A person on or beside the court: a player or a referee.
#pragma once

class Person {
 public:
  virtual ~Person() {}
};

// The ten players, then the three referees; filled at start-up before the game is initialised.
constexpr int kPersons = 13;
extern Person *g_PersonArray[kPersons];
