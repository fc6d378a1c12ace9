#ifndef VORRAK_TESTS_ABILITIES_ABILITYTESTSUPPORT_H
#define VORRAK_TESTS_ABILITIES_ABILITYTESTSUPPORT_H

#include <string>

#include "../core/CoreTestSupport.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "lua/GxLuaEngine.h"

namespace vorrak::test {

/// The headless director, the built resources (the game's Lua modules) and a fresh Lua engine
/// for each test.
class LuaFormulaTest : public CoreTest {
 protected:
  void SetUp() override {
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    CoreTest::SetUp();
    engine = gx::GxLuaEngine::sharedEngine();
    engine->retain();
    L = engine->getLuaState();
  }
  void TearDown() override {
    engine->release();
    gx::GxLuaEngine::purgeSharedEngine();
    CoreTest::TearDown();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// The Lua type name of a global ("nil" when unset).
  std::string globalType(const char* name) {
    lua_getglobal(L, name);
    std::string type = luaL_typename(L, -1);
    lua_pop(L, 1);
    return type;
  }
  /// True when the global holds the very value the registry reference names.
  bool globalIs(const char* name, int reference) {
    lua_getglobal(L, name);
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
  }
  /// A registry reference to the current value of a global.
  int referenceGlobal(const char* name) {
    lua_getglobal(L, name);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }

  gx::GxLuaEngine* engine = nullptr;
  lua_State* L = nullptr;
};

}  // namespace vorrak::test

#endif
