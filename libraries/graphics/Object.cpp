/*
 * Numbers objects as they are constructed and deletes one when its last counted reference goes.
 */
#include "libraries/graphics/Object.h"

int32_t IeObject::s_objectsCreated = 0;

IeObject::IeObject() {
  // Added as unsigned, so the counter wraps instead of overflowing.
  s_objectsCreated = int32_t(uint32_t(s_objectsCreated) + 1u);
  m_id = s_objectsCreated;
}

int IeObject::decRefCount() {
  if (--m_refCount == 0) {
    delete this;
    return 0;
  }
  return m_refCount;
}

void IeObject::copyMembers(const IeObject *src) {
  if (src != this) m_name = src->m_name;
  m_blindData = src->m_blindData;
}
