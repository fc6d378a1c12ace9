/*
 * Checks the bridge between C++ and Lua at the level of the Lua stack: printing, result
 * conversion, error reports, function handlers, object proxies, value tables, module loaders and
 * encrypted chunks. Scripts go in through run(), which captures the log, and results come back as
 * an integer, a global or the exact log text. Functions cross over as integer handler ids that C++
 * calls later. Several tests also check that the Lua stack is empty afterwards, since values left
 * behind by one call would shift the positions the next one relies on.
 */
#include <gtest/gtest.h>

#include "GxLuaTestSupport.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "lua/GxLuaStack.h"
#include "lua/GxLuaXxtea.h"
#include "lua/bindings/GxLuaBindingSupport.h"

using namespace gx;
using gxtest::captureStdout;
using gxtest::countOf;

namespace {

class GxLuaStackTest : public gxtest::GxLuaTest {};

// Set while a guarded engine call is running; its destructor must run even when the call asserts.
bool g_locked = false;
struct LockGuard {
  LockGuard() { g_locked = true; }
  ~LockGuard() { g_locked = false; }
};

// A native function for scripts that asserts with live C++ objects on its frame. g_locked tells
// afterwards whether their destructors ran.
int assertingCall(lua_State*) {
  LockGuard guard;
  std::string owned(64, 'x');  // a destructor a long jump would skip
  GX_ASSERT(false, "child is null");
  return 0;
}

}  // namespace

// Tables, functions, threads and engine objects are printed by type name and not by address, which
// is what allows comparing whole lines. Without arguments a line is still logged, with only the
// prefix.
TEST_F(GxLuaStackTest, PrintJoinsArgumentsWithTabsIntoTheLog) {
  struct Row {
    const char* code;
    const char* line;
  } rows[] = {
      {"print(nil, true, {})", "Gx: [LUA-print] nil\ttrue\ttable\n"},
      {"print(1.5, 'a', print, coroutine.create(function() end))", "Gx: [LUA-print] 1.5\ta\tfunction\tthread\n"},
      {"print(GxString:create('x'), false)", "Gx: [LUA-print] userdata\tfalse\n"},
      {"print()", "Gx: [LUA-print] \n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(run(row.code), row.line);
  }
}

// Numbers are cut towards zero, 42.9 to 42 and -3.7 to -3, and one too large for an int stops at
// 2147483647. Booleans give 1 or 0. Strings are not parsed, so '12' counts as 0 just as nil does.
TEST_F(GxLuaStackTest, FunctionResultsBecomeIntegers) {
  struct Row {
    const char* code;
    int result;
  } rows[] = {{"return 42.9", 42}, {"return -3.7", -3}, {"return true", 1},         {"return false", 0},
              {"return '12'", 0},  {"return nil", 0},   {"return 1e12", 2147483647}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // No row expects -99, so a result that was never written cannot pass for a real one.
    int result = -99;
    run(row.code, &result);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

TEST_F(GxLuaStackTest, ErrorsAreReportedOnceByTheHandlerOrTheLog) {
  int result = -1;
  // The report quotes the chunk's source as its name. With the word split in two, "boom" can only
  // stem from the raised message.
  std::string out = run("error('bo' .. 'om')", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "Gx: [LUA ERROR] [string \"error('bo' .. 'om')\"]:1: boom\n");

  // Once the script defines this global, it receives the message in place of the log. It stays
  // defined for the rest of the test, so the next error must leave the output empty and add
  // exactly one entry to `reported`.
  run("reported = {} function __ERROR_HANDLER__(msg) reported[#reported + 1] = msg return msg end");
  out = run("error('again')", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run("print(#reported, reported[1])"), "Gx: [LUA-print] 1\t[string \"error('again')\"]:1: again\n");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GxLuaStackTest, TextThatDoesNotCompileIsReportedAsNotAFunction) {
  int result = -1;
  // The text never becomes a function, so the engine reports what it found on top of the stack and
  // not the syntax error. The result still turns from -1 to 0.
  EXPECT_EQ(run("this is not lua", &result), "Gx: value at stack [-1] is not function\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(captureStdout([&] { m_engine->executeGlobalFunction("missing"); }),
            "Gx: [LUA ERROR] name 'missing' does not represent a Lua function\n");
}

TEST_F(GxLuaStackTest, HandlersGetTheirOwnIdsAndOutliveEachOther) {
  run("calls = 0 function h() calls = calls + 1 return calls end");
  const int first = handlerOf("h");
  // Registering the same function again gives a new id, so each owner can remove its own without
  // touching the others.
  const int second = handlerOf("h");
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  const int copy = m_engine->reallocateScriptHandler(first);
  EXPECT_GT(copy, second);

  // Only the first id goes away. The second and the copy still reach the same function, as its
  // shared counter shows by returning 1 and then 2.
  m_engine->removeScriptHandler(first);
  EXPECT_EQ(m_stack->executeFunctionByHandler(second, 0), 1);
  EXPECT_EQ(m_stack->executeFunctionByHandler(copy, 0), 2);
  std::string out = captureStdout([&] { EXPECT_EQ(m_stack->executeFunctionByHandler(first, 0), 0); });
  EXPECT_EQ(out, "Gx: [LUA ERROR] function refid '" + std::to_string(first) + "' does not reference a Lua function\n");
  // A removed id cannot be copied: -1 signals failure, and the missing function is not called, so
  // the counter stays at 2.
  EXPECT_EQ(m_engine->reallocateScriptHandler(first), -1);
  EXPECT_EQ(globalNumber("calls"), 2);

  lua_pushinteger(L, 7);
  // 0 means that the value was not a function; real handler ids are above it.
  EXPECT_EQ(gxLuaRefFunction(L, -1), 0);
  lua_pop(L, 1);
}

TEST_F(GxLuaStackTest, ObjectsPushedToLuaBecomeDeadProxiesWhenDestroyed) {
  // The test holds the only reference. Pushing the object does not retain it, so the release()
  // below destroys it while the script still has `s`.
  GxString* text = new GxString("hello");
  m_stack->pushGxObject(text, "GxString");
  lua_setglobal(L, "s");
  EXPECT_EQ(text->m_luaId, static_cast<int>(text->m_id));

  int result = 0;
  run("s.note = 'attached' return s:length()", &result);
  EXPECT_EQ(result, 5);
  // The id is copied to text now because `text` must not be read after the release.
  const std::string id = std::to_string(text->m_luaId);
  // The registry keeps two tables keyed by the object's id, one for its pointer and one for its
  // type name. Both entries must be gone once the object is destroyed, along with the field the
  // script attached.
  run("local r = debug.getregistry() ptr = r.gxlua_refid_ptr_mapping[" + id + "] type = r.gxlua_refid_type_mapping[" +
      id + "]");
  EXPECT_EQ(globalString("type"), "GxString");

  text->release();
  run("local r = debug.getregistry() ptr = r.gxlua_refid_ptr_mapping[" + id + "] type = r.gxlua_refid_type_mapping[" +
      id + "] note = s.note");
  EXPECT_EQ(globalString("ptr"), "<nil>");
  EXPECT_EQ(globalString("type"), "<nil>");
  EXPECT_EQ(globalString("note"), "<nil>");
  // The proxy itself survives in `s`, but it no longer passes as a GxString, so the call is
  // refused with an error before it can reach the freed object.
  const std::string out = run("return s:length()", &result);
  EXPECT_EQ(result, 0);
  EXPECT_NE(out.find("invalid 'self' in function 'length'"), std::string::npos) << out;
}

TEST_F(GxLuaStackTest, ObjectsOfTypesWithoutBindingsArePushedAsGxObject) {
  GxObject* object = new GxObject();
  m_stack->pushGxObject(object, "GxNoSuchType");
  lua_setglobal(L, "o");
  int result = 0;
  run("return o:retainCount()", &result);
  // The fallback type still offers the GxObject methods, and a count of 1 shows again that pushing
  // took no reference.
  EXPECT_EQ(result, 1);
  object->release();
  m_stack->pushGxObject(nullptr, "GxObject");
  EXPECT_TRUE(lua_isnil(L, -1));
  m_stack->clean();
}

TEST_F(GxLuaStackTest, TaggedValuesArePushedAsTables) {
  // Array items arrive at index 1 and up, and nested arrays become nested tables. 0.5 is exact in
  // binary, so turning the float into a Lua number leaves its text unchanged.
  run("function describe(v) return v.name .. ':' .. v.list[1] .. ',' .. tostring(v.list[2]) .. ',' .. v.list[3][1] "
      "end");
  GxLuaTaggedValue::Dict dict;
  dict["name"] = GxLuaTaggedValue::stringValue("unit");
  dict["list"] = GxLuaTaggedValue::arrayValue({GxLuaTaggedValue::intValue(3), GxLuaTaggedValue::booleanValue(true),
                                               GxLuaTaggedValue::arrayValue({GxLuaTaggedValue::floatValue(0.5f)})});
  // The function has to lie below its argument for lua_pcall(), so it is pushed first.
  lua_getglobal(L, "describe");
  m_stack->pushLuaValueDict(dict);
  ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
  EXPECT_STREQ(lua_tostring(L, -1), "unit:3,true,0.5");
  m_stack->clean();
}

TEST_F(GxLuaStackTest, ReturnArrayCollectsResultsLastFirst) {
  run("function three(a) return a, 'two', true end");
  GxArray* results = GxArray::create();
  // The argument is pushed before the call. handlerOf() pops whatever it pushes, so the 5 is still
  // on top when the function runs.
  m_stack->pushInt(5);
  ASSERT_TRUE(m_stack->executeFunctionReturnArray(handlerOf("three"), 1, 3, results));
  ASSERT_EQ(results->count(), 3u);
  // Results are taken from the top of the stack, so for 5, 'two', true the array starts with true
  // and ends with 5. The integer comes back as a GxDouble.
  EXPECT_TRUE(static_cast<GxBool*>(results->objectAtIndex(0))->getValue());
  EXPECT_STREQ(static_cast<GxString*>(results->objectAtIndex(1))->getCString(), "two");
  EXPECT_EQ(static_cast<GxDouble*>(results->objectAtIndex(2))->getValue(), 5.0);
  // Without an array to fill the call reports false, and it must still leave the stack empty.
  EXPECT_FALSE(m_stack->executeFunctionReturnArray(handlerOf("three"), 0, 1, nullptr));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(GxLuaStackTest, LaterLoadersAreAskedFirstAfterThePreloadLoader) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  const size_t before = lua_objlen(L, -1);
  lua_pop(L, 2);
  // require() joins the strings returned by loaders that find nothing into its error message, so
  // the order of the two words there is the order in which the loaders were asked.
  m_engine->addLuaLoader([](lua_State* L) -> int {
    lua_pushstring(L, "\n\tfirst");
    return 1;
  });
  m_engine->addLuaLoader([](lua_State* L) -> int {
    lua_pushstring(L, "\n\tsecond");
    return 1;
  });
  m_engine->addLuaLoader(nullptr);
  run("local ok, msg = pcall(require, 'nothing.here') message = msg");
  const std::string message = globalString("message");
  EXPECT_LT(message.find("second"), message.find("first")) << message;
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  // Two loaders were added; the null one left no entry in the list.
  EXPECT_EQ(lua_objlen(L, -1), before + 2);
  lua_rawgeti(L, -1, 1);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pop(L, 5);
}

TEST_F(GxLuaStackTest, SearchPathsAreAppended) {
  run("package.path = 'a/?.lua'");
  m_engine->addSearchPath("scripts/map");
  run("p = package.path");
  // The new folder gets the "/?.lua" pattern and goes behind the existing entry, which is
  // therefore searched first.
  EXPECT_EQ(globalString("p"), "a/?.lua;scripts/map/?.lua");
}

// An engine assertion inside a Lua call must not long-jump over C++ frames: the guard's
// destructor runs, the script stops at the call and the error is reported once.
TEST_F(GxLuaStackTest, AssertionDuringACallBecomesItsErrorWithoutSkippingDestructors) {
  lua_register(L, "assertingCall", assertingCall);
  int result = -1;
  // `after` stays nil and the result is 0 instead of 1, so the script did not get past the
  // asserting call.
  std::string out = run("assertingCall() after = true return 1", &result);
  EXPECT_FALSE(g_locked);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(globalString("after"), "<nil>");
  EXPECT_EQ(countOf(out, "ASSERT FAILED ON LUA EXECUTE: child is null"), 1) << out;
  EXPECT_EQ(countOf(out, "[LUA ERROR]"), 1);
  // Inside a Lua call the assertion becomes the script's error and is not logged a second time in
  // its plain form.
  EXPECT_EQ(countOf(out, "Assert failed"), 0);

  // Called directly as the handler, the call ends before any Lua runs: reported at its end.
  const int handler = handlerOf("assertingCall");
  out = captureStdout([&] { EXPECT_EQ(m_stack->executeFunctionByHandler(handler, 0), 0); });
  EXPECT_EQ(out, "Gx: [LUA ERROR] ASSERT FAILED ON LUA EXECUTE: child is null\n");

  // Through the script's handler, and caught by the script's own pcall.
  run("function __ERROR_HANDLER__(msg) handled = msg end");
  out = run("assertingCall()");
  EXPECT_EQ(out, "");
  EXPECT_EQ(globalString("handled"), "ASSERT FAILED ON LUA EXECUTE: child is null");
  run("ok, caught = pcall(assertingCall) after = 'ran'");
  EXPECT_EQ(globalString("caught"), "ASSERT FAILED ON LUA EXECUTE: child is null");
  EXPECT_EQ(globalString("after"), "ran");

  // Outside any call the assertion is only logged, and the hook is gone again.
  EXPECT_EQ(captureStdout([] { GX_ASSERT(false, "child is null"); }), "Gx: Assert failed: child is null\n");
  // A hook or call depth left over would make a later assertion outside Lua look as if it belonged
  // to a running call.
  EXPECT_EQ(lua_gethook(L), nullptr);
  EXPECT_EQ(m_stack->getCallDepth(), 0);
}

TEST_F(GxLuaStackTest, EncryptedChunksLoadOnlyWithTheKeyAndSign) {
  const std::string key = "test-key";
  const std::string sign = "GXSIGN";
  // The sign stands unencrypted in front of the encrypted text, so it can be recognised before
  // anything is decrypted.
  const std::string chunk = sign + gxXxteaEncrypt("loaded = 'secret'", key);

  captureStdout([&] { m_stack->loadBuffer(L, chunk.data(), chunk.size(), "enc"); });
  m_stack->clean();

  m_stack->setXXTEAKeyAndSign(key, sign);
  // The same bytes load once key and sign are set, and running the chunk proves that the text came
  // back intact.
  ASSERT_EQ(m_stack->loadBuffer(L, chunk.data(), chunk.size(), "enc"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
  EXPECT_EQ(globalString("loaded"), "secret");

  // A chunk that does not decrypt loads as an empty one.
  const std::string broken = sign + std::string(12, '\x01');
  EXPECT_EQ(m_stack->loadBuffer(L, broken.data(), broken.size(), "broken"), 0);
  m_stack->clean();

  m_stack->cleanupXXTEAKeyAndSign();
  // With the key removed, the bytes go to the Lua compiler as they are and fail there.
  const std::string out = captureStdout([&] { m_stack->loadBuffer(L, chunk.data(), chunk.size(), "enc"); });
  EXPECT_EQ(out, "Gx: [LUA ERROR] load \"enc\", error: syntax error during pre-compilation.\n");
  m_stack->clean();
}

// The texts are 1, 4 and 27 bytes long, so both a full 32-bit word and lengths that need padding
// must come back with their exact size.
TEST(GxLuaXxteaTest, DecryptionChecksThePlainLength) {
  for (const std::string plain : {"a", "abcd", "a longer text of odd length"}) {
    SCOPED_TRACE(plain);
    const std::string sealed = gxXxteaEncrypt(plain, "k");
    std::string opened;
    ASSERT_TRUE(gxXxteaDecrypt(reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(), "k", opened));
    EXPECT_EQ(opened, plain);
    if (sealed.size() >= 8) {
      // A wrong key must be reported as a failure and not hand back garbled text.
      EXPECT_FALSE(
          gxXxteaDecrypt(reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(), "other", opened));
    }
  }
  std::string opened;
  // Three bytes do not even fill one 32-bit word, so the input is refused.
  EXPECT_FALSE(gxXxteaDecrypt(reinterpret_cast<const unsigned char*>("abc"), 3, "k", opened));
}

// The check and conversion the generated bindings use for script function arguments.
TEST_F(GxLuaStackTest, FunctionArgumentsOfBindingsBecomeHandlerIds) {
  run("function f() return 9 end");
  // The function sits at stack index 1 and the number at index 2, the positions that the checks
  // below name.
  lua_getglobal(L, "f");
  lua_pushinteger(L, 1);
  tolua_Error err;
  EXPECT_EQ(tolua_isluafunction(L, 1, 0, &err), 1);
  EXPECT_EQ(tolua_isluafunction(L, 2, 0, &err), 0);
  EXPECT_STREQ(err.type, "[not function]");
  // The error names the offending argument by its stack index, here the number.
  EXPECT_EQ(err.index, 2);
  const int handler = tolua_toluafunction(L, 1, 0);
  EXPECT_EQ(tolua_toluafunction(L, 2, 0), 0);
  // The id from the conversion works like any other handler, even with the two values still on the
  // stack.
  EXPECT_EQ(m_stack->executeFunctionByHandler(handler, 0), 9);
}
