#ifndef GX_LUA_GXLUAREFERENCES_H
#define GX_LUA_GXLUAREFERENCES_H

#include <lua.hpp>

namespace gx {

class GxObject;

// Registry tables, keyed by integer ids, through which the engine side names script values.
inline constexpr const char* kGxLuaRefIdPtrMapping = "gxlua_refid_ptr_mapping";
inline constexpr const char* kGxLuaRefIdTypeMapping = "gxlua_refid_type_mapping";
inline constexpr const char* kGxLuaRefIdFunctionMapping = "gxlua_refid_function_mapping";
inline constexpr const char* kGxLuaBridgeFunctionId = "lua_bridge_function_id";
inline constexpr const char* kGxLuaBridgeFunctionIdRetain = "lua_bridge_function_id_retain";

/// Creates the three reference tables, empty.
void gxLuaOpenReferenceTables(lua_State* L);

/// Stores the function at `index` under a new handler id and returns it; 0 for a non-function.
int gxLuaRefFunction(lua_State* L, int index);
/// Pushes the function of a handler id (nil when there is none).
void gxLuaPushFunctionByHandler(lua_State* L, int handler);
/// Forgets a handler id so that Lua may collect its function.
void gxLuaRemoveFunctionByHandler(lua_State* L, int handler);

/// Records an object pushed to Lua for the first time under its script id.
void gxLuaRecordObject(lua_State* L, int refid, void* ptr, const char* typeName);
/// Pushes an engine object as a userdata of `typeName` (nil for null); `address` is the object as
/// that type. The first push gives the object its script id, so that its destruction turns the
/// userdata into a dead proxy.
void gxLuaPushObject(lua_State* L, GxObject* object, void* address, const char* typeName);
/// Forgets the object of a script id and turns its userdata into a dead proxy.
void gxLuaRemoveObjectByRefId(lua_State* L, int refid);

/// The bridge id of the function at `index`, its retain count raised by one; stack unchanged.
int gxLuaRetainBridgeFunctionId(lua_State* L, int index, int* retainCountOut);

}  // namespace gx

#endif
