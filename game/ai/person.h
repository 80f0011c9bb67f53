// A person on or beside the court: a player, a referee or a table announcer. Ties a character
// model, a head driver, a steering body, a skill and an AI controller together.
#pragma once
#include <cstdint>

#include "game/ai/head.h"
#include "libraries/math/Vec3.h"

class HumanModel;
class PersonAI;
class PersonPhysic;
class PersonSkill;

class Person {
 public:
  enum PersonType { PersonPlayer = 0, PersonReferee = 1, PersonAnnouncer = 2 };
  // The set-piece states (the third state word).
  enum SetPieceState { SetPieceNone = 0, SetPieceFalling = 1, SetPieceInbound = 2, SetPieceInPlay = 3, SetPieceFreeThrow = 4,
                       SetPieceToBench = 5 };

  explicit Person(PersonType type);
  virtual ~Person() {}
  virtual bool IsOnOffense() const { return false; }

  // Binds the model and the index within the kind; active.
  void Init(HumanModel *model, int index);
  // The model's own animation rate back to 1.
  void Setup();
  Vec3 GetScale() const;
  // How far the animation's root motion moves the body along each axis.
  void SetTranslationScale(const Vec3 &scale);
  PersonAI *GetCurrentAI() const { return m_ai; }
  PersonSkill *GetPersonSkill() const { return m_skill; }

  // The players' contact callback: both area offsets stored, then the skill of the person on
  // offence (the second one's when he attacks) answers the contact.
  static void CollisionCallBack(Person *a, Vec3 &aOffset, Person *b, Vec3 &bOffset, float touch);

  HumanModel *m_model = nullptr;
  t_HeadPhysic m_head;
  PersonPhysic *m_physic = nullptr;
  PersonSkill *m_skill = nullptr;
  PersonAI *m_ai = nullptr;
  PersonType m_type;
  int32_t m_active = 0;
  int32_t m_index = -1;
  int32_t m_rosterSlot = -1;
  float m_radius = 0.0f;  // inches, rewritten every tick by collision detection
  // 0 the guarding mark, 1 the pass-thief mark, 2 the set-piece state.
  int32_t m_state[3] = {};
};

// The ten players, then the three referees; filled at start-up before the game is initialised.
constexpr int kPersons = 13;
extern Person *g_PersonArray[kPersons];
