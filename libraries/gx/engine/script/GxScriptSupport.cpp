/*
 * Ties script handlers to reference-counted entries and keeps the process's one script engine.
 * Destroying an entry removes its handler from the engine, so whoever retains the entry decides
 * how long the handler lives. The scheduler keeps its script entries this way and runs their
 * timers. Installing an engine also subscribes it to per-frame updates, and removing it undoes
 * both.
 */
#include "script/GxScriptSupport.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "scheduling/GxScheduler.h"

namespace gx {

namespace {
// Shared by all entry kinds and incremented before use, so the first id is 1.
int g_lastEntryId = 0;

// Zeroes the caller's variable, so a second call does nothing. Without an engine the handler is
// left as it is.
void removeHandlerFromEngine(int& handler) {
  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  if (handler != 0 && engine) {
    engine->removeScriptHandler(handler);
    handler = 0;
  }
}
}  // namespace

GxScriptHandlerEntry::GxScriptHandlerEntry(int handler) : m_handler(handler), m_entryId(++g_lastEntryId) {}

GxScriptHandlerEntry::~GxScriptHandlerEntry() { removeHandlerFromEngine(m_handler); }

GxScriptHandlerEntry* GxScriptHandlerEntry::create(int handler) {
  return gxAutorelease(new GxScriptHandlerEntry(handler));
}

GxSchedulerScriptHandlerEntry* GxSchedulerScriptHandlerEntry::create(int handler, float interval, bool paused) {
  auto* entry = new GxSchedulerScriptHandlerEntry(handler);
  entry->init(interval, paused);
  return gxAutorelease(entry);
}

// Runs before the base destructor, so the timer reference is dropped before the handler is
// removed.
GxSchedulerScriptHandlerEntry::~GxSchedulerScriptHandlerEntry() { GX_SAFE_RELEASE(m_timer); }

// May be called again: the earlier timer is replaced and timing starts afresh.
bool GxSchedulerScriptHandlerEntry::init(float interval, bool paused) {
  GX_SAFE_RELEASE(m_timer);
  m_timer = new GxTimer();
  m_timer->initWithScriptHandler(m_handler, interval);
  m_paused = paused;
  return true;
}

GxTouchScriptHandlerEntry* GxTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches) {
  auto* entry = new GxTouchScriptHandlerEntry(handler);
  entry->m_isMultiTouches = isMultiTouches;
  entry->m_priority = priority;
  entry->m_swallowsTouches = swallowsTouches;
  return gxAutorelease(entry);
}

GxScriptEngineRegistry* GxScriptEngineRegistry::sharedRegistry() {
  static GxScriptEngineRegistry registry;
  return &registry;
}

void GxScriptEngineRegistry::setScriptEngine(GxScriptEngineProtocol* engine) {
  GX_ASSERT(engine, "script engine must not be null");
  // Setting the same engine again returns early and leaves its subscription alone.
  if (!engine || engine == m_scriptEngine) return;
  removeScriptEngine();
  m_scriptEngine = engine;
  engine->retain();
  GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(engine, 0, false);
}

void GxScriptEngineRegistry::removeScriptEngine() {
  if (!m_scriptEngine) return;
  GxScriptEngineProtocol* engine = m_scriptEngine;
  if (GxDirector::sharedDirectorHasScheduler()) {
    // In the middle of a frame this only marks the update; the scheduler's own reference then
    // keeps the engine alive until the sweep.
    GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(engine);
  }
  // Cleared before the release, so that code run by the engine's destructor finds no engine to
  // call.
  m_scriptEngine = nullptr;
  engine->release();
}

bool gxScriptHandlesAssert(const char* message) {
  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  return engine && engine->handleAssert(message);
}

}  // namespace gx
