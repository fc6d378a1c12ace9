#ifndef GX_ACTIONS_GXCALLFUNC_H
#define GX_ACTIONS_GXCALLFUNC_H

#include <cstdint>

#include "actions/GxActionInstant.h"

namespace gx {

using SEL_CallFunc = void (GxObject::*)();
using SEL_CallFuncN = void (GxObject::*)(GxNode*);
using SEL_CallFuncO = void (GxObject::*)(GxObject*);
#define GX_CALLFUNC_SELECTOR(selector) static_cast<::gx::SEL_CallFunc>(&selector)
#define GX_CALLFUNCN_SELECTOR(selector) static_cast<::gx::SEL_CallFuncN>(&selector)
#define GX_CALLFUNCO_SELECTOR(selector) static_cast<::gx::SEL_CallFuncO>(&selector)

/// Calls a selector of a target object and/or a script function when performed.
/// Retains the selector target; a script handler id is given back to the script engine on
/// destruction, and a copy gets its own id for the same function.
class GxCallFunc : public GxActionInstant {
 public:
  GxCallFunc() = default;
  ~GxCallFunc() override;
  static GxCallFunc* create(GxObject* selectorTarget, SEL_CallFunc selector);
  /// The scripts' form: no selector target, no selector.
  static GxCallFunc* create(int scriptHandler);

  /// Retains the new selector target before releasing the old one.
  virtual bool initWithTarget(GxObject* selectorTarget);
  /// The selector first, then the script handler.
  virtual void execute();

  GxObject* getTargetCallback() const { return m_selectorTarget; }
  int getScriptHandler() const { return m_scriptHandler; }

  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override { execute(); }

 protected:
  GxObject* m_selectorTarget = nullptr;
  int m_scriptHandler = 0;
  SEL_CallFunc m_callFunc = nullptr;
};

/// Calls its selector with the action's target node; the script handler gets the node too.
class GxCallFuncN : public GxCallFunc {
 public:
  static GxCallFuncN* create(int scriptHandler);
  using GxCallFunc::initWithTarget;
  virtual bool initWithTarget(GxObject* selectorTarget, SEL_CallFuncN selector);
  void execute() override;
  /// The type id of GxCallFunc, not of this class.
  virtual uint32_t getClassTypeId();

  GxObject* copyWithZone(GxZone* zone) override;

 protected:
  SEL_CallFuncN m_callFuncN = nullptr;
};

/// Calls its selector with an object it retains until destroyed; fires no script handler.
class GxCallFuncO : public GxCallFunc {
 public:
  ~GxCallFuncO() override;
  static GxCallFuncO* create(GxObject* selectorTarget, SEL_CallFuncO selector, GxObject* object);
  using GxCallFunc::initWithTarget;
  virtual bool initWithTarget(GxObject* selectorTarget, SEL_CallFuncO selector, GxObject* object);
  void execute() override;
  /// The type id of GxCallFunc, not of this class.
  virtual uint32_t getClassTypeId();

  GxObject* getObject() const { return m_object; }

  GxObject* copyWithZone(GxZone* zone) override;

 protected:
  SEL_CallFuncO m_callFuncO = nullptr;
  GxObject* m_object = nullptr;
};

}  // namespace gx

#endif
