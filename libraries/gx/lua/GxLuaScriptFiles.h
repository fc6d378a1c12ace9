#ifndef GX_LUA_GXLUASCRIPTFILES_H
#define GX_LUA_GXLUASCRIPTFILES_H

#include <string>

namespace gx {

// The script layer's only access to files; these move to GxFileUtils once file lookup exists.

/// Largest script file that is read.
constexpr size_t kGxLuaMaxScriptFileSize = 32u * 1024u * 1024u;

/// The path under which `filename` is found.
std::string gxLuaFullPathForFilename(const std::string& filename);
/// True for an existing regular file.
bool gxLuaIsFileExist(const std::string& path);
/// Reads the whole file; false with one log line when it is missing, unreadable or too large.
bool gxLuaGetFileData(const std::string& path, std::string& contents);

}  // namespace gx

#endif
