// The crowd's reactions and mood.
#pragma once

class CrowdAI {
 public:
  static void Init() {}
  static void Update() {}
};

class CrowdMood {
 public:
  static void Init() {}
};
