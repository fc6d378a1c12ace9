#ifndef GX_LUA_GXLUAMANUALBINDINGS_H
#define GX_LUA_GXLUAMANUALBINDINGS_H

#include <lua.hpp>

namespace gx {

/// Registers the functions the generator cannot express: the drawing functions that take a
/// list of points, which scripts pass as a table of GxPoint values and a count.
void gxLuaRegisterManualBindings(lua_State* L);

}  // namespace gx

#endif
