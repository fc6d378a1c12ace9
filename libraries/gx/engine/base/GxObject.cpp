/*
 * Runs the life cycle of reference-counted objects. An object starts with one reference, retain
 * and release move the count, and the release that reaches zero deletes it. The destructor then
 * cuts the remaining ties, first to the autorelease pools and then to the script engine.
 */
#include "base/GxObject.h"

#include "base/GxAutoreleasePool.h"
#include "base/GxDataVisitor.h"
#include "base/GxLog.h"
#include "script/GxScriptSupport.h"

namespace gx {

namespace {
// A plain integer with no locking, so ids stay unique only while objects are created on one thread
// at a time.
unsigned int g_objectCount = 0;
}

GxObject* GxCopying::copyWithZone(GxZone*) {
  GX_ASSERT(false, "not implement");
  return nullptr;
}

GxObject::GxObject() : m_id(++g_objectCount) {}

GxObject::~GxObject() {
  // An over-released object must not be released a second time by its pool.
  if (m_autoReleaseCount > 0) GxAutoreleasePoolStack::sharedStack()->removeObject(this);

  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  // A JavaScript engine is told of each destroyed object, other engines only of those with a
  // non-zero m_luaId.
  if (engine && (m_luaId != 0 || engine->getScriptType() == kGxScriptTypeJavascript)) {
    engine->removeScriptObjectByGxObject(this);
  }
}

bool GxObject::isEqual(const GxObject* other) const { return this == other; }

void GxObject::acceptVisitor(GxDataVisitor& visitor) { visitor.visitObject(this); }

void GxObject::retain() {
  GX_ASSERT(m_reference > 0, "reference count should greater than 0");
  ++m_reference;
}

void GxObject::release() {
  GX_ASSERT(m_reference > 0, "reference count should greater than 0");
  --m_reference;
  // Must stay the last statement, as no member may be touched after the delete.
  if (m_reference == 0) delete this;
}

GxObject* GxObject::autorelease() {
  GxAutoreleasePoolStack::sharedStack()->addObject(this);
  return this;
}

GxObject* GxObject::copy() { return copyWithZone(nullptr); }

}  // namespace gx
