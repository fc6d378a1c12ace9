#ifndef GX_LUA_GXLUABINDINGS_H
#define GX_LUA_GXLUABINDINGS_H

#include <lua.hpp>

/// Registers the engine classes, functions and constants that tolua++ generates from bindings/*.pkg.
int tolua_gx_open(lua_State* tolua_S);

namespace gx {

inline void gxLuaOpenGeneratedBindings(lua_State* L) { tolua_gx_open(L); }

}  // namespace gx

#endif
