/*
 * Keeps the list of a battle's interactable objects and turns game messages into calls of their
 * Lua callbacks. A created object is listed, its script is run, and only then may its onCreate be
 * called; later messages either call a callback at once or mark the conditions for the next
 * update. Every callback goes through executeInteractableLuaFunction, which holds the engine's
 * recursive mutex and keeps a stack of current objects, so callbacks may nest. The object list
 * holds plain pointers, so an object must leave it through forgetObject or a removal message
 * before it dies. Saving writes the removed ids and one child per object, and loading applies them
 * in a fixed order: removals, run-time objects, level object states.
 */
#include "battle/scripting/InteractableObjectScriptManager.h"

#include <algorithm>
#include <mutex>

#include "GxDirector.h"
#include "actions/GxActionManager.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractalbeObjectSerializable.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "files/GxFileUtils.h"
#include "lua/GxLuaEngine.h"
#include "scheduling/GxScheduler.h"
#include "script/GxScriptSupport.h"

namespace vorrak {

namespace {

InteractableObjectScriptManager* s_instance = nullptr;

const int kInteractableObjectScriptManagerWatchedMessages[] = {kMsgInteractableCreated, kMsgInteractableRemoved,        kMsgInteraction,
                                kMsgInteractableReward,  kMsgInteractableConditionCheck, kMsgGlobalKeyChanged,
                                kMsgTurnStarted};

/// Where a resolved script path's resource root ends: before its first "/lua/".
std::string scriptRootOf(const std::string& fullPath) {
  // "/data/res/lua/door.lua" gives "/data/res". A path without "/lua/" comes back whole.
  if (fullPath.size() <= 4) return fullPath;
  const size_t lua = fullPath.find("/lua/");
  return lua == std::string::npos ? fullPath : fullPath.substr(0, lua);
}

/// Whether package.path already holds the search entry.
bool hasSearchEntry(lua_State* L, const std::string& entry) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  // Copied into a string before the pop, because Lua may free its own text once the value has left
  // the stack.
  const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 2);
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t end = path.find(';', begin);
    if (end == std::string::npos) end = path.size();
    // Whole entries are compared, so "res/?.lua" is not taken as present just because
    // "other/res/?.lua" is.
    if (path.compare(begin, end - begin, entry) == 0) return true;
    begin = end + 1;
  }
  return false;
}

}  // namespace

InteractableObjectScriptManager* InteractableObjectScriptManager::create(GameScene* scene) {
  // A second call returns the existing host and ignores its scene argument.
  if (s_instance) return s_instance;
  auto* manager = new InteractableObjectScriptManager();
  if (!manager->init(scene)) {
    manager->release();
    return nullptr;
  }
  s_instance = manager;
  return manager;
}

InteractableObjectScriptManager* InteractableObjectScriptManager::getInstance() { return s_instance; }

// Actions, scheduled updates and message registrations are ended while the host is still alive.
// The instance pointer is cleared before the release, so getInstance gives null to code that runs
// during destruction.
void InteractableObjectScriptManager::destroy() {
  if (!s_instance) return;
  InteractableObjectScriptManager* manager = s_instance;
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  director->getActionManager()->removeAllActionsFromTarget(manager);
  director->getScheduler()->unscheduleAllForTarget(manager);
  manager->unregisterEvents();
  s_instance = nullptr;
  manager->release();
}

// Fails only without a Lua engine, and before registering, so a failed host has no message
// registration to undo.
bool InteractableObjectScriptManager::init(GameScene* scene) {
  m_scene = scene;
  m_engine = gx::GxLuaEngine::sharedEngine();
  if (!m_engine) return false;
  m_engine->retain();
  gx::GxScriptEngineRegistry* registry = gx::GxScriptEngineRegistry::sharedRegistry();
  if (registry->getScriptEngine() != m_engine) registry->setScriptEngine(m_engine);
  registerEvents();
  return true;
}

InteractableObjectScriptManager::~InteractableObjectScriptManager() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Balances the retain of each callback still on the stack; the list is empty when none is
  // running.
  for (InteractableObject* object : m_currentObjects) object->release();
  GX_SAFE_RELEASE(m_engine);
}

void InteractableObjectScriptManager::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : kInteractableObjectScriptManagerWatchedMessages) bus->addReceiver(this, type, 0);
}

void InteractableObjectScriptManager::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void InteractableObjectScriptManager::handleEvent(const Message& message) {
  if (const auto* created = messageAs(message, kMsgInteractableCreated)) {
    if (created->getValue1()) onObjectCreated(created->getValue1(), created->getValue2());
  } else if (const auto* removed = messageAs(message, kMsgInteractableRemoved)) {
    if (removed->getValue()) onObjectRemoved(removed->getValue());
  } else if (const auto* activated = messageAs(message, kMsgInteraction)) {
    if (activated->getValue1()) callOnInteraction(activated->getValue2(), activated->getValue1());
  } else if (const auto* rewarded = messageAs(message, kMsgInteractableReward)) {
    if (rewarded->getValue()) callOnReward(rewarded->getValue());
  } else if (message.getType() == kMsgInteractableConditionCheck || message.getType() == kMsgGlobalKeyChanged) {
    // Only marks the change: many key changes between two updates cost one round of checkCondition
    // calls.
    m_conditionsDirty = true;
  } else if (message.getType() == kMsgTurnStarted) {
    onTurnStarted(message);
  }
}

// The object is listed before its script runs, so the script can already find it. The script must
// run before onCreate, because it defines that global function.
void InteractableObjectScriptManager::onObjectCreated(InteractableObject* object, bool runCreate) {
  m_objects.push_back(object);
  if (!object->getScriptName().empty()) loadObjectScript("lua/" + object->getScriptName());
  if (runCreate) callOnCreate(object);
}

void InteractableObjectScriptManager::onObjectRemoved(InteractableObject* object) {
  const auto found = std::find(m_objects.begin(), m_objects.end(), object);
  if (found != m_objects.end()) m_objects.erase(found);
  // Only level objects are remembered: the map creates them again on loading, so the save must say
  // which are gone. A run-time object is gone simply by having no record.
  if (object->isCreatedAtRunTime()) return;
  const std::string& id = object->getUniqueId();
  if (std::find(m_removedObjectIds.begin(), m_removedObjectIds.end(), id) == m_removedObjectIds.end())
    m_removedObjectIds.push_back(id);
}

void InteractableObjectScriptManager::onTurnStarted(const Message& message) {
  const auto* turn = messageAs(message, kMsgTurnStarted);
  if (!turn || turn->getFirstValue() == 1 || !turn->getPlayer()) return;
  // Objects without a faction get no onTurnBegin, even when the player's faction is empty too.
  const std::string faction = turn->getPlayer()->getFactionId();
  forEachRegistered([this, &faction](InteractableObject* object) {
    if (!object->getFactionId().empty() && object->getFactionId() == faction) callOnTurnBegin(object);
  });
}

// Works on a copy because a callback may add or remove objects. All are retained before the first
// call, so one callback cannot destroy an object whose turn is still to come. An object removed
// meanwhile is still called; one added meanwhile is not.
void InteractableObjectScriptManager::forEachRegistered(const std::function<void(InteractableObject*)>& call) {
  const std::vector<InteractableObject*> snapshot = m_objects;
  for (InteractableObject* object : snapshot) object->retain();
  for (InteractableObject* object : snapshot) call(object);
  for (InteractableObject* object : snapshot) object->release();
}

void InteractableObjectScriptManager::update(float) {
  if (m_conditionsDirty) {
    // Cleared before the calls, so a condition that changes during them sets the flag again and is
    // checked in the next update.
    m_conditionsDirty = false;
    forEachRegistered([this](InteractableObject* object) { callCheckCondition(object); });
  }
  processPendingRemovals();
}

void InteractableObjectScriptManager::addPendingRemoval(InteractableObject* object) {
  if (object) m_pendingRemovals.push_back(object);
}

void InteractableObjectScriptManager::processPendingRemovals() {
  std::vector<InteractableObject*> pending;
  // The swap leaves the member list empty, so a removal requested while objects disappear waits
  // for the next call and does not disturb the loops below.
  pending.swap(m_pendingRemovals);
  // Retained first, so that every pointer stays valid until the last disappear has returned.
  for (InteractableObject* object : pending) object->retain();
  for (InteractableObject* object : pending) object->disappear();
  for (InteractableObject* object : pending) object->release();
}

// Does nothing without an engine. The lock spans the search path test, its change and the run, so
// another thread that takes the mutex cannot add the same root in between.
void InteractableObjectScriptManager::loadScript(const std::string& path, gx::GxLuaEngine* engine) {
  if (!engine) return;
  const std::string fullPath = gx::GxFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
  const std::string root = scriptRootOf(fullPath);
  std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
  // Every object loads its script; the search path takes each root once.
  if (!hasSearchEntry(engine->getLuaState(), root + "/?.lua")) engine->addSearchPath(root.c_str());
  engine->executeScriptFile(fullPath.c_str());
}

void InteractableObjectScriptManager::loadObjectScript(const std::string& path) {
  // "lua/door.lua" runs; "door.lua" lacks the prefix and "lua/../door.lua" has a ".." part, so
  // both are logged and skipped.
  if (path.compare(0, 4, "lua/") != 0 || !isPlainScriptName(path)) {
    gx::engineLog("InteractableObjectScriptManager: not running '%s', which is no plain name under lua/", path.c_str());
    return;
  }
  loadScript(path, m_engine);
}

// On true, the result stays on top of the Lua stack, perhaps with the error handler below it, so
// the caller must hold the engine's mutex around the call, read the result and then clean the
// stack. On false, nothing of this call is left there.
bool InteractableObjectScriptManager::executeInteractableLuaFunction(InteractableObject* object, const char* callback) {
  if (!object || !m_engine) return false;
  std::lock_guard<std::recursive_mutex> lock(m_engine->getMutex());
  lua_State* L = m_engine->getLuaState();
  // The retain lets a callback remove its own object without destroying it mid-call. Each way out
  // below must call popCurrent once, or getCurrentObject would go on naming this object.
  object->retain();
  m_currentObjects.push_back(object);
  auto popCurrent = [this] {
    InteractableObject* current = m_currentObjects.back();
    m_currentObjects.pop_back();
    current->release();
  };
  const std::string name = object->getScriptPrefix() + "_" + callback;
  lua_getglobal(L, name.c_str());
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    popCurrent();
    return false;
  }
  // lua_pcall takes 0 as "no handler". On an empty stack the function is at 1 and the handler at
  // 2; the insert swaps them, and top 2 minus 1 gives handler index 1. The handler has to lie
  // below the function, since lua_pcall removes the function and its arguments.
  int handler = 0;
  lua_getglobal(L, "__ERROR_HANDLER__");
  if (lua_isfunction(L, -1)) {
    lua_insert(L, -2);
    handler = lua_gettop(L) - 1;
  } else {
    lua_pop(L, 1);
  }
  // Exactly one result is requested, so a callback that returns nothing leaves nil.
  if (lua_pcall(L, 0, 1, handler) == 0) {
    popCurrent();
    return true;
  }
  if (handler) {
    // Two values are left after a failure: the error value and the handler under it. The handler
    // has already received the error, so it is not logged here.
    lua_pop(L, 2);
  } else {
    // An error value need not be text; lua_tostring then gives null, and the log uses a
    // substitute. The text is used before the pop, while Lua still holds it.
    const char* error = lua_tostring(L, -1);
    gx::engineLog("LUA ERROR in '%s': %s", name.c_str(), error ? error : "(no message)");
    lua_pop(L, 1);
  }
  popCurrent();
  return false;
}

void InteractableObjectScriptManager::callAndClean(InteractableObject* object, const char* callback) {
  if (!m_engine) return;
  // Held over both the call and the cleaning, so the stack is not emptied under another thread's
  // call. The mutex is taken again inside, which works because it is recursive.
  std::lock_guard<std::recursive_mutex> lock(m_engine->getMutex());
  executeInteractableLuaFunction(object, callback);
  m_engine->getLuaStack()->clean();
}

void InteractableObjectScriptManager::callOnCreate(InteractableObject* object) { callAndClean(object, "onCreate"); }

void InteractableObjectScriptManager::callOnTurnBegin(InteractableObject* object) {
  callAndClean(object, "onTurnBegin");
}

void InteractableObjectScriptManager::callOnInteraction(Unit* unit, InteractableObject* object) {
  ScriptingServices::get().onObjectInteraction(object->getScriptName());
  // The earlier unit is put back afterwards, so an interaction started from within another
  // callback does not lose the outer trigger unit.
  Unit* previous = m_triggerUnit;
  m_triggerUnit = unit;
  callAndClean(object, "onInteraction");
  m_triggerUnit = previous;
}

void InteractableObjectScriptManager::callOnReward(InteractableObject* object) { callAndClean(object, "onReward"); }

void InteractableObjectScriptManager::callCheckCondition(InteractableObject* object) {
  callAndClean(object, "checkCondition");
}

bool InteractableObjectScriptManager::callCanInteract(InteractableObject* object) {
  if (!m_engine) return true;
  std::lock_guard<std::recursive_mutex> lock(m_engine->getMutex());
  bool answer = true;
  // Must be read before the clean below. By Lua's rules only nil and false count as false: a
  // script returning 0 allows the interaction, and one that returns nothing refuses it.
  if (executeInteractableLuaFunction(object, "canInteract")) answer = lua_toboolean(m_engine->getLuaState(), -1) != 0;
  m_engine->getLuaStack()->clean();
  return answer;
}

bool InteractableObjectScriptManager::callCanInteractWithUnit(Unit* unit, InteractableObject* object) {
  Unit* previous = m_triggerUnit;
  m_triggerUnit = unit;
  const bool answer = callCanInteract(object);
  m_triggerUnit = previous;
  return answer;
}

// Borrows the predicate search below, which looks at no tile by itself.
std::vector<InteractableObject*> InteractableObjectScriptManager::findObjectsByName(const std::string& name) const {
  return findObjectsOnTile([&name](InteractableObject* object) { return object->getName() == name; });
}

InteractableObject* InteractableObjectScriptManager::findFirstObjectByName(const std::string& name) const {
  for (InteractableObject* object : m_objects) {
    if (object->getName() == name) return object;
  }
  return nullptr;
}

InteractableObject* InteractableObjectScriptManager::findObjectByUniqueId(const std::string& id) const {
  // Searched from the back, so of two objects sharing an id the one registered later is found.
  for (auto object = m_objects.rbegin(); object != m_objects.rend(); ++object) {
    if ((*object)->getUniqueId() == id) return *object;
  }
  return nullptr;
}

// The predicate alone decides. It must not add or remove objects, since the list itself is being
// walked.
std::vector<InteractableObject*> InteractableObjectScriptManager::findObjectsOnTile(
    const std::function<bool(InteractableObject*)>& predicate) const {
  std::vector<InteractableObject*> found;
  for (InteractableObject* object : m_objects) {
    if (predicate(object)) found.push_back(object);
  }
  return found;
}

InteractableObject* InteractableObjectScriptManager::findObjectAtTile(const Coordinate& tile) const {
  for (InteractableObject* object : m_objects) {
    const std::vector<Coordinate>& tiles = object->getOccupiedTiles();
    if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) return object;
  }
  return nullptr;
}

// Drops every occurrence of the pointer, without touching the object. The removed ids stay, as a
// later save still needs them.
void InteractableObjectScriptManager::forgetObject(InteractableObject* object) {
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
  m_pendingRemovals.erase(std::remove(m_pendingRemovals.begin(), m_pendingRemovals.end(), object),
                          m_pendingRemovals.end());
}

DataChunk* InteractableObjectScriptManager::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kInteractableScriptsChunk, kVersion);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  // The payload is the count and then the ids; the objects follow as children in list order.
  out.writeInt(static_cast<int32_t>(m_removedObjectIds.size()));
  for (const std::string& id : m_removedObjectIds) out.writeString(id);
  for (InteractableObject* object : m_objects) {
    // The test must come first, because a run-time object's own toDataChunk returns null.
    if (object->isCreatedAtRunTime()) {
      chunk->addChild(InteractalbeObjectSerializable(*object).toDataChunk());
    } else {
      chunk->addChild(object->toDataChunk());
    }
  }
  return chunk;
}

bool InteractableObjectScriptManager::loadFromDataChunk(DataChunk& chunk) {
  // A version 0 record has no removal list, so the ids already held stay and are applied below.
  if (chunk.getVersion() >= 1) {
    const size_t payload = chunk.getPayload().size();
    DataChunkInputStream& in = *chunk.getInputStream();
    const int32_t count = in.readInt();
    // Each id takes at least its 4-byte length.
    if (in.hasFailed() || count < 0 || static_cast<uint64_t>(count) > (payload - 4) / 4) {
      gx::engineLog(
          "InteractableObjectScriptManager: refused a script record of %zu bytes announcing %d removed objects",
          payload, count);
      return false;
    }
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i) ids.push_back(in.readString());
    if (in.hasFailed()) {
      gx::engineLog("InteractableObjectScriptManager: refused a script record of %zu bytes cut short in its %d ids",
                    payload, count);
      return false;
    }
    // Taken over only when all ids were read, so a damaged list leaves the old one in place.
    m_removedObjectIds = std::move(ids);
  }
  // Each id is already in the list, so if a removal is reported back to onObjectRemoved, that adds
  // nothing and this loop's iterators stay valid.
  for (const std::string& id : m_removedObjectIds) {
    const auto found = std::find_if(m_objects.begin(), m_objects.end(), [&id](InteractableObject* object) {
      return !object->isCreatedAtRunTime() && object->getUniqueId() == id;
    });
    if (found != m_objects.end()) (*found)->remove();
  }
  for (DataChunk* child : chunk.getChildren(kInteractableStateChunk)) {
    InteractalbeObjectSerializable saved;
    // A damaged record costs only its own object; the remaining ones are still restored.
    if (!saved.read(*child)) continue;
    // The message points to a local that ends with this pass of the loop, so a receiver must copy
    // whatever it wants to keep.
    const CustomValueMessage<InteractalbeObjectSerializable*> restore(kMsgRestoreObject, &saved);
    GameEventDispatcher::getInstance()->dispatch(&restore);
  }
  for (DataChunk* child : chunk.getChildren(kInteractableObjectChunk)) {
    DataChunkInputStream& in = *child->getInputStream();
    // Reading the id here moves the stream to where loadState begins. A record whose id matches no
    // registered object is passed over.
    const std::string id = in.readString();
    if (in.hasFailed()) {
      gx::engineLog("InteractableObjectScriptManager: refused an object state record without its id");
      continue;
    }
    if (InteractableObject* object = findObjectByUniqueId(id)) object->loadState(in, child->getVersion());
  }
  return true;
}

// Run-time objects go first because loading makes them anew from their records; those left
// standing would exist twice. Level objects stay and have their state overwritten.
bool InteractableObjectScriptManager::restoreFromDataChunk(DataChunk& chunk) {
  const std::vector<InteractableObject*> snapshot = m_objects;
  for (InteractableObject* object : snapshot) {
    if (!object->isCreatedAtRunTime()) continue;
    // Taken out of the list before the node is removed, so nothing called by the removal finds it
    // there. The loop walks a copy, as the list shrinks here.
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), object));
    object->removeFromParentAndCleanup(true);
  }
  return loadFromDataChunk(chunk);
}

}  // namespace vorrak
