#ifndef GX_TESTS_GXRECORDINGSCRIPTENGINE_H
#define GX_TESTS_GXRECORDINGSCRIPTENGINE_H

#include <functional>
#include <string>
#include <vector>

#include "script/GxScriptSupport.h"

namespace gxtest {

/// A script engine that records every call it receives as one line of text.
class GxRecordingScriptEngine : public gx::GxScriptEngineProtocol {
 public:
  gx::GxScriptType getScriptType() override { return m_type; }
  void removeScriptObjectByGxObject(gx::GxObject* object) override;
  void removeScriptHandler(int handler) override;
  int executeString(const char* codes) override;
  int executeScriptFile(const char* filename) override;
  int executeGlobalFunction(const char* functionName) override;
  int executeNodeEvent(gx::GxNode* node, int action) override;
  int executeMenuItemEvent(gx::GxMenuItem* menuItem) override;
  int executeNotificationEvent(gx::GxNotificationCenter* center, const char* name) override;
  int executeCallFuncActionEvent(gx::GxCallFunc* action, gx::GxObject* target) override;
  int executeSchedule(int handler, float dt, gx::GxNode* node) override;
  int executeLayerTouchesEvent(gx::GxLayer* layer, int eventType, gx::GxSet* touches) override;
  int executeLayerTouchEvent(gx::GxLayer* layer, int eventType, gx::GxTouch* touch) override;
  int executeLayerKeypadEvent(gx::GxLayer* layer, int eventType) override;
  int executeAccelerometerEvent(gx::GxLayer* layer, gx::GxAcceleration* acceleration) override;
  int executeEvent(int handler, const char* eventName, gx::GxObject* object, const char* typeName) override;
  bool handleAssert(const char* message) override;
  void update(float dt) override;

  /// Names the node in event lines; unnamed nodes show as "node".
  void nameNode(gx::GxNode* node, std::string name);

  std::vector<std::string> events;
  gx::GxScriptType m_type = gx::kGxScriptTypeLua;
  bool handlesAsserts = false;
  /// Called from executeSchedule, so tests can act inside a script callback.
  std::function<void(int handler)> onSchedule;
  /// Called from executeNotificationEvent with the center's handler for the name.
  std::function<void(int handler)> onNotification;

 private:
  std::string nameOf(gx::GxNode* node) const;
  std::vector<std::pair<gx::GxNode*, std::string>> m_names;
};

/// Installs a recording engine for one scope and removes it again.
class GxScopedScriptEngine {
 public:
  GxScopedScriptEngine();
  ~GxScopedScriptEngine();
  GxRecordingScriptEngine* operator->() { return m_engine; }
  GxRecordingScriptEngine* get() { return m_engine; }

 private:
  GxRecordingScriptEngine* m_engine;
};

}  // namespace gxtest

#endif
