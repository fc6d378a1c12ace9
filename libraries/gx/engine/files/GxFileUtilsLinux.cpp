/*
 * Supplies the Linux side of path resolution: it picks one resource root at init and looks up
 * relative names inside it. The inherited search in GxFileUtils builds the candidates, and the
 * override of fullPathForDirectoryAndFilename tests them against that root and returns them with
 * the root in front. Property-list calls resolve their name first and then hand it to the gxPlist
 * functions, except for writing, which takes the path as given.
 */
#include "files/GxFileUtilsLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "files/GxPlist.h"
#include "files/GxUserDirectories.h"

namespace gx {

namespace {

// A function-local static is built on first use, so the override can be set before any singleton
// exists.
std::string& resourceRootOverride() {
  static std::string path;
  return path;
}

bool pathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string executableDirectory() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. For
  // "/opt/g/bin/game" the result is "/opt/g/bin/", slash included.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "";
  const std::string path(buffer, static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

GxFileUtils* GxFileUtils::sharedFileUtils() {
  if (!s_sharedFileUtils) {
    s_sharedFileUtils = new GxFileUtilsLinux();
    // init is virtual and so runs after construction, when the call reaches the Linux version.
    s_sharedFileUtils->init();
  }
  return s_sharedFileUtils;
}

void GxFileUtilsLinux::setResourceRootOverride(const std::string& path) { resourceRootOverride() = path; }

std::string GxFileUtilsLinux::findResourceRoot() {
  if (!resourceRootOverride().empty()) return withSlash(resourceRootOverride());
  if (const char* fromEnvironment = std::getenv("VORRAK_RESOURCES")) {
    // A variable that is set but empty counts as unset, and the search goes on.
    if (*fromEnvironment) return withSlash(fromEnvironment);
  }
  // If the executable's directory is unknown, this is plain "resources", relative to the working
  // directory.
  const std::string besideExecutable = executableDirectory() + "resources";
  if (isDirectory(besideExecutable)) return withSlash(besideExecutable);
  // The build passes the source tree's resources folder, for running from the build tree.
  if (isDirectory(GX_SOURCE_RESOURCES_DIR)) return withSlash(GX_SOURCE_RESOURCES_DIR);
  return "";
}

bool GxFileUtilsLinux::init() {
  m_resourceRoot = findResourceRoot();
  return GxFileUtils::init();
}

std::string GxFileUtilsLinux::getWritablePath() { return gxUserDataDirectory(); }

// Relative paths are tested only under the resource root, never in the working directory; without
// a root they do not exist. A directory counts as existing too.
bool GxFileUtilsLinux::fileExists(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/') return pathExists(path);
  return !m_resourceRoot.empty() && pathExists(m_resourceRoot + path);
}

// The base version would return the path without the resource root, which fopen would then resolve
// against the working directory. Absolute directories bypass the root.
std::string GxFileUtilsLinux::fullPathForDirectoryAndFilename(const std::string& directory,
                                                              const std::string& fileName) {
  if (!directory.empty() && directory[0] == '/') {
    std::string path = directory + fileName;
    return pathExists(path) ? path : "";
  }
  if (m_resourceRoot.empty()) return "";
  std::string path = m_resourceRoot + directory + fileName;
  return pathExists(path) ? path : "";
}

GxDictionary* GxFileUtilsLinux::createDictionaryWithContentsOfFile(const std::string& fileName) {
  // An unresolved name comes back as it was, so a missing file shows up as the reader's null.
  return gxPlistReadDictionaryFile(fullPathForFilename(fileName.c_str()));
}

GxDictionary* GxFileUtilsLinux::createDictionaryWithData(const unsigned char* data, unsigned long size) {
  return gxPlistDictionaryFromData(data, size);
}

bool GxFileUtilsLinux::writeDictionaryToFile(GxDictionary* dictionary, const std::string& fullPath) {
  return gxPlistWriteDictionaryFile(dictionary, fullPath);
}

GxArray* GxFileUtilsLinux::createArrayWithContentsOfFile(const std::string& fileName) {
  return gxPlistReadArrayFile(fullPathForFilename(fileName.c_str()));
}

}  // namespace gx
