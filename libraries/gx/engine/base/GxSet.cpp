/*
 * Keeps a set of object pointers and holds references on its members, taken when they enter and
 * given back when they leave. Destruction goes through removeAllObjects.
 */
#include "base/GxSet.h"

#include "base/GxDataVisitor.h"
#include "base/GxLog.h"

namespace gx {

GxSet::~GxSet() { removeAllObjects(); }

GxSet* GxSet::copy() {
  auto* copy = new GxSet();
  for (GxObject* object : m_objects) {
    // The copy needs its own reference on each member, since both sets release theirs
    // independently.
    object->retain();
    copy->m_objects.insert(object);
  }
  return copy;
}

GxSet* GxSet::mutableCopy() { return copy(); }

void GxSet::addObject(GxObject* object) {
  GX_ASSERT(object, "Invalid parameter!");
  if (!object) return;
  object->retain();
  m_objects.insert(object);
}

void GxSet::removeObject(GxObject* object) {
  // The entry is erased before the release, so a destructor that runs here no longer finds the
  // object in the set.
  if (m_objects.erase(object) > 0) object->release();
}

GxObject* GxSet::anyObject() const { return m_objects.empty() ? nullptr : *m_objects.begin(); }

void GxSet::removeAllObjects() {
  // Releasing can destroy objects that reach back into this set, so empty it first.
  std::set<GxObject*> objects;
  objects.swap(m_objects);
  for (GxObject* object : objects) object->release();
}

void GxSet::acceptVisitor(GxDataVisitor& visitor) { visitor.visit(this); }

}  // namespace gx
