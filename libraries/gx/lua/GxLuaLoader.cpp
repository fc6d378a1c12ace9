/*
 * Finds Lua modules through the engine's file utilities and writes script output to the engine
 * log. The loader turns a module name into a relative path, walks the semicolon-separated parts of
 * package.path from left to right and loads the first file it can read. Loading goes through the
 * GxLuaStack of the calling state when there is one, otherwise through luaL_loadbuffer, and the
 * outcome stays on the Lua stack as the single return value.
 */
#include "lua/GxLuaLoader.h"

#include <string>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"
#include "lua/GxLuaStack.h"

namespace gx {

namespace {

std::string printable(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
      return "none";
    case LUA_TNIL:
      return "nil";
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TTABLE:
      return "table";
    case LUA_TFUNCTION:
      return "function";
    case LUA_TLIGHTUSERDATA:
      return "lightuserdata";
    case LUA_TTHREAD:
      return "thread";
    // Numbers and strings are copied as text; full userdata has no text form, so its type name is
    // used.
    default: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return text ? std::string(text, length) : std::string(luaL_typename(L, index));
    }
  }
}

// The module name as a path without extension: "a.b.lua" and "a.b.luac" become "a/b".
std::string moduleFileBase(std::string name) {
  const size_t luac = name.rfind(".luac");
  if (luac != std::string::npos) {
    name.erase(luac);
  } else if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) {
    name.erase(name.size() - 4);
  }
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

// "./?.lua" gives an empty prefix and "scripts/?.lua" gives "scripts/"; a segment without "?.lua"
// is used whole as the prefix.
std::string segmentPrefix(std::string segment) {
  if (segment.compare(0, 2, "./") == 0) segment.erase(0, 2);
  const size_t mark = segment.find("?.lua");
  return mark == std::string::npos ? segment : segment.substr(0, mark);
}

}  // namespace

int gxLuaScriptPrint(lua_State* L) {
  const int count = lua_gettop(L);
  std::string line;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) line += '\t';
    line += printable(L, i);
  }
  engineLog("[LUA-print] %s", line.c_str());
  return 0;
}

int gxLuaScriptFileLoader(lua_State* L) {
  const std::string name = moduleFileBase(luaL_checkstring(L, 1));

  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  const std::string searchPath = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 2);

  size_t begin = 0;
  // With `<=` an empty path still gets one pass with an empty prefix, so the bare module path is
  // tried.
  while (begin <= searchPath.size()) {
    size_t end = searchPath.find(';', begin);
    if (end == std::string::npos) end = searchPath.size();
    const std::string prefix = segmentPrefix(searchPath.substr(begin, end - begin));
    for (const char* extension : {".luac", ".lua"}) {
      const std::string path = prefix + name + extension;
      GxFileUtils* files = GxFileUtils::sharedFileUtils();
      if (!files->fileExists(files->fullPathForFilename(path.c_str()))) continue;
      unsigned long size = 0;
      unsigned char* contents = files->getFileData(path.c_str(), "rb", &size);
      // A file that exists but yields no data is passed over, and the search goes on.
      if (!contents) continue;
      // The chunk, or the load error message, is the loader's result.
      const char* chunk = reinterpret_cast<const char*>(contents);
      if (GxLuaStack* stack = GxLuaStack::stackForState(L)) {
        stack->loadBuffer(L, chunk, size, path.c_str());
      } else {
        luaL_loadbuffer(L, chunk, size, path.c_str());
      }
      // The buffer is owned here, and Lua no longer needs the text once the load call has
      // returned.
      delete[] contents;
      return 1;
    }
    begin = end + 1;
  }
  engineLog("can not get file data of %s", name.c_str());
  return 0;
}

}  // namespace gx
