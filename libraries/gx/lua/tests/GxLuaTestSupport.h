#ifndef GX_LUA_TESTS_GXLUATESTSUPPORT_H
#define GX_LUA_TESTS_GXLUATESTSUPPORT_H

#include <gtest/gtest.h>

#include <string>

#include "GxEngineTest.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "lua/GxLuaEngine.h"
#include "lua/GxLuaReferences.h"
#include "script/GxScriptSupport.h"

namespace gxtest {

/// A fresh Lua engine installed as the script engine for each test, on top of `Base`.
template <typename Base>
class GxLuaFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    m_engine = gx::GxLuaEngine::sharedEngine();
    m_engine->retain();
    gx::GxScriptEngineRegistry::sharedRegistry()->setScriptEngine(m_engine);
    m_stack = m_engine->getLuaStack();
    L = m_stack->getLuaState();
  }
  void TearDown() override {
    Base::TearDown();
    gx::GxScriptEngineRegistry::sharedRegistry()->removeScriptEngine();
    m_engine->release();
    gx::GxLuaEngine::purgeSharedEngine();
  }

  /// Runs a chunk through the engine with standard output captured; returns the output.
  std::string run(const std::string& code, int* result = nullptr) {
    return captureStdout([&] {
      const int value = m_engine->executeString(code.c_str());
      if (result) *result = value;
    });
  }
  double globalNumber(const char* name) {
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }
  std::string globalString(const char* name) {
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string value = text ? text : "<nil>";
    lua_pop(L, 1);
    return value;
  }
  /// Registers the global function `name` as a handler and returns its id.
  int handlerOf(const char* name) {
    lua_getglobal(L, name);
    const int handler = gx::gxLuaRefFunction(L, -1);
    lua_pop(L, 1);
    return handler;
  }

  gx::GxLuaEngine* m_engine = nullptr;
  gx::GxLuaStack* m_stack = nullptr;
  lua_State* L = nullptr;
};

using GxLuaTest = GxLuaFixture<GxPoolTest>;
/// With a director on a fixed clock as well.
using GxLuaDirectorTest = GxLuaFixture<GxEngineTest>;

}  // namespace gxtest

#endif
