// The score of the match over time.
#pragma once

class ScoreHistory {
 public:
  static void StaticInit() {}
};
