/*
 * Tests calls from Lua to C++ functions registered under a class name and a method name. The
 * fixture registers methods that return nothing, a string or a dictionary, that throw, or that
 * keep their arguments. A call answers Lua with a success flag followed by the converted result or
 * a negative code, and the tests check those codes and the conversions in both directions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GxLuaTestSupport.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "lua/GxLuaObjcBridge.h"

using namespace gx;

namespace {

class GxLuaObjcBridgeTest : public gxtest::GxLuaTest {
 protected:
  void SetUp() override {
    gxtest::GxLuaTest::SetUp();
    GxLuaObjcBridge::registerStaticMethod("Device", "nothing", [](GxDictionary*) -> GxObject* { return nullptr; });
    GxLuaObjcBridge::registerStaticMethod("Device", "name",
                                          [](GxDictionary*) -> GxObject* { return GxString::create("linux"); });
    GxLuaObjcBridge::registerStaticMethod(
        "Device", "fail", [](GxDictionary*) -> GxObject* { throw std::runtime_error("no such device"); });
    GxLuaObjcBridge::registerStaticMethod("Device", "info", [](GxDictionary*) -> GxObject* {
      GxDictionary* info = GxDictionary::create();
      info->setObject(GxInteger::create(3), "count");
      info->setObject(GxBool::create(true), "ready");
      GxDictionary* inner = GxDictionary::create();
      inner->setObject(GxFloat::create(0.5f), 7);
      info->setObject(inner, "inner");
      return info;
    });
    // The method keeps the last dictionary in `received` so that a test can inspect it after the
    // call. It retains the new one and releases the one before, and it captures the fixture, so it
    // must not stay registered once the test ends.
    GxLuaObjcBridge::registerStaticMethod("Device", "echo:", [this](GxDictionary* args) -> GxObject* {
      GX_SAFE_RELEASE(received);
      received = args;
      received->retain();
      return GxBool::create(true);
    });
    // This class exists so that "buy:" is known, but under a class other than the one asked for.
    GxLuaObjcBridge::registerStaticMethod("Store", "buy:", [](GxDictionary*) -> GxObject* { return nullptr; });
  }
  void TearDown() override {
    GX_SAFE_RELEASE(received);
    // Registrations are static and would outlast the fixture that the echo method points to.
    GxLuaObjcBridge::unregisterClass("Device");
    GxLuaObjcBridge::unregisterClass("Store");
    gxtest::GxLuaTest::TearDown();
  }
  /// Runs `call` and returns "ok|result" as text ("false|-2", "true|nil", ...).
  std::string answer(const std::string& call) {
    // The type is added as a third part because tostring alone cannot tell the number -1 from the
    // string '-1'.
    run("local ok, value = " + call + " answer = tostring(ok) .. '|' .. tostring(value) .. '|' .. type(value)");
    return globalString("answer");
  }

  GxDictionary* received = nullptr;
};

}  // namespace

TEST_F(GxLuaObjcBridgeTest, AnswersRegisteredAndUnknownCallsWithTheirCodes) {
  // A table as third argument selects the name with a colon, while nil or a number selects the
  // plain name. So 'echo' with nil is unknown (-3) but with {} finds "echo:". A malformed call
  // gives -1, an unknown class -2, and a method registered only under another class -5.
  struct Row {
    const char* call;
    const char* answer;
  } rows[] = {
      {"GxLuaObjcBridge.callStaticMethod('Device', 'name')", "false|-1|number"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'name', nil, 1)", "false|-1|number"},
      {"GxLuaObjcBridge.callStaticMethod({}, 'name', nil)", "false|-1|number"},
      {"GxLuaObjcBridge.callStaticMethod('Nowhere', 'name', nil)", "false|-2|number"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'unknown', nil)", "false|-3|number"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'buy', {})", "false|-5|number"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'echo', nil)", "false|-3|number"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'nothing', nil)", "true|nil|nil"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'name', 5)", "true|linux|string"},
      {"GxLuaObjcBridge.callStaticMethod('Device', 'echo', {})", "true|true|boolean"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    EXPECT_EQ(answer(row.call), row.answer);
  }
}

TEST_F(GxLuaObjcBridgeTest, AnExceptionIsLoggedAndAnsweredWithMinusFour) {
  const std::string out = run("ok, code = GxLuaObjcBridge.callStaticMethod('Device', 'fail', nil)");
  // The exact comparison shows that the exception is logged once and that no Lua error is reported
  // besides; the script just receives the code.
  EXPECT_EQ(out, "Gx: EXCEPTION THROW: no such device\n");
  EXPECT_EQ(globalNumber("code"), -4);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GxLuaObjcBridgeTest, ReturnedDictionariesBecomeTables) {
  // Nested dictionaries become nested tables. The integer key 7 turns into the string key '7', so
  // t.inner[7] would not find the value.
  run("ok, t = GxLuaObjcBridge.callStaticMethod('Device', 'info', nil) "
      "count = t.count ready = tostring(t.ready) inner = t.inner['7']");
  EXPECT_EQ(globalNumber("count"), 3);
  EXPECT_EQ(globalString("ready"), "true");
  EXPECT_EQ(globalNumber("inner"), 0.5);
}

TEST_F(GxLuaObjcBridgeTest, TableArgumentsArriveAsADictionary) {
  run("function cb() end "
      "GxLuaObjcBridge.callStaticMethod('Device', 'echo', {flag = true, n = 0.1, s = 'text', f = cb, t = {}, [1] = "
      "'one'})");
  ASSERT_NE(received, nullptr);
  // Six entries go in and five arrive, because the nested table `t` is left out.
  EXPECT_EQ(received->count(), 5u);
  EXPECT_TRUE(static_cast<GxBool*>(received->objectForKey("flag"))->getValue());
  // Lua numbers arrive as GxFloat, so 0.1 is compared as a float. The numeric key 1 below becomes
  // the string "1".
  EXPECT_EQ(static_cast<GxFloat*>(received->objectForKey("n"))->getValue(), 0.1f);
  EXPECT_STREQ(static_cast<GxString*>(received->objectForKey("s"))->getCString(), "text");
  EXPECT_STREQ(static_cast<GxString*>(received->objectForKey("1"))->getCString(), "one");
  EXPECT_EQ(received->objectForKey("t"), nullptr);
  // A Lua function cannot be stored in the dictionary directly, so it travels as a positive
  // integer id.
  const int firstId = static_cast<GxInteger*>(received->objectForKey("f"))->getValue();
  EXPECT_GT(firstId, 0);

  // The same function again keeps its id and raises its retain count.
  GX_SAFE_RELEASE_NULL(received);
  run("GxLuaObjcBridge.callStaticMethod('Device', 'echo', {f = cb})");
  // The pointer was reset to null before the call, so a non-null value proves that this second
  // call delivered a new dictionary.
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(static_cast<GxInteger*>(received->objectForKey("f"))->getValue(), firstId);
  // The retain counts sit in a registry table keyed by function id. Passing `cb` twice raises its
  // count to 2.
  run("retains = debug.getregistry().lua_bridge_function_id_retain[" + std::to_string(firstId) + "]");
  EXPECT_EQ(globalNumber("retains"), 2);
  EXPECT_EQ(lua_gettop(L), 0);
}
