/*
 * Reads script files whole through the C library for the script layer, after stat has told regular
 * files from everything else. A failed read leaves the output string empty.
 */
#include "lua/GxLuaScriptFiles.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/GxLog.h"

namespace gx {

std::string gxLuaFullPathForFilename(const std::string& filename) { return filename; }

bool gxLuaIsFileExist(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool gxLuaGetFileData(const std::string& path, std::string& contents) {
  contents.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    engineLog("gx: cannot open script file %s", path.c_str());
    return false;
  }
  char buffer[16384];
  size_t read = 0;
  bool ok = true;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    // Checked before appending, so contents never outgrows the limit; a file of exactly that size
    // is still accepted.
    if (contents.size() + read > kGxLuaMaxScriptFileSize) {
      engineLog("gx: script file %s is larger than %zu bytes", path.c_str(), kGxLuaMaxScriptFileSize);
      ok = false;
      break;
    }
    contents.append(buffer, read);
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
  if (ok && std::ferror(file)) {
    engineLog("gx: cannot read script file %s", path.c_str());
    ok = false;
  }
  std::fclose(file);
  if (!ok) contents.clear();
  return ok;
}

}  // namespace gx
