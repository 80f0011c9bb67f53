// A person's head look and face driver.
#pragma once

class Person;

class t_HeadPhysic {
 public:
  void Init(Person *person) { m_person = person; }

  Person *m_person = nullptr;
};
