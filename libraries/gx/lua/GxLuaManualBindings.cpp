#include "lua/GxLuaManualBindings.h"

#include <tolua++.h>

#include <vector>

#include "draw_nodes/GxDrawingPrimitives.h"

namespace gx {

namespace {

// The first `count` points of the table at `index`; false when one is missing or not a GxPoint.
bool pointsFromTable(lua_State* L, int index, unsigned int count, std::vector<GxPoint>& points) {
  // The table bounds the count, so a wrong count cannot ask for a huge buffer.
  if (!lua_istable(L, index) || count > lua_objlen(L, index)) return false;
  points.resize(count);
  tolua_Error err;
  for (unsigned int i = 0; i < count; ++i) {
    lua_rawgeti(L, index, static_cast<int>(i) + 1);
    const bool isPoint = tolua_isusertype(L, -1, "GxPoint", 0, &err);
    if (isPoint) points[i] = *static_cast<GxPoint*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    if (!isPoint) return false;
  }
  return true;
}

unsigned int countArgument(lua_State* L, int index) {
  const lua_Number count = luaL_checknumber(L, index);
  return count > 0 ? static_cast<unsigned int>(count) : 0u;
}

// The drawing call runs after the vector is gone, so an argument error cannot skip its destructor.
template <typename Draw>
int drawWithPoints(lua_State* L, const char* name, Draw draw) {
  const unsigned int count = countArgument(L, 2);
  bool ok = false;
  {
    std::vector<GxPoint> points;
    ok = pointsFromTable(L, 1, count, points);
    if (ok) draw(points);
  }
  if (!ok) return luaL_error(L, "%s: argument 1 must be a table of %d GxPoint values", name, static_cast<int>(count));
  return 0;
}

int luaDrawPoints(lua_State* L) {
  return drawWithPoints(L, "gxDrawPoints", [](const std::vector<GxPoint>& points) {
    gxDrawPoints(points.data(), static_cast<unsigned int>(points.size()));
  });
}

int luaDrawPoly(lua_State* L) {
  const bool close = lua_toboolean(L, 3) != 0;
  return drawWithPoints(L, "gxDrawPoly", [close](const std::vector<GxPoint>& points) {
    gxDrawPoly(points.data(), static_cast<unsigned int>(points.size()), close);
  });
}

int luaDrawSolidPoly(lua_State* L) {
  tolua_Error err;
  if (!tolua_isusertype(L, 3, "gxColor4F", 0, &err)) {
    return luaL_error(L, "gxDrawSolidPoly: argument 3 must be a gxColor4F");
  }
  const gxColor4F color = *static_cast<gxColor4F*>(tolua_tousertype(L, 3, nullptr));
  return drawWithPoints(L, "gxDrawSolidPoly", [color](const std::vector<GxPoint>& points) {
    gxDrawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
  });
}

}  // namespace

void gxLuaRegisterManualBindings(lua_State* L) {
  lua_register(L, "gxDrawPoints", luaDrawPoints);
  lua_register(L, "gxDrawPoly", luaDrawPoly);
  lua_register(L, "gxDrawSolidPoly", luaDrawSolidPoly);
}

}  // namespace gx
