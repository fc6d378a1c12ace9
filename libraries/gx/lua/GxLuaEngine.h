#ifndef GX_LUA_GXLUAENGINE_H
#define GX_LUA_GXLUAENGINE_H

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "lua/GxLuaStack.h"
#include "script/GxScriptSupport.h"

namespace gx {

/// The Lua script engine: turns engine events into calls of registered Lua functions and
/// resumes coroutines that wait for a time or an event id once a frame.
///
/// The state may be reached from other threads than the main one (the game's planner has a
/// state of its own, other callers may not), so every entry here holds the engine's lock; code that drives the stack or the state directly
/// holds `getMutex()` for its whole sequence.
class GxLuaEngine : public GxScriptEngineProtocol {
 public:
  /// The engine, created with a new Lua state when there is none. It keeps a reference of its
  /// own until purgeSharedEngine(), so the pointer stays good for callers that do not retain
  /// it, workers included; create it on the main thread before any worker uses it.
  static GxLuaEngine* sharedEngine();
  /// Drops the shared engine's own reference: callers that retained it keep it, and the next
  /// sharedEngine() makes a new engine and Lua state. Main thread, no worker using the engine.
  static void purgeSharedEngine();
  ~GxLuaEngine() override;

  /// Recursive, so that Lua calling back into an entry of the same thread goes on.
  std::recursive_mutex& getMutex() { return m_mutex; }

  GxLuaStack* getLuaStack() const { return m_stack; }
  lua_State* getLuaState() const { return m_stack->getLuaState(); }

  /// Resumes the waiting coroutines whose time ran out or whose event id is no longer blocked.
  void update(float dt) override;

  GxScriptType getScriptType() override { return kGxScriptTypeLua; }
  void removeScriptObjectByGxObject(GxObject* object) override;
  void removeScriptHandler(int handler) override;
  int reallocateScriptHandler(int handler) override;
  int executeString(const char* codes) override;
  int executeScriptFile(const char* filename) override;
  int executeGlobalFunction(const char* functionName) override;
  int executeNodeEvent(GxNode* node, int action) override;
  int executeMenuItemEvent(GxMenuItem* menuItem) override;
  int executeNotificationEvent(GxNotificationCenter* center, const char* name) override;
  int executeCallFuncActionEvent(GxCallFunc* action, GxObject* target = nullptr) override;
  int executeSchedule(int handler, float dt, GxNode* node = nullptr) override;
  int executeLayerTouchesEvent(GxLayer* layer, int eventType, GxSet* touches) override;
  int executeLayerTouchEvent(GxLayer* layer, int eventType, GxTouch* touch) override;
  int executeLayerKeypadEvent(GxLayer* layer, int eventType) override;
  int executeAccelerometerEvent(GxLayer* layer, GxAcceleration* acceleration) override;
  int executeEvent(int handler, const char* eventName, GxObject* object = nullptr,
                   const char* typeName = nullptr) override;
  int executeEventWithArgs(int handler, GxArray* args) override;
  bool handleAssert(const char* message) override;
  /// Calls the global "__onParseConfig"(type, text); true when it answers non-zero.
  bool parseConfig(int type, const std::string& text) override;

  virtual void addSearchPath(const char* path);
  virtual void addLuaLoader(lua_CFunction loader);

  /// Takes the coroutine on top of the Lua stack into the waiting list; a wait of 0 or more is
  /// seconds, a negative one waits on the event id -wait. Returns its registry reference, or
  /// LUA_NOREF (popping the value) when it is not a coroutine.
  int addWaitingThread(double wait);
  /// While an id is blocked, coroutines waiting on it stay suspended.
  void blockEventId(int eventId) { m_blockedEventIds.insert(eventId); }
  void unblockEventId(int eventId) { m_blockedEventIds.erase(eventId); }
  /// While set, every coroutine with a time wait resumes on the next update.
  void setResumeAllTimedWaits(bool resume) { m_resumeAllTimedWaits = resume; }
  size_t getWaitingThreadCount() const { return m_waitingThreads.size(); }

 private:
  GxLuaEngine() = default;
  /// Resumes one coroutine: a yield stores its new wait, an end or an error drops it.
  void resumeThread(std::map<int, double>::iterator entry);

  std::recursive_mutex m_mutex;
  GxLuaStack* m_stack = nullptr;
  std::map<int, double> m_waitingThreads;  ///< registry reference -> wait
  std::set<int> m_blockedEventIds;
  bool m_resumeAllTimedWaits = false;
};

}  // namespace gx

#endif
