/*
 * Lets scripts call native functions by class and method name, converting values in both
 * directions. Registration fills a static table of classes, shared by all Lua states that use the
 * bridge. A call looks up the class and method, turns the script's table into a GxDictionary, runs
 * the function and pushes the converted result. Bad arguments, failed lookups and C++ exceptions
 * come back as false and a code instead of a Lua error.
 */
#include "lua/GxLuaObjcBridge.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <typeinfo>

#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "lua/GxLuaReferences.h"

namespace gx {

namespace {

using MethodTable = std::map<std::string, GxLuaObjcBridge::StaticMethod>;

// Built on the first call, so registration also works from the initializer of a static object in
// another source file.
std::map<std::string, MethodTable>& classes() {
  static std::map<std::string, MethodTable> table;
  return table;
}

// Searches every class, so that callStaticMethod can tell a name registered under some other class
// (signature error) from one registered nowhere (not found).
bool selectorKnown(const std::string& methodName) {
  for (const auto& entry : classes()) {
    if (entry.second.count(methodName)) return true;
  }
  return false;
}

int answerError(lua_State* L, int code) {
  lua_pushboolean(L, 0);
  lua_pushinteger(L, code);
  return 2;
}

// The script's table as a dictionary of booleans, floats, strings and bridge function ids.
GxDictionary* dictionaryFromTable(lua_State* L, int index) {
  // The caller owns this reference and must release it. `index` has to be absolute, because the
  // traversal pushes values.
  GxDictionary* dict = new GxDictionary();
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    lua_pushvalue(L, -2);  // tostring on a copy keeps the traversal's key intact
    const char* key = lua_tostring(L, -1);
    GxObject* value = nullptr;
    switch (lua_type(L, -2)) {
      case LUA_TBOOLEAN:
        value = GxBool::create(lua_toboolean(L, -2));
        break;
      case LUA_TNUMBER:
        value = GxFloat::create(static_cast<float>(lua_tonumber(L, -2)));
        break;
      case LUA_TSTRING:
        value = GxString::create(lua_tostring(L, -2));
        break;
      case LUA_TFUNCTION:
        // Each conversion adds one to the function's retain count, while the same function keeps
        // the same id.
        value = GxInteger::create(gxLuaRetainBridgeFunctionId(L, -2, nullptr));
        break;
      // Nested tables and other types leave `value` null, so their entries are left out.
      default:
        break;
    }
    if (key && value) dict->setObject(value, key);
    lua_pop(L, 2);
  }
  return dict;
}

// An object of type gx::Foo reads "<Foo: 0x...>"; the mangled name is used when demangling fails.
std::string describe(GxObject* object) {
  int status = 0;
  const char* mangled = typeid(*object).name();
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  if (name.compare(0, 4, "gx::") == 0) name.erase(0, 4);
  char text[64];
  std::snprintf(text, sizeof(text), ": %p>", static_cast<void*>(object));
  return "<" + name + text;
}

// Leaves exactly one value on the stack whatever the object is; the lua_rawset after the recursive
// call depends on that.
void pushObject(lua_State* L, GxObject* object) {
  if (!object) {
    lua_pushnil(L);
  } else if (auto* b = dynamic_cast<GxBool*>(object)) {
    lua_pushboolean(L, b->getValue());
  } else if (auto* i = dynamic_cast<GxInteger*>(object)) {
    lua_pushinteger(L, i->getValue());
  } else if (auto* f = dynamic_cast<GxFloat*>(object)) {
    lua_pushnumber(L, f->getValue());
  } else if (auto* d = dynamic_cast<GxDouble*>(object)) {
    lua_pushnumber(L, static_cast<float>(d->getValue()));
  } else if (auto* s = dynamic_cast<GxString*>(object)) {
    lua_pushlstring(L, s->getCString(), s->length());
  } else if (auto* dict = dynamic_cast<GxDictionary*>(object)) {
    lua_newtable(L);
    GxDictionaryEntry* element = nullptr;
    GX_DICT_FOREACH(dict, element) {
      if (dict->keyKind() == GxDictionary::KeyKind::Integer) {
        // Integer keys become strings: the entry with key 7 is read in the script as result["7"],
        // not result[7].
        lua_pushstring(L, std::to_string(element->getIntKey()).c_str());
      } else {
        lua_pushstring(L, element->getStrKey());
      }
      pushObject(L, element->getObject());
      lua_rawset(L, -3);
    }
  } else {
    lua_pushstring(L, describe(object).c_str());
  }
}

}  // namespace

void GxLuaObjcBridge::registerStaticMethod(const std::string& className, const std::string& methodName,
                                           StaticMethod method) {
  classes()[className][methodName] = std::move(method);
}

void GxLuaObjcBridge::unregisterClass(const std::string& className) { classes().erase(className); }

int GxLuaObjcBridge::callStaticMethod(lua_State* L) {
  if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2)) {
    return answerError(L, kLuaBridgeErrorInvalidParameters);
  }
  const auto found = classes().find(lua_tostring(L, 1));
  if (found == classes().end()) return answerError(L, kLuaBridgeErrorClassNotFound);

  const bool hasArgs = lua_istable(L, 3);
  std::string methodName = lua_tostring(L, 2);
  if (hasArgs) methodName += ":";
  const auto method = found->second.find(methodName);
  if (method == found->second.end()) {
    return answerError(L, selectorKnown(methodName) ? kLuaBridgeErrorMethodSignature : kLuaBridgeErrorMethodNotFound);
  }

  GxDictionary* args = hasArgs ? dictionaryFromTable(L, 3) : nullptr;
  const int top = lua_gettop(L);
  bool ok = true;
  try {
    pushObject(L, method->second(args));
  } catch (const std::exception& e) {
    engineLog("EXCEPTION THROW: %s", e.what());
    ok = false;
  } catch (...) {
    engineLog("EXCEPTION THROW: %s", "unknown exception");
    ok = false;
  }
  // Released only after the result has been pushed, because the method may return `args` itself or
  // an object it holds.
  GX_SAFE_RELEASE(args);
  if (!ok) {
    // Drops whatever a half-finished pushObject left above the arguments.
    lua_settop(L, top);
    return answerError(L, kLuaBridgeErrorExceptionOccurred);
  }
  lua_pushboolean(L, 1);
  // Moves true below the result, so the script receives the flag first.
  lua_insert(L, -2);
  return 2;
}

void gxLuaRegisterObjcBridge(lua_State* L) {
  lua_newtable(L);
  lua_pushcfunction(L, GxLuaObjcBridge::callStaticMethod);
  lua_setfield(L, -2, "callStaticMethod");
  lua_setglobal(L, "GxLuaObjcBridge");
}

}  // namespace gx
