#ifndef GX_LUA_GXLUASTACK_H
#define GX_LUA_GXLUASTACK_H

#include <lua.hpp>
#include <string>

#include "base/GxObject.h"
#include "lua/GxLuaValue.h"

namespace gx {

class GxArray;

/// Owns one Lua 5.1 state: loads and runs chunks under an error handler, pushes engine values
/// and keeps the ids under which script functions and engine objects are known.
class GxLuaStack : public GxObject {
 public:
  /// A stack with an initialised state, autoreleased.
  static GxLuaStack* create();
  ~GxLuaStack() override;

  /// Opens the libraries and bindings, replaces print and installs the module loader.
  virtual bool init();
  lua_State* getLuaState() const { return m_state; }

  /// Appends "<path>/?.lua" to package.path.
  virtual void addSearchPath(const char* path);
  /// Asks `loader` before every loader but the preload one (and before those added earlier).
  virtual void addLuaLoader(lua_CFunction loader);

  virtual void removeScriptObjectByGxObject(GxObject* object);
  virtual void removeScriptHandler(int handler);
  /// A new id for the handler's function; -1 when the id refers to no function.
  virtual int reallocateScriptHandler(int handler);

  virtual int executeString(const char* codes);
  /// 0 on success, 1 when the file did not load, else the call's error code.
  virtual int executeScriptFile(const char* filename);
  virtual int executeGlobalFunction(const char* functionName);
  /// Empties the Lua stack.
  virtual void clean();

  virtual void pushInt(int value);
  virtual void pushFloat(float value);
  virtual void pushBoolean(bool value);
  virtual void pushString(const char* text);
  virtual void pushString(const char* text, int length);
  virtual void pushNil();
  /// Pushes the object as a userdata of `typeName` (nil for null) and gives it its script id.
  virtual void pushGxObject(GxObject* object, const char* typeName);
  virtual void pushLuaValue(const GxLuaTaggedValue& value);
  virtual void pushLuaValueDict(const GxLuaTaggedValue::Dict& dict);
  virtual void pushLuaValueArray(const GxLuaTaggedValue::Array& array);
  /// Pushes the handler's function; false (and nothing pushed) when it is not a function.
  virtual bool pushFunctionByHandler(int handler);
  /// Calls the function below the top `numArgs` values; its result as an int (booleans 0/1).
  virtual int executeFunction(int numArgs);
  /// Calls the handler's function with the `numArgs` values on top; always empties the stack.
  virtual int executeFunctionByHandler(int handler, int numArgs);
  /// Calls with `numResults` results appended to `resultArray`, last result first.
  virtual bool executeFunctionReturnArray(int handler, int numArgs, int numResults, GxArray* resultArray);
  /// During a protected call of this stack: records the assertion as that call's error.
  virtual bool handleAssert(const char* message);

  /// Enables encrypted chunks; the key (first 16 bytes, zero-padded) and the sign are settings.
  void setXXTEAKeyAndSign(const std::string& key, const std::string& sign);
  /// Turns encrypted chunks off and forgets key and sign.
  void cleanupXXTEAKeyAndSign();
  /// Loads a chunk, decrypting it first when it carries the sign; the load status.
  int loadBuffer(lua_State* L, const char* chunk, size_t size, const char* chunkName);

  /// The stack that owns the state of `L` (any of its threads), or null.
  static GxLuaStack* stackForState(lua_State* L);
  int getCallDepth() const { return m_callDepth; }

 protected:
  GxLuaStack() = default;

 private:
  /// lua_pcall with the call depth raised and a recorded assertion turned into the call's error.
  int protectedCall(int numArgs, int numResults, int errorHandlerIndex);
  /// Forgets the recorded assertion and restores the hook it replaced.
  void disarmAssert();
  static void assertHook(lua_State* L, lua_Debug* ar);

  lua_State* m_state = nullptr;
  int m_callDepth = 0;
  bool m_xxteaEnabled = false;
  std::string m_xxteaKey;
  std::string m_xxteaSign;
  std::string m_pendingAssert;  ///< an assertion waiting to surface as a Lua error
  lua_Hook m_savedHook = nullptr;
  int m_savedHookMask = 0;
  int m_savedHookCount = 0;
};

}  // namespace gx

#endif
