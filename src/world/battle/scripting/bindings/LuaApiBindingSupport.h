/*
 * Holds hand-written Lua entry points that stand in for generated ones: each checks its arguments
 * on the Lua stack, asks ScriptManager, an object or a unit, pushes the results and returns how
 * many it pushed. tolua++ wraps a generated function in an #ifndef of its TOLUA_DISABLE_ name, so
 * the macros must be defined before that code is compiled, and the functions here must keep the
 * generated names. The helpers in the namespace hold the shared argument rules: the unit helpers
 * answer a missing unit with a default, while the class and object helpers raise a Lua error for a
 * wrong argument.
 */
#ifndef VORRAK_BATTLE_SCRIPTING_BINDINGS_LUAAPIBINDINGSUPPORT_H
#define VORRAK_BATTLE_SCRIPTING_BINDINGS_LUAAPIBINDINGSUPPORT_H

// Included by the code tolua++ generates from LuaApi.pkg. The functions below take the place
// of generated ones whose argument checks differ from tolua++'s (TOLUA_DISABLE_<name>).

#include <tolua++.h>

#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/LuaApi.h"
#include "data/UnitData.h"
#include "lua/bindings/GxLuaBindingSupport.h"
#include "units/Unit.h"

namespace vorrak::luabinding {

/// The unit of argument 1; null for nil, nothing or an object that is no unit.
inline Unit* unitArgument(lua_State* L) {
  tolua_Error error;
  // tolua_isusertype lets nil pass, and tolua_tousertype then gives null for it. A call without
  // arguments fails the check.
  if (!tolua_isusertype(L, 1, "GxObject", 0, &error)) return nullptr;
  // The raw pointer is first cast to GxObject, the type just checked; only then can dynamic_cast
  // tell units from other objects, which give null instead of an error.
  return dynamic_cast<Unit*>(static_cast<gx::GxObject*>(tolua_tousertype(L, 1, nullptr)));
}

/// A number of the unit; 0 without one.
template <typename Read>
int pushUnitNumber(lua_State* L, Read read) {
  // A bad argument ends in 0, not in a Lua error, so a script cannot tell a missing unit from a
  // real zero.
  Unit* unit = unitArgument(L);
  tolua_pushnumber(L, unit ? static_cast<lua_Number>(read(unit)) : 0);
  return 1;
}

/// A value of the unit, or `none` without one; no value at all without an argument.
template <typename Read, typename Push, typename Value>
int pushUnitValue(lua_State* L, Read read, Push push, Value none) {
  // No argument and nil differ here: f() returns nothing to Lua, while f(nil) returns `none`.
  if (lua_gettop(L) < 1) return 0;
  Unit* unit = unitArgument(L);
  // `read` and `none` must agree on a type that `push` takes, because both are branches of one
  // expression.
  push(L, unit ? read(unit) : none);
  return 1;
}

/// The class argument of a ScriptManager function that checks nothing else.
inline bool checkScriptManagerClass(lua_State* L, const char* error) {
  tolua_Error failure;
  if (tolua_isusertable(L, 1, "ScriptManager", 0, &failure)) return true;
  // tolua_error raises a Lua error and does not come back, so the return after it only completes
  // the function for the compiler.
  tolua_error(L, error, &failure);
  return false;
}

/// The current object for getAbilityLevel and getAbilityID, whose argument is only type-checked;
/// an error when no object's script runs.
inline InteractableObject* currentObjectFor(lua_State* L, const char* function, const char* argumentError) {
  // The argument's type is checked but its value is never read: a script that calls this on
  // another object still gets the data of the one the host reports as current.
  tolua_Error failure;
  if (!tolua_isusertype(L, 1, "InteractableObject", 0, &failure)) {
    tolua_error(L, argumentError, &failure);
    return nullptr;
  }
  InteractableObject* object = luaCurrentObject();
  // luaL_error leaves the function by raising the error, so the return below is reached only with
  // an object.
  if (!object) luaL_error(L, "%s: no object's script is running", function);
  return object;
}

}  // namespace vorrak::luabinding

#define TOLUA_DISABLE_tolua_VorrakLuaApi_ScriptManager_getRandomGoldValue00
static int tolua_VorrakLuaApi_ScriptManager_getRandomGoldValue00(lua_State* L) {
  // The leading "#f" makes tolua_error add which argument failed and which type was expected.
  if (!vorrak::luabinding::checkScriptManagerClass(L, "#ferror in function 'ScriptManager.getRandomGoldValue'."))
    return 0;
  tolua_pushnumber(L, vorrak::ScriptManager::getRandomGoldValue());
  return 1;
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_ScriptManager_getPlayerLevel00
static int tolua_VorrakLuaApi_ScriptManager_getPlayerLevel00(lua_State* L) {
  if (!vorrak::luabinding::checkScriptManagerClass(L, "#ferror in function 'ScriptManager.getPlayerLevel'.")) return 0;
  tolua_pushnumber(L, vorrak::ScriptManager::getPlayerLevel());
  return 1;
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_ScriptManager_getMapDifficultyLevel00
static int tolua_VorrakLuaApi_ScriptManager_getMapDifficultyLevel00(lua_State* L) {
  if (!vorrak::luabinding::checkScriptManagerClass(L, "#ferror in function 'ScriptManager.getMapDifficultyLevel'."))
    return 0;
  // Pushes 1 when there is no host, so scripts can use the number as a factor without a test.
  tolua_pushnumber(L, vorrak::ScriptManager::getMapDifficultyLevel());
  return 1;
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_InteractableObject_getAbilityLevel00
static int tolua_VorrakLuaApi_InteractableObject_getAbilityLevel00(lua_State* L) {
  vorrak::InteractableObject* object = vorrak::luabinding::currentObjectFor(
      L, "InteractableObject.getAbilityLevel", "#ferror in function 'InteractableObject.getAbilityLevel'.");
  if (!object) return 0;
  tolua_pushnumber(L, object->getAbilityLevel());
  return 1;
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_InteractableObject_getAbilityID00
static int tolua_VorrakLuaApi_InteractableObject_getAbilityID00(lua_State* L) {
  vorrak::InteractableObject* object = vorrak::luabinding::currentObjectFor(
      L, "InteractableObject.getAbilityID", "#ferror in function 'InteractableObject.getAbilityID'.");
  if (!object) return 0;
  // Lua makes its own copy of the text, so the pointer has to last only for this call.
  tolua_pushstring(L, object->getAbilityId().c_str());
  return 1;
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_InteractableObject_getPosition00
static int tolua_VorrakLuaApi_InteractableObject_getPosition00(lua_State* L) {
  tolua_Error failure;
  // Stricter than the unit functions: tolua_isnoobj demands that nothing follows the object, so
  // object:getPosition(1) raises an error.
  if (!tolua_isusertype(L, 1, "InteractableObject", 0, &failure) || !tolua_isnoobj(L, 2, &failure)) {
    tolua_error(L, "#ferror in function 'InteractableObject.getPosition'.", &failure);
    return 0;
  }
  auto* object = static_cast<vorrak::InteractableObject*>(tolua_tousertype(L, 1, nullptr));
  if (!object) tolua_error(L, "invalid 'self' in function 'InteractableObject.getPosition'", nullptr);
  // The order of the pushes is the order of the results in Lua: local x, y = object:getPosition().
  tolua_pushnumber(L, object->getTileX());
  tolua_pushnumber(L, object->getTileY());
  return 2;
}

// The Unit functions take a unit, nil or nothing and look at nothing after it.
#define VORRAK_UNIT_NUMBER(lname, read)                                                    \
  static int tolua_VorrakLuaApi_Unit_##lname##00(lua_State * L) {                          \
    return vorrak::luabinding::pushUnitNumber(L, [](vorrak::Unit* unit) { return read; }); \
  }

#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getCharacterLevel00
// Each use makes one static function. `unit` is the lambda parameter named inside the macro, and
// the expression may use it without a null test because pushUnitNumber calls it only with a unit.
VORRAK_UNIT_NUMBER(getCharacterLevel, unit->getCharacterLevel())
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getHealth00
VORRAK_UNIT_NUMBER(getHealth, unit->getResource(vorrak::kResourceHealth))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getMana00
VORRAK_UNIT_NUMBER(getMana, unit->getResource(vorrak::kResourceMana))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getAP00
VORRAK_UNIT_NUMBER(getAP, unit->getResource(vorrak::kResourceActionPoints))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getMaxHealth00
VORRAK_UNIT_NUMBER(getMaxHealth, unit->getMaxResource(vorrak::kResourceHealth))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getMaxMana00
VORRAK_UNIT_NUMBER(getMaxMana, unit->getMaxResource(vorrak::kResourceMana))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getMaxAP00
VORRAK_UNIT_NUMBER(getMaxAP, unit->getMaxResource(vorrak::kResourceActionPoints))
#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getHealthRate00
VORRAK_UNIT_NUMBER(getHealthRate, static_cast<float>(unit->getResource(vorrak::kResourceHealth)) /
                                      static_cast<float>(unit->getMaxResource(vorrak::kResourceHealth)))

#undef VORRAK_UNIT_NUMBER

#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getUnitFamily00
static int tolua_VorrakLuaApi_Unit_getUnitFamily00(lua_State* L) {
  return vorrak::luabinding::pushUnitValue(
      L,
      [](vorrak::Unit* unit) -> const char* {
        const vorrak::UnitData* data = unit->getUnitData();
        // Unit data and its family may each be missing; both cases give the same empty text as no
        // unit.
        return data && data->family ? data->family->name.c_str() : "";
      },
      tolua_pushstring, "");
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getIsFrozen00
static int tolua_VorrakLuaApi_Unit_getIsFrozen00(lua_State* L) {
  // The state is turned into 1 or 0 because tolua_pushboolean takes an int, which also matches the
  // type of the default 0.
  return vorrak::luabinding::pushUnitValue(
      L, [](vorrak::Unit* unit) { return unit->isInState(vorrak::Unit::kFrozen) ? 1 : 0; }, tolua_pushboolean, 0);
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getIsStunned00
static int tolua_VorrakLuaApi_Unit_getIsStunned00(lua_State* L) {
  return vorrak::luabinding::pushUnitValue(
      L, [](vorrak::Unit* unit) { return unit->isInState(vorrak::Unit::kStunned) ? 1 : 0; }, tolua_pushboolean, 0);
}

#define TOLUA_DISABLE_tolua_VorrakLuaApi_Unit_getFactionId00
static int tolua_VorrakLuaApi_Unit_getFactionId00(lua_State* L) {
  tolua_Error failure;
  // Unlike the other unit functions, this one raises an error for a missing argument, a wrong type
  // or anything after the unit. Nil still passes and gives the empty text.
  if (!tolua_isusertype(L, 1, "GxObject", 0, &failure) || !tolua_isnoobj(L, 2, &failure)) {
    tolua_error(L, "#ferror in function 'Unit.getFactionId'.", &failure);
    return 0;
  }
  vorrak::Unit* unit = vorrak::luabinding::unitArgument(L);
  const char* faction = "";
  // The player's faction comes first, so a unit that has a player never reports the default from
  // its unit data. That default serves only units without a player.
  if (unit && unit->getPlayer()) {
    faction = unit->getPlayer()->getFactionId().c_str();
  } else if (unit && unit->getUnitData()) {
    faction = unit->getUnitData()->defaultFaction.c_str();
  }
  tolua_pushstring(L, faction);
  return 1;
}

#endif
