#ifndef GX_SCRIPT_GXSCRIPTSUPPORT_H
#define GX_SCRIPT_GXSCRIPTSUPPORT_H

#include <string>

#include "base/GxObject.h"

namespace gx {

class GxArray;
class GxTimer;
class GxNode;
class GxLayer;
class GxMenuItem;
class GxNotificationCenter;
class GxCallFunc;
class GxSet;
class GxTouch;
struct GxAcceleration;

enum GxScriptType { kGxScriptTypeNone = 0, kGxScriptTypeLua = 1, kGxScriptTypeJavascript = 2 };

enum {
  kGxNodeOnEnter = 0,
  kGxNodeOnExit,
  kGxNodeOnEnterTransitionDidFinish,
  kGxNodeOnExitTransitionDidStart,
  kGxNodeOnCleanup
};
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

/// A script handler id owned by an engine object; releases the script side when destroyed.
class GxScriptHandlerEntry : public GxObject {
 public:
  /// Autoreleased entry with the next process-wide entry id (the first is 1).
  static GxScriptHandlerEntry* create(int handler);
  ~GxScriptHandlerEntry() override;

  int getHandler() const { return m_handler; }
  int getEntryId() const { return m_entryId; }

 protected:
  explicit GxScriptHandlerEntry(int handler);

  int m_handler;
  int m_entryId;
};

/// A script function the scheduler calls at an interval.
class GxSchedulerScriptHandlerEntry : public GxScriptHandlerEntry {
 public:
  static GxSchedulerScriptHandlerEntry* create(int handler, float interval, bool paused);
  ~GxSchedulerScriptHandlerEntry() override;
  bool init(float interval, bool paused);

  /// The timer this entry owns.
  GxTimer* getTimer() const { return m_timer; }
  bool isPaused() const { return m_paused; }
  /// The scheduler drops a marked entry on its next update.
  void markedForDeletion() { m_markedForDeletion = true; }
  bool isMarkedForDeletion() const { return m_markedForDeletion; }

 private:
  explicit GxSchedulerScriptHandlerEntry(int handler) : GxScriptHandlerEntry(handler) {}

  GxTimer* m_timer = nullptr;
  bool m_paused = false;
  bool m_markedForDeletion = false;
};

/// A layer's touch handler and how it registers with the touch dispatcher.
class GxTouchScriptHandlerEntry : public GxScriptHandlerEntry {
 public:
  static GxTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority, bool swallowsTouches);

  bool isMultiTouches() const { return m_isMultiTouches; }
  int getPriority() const { return m_priority; }
  bool getSwallowsTouches() const { return m_swallowsTouches; }

 private:
  explicit GxTouchScriptHandlerEntry(int handler) : GxScriptHandlerEntry(handler) {}

  bool m_isMultiTouches = false;
  int m_priority = 0;
  bool m_swallowsTouches = false;
};

/// The process-wide cell holding the current script engine (retained while installed).
class GxScriptEngineRegistry {
 public:
  static GxScriptEngineRegistry* sharedRegistry();

  GxScriptEngineProtocol* getScriptEngine() const { return m_scriptEngine; }
  /// Replaces the current engine and schedules its update at priority 0 on the director's
  /// scheduler; `engine` must not be null.
  void setScriptEngine(GxScriptEngineProtocol* engine);
  /// Unschedules, releases and forgets the current engine, if any.
  void removeScriptEngine();

 private:
  GxScriptEngineProtocol* m_scriptEngine = nullptr;
};

/// True when a script engine is installed and handled the assertion.
bool gxScriptHandlesAssert(const char* message);

}  // namespace gx

#endif
