/*
 * Drives one Lua state for the engine: the push methods place values on its stack, protectedCall
 * runs a function, and the execute methods turn the outcome into an int, a status or array
 * entries. They share that one stack, so the order of pushes and pops matters throughout. An
 * engine assertion during a call is stored by handleAssert and becomes a Lua error, either through
 * assertHook or at the end of protectedCall. init has to run before anything uses m_state.
 */
#include "lua/GxLuaStack.h"

#include <tolua++.h>

#include <climits>
#include <cmath>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "files/GxFileUtils.h"
#include "lua/GxLuaBindings.h"
#include "lua/GxLuaLoader.h"
#include "lua/GxLuaManualBindings.h"
#include "lua/GxLuaObjcBridge.h"
#include "lua/GxLuaReferences.h"
#include "lua/GxLuaXxtea.h"

namespace gx {

namespace {

// Registry key under which a state remembers the stack that owns it.
const char kOwnerKey = 0;

// Looked up again for each call that uses it, so scripts may define or replace the handler at any
// time.
const char* kErrorHandlerName = "__ERROR_HANDLER__";

// lua_tostring gives null for values such as tables or nil, so their type name is logged instead.
// The text belongs to the Lua value, so callers log it before popping.
const char* errorText(lua_State* L, int index) {
  const char* text = lua_tostring(L, index);
  return text ? text : luaL_typename(L, index);
}

// A Lua number as an int, truncated toward zero and clamped to the int range.
int truncatedInt(lua_Number value) {
  // Converting NaN or a number beyond the int range is undefined in C++, so those cases are
  // settled before the cast: 3e9 gives INT_MAX, -2.7 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

// Pushes "__ERROR_HANDLER__" below the function at `functionIndex` when scripts define it;
// returns its absolute index, or 0 without a handler.
int installErrorHandler(lua_State* L, int functionIndex) {
  lua_getglobal(L, kErrorHandlerName);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return 0;
  }
  // With two arguments functionIndex is -3, and pushing the handler has moved the function to -4.
  // The insert puts the handler there and shifts the function and arguments up. If the function
  // was in slot 1, the top is now 4, and 4 - 3 = 1 is the handler's index.
  lua_insert(L, functionIndex - 1);
  return lua_gettop(L) + functionIndex;
}

// Logs a failed call's error unless the script's handler already reported it; pops what the call left.
void reportCallError(lua_State* L, int errorHandler) {
  if (errorHandler == 0) {
    engineLog("[LUA ERROR] %s", errorText(L, -1));
    lua_pop(L, 1);
  } else {
    lua_pop(L, 2);
  }
}

}  // namespace

GxLuaStack* GxLuaStack::create() {
  GxLuaStack* stack = new GxLuaStack();
  stack->init();
  return gxAutorelease(stack);
}

GxLuaStack::~GxLuaStack() {
  if (m_state) lua_close(m_state);
}

bool GxLuaStack::init() {
  m_state = luaL_newstate();
  lua_State* L = m_state;
  luaL_openlibs(L);
  // The address of kOwnerKey is a key that no script string can equal. The entry is made before
  // the bindings open, so stackForState already works for code they run.
  lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
  lua_pushlightuserdata(L, this);
  lua_rawset(L, LUA_REGISTRYINDEX);

  gxLuaOpenGeneratedBindings(L);
  gxLuaOpenReferenceTables(L);

  // Has to follow luaL_openlibs, which installs its own print and also creates the package.loaders
  // table that addLuaLoader edits below.
  lua_pushcfunction(L, gxLuaScriptPrint);
  lua_setglobal(L, "print");

  gxLuaRegisterObjcBridge(L);
  gxLuaRegisterManualBindings(L);
  addLuaLoader(gxLuaScriptFileLoader);
  return true;
}

GxLuaStack* GxLuaStack::stackForState(lua_State* L) {
  // Coroutines share the registry of their state, so any of them finds the same entry.
  lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  GxLuaStack* stack = static_cast<GxLuaStack*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return stack;
}

void GxLuaStack::addSearchPath(const char* path) {
  lua_State* L = m_state;
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  const char* current = lua_tostring(L, -1);
  lua_pushfstring(L, "%s;%s/?.lua", current ? current : "", path ? path : "");
  lua_setfield(L, -3, "path");
  lua_pop(L, 2);
}

void GxLuaStack::addLuaLoader(lua_CFunction loader) {
  if (!loader) return;
  lua_State* L = m_state;
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaders");
  const int count = static_cast<int>(lua_objlen(L, -1));
  // Moves entries from the end so that none is overwritten: with four loaders, 4 goes to 5, 3 to 4
  // and 2 to 3, which frees slot 2.
  for (int i = count + 1; i > 2; --i) {
    lua_rawgeti(L, -1, i - 1);
    lua_rawseti(L, -2, i);
  }
  lua_pushcfunction(L, loader);
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
}

void GxLuaStack::removeScriptObjectByGxObject(GxObject* object) {
  if (object) gxLuaRemoveObjectByRefId(m_state, object->m_luaId);
}

void GxLuaStack::removeScriptHandler(int handler) { gxLuaRemoveFunctionByHandler(m_state, handler); }

// Both ids refer to the function afterwards; the old one lasts until removeScriptHandler is called
// for it.
int GxLuaStack::reallocateScriptHandler(int handler) {
  if (!pushFunctionByHandler(handler)) return -1;
  const int newHandler = gxLuaRefFunction(m_state, -1);
  lua_pop(m_state, 1);
  return newHandler;
}

int GxLuaStack::executeString(const char* codes) {
  // If compilation fails, the error message lies where the chunk would be; executeFunction logs
  // that it is not a function, pops it and returns 0.
  luaL_loadstring(m_state, codes ? codes : "");
  return executeFunction(0);
}

int GxLuaStack::executeScriptFile(const char* filename) {
  lua_State* L = m_state;
  const std::string path = GxFileUtils::sharedFileUtils()->fullPathForFilename(filename ? filename : "");
  int status = luaL_loadfile(L, path.c_str());
  if (status != 0) {
    // Folds the different load errors into 1, which lua_pcall's error codes, starting at 2
    // (LUA_ERRRUN), do not use.
    status = 1;
  } else {
    // Runs without the script's error handler, so the error is logged below. On success, whatever
    // the chunk returned stays on the stack.
    status = protectedCall(0, LUA_MULTRET, 0);
  }
  if (status != 0) {
    engineLog("[LUA ERROR] %s", errorText(L, -1));
    lua_pop(L, 1);
  }
  return status;
}

int GxLuaStack::executeGlobalFunction(const char* functionName) {
  lua_getglobal(m_state, functionName);
  if (!lua_isfunction(m_state, -1)) {
    engineLog("[LUA ERROR] name '%s' does not represent a Lua function", functionName);
    lua_pop(m_state, 1);
    return 0;
  }
  return executeFunction(0);
}

void GxLuaStack::clean() { lua_settop(m_state, 0); }

void GxLuaStack::pushInt(int value) { lua_pushinteger(m_state, value); }

void GxLuaStack::pushFloat(float value) { lua_pushnumber(m_state, value); }

void GxLuaStack::pushBoolean(bool value) { lua_pushboolean(m_state, value); }

void GxLuaStack::pushString(const char* text) { lua_pushstring(m_state, text); }

void GxLuaStack::pushString(const char* text, int length) { lua_pushlstring(m_state, text, length); }

void GxLuaStack::pushNil() { lua_pushnil(m_state); }

void GxLuaStack::pushGxObject(GxObject* object, const char* typeName) {
  lua_State* L = m_state;
  if (!object) {
    lua_pushnil(L);
    return;
  }
  // A type without bindings yet would push nothing at all; its objects go out as GxObject.
  luaL_getmetatable(L, typeName);
  if (!lua_istable(L, -1)) typeName = "GxObject";
  lua_pop(L, 1);
  gxLuaPushObject(L, object, object, typeName);
}

// Leaves one value on the stack for each kind, which the table builders rely on for their relative
// indexes. They call back here for their elements, so nested containers become nested tables.
void GxLuaStack::pushLuaValue(const GxLuaTaggedValue& value) {
  switch (value.getKind()) {
    case GxLuaTaggedValue::kInteger:
      pushInt(value.getInt());
      break;
    case GxLuaTaggedValue::kFloat:
      pushFloat(value.getFloat());
      break;
    case GxLuaTaggedValue::kBoolean:
      pushBoolean(value.getBoolean());
      break;
    case GxLuaTaggedValue::kString:
      pushString(value.getString().c_str(), static_cast<int>(value.getString().size()));
      break;
    case GxLuaTaggedValue::kDictionary:
      pushLuaValueDict(value.getDict());
      break;
    case GxLuaTaggedValue::kArray:
      pushLuaValueArray(value.getArray());
      break;
    case GxLuaTaggedValue::kObject:
      pushGxObject(value.getObject(), value.getObjectTypeName().c_str());
      break;
  }
}

void GxLuaStack::pushLuaValueDict(const GxLuaTaggedValue::Dict& dict) {
  lua_newtable(m_state);
  for (const auto& entry : dict) {
    lua_pushlstring(m_state, entry.first.data(), entry.first.size());
    pushLuaValue(entry.second);
    lua_rawset(m_state, -3);
  }
}

void GxLuaStack::pushLuaValueArray(const GxLuaTaggedValue::Array& array) {
  lua_newtable(m_state);
  // Lua arrays start at 1. A null object stores nil but still uses up its index, so later elements
  // keep their positions.
  int index = 1;
  for (const auto& value : array) {
    pushLuaValue(value);
    lua_rawseti(m_state, -2, index++);
  }
}

bool GxLuaStack::pushFunctionByHandler(int handler) {
  gxLuaPushFunctionByHandler(m_state, handler);
  if (lua_isfunction(m_state, -1)) return true;
  engineLog("[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
  lua_pop(m_state, 1);
  return false;
}

int GxLuaStack::executeFunction(int numArgs) {
  lua_State* L = m_state;
  const int functionIndex = -(numArgs + 1);
  if (!lua_isfunction(L, functionIndex)) {
    engineLog("value at stack [%d] is not function", functionIndex);
    lua_pop(L, numArgs + 1);
    return 0;
  }
  const int errorHandler = installErrorHandler(L, functionIndex);
  if (protectedCall(numArgs, 1, errorHandler) != 0) {
    reportCallError(L, errorHandler);
    return 0;
  }
  int result = 0;
  // lua_isnumber would also accept a numeric string; with lua_type, a returned "12" gives 0. Nil
  // and tables give 0 as well, so 0 alone does not tell a failed call from a successful one.
  if (lua_type(L, -1) == LUA_TNUMBER) {
    result = truncatedInt(lua_tonumber(L, -1));
  } else if (lua_isboolean(L, -1)) {
    result = lua_toboolean(L, -1);
  }
  lua_pop(L, errorHandler ? 2 : 1);
  return result;
}

int GxLuaStack::executeFunctionByHandler(int handler, int numArgs) {
  int result = 0;
  if (pushFunctionByHandler(handler)) {
    // The function was pushed above its arguments but must lie beneath them: a, b, f becomes f, a,
    // b.
    if (numArgs > 0) lua_insert(m_state, -(numArgs + 1));
    result = executeFunction(numArgs);
  }
  // Also drops the arguments of a handler that was not found, and anything the caller had pushed
  // below them.
  lua_settop(m_state, 0);
  return result;
}

bool GxLuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, GxArray* resultArray) {
  lua_State* L = m_state;
  if (!resultArray || !pushFunctionByHandler(handler)) {
    lua_settop(L, 0);
    return false;
  }
  if (numArgs > 0) lua_insert(L, -(numArgs + 1));
  const int errorHandler = installErrorHandler(L, -(numArgs + 1));
  if (protectedCall(numArgs, numResults, errorHandler) != 0) {
    reportCallError(L, errorHandler);
    lua_settop(L, 0);
    return false;
  }
  // Lua pads or cuts the results to numResults, so exactly that many are popped here. Nil, tables
  // and functions add nothing, so the array may gain fewer entries.
  for (int i = 0; i < numResults; ++i) {
    switch (lua_type(L, -1)) {
      case LUA_TBOOLEAN:
        resultArray->addObject(GxBool::create(lua_toboolean(L, -1)));
        break;
      case LUA_TNUMBER:
        resultArray->addObject(GxDouble::create(lua_tonumber(L, -1)));
        break;
      case LUA_TSTRING:
        resultArray->addObject(GxString::create(lua_tostring(L, -1)));
        break;
      default:
        if (lua_isuserdata(L, -1)) {
          if (auto* object = static_cast<GxObject*>(tolua_tousertype(L, -1, nullptr))) resultArray->addObject(object);
        }
        break;
    }
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
  return true;
}

bool GxLuaStack::handleAssert(const char* message) {
  // Outside a protected call nothing would catch a Lua error, so the assertion is left to the
  // caller.
  if (m_callDepth <= 0) return false;
  // Only the first pending assertion is kept. Saving the hook again for a second one would record
  // assertHook itself as the hook to restore.
  if (m_pendingAssert.empty()) {
    m_pendingAssert = std::string("ASSERT FAILED ON LUA EXECUTE: ") + (message ? message : "unknown");
    m_savedHook = lua_gethook(m_state);
    m_savedHookMask = lua_gethookmask(m_state);
    m_savedHookCount = lua_gethookcount(m_state);
    // Raised once the asserting call has returned (or at the next Lua instruction): a long jump
    // from here would skip the destructors of the engine frames in between.
    lua_sethook(m_state, assertHook, LUA_MASKCOUNT | LUA_MASKRET, 1);
  }
  return true;
}

void GxLuaStack::disarmAssert() {
  m_pendingAssert.clear();
  lua_sethook(m_state, m_savedHook, m_savedHookMask, m_savedHookCount);
}

void GxLuaStack::assertHook(lua_State* L, lua_Debug*) {
  GxLuaStack* stack = stackForState(L);
  if (!stack || stack->m_pendingAssert.empty()) return;
  // Lua copies the text before disarmAssert clears it, and disarming must precede lua_error, which
  // never returns.
  lua_pushlstring(L, stack->m_pendingAssert.data(), stack->m_pendingAssert.size());
  stack->disarmAssert();
  lua_error(L);
}

int GxLuaStack::protectedCall(int numArgs, int numResults, int errorHandler) {
  lua_State* L = m_state;
  // The number of slots beneath the function. An installed handler is the topmost of them, so
  // cutting the stack back to base keeps it.
  const int base = lua_gettop(L) - numArgs - 1;
  ++m_callDepth;
  int status = lua_pcall(L, numArgs, numResults, errorHandler);
  --m_callDepth;
  if (m_pendingAssert.empty()) return status;
  // Another error ended the call before the hook could raise the assertion, so that error is the
  // one reported.
  if (status != 0) {
    disarmAssert();
    return status;
  }
  // The call ended before any more Lua ran: its assertion becomes its error here.
  lua_settop(L, base);
  // Rebuilds what a failed lua_pcall leaves, one error value above the handler, so that
  // reportCallError pops the right number of values. The handler runs on a copy because the call
  // consumes it.
  if (errorHandler != 0) lua_pushvalue(L, errorHandler);
  lua_pushlstring(L, m_pendingAssert.data(), m_pendingAssert.size());
  disarmAssert();
  if (errorHandler != 0) {
    ++m_callDepth;
    lua_pcall(L, 1, 1, 0);
    --m_callDepth;
  }
  return LUA_ERRRUN;
}

void GxLuaStack::setXXTEAKeyAndSign(const std::string& key, const std::string& sign) {
  m_xxteaKey = key;
  m_xxteaSign = sign;
  m_xxteaEnabled = !key.empty() && !sign.empty();
}

void GxLuaStack::cleanupXXTEAKeyAndSign() {
  m_xxteaKey.clear();
  m_xxteaSign.clear();
  m_xxteaEnabled = false;
}

int GxLuaStack::loadBuffer(lua_State* L, const char* chunk, size_t size, const char* chunkName) {
  int status;
  const size_t signLength = m_xxteaSign.size();
  // The size test comes first so that the comparison stays within the chunk. The sign is not part
  // of the encrypted data and is skipped.
  if (m_xxteaEnabled && size >= signLength && m_xxteaSign.compare(0, signLength, chunk, signLength) == 0) {
    std::string plain;
    // A chunk that does not decrypt loads as an empty one.
    gxXxteaDecrypt(reinterpret_cast<const unsigned char*>(chunk) + signLength, size - signLength, m_xxteaKey, plain);
    status = luaL_loadbuffer(L, plain.data(), plain.size(), chunkName);
  } else {
    status = luaL_loadbuffer(L, chunk, size, chunkName);
  }
  // Lua's own message, or the loaded function, stays on top of the stack of L for the caller.
  switch (status) {
    case 0:
      break;
    case LUA_ERRSYNTAX:
      engineLog("[LUA ERROR] load \"%s\", error: syntax error during pre-compilation.", chunkName);
      break;
    case LUA_ERRMEM:
      engineLog("[LUA ERROR] load \"%s\", error: memory allocation error.", chunkName);
      break;
    case LUA_ERRFILE:
      engineLog("[LUA ERROR] load \"%s\", error: cannot open/read file.", chunkName);
      break;
    default:
      engineLog("[LUA ERROR] load \"%s\", error: unknown.", chunkName);
      break;
  }
  return status;
}

}  // namespace gx
