#ifndef GX_LUA_GXLUAOBJCBRIDGE_H
#define GX_LUA_GXLUAOBJCBRIDGE_H

#include <functional>
#include <lua.hpp>
#include <string>

namespace gx {

class GxDictionary;
class GxObject;

/// Class methods that scripts call by name through GxLuaObjcBridge.callStaticMethod(class, method, args).
/// Linux has no object runtime to look them up in, so platform code registers them here.
class GxLuaObjcBridge {
 public:
  enum {
    kLuaBridgeErrorOk = 0,
    kLuaBridgeErrorInvalidParameters = -1,
    kLuaBridgeErrorClassNotFound = -2,
    kLuaBridgeErrorMethodNotFound = -3,
    kLuaBridgeErrorExceptionOccurred = -4,
    kLuaBridgeErrorMethodSignature = -5,
  };

  /// `args` is the script's table (null for a method called without one); the result goes back to
  /// the script converted (null = nil). A thrown exception answers false, -4.
  using StaticMethod = std::function<GxObject*(GxDictionary* args)>;

  /// A method that takes the table argument is named with a trailing ":", as "show:".
  static void registerStaticMethod(const std::string& className, const std::string& methodName, StaticMethod method);
  static void unregisterClass(const std::string& className);

  /// The Lua function: true and the result, or false and an error code.
  static int callStaticMethod(lua_State* L);
};

/// Sets the global table "GxLuaObjcBridge" holding callStaticMethod.
void gxLuaRegisterObjcBridge(lua_State* L);

}  // namespace gx

#endif
