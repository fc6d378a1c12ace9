#ifndef GX_SCRIPT_GXSCRIPTSUPPORT_H
#define GX_SCRIPT_GXSCRIPTSUPPORT_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxNode;
class GxLayer;
class GxMenuItem;
class GxNotificationCenter;
class GxCallFunc;
class GxSet;
class GxTouch;
struct GxAcceleration;

enum GxScriptType { kGxScriptTypeNone = 0, kGxScriptTypeLua = 1, kGxScriptTypeJavascript = 2 };

enum { kGxNodeOnEnter = 0, kGxNodeOnExit, kGxNodeOnEnterTransitionDidFinish, kGxNodeOnExitTransitionDidStart, kGxNodeOnCleanup };
enum { kGxTouchBegan = 0, kGxTouchMoved, kGxTouchEnded, kGxTouchCancelled };
enum { kGxTypeBackClicked = 1, kGxTypeMenuClicked };

/// What the engine asks of a script language; scripts are known to the engine only by handler ids.
class GxScriptEngineProtocol : public GxObject {
 public:
  virtual GxScriptType getScriptType() { return kGxScriptTypeNone; }
  virtual void removeScriptObjectByGxObject(GxObject* object) = 0;
  virtual void removeScriptHandler(int handler) {}
  /// A new handler id for the same function; -1 when the id refers to nothing.
  virtual int reallocateScriptHandler(int handler) { return -1; }
  virtual int executeString(const char* codes) = 0;
  virtual int executeScriptFile(const char* filename) = 0;
  virtual int executeGlobalFunction(const char* functionName) = 0;
  virtual int executeNodeEvent(GxNode* node, int action) = 0;
  virtual int executeMenuItemEvent(GxMenuItem* menuItem) = 0;
  virtual int executeNotificationEvent(GxNotificationCenter* center, const char* name) = 0;
  virtual int executeCallFuncActionEvent(GxCallFunc* action, GxObject* target = nullptr) = 0;
  virtual int executeSchedule(int handler, float dt, GxNode* node = nullptr) = 0;
  virtual int executeLayerTouchesEvent(GxLayer* layer, int eventType, GxSet* touches) = 0;
  virtual int executeLayerTouchEvent(GxLayer* layer, int eventType, GxTouch* touch) = 0;
  virtual int executeLayerKeypadEvent(GxLayer* layer, int eventType) = 0;
  virtual int executeAccelerometerEvent(GxLayer* layer, GxAcceleration* acceleration) = 0;
  virtual int executeEvent(int handler, const char* eventName, GxObject* object = nullptr,
                           const char* typeName = nullptr) = 0;
  virtual int executeEventWithArgs(int handler, GxArray* args) { return 0; }
  /// True when the script side dealt with a failed engine assertion.
  virtual bool handleAssert(const char* message) = 0;
  virtual bool parseConfig(int type, const std::string& text) { return false; }
};

/// The process-wide cell holding the current script engine (retained while installed).
class GxScriptEngineRegistry {
 public:
  static GxScriptEngineRegistry* sharedRegistry();

  GxScriptEngineProtocol* getScriptEngine() const { return m_pScriptEngine; }
  /// Replaces the current engine; `engine` must not be null.
  void setScriptEngine(GxScriptEngineProtocol* engine);
  /// Unschedules, releases and forgets the current engine, if any.
  void removeScriptEngine();

 private:
  GxScriptEngineProtocol* m_pScriptEngine = nullptr;
};

/// True when a script engine is installed and handled the assertion.
bool gxScriptHandlesAssert(const char* message);

}  // namespace gx

#endif
