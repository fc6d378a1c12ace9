#ifndef VORRAK_BATTLE_SCRIPTING_LUAAPI_H
#define VORRAK_BATTLE_SCRIPTING_LUAAPI_H

#include <string>

namespace vorrak {

class InteractableObject;
class Unit;

/// The Lua class ScriptManager: logging, rewards, global flags and the battle's numbers.
/// Rewards come from the current object of the script host.
struct ScriptManager {
  /// The profile's bonus that doubles the gold scripts grant.
  static constexpr int kDoubleScriptGoldBonus = 11;

  static void log(const char* text);
  /// Direct: message 221 (doubled with the bonus argument and the profile's bonus); else the
  /// map drops the gold as loot next to the object (272), twice with the profile's bonus.
  static void gainGold(double amount, bool direct, bool bonus);
  static void gainXP(double amount);
  static void gainRunes(double amount);
  /// Direct: message 221; else a potion dropped as loot (272), twice with the profile's bonus.
  static void gainHealthPotion(bool direct);
  static void gainManaPotion(bool direct);
  /// Message 228, which the battle's global keys apply.
  static void setGlobalFlag(const char* name, bool value);
  static bool getGlobalFlag(const char* name);
  /// Between 350 and 1000 by the battle's difficulty.
  static int getRandomGoldValue();
  /// The profile's level, or the battle's rule "OverridePlayerLevel" when it sets one.
  static int getPlayerLevel();
  /// 1 without a battle.
  static int getMapDifficultyLevel();
  /// The first faction's relation towards the second; -1 when either is unknown.
  static int getAllegiance(const char* first, const char* second);
};

// The functions of the Lua class InteractableObject; the object is never null.
InteractableObject* luaCurrentObject();
Unit* luaCurrentTriggerUnit();
InteractableObject* luaObjectByName(const char* name);
void luaTrigger(InteractableObject* object);
/// With the current trigger unit, activation 0.
void luaActivate(InteractableObject* object);
/// 1 triggered, 0 normal (truncated); other values are ignored.
void luaSetState(InteractableObject* object, double state);
/// 1 when triggered, else 0.
int luaGetState(InteractableObject* object);
void luaSetFactionId(InteractableObject* object, const char* factionId);
std::string luaGetFactionId(InteractableObject* object);
void luaSetCustomValue(InteractableObject* object, double index, const char* text);
std::string luaGetCustomValue(InteractableObject* object, double index);
/// After the running procs (215), else in the host's next update.
void luaDisappear(InteractableObject* object);
void luaBlockTile(InteractableObject* object);
void luaBlockMovement(InteractableObject* object);
void luaUnblockTile(InteractableObject* object);
void luaShowAnimation(InteractableObject* object, double kind);
/// Message 263: the battle spawns the list next to the object.
void luaSpawnList(InteractableObject* object, const char* listName, double direction);
/// Message 264: the battle spawns the list at the tile.
void luaSpawnListAtPosition(InteractableObject* object, const char* listName, double x, double y);
/// The object casts the ability at the tile at once (task 108), free of costs.
bool luaCastAbilityOnTile(InteractableObject* object, const char* abilityId, double level, double x, double y);
/// The object's cast queues behind the running casts as a proc (129).
bool luaEnqueueProcCast(InteractableObject* object, const char* abilityId, double level, double x, double y);

/// A Lua number as an int, truncated toward zero and held to the int range.
int luaInteger(double value);

}  // namespace vorrak

#endif
