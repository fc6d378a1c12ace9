#include "script/GxScriptSupport.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "scheduling/GxScheduler.h"

namespace gx {

namespace {
int g_lastEntryId = 0;

void removeHandlerFromEngine(int& handler) {
  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  if (handler != 0 && engine) {
    engine->removeScriptHandler(handler);
    handler = 0;
  }
}
}  // namespace

GxScriptHandlerEntry::GxScriptHandlerEntry(int handler) : m_nHandler(handler), m_nEntryId(++g_lastEntryId) {}

GxScriptHandlerEntry::~GxScriptHandlerEntry() { removeHandlerFromEngine(m_nHandler); }

GxScriptHandlerEntry* GxScriptHandlerEntry::create(int handler) {
  return gxAutorelease(new GxScriptHandlerEntry(handler));
}

GxSchedulerScriptHandlerEntry* GxSchedulerScriptHandlerEntry::create(int handler, float interval, bool paused) {
  auto* entry = new GxSchedulerScriptHandlerEntry(handler);
  entry->init(interval, paused);
  return gxAutorelease(entry);
}

GxSchedulerScriptHandlerEntry::~GxSchedulerScriptHandlerEntry() { GX_SAFE_RELEASE(m_pTimer); }

bool GxSchedulerScriptHandlerEntry::init(float interval, bool paused) {
  GX_SAFE_RELEASE(m_pTimer);
  m_pTimer = new GxTimer();
  m_pTimer->initWithScriptHandler(m_nHandler, interval);
  m_bPaused = paused;
  return true;
}

GxTouchScriptHandlerEntry* GxTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                             bool swallowsTouches) {
  auto* entry = new GxTouchScriptHandlerEntry(handler);
  entry->m_bIsMultiTouches = isMultiTouches;
  entry->m_nPriority = priority;
  entry->m_bSwallowsTouches = swallowsTouches;
  return gxAutorelease(entry);
}

GxScriptEngineRegistry* GxScriptEngineRegistry::sharedRegistry() {
  static GxScriptEngineRegistry registry;
  return &registry;
}

void GxScriptEngineRegistry::setScriptEngine(GxScriptEngineProtocol* engine) {
  GX_ASSERT(engine, "script engine must not be null");
  if (!engine || engine == m_pScriptEngine) return;
  removeScriptEngine();
  m_pScriptEngine = engine;
  engine->retain();
  GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(engine, 0, false);
}

void GxScriptEngineRegistry::removeScriptEngine() {
  if (!m_pScriptEngine) return;
  GxScriptEngineProtocol* engine = m_pScriptEngine;
  if (GxDirector::sharedDirectorHasScheduler()) {
    GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(engine);
  }
  m_pScriptEngine = nullptr;
  engine->release();
}

bool gxScriptHandlesAssert(const char* message) {
  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  return engine && engine->handleAssert(message);
}

}  // namespace gx
