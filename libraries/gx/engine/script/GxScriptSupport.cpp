#include "script/GxScriptSupport.h"

#include "base/GxLog.h"

namespace gx {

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
}

void GxScriptEngineRegistry::removeScriptEngine() {
  if (!m_pScriptEngine) return;
  GxScriptEngineProtocol* engine = m_pScriptEngine;
  m_pScriptEngine = nullptr;
  engine->release();
}

bool gxScriptHandlesAssert(const char* message) {
  GxScriptEngineProtocol* engine = GxScriptEngineRegistry::sharedRegistry()->getScriptEngine();
  return engine && engine->handleAssert(message);
}

}  // namespace gx
