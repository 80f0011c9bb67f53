// The steal tables.
#pragma once

class t_StealCoach {
 public:
  static void Init() {}
};
