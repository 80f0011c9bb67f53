// A person's head look and face driver.
#pragma once
#include <cstdint>

class Person;

class t_HeadPhysic {
 public:
  // The face's reactions to match events.
  enum FacialEvent {
    faceBlockingShot = 0,
    faceLowEnergy = 1,
    faceFreeThrowLineUp = 2,
    faceCalledForFoul = 3,
    faceFouled = 4,
    faceCalledForViolation = 5,
    faceMadeShot = 6,
    faceMade3Ptr = 7,
    faceDunking = 8,
    faceMadeDunk = 9,
    faceMadeLayup = 10,
    faceMissedDunkLayup = 11,
    faceMadeFreeThrow = 12,
    faceMissedFreeThrow = 13,
    faceHeroShotRegular = 15,
    faceHeroShotDunk = 16,
  };

  void Init(Person *person) { m_person = person; }
  // Shows the event's expression for the seconds given.
  void AnimateFace(FacialEvent event, float seconds) {
    m_lastFace = event;
    m_faceSeconds = seconds;
  }

  Person *m_person = nullptr;
  int m_lastFace = -1;  // the event asked for last, until the head shows it
  float m_faceSeconds = 0.0f;
};

// The head look's choices (static state only).
class HeadAI {
 public:
  // A free throw is being set up; cleared once the ball is in the air.
  static int32_t m_bShootingFreeThrow;
};
