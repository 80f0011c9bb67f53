#pragma once

#include <cstdint>
#include <string>

// The base of every engine object: a name, a reference count and a unique
// id. An object whose count drops to 0 deletes itself; objects nobody counts
// (scene nodes owned by a model or a viewer) keep a count of 0 throughout.
class IeObject {
 public:
  IeObject();
  virtual ~IeObject() = default;
  IeObject(const IeObject &) = delete;
  IeObject &operator=(const IeObject &) = delete;

  int incRefCount() { return ++m_refCount; }
  // Deletes the object when the count reaches 0 and returns 0; the object is
  // not touched after that.
  int decRefCount();

  void attachBlindData(void *data) { m_blindData = data; }
  void *blindData() const { return m_blindData; }

  const std::string &name() const { return m_name; }
  void setName(const std::string &name) { m_name = name; }
  int32_t id() const { return m_id; }
  int32_t refCount() const { return m_refCount; }

  // The name and the blind data; the count and the id stay the receiver's.
  void copyMembers(const IeObject *src);

  static int32_t s_objectsCreated;

 private:
  int32_t m_refCount = 0;
  int32_t m_id;
  std::string m_name;
  void *m_blindData = nullptr;  // not owned
};

// The function object a traversal calls on every object of a subtree; true
// asks the walk to stop.
class IeCallback {
 public:
  virtual bool operator()(IeObject *object) = 0;

 protected:
  ~IeCallback() = default;
};
