/*
 * Instant actions that call a member function, a script handler or both, with update leading
 * straight to execute. The subclasses replace execute to pass an argument: GxCallFuncN gives the
 * action's target node, GxCallFuncO a stored object. The selector target, the script handler and
 * their cleanup live in the base class. Copying runs up the same chain, each level adding its own
 * selector to one shared new object.
 */
#include "actions/GxCallFunc.h"

#include <cctype>
#include <typeinfo>

#include "actions/GxActionInterval.h"
#include "nodes/GxNode.h"
#include "script/GxScriptSupport.h"

namespace gx {

namespace {

// Looked up on each use and may be null, so callers check it before calling.
GxScriptEngineProtocol* scriptEngine() { return GxScriptEngineRegistry::sharedRegistry()->getScriptEngine(); }

// Hashes the upper-cased type name once, on first use. The text of typeid names depends on the
// compiler, so the id should not be stored or compared across builds.
uint32_t callFuncTypeId() {
  static const uint32_t id = [] {
    uint32_t hash = 0;
    for (const char* c = typeid(GxCallFunc).name(); *c; ++c) {
      hash = (hash * 16777619u) ^ static_cast<uint8_t>(toupper(static_cast<unsigned char>(*c)));
    }
    return hash;
  }();
  return id;
}

}  // namespace

GxCallFunc::~GxCallFunc() {
  // Handler id 0 means that there is none, here and in the execute methods.
  if (m_scriptHandler != 0) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_scriptHandler);
  }
  GX_SAFE_RELEASE(m_selectorTarget);
}

GxCallFunc* GxCallFunc::create(GxObject* selectorTarget, SEL_CallFunc selector) {
  auto* action = new GxCallFunc();
  action->initWithTarget(selectorTarget);
  action->m_callFunc = selector;
  return gxAutorelease(action);
}

GxCallFunc* GxCallFunc::create(int scriptHandler) {
  auto* action = new GxCallFunc();
  action->m_scriptHandler = scriptHandler;
  return gxAutorelease(action);
}

bool GxCallFunc::initWithTarget(GxObject* selectorTarget) {
  // Retaining first keeps the object alive when the same target is passed again, as the
  // subclasses' copy methods do.
  GX_SAFE_RETAIN(selectorTarget);
  GX_SAFE_RELEASE(m_selectorTarget);
  m_selectorTarget = selectorTarget;
  return true;
}

void GxCallFunc::execute() {
  if (m_callFunc) {
    // Called through a local: GCC's vptr sanitizer misreads a member-pointer call on a field.
    GxObject* receiver = m_selectorTarget;
    (receiver->*m_callFunc)();
  }
  if (m_scriptHandler == 0) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeCallFuncActionEvent(this, nullptr);
}

GxObject* GxCallFunc::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxCallFunc>(zone);
  GxActionInstant::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTarget(m_selectorTarget);
  copy->m_callFunc = m_callFunc;
  GxScriptEngineProtocol* engine = scriptEngine();
  // Without an engine the new action keeps handler 0 and calls no script.
  if (m_scriptHandler > 0 && engine) {
    // Its own id for the same function, so the two actions can die independently.
    copy->m_scriptHandler = engine->reallocateScriptHandler(m_scriptHandler);
  }
  return copy;
}

GxCallFuncN* GxCallFuncN::create(int scriptHandler) {
  auto* action = new GxCallFuncN();
  action->m_scriptHandler = scriptHandler;
  return gxAutorelease(action);
}

bool GxCallFuncN::initWithTarget(GxObject* selectorTarget, SEL_CallFuncN selector) {
  GxCallFunc::initWithTarget(selectorTarget);
  m_callFuncN = selector;
  return true;
}

// Does not call the base execute, so a selector held in m_callFunc is not run here.
void GxCallFuncN::execute() {
  if (m_callFuncN) {
    GxObject* receiver = m_selectorTarget;
    (receiver->*m_callFuncN)(m_target);
  }
  if (m_scriptHandler == 0) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeCallFuncActionEvent(this, m_target);
}

uint32_t GxCallFuncN::getClassTypeId() { return callFuncTypeId(); }

GxObject* GxCallFuncN::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxCallFuncN>(zone);
  // The new object goes in as the zone argument, so the base fills in this object and its return
  // value can be ignored.
  GxCallFunc::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTarget(m_selectorTarget, m_callFuncN);
  return copy;
}

// Releases only the argument object; the base destructor then deals with the selector target and
// the handler.
GxCallFuncO::~GxCallFuncO() { GX_SAFE_RELEASE(m_object); }

GxCallFuncO* GxCallFuncO::create(GxObject* selectorTarget, SEL_CallFuncO selector, GxObject* object) {
  auto* action = new GxCallFuncO();
  action->initWithTarget(selectorTarget, selector, object);
  return gxAutorelease(action);
}

bool GxCallFuncO::initWithTarget(GxObject* selectorTarget, SEL_CallFuncO selector, GxObject* object) {
  GxCallFunc::initWithTarget(selectorTarget);
  // Same order as for the target: passing the object already held must not destroy it.
  GX_SAFE_RETAIN(object);
  GX_SAFE_RELEASE(m_object);
  m_object = object;
  m_callFuncO = selector;
  return true;
}

void GxCallFuncO::execute() {
  if (m_callFuncO) {
    GxObject* receiver = m_selectorTarget;
    (receiver->*m_callFuncO)(m_object);
  }
}

uint32_t GxCallFuncO::getClassTypeId() { return callFuncTypeId(); }

GxObject* GxCallFuncO::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxCallFuncO>(zone);
  GxCallFunc::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithTarget(m_selectorTarget, m_callFuncO, m_object);
  return copy;
}

}  // namespace gx
