/*
 * Carries out what Lua battle scripts ask for: rewards, flags and battle numbers through
 * ScriptManager, and actions on an InteractableObject through free functions. Numbers and texts
 * from Lua are first turned into plain C++ values; the work is then done by the object itself, by
 * a message over the GameEventDispatcher or by ScriptingServices. The script manager behind host()
 * is the shared state: it knows the current object, the trigger unit and the scene, so rewards go
 * out in the name of whichever object it reports as current. Scripts can reach these functions
 * once registerLuaApi has run on their Lua state.
 */
#include "battle/scripting/LuaApi.h"

#include <cmath>
#include <limits>
#include <memory>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityMessages.h"
#include "base/GxLog.h"
#include "battle/GameConfig.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "lua/GxLuaEngine.h"
#include "map/HexGeometry.h"
#include "services/GameAnalytics.h"
#include "units/TaskTypes.h"
#include "units/UnitTaskData.h"

// Made by tolua++ from bindings/LuaApi.pkg.
int tolua_VorrakLuaApi_open(lua_State* tolua_S);

namespace vorrak {

namespace {

/// The analytics reason of gold from map objects.
constexpr int kGoldFromMapLoot = 0;
constexpr int kRandomGoldMinimum = 350;
constexpr int kRandomGoldMaximum = 1000;

// Can be null, so callers test it before use, and it is asked for again each time instead of being
// kept.
InteractableObjectScriptManager* host() { return InteractableObjectScriptManager::getInstance(); }

/// tolua takes nil for a text argument and hands it on as null: the script then means no text.
const char* textOf(const char* text) { return text ? text : ""; }

// A null scene is a valid result: ScriptingServices accepts it and answers as if there were no
// battle, for example with difficulty 1.
GameScene* battle() { return host() ? host()->getScene() : nullptr; }

bool hasDoubleScriptGold() {
  PlayerProfile* profile = PlayerProfile::getInstance();
  return profile && profile->hasBonus(ScriptManager::kDoubleScriptGoldBonus);
}

// Sends the reward with the current object as its source. The message is a local, so listeners
// must not keep its address after dispatch returns. A negative count is raised to 0 before the
// cast, since -5 as uint64_t would become 18446744073709551611.
void grant(InventoryItem item, int64_t count) {
  const InventoryMessage gained(kMsgItemGained, nullptr, luaCurrentObject(), item,
                                static_cast<uint64_t>(std::max<int64_t>(count, 0)));
  GameEventDispatcher::getInstance()->dispatch(&gained);
}

/// Dropped next to the current object, twice with the profile's bonus.
void dropLoot(InventoryItem item, int amount) {
  const Custom3ValuesMessage<InteractableObject*, InventoryItem, int> drop(kMsgGoldGainedOutsideBattle,
                                                                           luaCurrentObject(), item, amount);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->dispatch(&drop);
  // The bonus repeats the whole message instead of doubling the amount: 500 gold becomes two drops
  // of 500, and one potion becomes two drops of one.
  if (hasDoubleScriptGold()) bus->dispatch(&drop);
}

// Both cast functions build their record here and differ only in the kind they pass. Level and
// tile are cut by luaInteger, so level 2.9 casts at 2 and tile (3.7, -0.5) becomes (3, 0).
std::shared_ptr<AbilityCastingInfo> castRecord(const char* abilityId, double level, double x, double y, uint8_t kind) {
  const AbilityData* ability = AbilityData::getById(textOf(abilityId));
  AbilityProgress progress(textOf(abilityId));
  progress.setLevel(luaInteger(level));
  return std::make_shared<AbilityCastingInfo>(ability, progress, Coordinate{luaInteger(x), luaInteger(y)}, kind,
                                              kCastFree);
}

// The lookup keeps a second cast from adding another component. Its name must stay the same as the
// one in ScriptingServices::createAbilityComponent, or the check would miss a component that is
// already there.
void giveAbilityComponent(InteractableObject* object) {
  if (!object->getComponent("ability_component")) {
    object->addComponent(ScriptingServices::get().createAbilityComponent(object));
  }
}

}  // namespace

// The limits are tested before the cast because converting NaN or an out-of-range double to int is
// undefined in C++. NaN gives 0, 3e9 gives 2147483647, and -2.7 reaches the cast and gives -2.
int luaInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

void ScriptManager::log(const char* text) { gx::engineLog("ScriptLog: %s", textOf(text)); }

void ScriptManager::gainGold(double amount, bool direct, bool bonus) {
  // Kept in 64 bits so that the doubling below cannot overflow: the largest input, 2147483647,
  // doubles to 4294967294.
  int64_t gold = luaInteger(amount);
  gx::engineLog("ScriptManager.gainGold: %d", static_cast<int>(gold));
  // A drop ends here, without the analytics entry or the onGoldCollected call. The bonus argument
  // has no effect on it, because dropLoot asks only the profile.
  if (!direct) {
    dropLoot(kItemGold, static_cast<int>(gold));
    return;
  }
  // Both the script's argument and the profile's bonus are needed: 250 is then granted, logged and
  // reported as 500, otherwise as 250.
  if (bonus && hasDoubleScriptGold()) gold *= 2;
  grant(kItemGold, gold);
  GameAnalytics::logGoldEarned(kGoldFromMapLoot, ScriptingServices::get().getLevel(battle()), gold);
  // The service takes an int, so a doubled amount beyond that range is cut to the int maximum
  // here, while the grant and the analytics call get the 64-bit value.
  ScriptingServices::get().onGoldCollected(static_cast<int>(std::min<int64_t>(gold, std::numeric_limits<int>::max())));
}

// Experience and runes have neither a drop path nor a doubling bonus, so both go straight to
// grant.
void ScriptManager::gainXP(double amount) {
  const int experience = luaInteger(amount);
  gx::engineLog("ScriptManager.gainXP: %d", experience);
  grant(kItemExperience, experience);
}

void ScriptManager::gainRunes(double amount) {
  const int runes = luaInteger(amount);
  gx::engineLog("ScriptManager.gainRunes: %d", runes);
  grant(kItemRunes, runes);
}

void ScriptManager::gainHealthPotion(bool direct) {
  gx::engineLog("ScriptManager.gainHealthPotion");
  gx::engineLog("ScriptFunction::tolua_ScriptManager_gainHealthPotion() direct=%d", direct ? 1 : 0);
  if (direct) {
    grant(kItemHealthPotion, 1);
  } else {
    dropLoot(kItemHealthPotion, 1);
  }
}

void ScriptManager::gainManaPotion(bool direct) {
  gx::engineLog("ScriptManager.gainManaPotion");
  if (direct) {
    grant(kItemManaPotion, 1);
  } else {
    dropLoot(kItemManaPotion, 1);
  }
}

// The write is a message, while getGlobalFlag asks the service directly. A script that reads back
// its own write relies on the listener having stored the flag by then.
void ScriptManager::setGlobalFlag(const char* name, bool value) {
  gx::engineLog("ScriptManager.setGlobalFlag: %s: %d", textOf(name), value ? 1 : 0);
  const CustomValuesMessage<std::string, bool> flag(kMsgSetGlobalKey, textOf(name), value);
  GameEventDispatcher::getInstance()->dispatch(&flag);
}

bool ScriptManager::getGlobalFlag(const char* name) {
  return ScriptingServices::get().getGlobalFlag(battle(), textOf(name));
}

// Only works out and logs a number; the script has to pass it to gainGold to grant it. The result
// is limited to the int maximum while still unsigned 64-bit, before the narrowing cast.
int ScriptManager::getRandomGoldValue() {
  const int gold = static_cast<int>(std::min<uint64_t>(
      GameConfig::computeRandomGoldValue(kRandomGoldMinimum, kRandomGoldMaximum, getMapDifficultyLevel()),
      static_cast<uint64_t>(std::numeric_limits<int>::max())));
  gx::engineLog("ScriptManager.getRandomGoldValue: %d ", gold);
  return gold;
}

int ScriptManager::getPlayerLevel() {
  int level = 0;
  // The override wins over the profile and is asked for only with a host. `level` counts only when
  // the call returns true; without an override or a profile the answer is 0.
  if (host() && ScriptingServices::get().getPlayerLevelOverride(battle(), level)) return level;
  PlayerProfile* profile = PlayerProfile::getInstance();
  return profile ? profile->getPlayerLevel() : 0;
}

int ScriptManager::getMapDifficultyLevel() {
  return host() ? ScriptingServices::get().getMapDifficultyLevel(battle()) : 1;
}

// The second lookup only proves that the faction exists. The relation is read from the first
// faction alone, so swapping the arguments asks a different question.
int ScriptManager::getAllegiance(const char* first, const char* second) {
  const FactionData* faction = findFactionData(textOf(first));
  if (!faction || !findFactionData(textOf(second))) return -1;
  return faction->getRelation(textOf(second));
}

InteractableObject* luaCurrentObject() { return host() ? host()->getCurrentObject() : nullptr; }

Unit* luaCurrentTriggerUnit() { return host() ? host()->getCurrentTriggerUnit() : nullptr; }

InteractableObject* luaObjectByName(const char* name) {
  return host() ? host()->findFirstObjectByName(textOf(name)) : nullptr;
}

void luaTrigger(InteractableObject* object) { object->trigger(); }

void luaActivate(InteractableObject* object) { object->activate(luaCurrentTriggerUnit(), kActivationScript); }

// Truncation decides the case: 1.9 sets triggered, -0.5 and NaN become 0 and set normal, and 2
// changes nothing.
void luaSetState(InteractableObject* object, double state) {
  switch (luaInteger(state)) {
    case 1:
      object->setState(InteractableObject::kTriggered);
      break;
    case 0:
      object->setState(InteractableObject::kNormal);
      break;
    default:
      break;
  }
}

int luaGetState(InteractableObject* object) { return object->getState() == InteractableObject::kTriggered ? 1 : 0; }

void luaSetFactionId(InteractableObject* object, const char* factionId) { object->setFactionId(textOf(factionId)); }

std::string luaGetFactionId(InteractableObject* object) { return object->getFactionId(); }

void luaSetCustomValue(InteractableObject* object, double index, const char* text) {
  object->setCustomValue(luaInteger(index), textOf(text));
}

std::string luaGetCustomValue(InteractableObject* object, double index) {
  return object->getCustomValue(luaInteger(index));
}

// Pending procs are checked first because a cast queued by luaEnqueueProcCast still needs its
// object. Without such procs and without a host, nothing happens.
void luaDisappear(InteractableObject* object) {
  if (ScriptingServices::get().hasPendingProcs()) {
    const CustomValueMessage<InteractableObject*> wait(kMsgHoldObjectForProcs, object);
    GameEventDispatcher::getInstance()->dispatch(&wait);
  } else if (host()) {
    host()->addPendingRemoval(object);
  }
}

void luaBlockTile(InteractableObject* object) { object->setTileBlocked(true); }

// Shares setTileBlocked with luaBlockTile and differs only in the flag. Undoing a block goes
// through unblockTile instead.
void luaBlockMovement(InteractableObject* object) { object->setTileBlocked(false); }

void luaUnblockTile(InteractableObject* object) { object->unblockTile(); }

void luaShowAnimation(InteractableObject* object, double kind) { object->showAnimation(luaInteger(kind)); }

void luaSpawnList(InteractableObject* object, const char* listName, double direction) {
  const Custom3ValuesMessage<MapObject*, std::string, MapDirection> spawn(
      kMsgSpawnListBesideObject, object, textOf(listName), static_cast<MapDirection>(luaInteger(direction)));
  GameEventDispatcher::getInstance()->dispatch(&spawn);
}

void luaSpawnListAtPosition(InteractableObject* object, const char* listName, double x, double y) {
  const Custom3ValuesMessage<MapObject*, std::string, Coordinate> spawn(kMsgSpawnListAtTile, object, textOf(listName),
                                                                        Coordinate{luaInteger(x), luaInteger(y)});
  GameEventDispatcher::getInstance()->dispatch(&spawn);
}

bool luaCastAbilityOnTile(InteractableObject* object, const char* abilityId, double level, double x, double y) {
  std::shared_ptr<AbilityCastingInfo> cast = castRecord(abilityId, level, x, y, kCastChosen);
  // The component has to be in place before the task runs, since the object casts with it.
  giveAbilityComponent(object);
  object->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, object, cast));
  // While actions are recorded, a finish task follows the cast, so this order must stay.
  if (ScriptingServices::get().isRecording()) object->executeTask(TaskData(OBJECT_TASK_FINISH_NOW));
  return true;
}

bool luaEnqueueProcCast(InteractableObject* object, const char* abilityId, double level, double x, double y) {
  // The proc handler has the object cast it later, which needs its ability component.
  giveAbilityComponent(object);
  const AbilityCastingMessage queued(kMsgProcCast, object, castRecord(abilityId, level, x, y, kCastTriggered));
  GameEventDispatcher::getInstance()->dispatch(&queued);
  // True is returned whatever becomes of the queued cast, so a script cannot read success from it.
  return true;
}

int InteractableObjectScriptManager::registerLuaApi(lua_State* L) {
  tolua_VorrakLuaApi_open(L);
  return 1;
}

// Only hands over the function pointer; the Lua classes appear in a state when registerLuaApi runs
// with it.
void InteractableObjectScriptManager::installRegisterHook() {
  gx::GxLuaEngine::sharedEngine()->addLuaLoader(&InteractableObjectScriptManager::registerLuaApi);
}

}  // namespace vorrak
