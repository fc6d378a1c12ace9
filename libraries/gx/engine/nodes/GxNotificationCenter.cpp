/*
 * Keeps a list of observers and delivers posted names to them. Script observers enter through
 * registerScriptObserver, which allows one entry per target and name. A post walks a copy of the
 * list, filters by name and sender, then goes either to the script engine or to the observer's own
 * selector, depending on whether a handler is set. Names are compared by content, not by pointer.
 */
#include "nodes/GxNotificationCenter.h"

#include <cstring>

#include "base/GxArray.h"
#include "script/GxScriptSupport.h"

namespace gx {

namespace {
GxNotificationCenter* g_sharedNotificationCenter = nullptr;
}

// A null name is stored as an empty string, so getName can go straight into strcmp.
GxNotificationObserver::GxNotificationObserver(GxObject* target, SEL_CallFuncO selector, const char* name,
                                               GxObject* object)
    : m_target(target), m_selector(selector), m_name(name ? name : ""), m_object(object) {}

void GxNotificationObserver::performSelector(GxObject* object) {
  // Script observers are built with a null selector and would end here.
  if (!m_target || !m_selector) return;
  (m_target->*m_selector)(object ? object : m_object);
}

GxNotificationCenter::GxNotificationCenter() : m_observers(GxArray::createWithCapacity(3)) { m_observers->retain(); }

GxNotificationCenter::~GxNotificationCenter() { m_observers->release(); }

GxNotificationCenter* GxNotificationCenter::sharedNotificationCenter() {
  if (!g_sharedNotificationCenter) g_sharedNotificationCenter = new GxNotificationCenter();
  return g_sharedNotificationCenter;
}

// Once the pointer is cleared, the next sharedNotificationCenter call builds a new centre with no
// observers.
void GxNotificationCenter::purgeNotificationCenter() { GX_SAFE_RELEASE_NULL(g_sharedNotificationCenter); }

// The name must not be null, since strcmp reads it; registerScriptObserver checks that first.
bool GxNotificationCenter::observerExisted(GxObject* target, const char* name) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_observers, object) {
    auto* observer = static_cast<GxNotificationObserver*>(object);
    if (observer && std::strcmp(observer->getName(), name) == 0 && observer->getTarget() == target) return true;
  }
  return false;
}

void GxNotificationCenter::registerScriptObserver(GxObject* target, int handler, const char* name) {
  // A second registration for the same target and name is dropped, so the first handler stays in
  // force.
  if (!name || observerExisted(target, name)) return;
  auto* observer = new GxNotificationObserver(target, nullptr, name, nullptr);
  observer->setHandler(handler);
  m_observers->addObject(observer);
  // Gives up the reference from new and leaves the array's as the one that keeps the observer
  // alive.
  observer->release();
}

void GxNotificationCenter::unregisterScriptObserver(GxObject* target, const char* name) {
  if (!name) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_observers, object) {
    auto* observer = static_cast<GxNotificationObserver*>(object);
    if (observer && std::strcmp(observer->getName(), name) == 0 && observer->getTarget() == target) {
      m_observers->removeObject(observer);
      // Leaves at once because the array has just changed under the loop; registration allows no
      // second match anyway.
      return;
    }
  }
}

int GxNotificationCenter::removeAllObservers(GxObject* target) {
  int removed = 0;
  // Runs backwards so that a removal shifts just the entries already checked. Going forwards,
  // removing index 1 would move index 2 into its place and skip it.
  for (unsigned int i = m_observers->count(); i > 0; --i) {
    auto* observer = static_cast<GxNotificationObserver*>(m_observers->objectAtIndex(i - 1));
    if (observer->getTarget() == target) {
      m_observers->removeObjectAtIndex(i - 1);
      ++removed;
    }
  }
  return removed;
}

void GxNotificationCenter::postNotification(const char* name) { postNotification(name, nullptr); }

void GxNotificationCenter::postNotification(const char* name, GxObject* object) {
  if (!name) return;
  // A snapshot, so handlers may register or unregister observers while this post runs.
  GxArray* snapshot = GxArray::createWithCapacity(m_observers->count() > 0 ? m_observers->count() : 1);
  snapshot->addObjectsFromArray(m_observers);
  GxObject* item = nullptr;
  GX_ARRAY_FOREACH(snapshot, item) {
    auto* observer = static_cast<GxNotificationObserver*>(item);
    if (!observer) break;
    if (std::strcmp(name, observer->getName()) != 0) continue;
    // A sender mismatch counts when both sides name one: an observer tied to A misses a post from
    // B, but gets a post with a null object.
    if (observer->getObject() != object && observer->getObject() && object) continue;
    if (observer->getHandler() != 0) {
      if (GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine()) {
        // The engine receives the centre and the name, not the handler; without an engine the
        // observer is passed over.
        engine->executeNotificationEvent(this, name);
      }
    } else {
      observer->performSelector(object);
    }
  }
}

int GxNotificationCenter::getObserverHandlerByName(const char* name) {
  if (!name || name[0] == '\0') return -1;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_observers, object) {
    auto* observer = static_cast<GxNotificationObserver*>(object);
    if (observer && std::strcmp(observer->getName(), name) == 0) return observer->getHandler();
  }
  return -1;
}

}  // namespace gx
