/*
 * Keeps the registry tables that tie Lua values to integers the native side can hold. Script
 * functions are stored under handlers, objects under a reference id with their pointer and type
 * name, and bridge functions under themselves with an id and a retain count. An object is recorded
 * when it is first pushed; removing it by its id later clears the records and blanks its tolua++
 * proxy. gxLuaOpenReferenceTables has to run on a state before handlers or objects are used there.
 */
#include "lua/GxLuaReferences.h"

#include <tolua++.h>

#include <cstdio>

#include "base/GxObject.h"

namespace gx {

namespace {

// Both counters are shared by all Lua states and are raised before use, so ids start at 1 and 0
// can mean "no function".
int g_handlerCounter = 0;
int g_bridgeFunctionCounter = 0;

// With five values on the stack, -1 becomes 5. Pseudo-indices such as the registry are returned
// unchanged.
int absoluteIndex(lua_State* L, int index) {
  return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

void pushRegistryTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void createRegistryTable(lua_State* L, const char* name) {
  lua_pushstring(L, name);
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void ensureRegistryTable(lua_State* L, const char* name) {
  pushRegistryTable(L, name);
  const bool exists = lua_istable(L, -1);
  lua_pop(L, 1);
  if (!exists) createRegistryTable(L, name);
}

// Sets table[key] = nil in the named registry table.
void clearRegistryEntry(lua_State* L, const char* name, int key) {
  pushRegistryTable(L, name);
  lua_pushinteger(L, key);
  lua_pushnil(L);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace

// Calling this again on the same state replaces the tables with empty ones and so loses the
// recorded handlers and objects. The bridge function tables are not made here but on first use.
void gxLuaOpenReferenceTables(lua_State* L) {
  createRegistryTable(L, kGxLuaRefIdPtrMapping);
  createRegistryTable(L, kGxLuaRefIdTypeMapping);
  createRegistryTable(L, kGxLuaRefIdFunctionMapping);
}

int gxLuaRefFunction(lua_State* L, int index) {
  if (!lua_isfunction(L, index)) return 0;
  // Must come before the registry table is pushed, which would shift what a negative index refers
  // to.
  index = absoluteIndex(L, index);
  const int handler = ++g_handlerCounter;
  pushRegistryTable(L, kGxLuaRefIdFunctionMapping);
  lua_pushinteger(L, handler);
  lua_pushvalue(L, index);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return handler;
}

// Pushes exactly one value: the function, or nil when the handler is unknown or already removed.
void gxLuaPushFunctionByHandler(lua_State* L, int handler) {
  pushRegistryTable(L, kGxLuaRefIdFunctionMapping);
  lua_pushinteger(L, handler);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

void gxLuaRemoveFunctionByHandler(lua_State* L, int handler) {
  clearRegistryEntry(L, kGxLuaRefIdFunctionMapping, handler);
}

void gxLuaRecordObject(lua_State* L, int refid, void* ptr, const char* typeName) {
  pushRegistryTable(L, kGxLuaRefIdPtrMapping);
  lua_pushinteger(L, refid);
  lua_pushlightuserdata(L, ptr);
  lua_rawset(L, -3);
  lua_pop(L, 1);

  pushRegistryTable(L, kGxLuaRefIdTypeMapping);
  lua_pushinteger(L, refid);
  lua_pushstring(L, typeName);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void gxLuaPushObject(lua_State* L, GxObject* object, void* address, const char* typeName) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  // Only the first push records the object, so the pointer and type name of that push are the ones
  // removal works with.
  if (object->m_luaId == 0) {
    object->m_luaId = static_cast<int>(object->m_id);
    // The recorded pointer has to be the one given to tolua_pushusertype, since removal finds the
    // proxy by it.
    gxLuaRecordObject(L, object->m_luaId, address, typeName);
  }
  tolua_pushusertype(L, address, typeName);
}

void gxLuaRemoveObjectByRefId(lua_State* L, int refid) {
  if (refid == 0) return;
  const int top = lua_gettop(L);

  pushRegistryTable(L, kGxLuaRefIdPtrMapping);
  lua_pushinteger(L, refid);
  lua_rawget(L, -2);
  void* ptr = lua_touserdata(L, -1);
  lua_settop(L, top);
  // An id that was never recorded or is already removed ends here, so a second removal does
  // nothing.
  if (!ptr) return;
  clearRegistryEntry(L, kGxLuaRefIdPtrMapping, refid);

  pushRegistryTable(L, kGxLuaRefIdTypeMapping);
  lua_pushinteger(L, refid);
  lua_rawget(L, -2);
  if (!lua_isstring(L, -1)) {
    std::printf("[LUA ERROR] remove GxObject with NULL type, refid: %d, ptr: %p\n", refid, ptr);
    std::fflush(stdout);
    lua_settop(L, top);
    return;
  }
  const char* typeName = lua_tostring(L, -1);  // stays on the stack while used
  clearRegistryEntry(L, kGxLuaRefIdTypeMapping, refid);

  // The type's own box table, else the common one.
  luaL_getmetatable(L, typeName);
  if (lua_istable(L, -1)) {
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, -2);
  } else {
    lua_pushnil(L);
  }
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    pushRegistryTable(L, "tolua_ubox");
  }
  // Kept as an absolute index, because the steps below push more values on top.
  const int ubox = lua_gettop(L);

  pushRegistryTable(L, "tolua_value_root");
  if (lua_istable(L, -1)) {
    lua_pushlightuserdata(L, ptr);
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);

  if (!lua_istable(L, ubox)) {
    lua_settop(L, top);
    return;
  }
  lua_pushlightuserdata(L, ptr);
  lua_rawget(L, ubox);
  if (lua_isnil(L, -1)) {
    lua_settop(L, top);
    return;
  }
  void** box = static_cast<void**>(lua_touserdata(L, -1));
  if (!box) {
    std::printf("[LUA ERROR] remove GxObject with NULL userdata, refid: %d, ptr: %p, type: %s\n", refid, ptr, typeName);
    std::fflush(stdout);
    lua_settop(L, top);
    return;
  }
  // Drop fields scripts attached, and leave scripts holding a dead proxy.
  lua_pushvalue(L, LUA_REGISTRYINDEX);
  // In tolua++ the registry as environment marks a proxy that has no field table of its own.
  lua_setfenv(L, -2);
  *box = nullptr;
  // Without this, a new object allocated at the same address would be handed the blanked proxy.
  lua_pushlightuserdata(L, ptr);
  lua_pushnil(L);
  lua_rawset(L, ubox);
  lua_settop(L, top);
}

// The function itself is the table key, so passing it twice gives one id: a first call might
// return id 1 with count 1, the next id 1 with count 2. Being a key also keeps the function from
// being collected.
int gxLuaRetainBridgeFunctionId(lua_State* L, int index, int* retainCountOut) {
  index = absoluteIndex(L, index);
  const int top = lua_gettop(L);
  ensureRegistryTable(L, kGxLuaBridgeFunctionId);
  ensureRegistryTable(L, kGxLuaBridgeFunctionIdRetain);

  pushRegistryTable(L, kGxLuaBridgeFunctionId);
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  int functionId = 0;
  if (lua_isnumber(L, -1)) {
    functionId = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
    functionId = ++g_bridgeFunctionCounter;
    lua_pushvalue(L, index);
    lua_pushinteger(L, functionId);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);

  pushRegistryTable(L, kGxLuaBridgeFunctionIdRetain);
  lua_pushinteger(L, functionId);
  lua_rawget(L, -2);
  const int retainCount = (lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0) + 1;
  lua_pop(L, 1);
  lua_pushinteger(L, functionId);
  lua_pushinteger(L, retainCount);
  lua_rawset(L, -3);
  if (retainCountOut) *retainCountOut = retainCount;
  lua_settop(L, top);
  return functionId;
}

}  // namespace gx
