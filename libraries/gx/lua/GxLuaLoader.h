#ifndef GX_LUA_GXLUALOADER_H
#define GX_LUA_GXLUALOADER_H

#include <lua.hpp>

namespace gx {

/// The replacement of `print`: arguments joined by tabs, logged as "[LUA-print] %s".
int gxLuaScriptPrint(lua_State* L);

/// Package loader: finds "<name>.luac", then "<name>.lua", under each package.path prefix.
/// Returns the loaded chunk, the load error, or nothing (after a log line) when no file exists.
int gxLuaScriptFileLoader(lua_State* L);

}  // namespace gx

#endif
