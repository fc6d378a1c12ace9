/*
 * Connects the engine to Lua: it runs script code, passes engine events to script handlers and
 * resumes coroutines that wait for time or for an event. An event method finds the handler's
 * number, returns 0 if there is none, pushes the arguments and runs the handler with their count.
 * Coroutines are kept in m_waitingThreads, from a registry reference to a wait value, which update
 * checks and resumeThread renews or removes. The work on the Lua stack goes through m_stack under
 * m_mutex, which is recursive because a script may call back into the engine on the same thread;
 * handleAssert takes no lock.
 */
#include "lua/GxLuaEngine.h"

#include <atomic>
#include <mutex>

#include "GxDirector.h"
#include "actions/GxCallFunc.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxSet.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "input/GxAccelerometer.h"
#include "input/GxTouch.h"
#include "layers/GxLayer.h"
#include "menus/GxMenuItem.h"
#include "nodes/GxNode.h"
#include "nodes/GxNotificationCenter.h"

namespace gx {

namespace {
// Read without the lock on the fast path. The mutex below guards only creation and removal of the
// shared engine, while m_mutex guards the use of one.
std::atomic<GxLuaEngine*> s_sharedEngine{nullptr};
std::mutex s_sharedEngineCreation;
const char* kParseConfigName = "__onParseConfig";

// The names scripts receive for node life-cycle events; null for other kinds.
const char* nodeEventName(int kind) {
  // A null name makes executeNodeEvent return before anything is pushed; the touch and keypad
  // tables below work the same way.
  switch (kind) {
    case kGxNodeOnEnter:
      return "enter";
    case kGxNodeOnExit:
      return "exit";
    case kGxNodeOnEnterTransitionDidFinish:
      return "enterTransitionFinish";
    case kGxNodeOnExitTransitionDidStart:
      return "exitTransitionStart";
    case kGxNodeOnCleanup:
      return "cleanup";
    default:
      return nullptr;
  }
}

const char* touchPhaseName(int phase) {
  switch (phase) {
    case kGxTouchBegan:
      return "began";
    case kGxTouchMoved:
      return "moved";
    case kGxTouchEnded:
      return "ended";
    case kGxTouchCancelled:
      return "cancelled";
    default:
      return nullptr;
  }
}

const char* keypadEventName(int kind) {
  switch (kind) {
    case kGxTypeBackClicked:
      return "backClicked";
    case kGxTypeMenuClicked:
      return "menuClicked";
    default:
      return nullptr;
  }
}

int layerTouchHandler(GxLayer* layer) {
  // Gives 0 both for a null layer and for a layer without a touch entry, which the callers treat
  // as no handler.
  const GxTouchScriptHandlerEntry* entry = layer ? layer->getScriptTouchHandlerEntry() : nullptr;
  return entry ? entry->getHandler() : 0;
}

// A touch's current location in GL coordinates, as scripts receive it.
GxPoint touchPoint(GxTouch* touch) { return GxDirector::sharedDirector()->convertToGL(touch->getLocationInView()); }

}  // namespace

GxLuaEngine* GxLuaEngine::sharedEngine() {
  if (GxLuaEngine* engine = s_sharedEngine.load(std::memory_order_acquire)) return engine;
  std::lock_guard<std::mutex> lock(s_sharedEngineCreation);
  // Checked again under the lock, because another thread may have created the engine between the
  // first load and the lock. The relaxed load is enough here, as the mutex already orders it.
  GxLuaEngine* engine = s_sharedEngine.load(std::memory_order_relaxed);
  if (!engine) {
    // The new engine's first reference is the shared one's.
    engine = new GxLuaEngine();
    engine->m_stack = GxLuaStack::create();
    engine->m_stack->retain();
    // Published last, with release order to match the acquire above, so a thread that takes the
    // fast path finds m_stack already set.
    s_sharedEngine.store(engine, std::memory_order_release);
  }
  return engine;
}

void GxLuaEngine::purgeSharedEngine() {
  GxLuaEngine* engine = nullptr;
  {
    std::lock_guard<std::mutex> lock(s_sharedEngineCreation);
    engine = s_sharedEngine.exchange(nullptr);
  }
  // Released after the lock is given up: the destructor may run here, and anything it called that
  // asked for the shared engine would block on the non-recursive mutex.
  if (engine) engine->release();
}

GxLuaEngine::~GxLuaEngine() {
  lua_State* L = getLuaState();
  // The registry references are dropped before the stack is released, while the Lua state is still
  // there to take them.
  for (const auto& entry : m_waitingThreads) luaL_unref(L, LUA_REGISTRYINDEX, entry.first);
  m_waitingThreads.clear();
  GX_SAFE_RELEASE(m_stack);
  // Only an engine released once too often gets here while still shared.
  GxLuaEngine* self = this;
  // Clears the pointer only if it still names this engine. After a normal purge it's null or a
  // newer engine, and the comparison leaves it alone.
  s_sharedEngine.compare_exchange_strong(self, nullptr);
}

void GxLuaEngine::update(float dt) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (auto it = m_waitingThreads.begin(); it != m_waitingThreads.end();) {
    // Taken before the resume, because resumeThread erases the entry of a coroutine that has
    // ended. Coroutines added meanwhile don't invalidate map iterators.
    const auto next = std::next(it);
    double& wait = it->second;
    bool resume;
    // The sign tells the two kinds of wait apart. A value of -5 waits for event 5 and is resumed
    // once 5 is no longer in m_blockedEventIds; zero and above are seconds left.
    if (wait < 0) {
      const int eventId = static_cast<int>(-wait);
      resume = m_blockedEventIds.count(eventId) == 0;
    } else {
      wait -= dt;
      // A wait of 0.03 with steps of 0.016 falls to 0.014, then to -0.002, and resumes on the
      // second update. A timed wait that drops below zero is resumed in the same pass, so the
      // leftover is never taken for an event number. m_resumeAllTimedWaits ends timed waits early
      // but doesn't touch event waits.
      resume = wait < 0 || m_resumeAllTimedWaits;
    }
    if (resume) resumeThread(it);
    it = next;
  }
}

// Runs one coroutine until it yields, ends or fails. After a yield the entry stays under the same
// reference with a new wait; otherwise both the reference and the entry go, and the iterator is no
// longer valid. The caller must hold m_mutex.
void GxLuaEngine::resumeThread(std::map<int, double>::iterator entry) {
  lua_State* L = getLuaState();
  const int ref = entry->first;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_State* thread = lua_tothread(L, -1);
  lua_pop(L, 1);  // the registry reference keeps the coroutine alive
  // A reference that doesn't lead to a coroutine is treated as a runtime error, so it's logged and
  // dropped below instead of being tried at each update.
  const int status = thread ? lua_resume(thread, 0) : LUA_ERRRUN;
  if (status == LUA_YIELD) {
    // The last value yielded is the next wait, with the same meaning of its sign. Anything but a
    // true number counts as 0, which resumes at the next update that has a positive dt; a numeric
    // string isn't converted.
    entry->second = lua_type(thread, -1) == LUA_TNUMBER ? lua_tonumber(thread, -1) : 0.0;
    lua_settop(thread, 0);  // what it yielded must not come back as yield's results
    return;
  }
  if (status != 0) {
    const char* message = thread ? lua_tostring(thread, -1) : nullptr;
    engineLog("Lua Error on resuming thread: %s", message ? message : "not a coroutine");
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  m_waitingThreads.erase(entry);
}

// Expects the coroutine on top of the main Lua stack and takes it off in either case: luaL_ref
// pops it when it's stored, lua_pop when it's something else. The caller gets LUA_NOREF for the
// latter. A negative wait stands for an event number, as in update.
int GxLuaEngine::addWaitingThread(double wait) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  lua_State* L = getLuaState();
  if (!lua_isthread(L, -1)) {
    lua_pop(L, 1);
    return LUA_NOREF;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  m_waitingThreads[ref] = wait;
  return ref;
}

void GxLuaEngine::removeScriptObjectByGxObject(GxObject* object) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stack->removeScriptObjectByGxObject(object);
  m_stack->clean();
}

void GxLuaEngine::removeScriptHandler(int handler) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stack->removeScriptHandler(handler);
  m_stack->clean();
}

int GxLuaEngine::reallocateScriptHandler(int handler) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The result is saved before the stack is cleaned, an order that the execute methods below
  // share.
  const int result = m_stack->reallocateScriptHandler(handler);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeString(const char* codes) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int result = m_stack->executeString(codes);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeScriptFile(const char* filename) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int result = m_stack->executeScriptFile(filename);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeGlobalFunction(const char* functionName) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int result = m_stack->executeGlobalFunction(functionName);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeNodeEvent(GxNode* node, int action) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const char* name = nodeEventName(action);
  const int handler = node ? node->getScriptHandler() : 0;
  // Returning before the first push leaves nothing behind on the stack. The caller can't tell this
  // 0 from a handler that returned 0.
  if (handler == 0 || !name) return 0;
  m_stack->pushString(name);
  const int result = m_stack->executeFunctionByHandler(handler, 1);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeNotificationEvent(GxNotificationCenter* center, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int handler = center ? center->getObserverHandlerByName(name) : 0;
  if (handler == 0) return 0;
  m_stack->pushString(name);
  const int result = m_stack->executeFunctionByHandler(handler, 1);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeCallFuncActionEvent(GxCallFunc* action, GxObject* target) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int handler = action ? action->getScriptHandler() : 0;
  if (handler == 0) return 0;
  // A null target is left out rather than passed as nil, so the count given below has to drop to 0
  // with it. The script sees the object as a GxNode whatever its actual class.
  if (target) m_stack->pushGxObject(target, "GxNode");
  const int result = m_stack->executeFunctionByHandler(handler, target ? 1 : 0);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeMenuItemEvent(GxMenuItem* menuItem) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int handler = menuItem ? menuItem->getScriptTapHandler() : 0;
  if (handler == 0) return 0;
  // The handler receives the tag first and the item second.
  m_stack->pushInt(menuItem->getTag());
  m_stack->pushGxObject(menuItem, "GxMenuItem");
  const int result = m_stack->executeFunctionByHandler(handler, 2);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeLayerTouchesEvent(GxLayer* layer, int eventType, GxSet* touches) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int handler = layerTouchHandler(layer);
  const char* phase = touchPhaseName(eventType);
  if (handler == 0 || !phase || !touches) return 0;
  m_stack->pushString(phase);
  // x, y and id of each touch at consecutive indexes.
  lua_State* L = getLuaState();
  lua_newtable(L);
  int index = 1;
  // Two touches fill indexes 1 to 6 as x, y, id, x, y, id, so a script reads the table in steps of
  // three. Objects that aren't touches are skipped without a gap, because index moves only when a
  // value is stored.
  for (GxObject* object : *touches) {
    auto* touch = dynamic_cast<GxTouch*>(object);
    if (!touch) continue;
    const GxPoint point = touchPoint(touch);
    lua_pushnumber(L, point.x);
    // The table sits just below the pushed number, hence -2. lua_rawseti pops the number, which
    // leaves the table on top as the handler's second argument.
    lua_rawseti(L, -2, index++);
    lua_pushnumber(L, point.y);
    lua_rawseti(L, -2, index++);
    lua_pushinteger(L, touch->getID());
    lua_rawseti(L, -2, index++);
  }
  const int result = m_stack->executeFunctionByHandler(handler, 2);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeLayerTouchEvent(GxLayer* layer, int eventType, GxTouch* touch) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const int handler = layerTouchHandler(layer);
  const char* phase = touchPhaseName(eventType);
  if (handler == 0 || !phase || !touch) return 0;
  const GxPoint point = touchPoint(touch);
  m_stack->pushString(phase);
  // The single-touch form passes the coordinates directly, without a table and without the touch's
  // id.
  m_stack->pushFloat(point.x);
  m_stack->pushFloat(point.y);
  const int result = m_stack->executeFunctionByHandler(handler, 3);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeLayerKeypadEvent(GxLayer* layer, int eventType) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const GxScriptHandlerEntry* entry = layer ? layer->getScriptKeypadHandlerEntry() : nullptr;
  const int handler = entry ? entry->getHandler() : 0;
  const char* name = keypadEventName(eventType);
  if (handler == 0 || !name) return 0;
  m_stack->pushString(name);
  const int result = m_stack->executeFunctionByHandler(handler, 1);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeAccelerometerEvent(GxLayer* layer, GxAcceleration* acceleration) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const GxScriptHandlerEntry* entry = layer ? layer->getScriptAccelerateHandlerEntry() : nullptr;
  const int handler = entry ? entry->getHandler() : 0;
  if (handler == 0 || !acceleration) return 0;
  m_stack->pushFloat(static_cast<float>(acceleration->x));
  m_stack->pushFloat(static_cast<float>(acceleration->y));
  m_stack->pushFloat(static_cast<float>(acceleration->z));
  m_stack->pushFloat(static_cast<float>(acceleration->timestamp));
  // The count must match the four pushes above: x, y, z and the timestamp, in that order.
  const int result = m_stack->executeFunctionByHandler(handler, 4);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeSchedule(int handler, float dt, GxNode*) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The handler number comes straight from the caller here, and the node isn't used.
  if (handler == 0) return 0;
  m_stack->pushFloat(dt);
  const int result = m_stack->executeFunctionByHandler(handler, 1);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeEvent(int handler, const char* eventName, GxObject* object, const char* typeName) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (handler == 0) return 0;
  m_stack->pushString(eventName);
  if (object) m_stack->pushGxObject(object, typeName ? typeName : "GxObject");
  // The event name is passed in either case; the object adds a second argument only when there is
  // one. Without a typeName it's pushed as a plain GxObject.
  const int result = m_stack->executeFunctionByHandler(handler, object ? 2 : 1);
  m_stack->clean();
  return result;
}

int GxLuaEngine::executeEventWithArgs(int handler, GxArray* args) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (handler == 0 || !args) return 0;
  int count = 0;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(args, object) {
    // Null entries aren't counted, so the arguments after one move up a place in the script's
    // parameter list.
    if (!object) continue;
    if (auto* i = dynamic_cast<GxInteger*>(object)) {
      m_stack->pushInt(i->getValue());
    } else if (auto* s = dynamic_cast<GxString*>(object)) {
      // Passed with its length, so a string that contains zero bytes arrives whole.
      m_stack->pushString(s->getCString(), static_cast<int>(s->length()));
    } else if (auto* d = dynamic_cast<GxDouble*>(object)) {
      m_stack->pushFloat(static_cast<float>(d->getValue()));
    } else if (auto* f = dynamic_cast<GxFloat*>(object)) {
      m_stack->pushFloat(f->getValue());
    } else if (auto* b = dynamic_cast<GxBool*>(object)) {
      m_stack->pushBoolean(b->getValue());
    } else {
      // An object that matches none of the value classes goes to the script as an object instead
      // of being converted.
      m_stack->pushGxObject(object, "GxObject");
    }
    ++count;
  }
  return m_stack->executeFunctionByHandler(handler, count);
}

// Runs in the middle of a Lua call, so the stack is left alone.
bool GxLuaEngine::handleAssert(const char* message) { return m_stack->handleAssert(message); }

// Hands the text to a global script function and reports whether its result was nonzero. If no
// such function is defined, it logs the fact, takes the looked-up value off the stack again and
// returns false.
bool GxLuaEngine::parseConfig(int type, const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  lua_State* L = getLuaState();
  lua_getglobal(L, kParseConfigName);
  if (!lua_isfunction(L, -1)) {
    engineLog("[LUA ERROR] name '%s' does not represent a Lua function", kParseConfigName);
    lua_pop(L, 1);
    return false;
  }
  m_stack->pushInt(type);
  m_stack->pushString(text.c_str(), static_cast<int>(text.size()));
  // The call needs the function below its arguments, which is why it was fetched before the type
  // and the text were pushed.
  return m_stack->executeFunction(2) != 0;
}

void GxLuaEngine::addSearchPath(const char* path) {
  // Takes the same lock as the script calls, so the path isn't added while another thread is
  // running a script through this engine.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stack->addSearchPath(path);
}

void GxLuaEngine::addLuaLoader(lua_CFunction loader) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_stack->addLuaLoader(loader);
}

}  // namespace gx
