/*
 * Turns short resource names into full paths and loads whole files or zip entries into memory. A
 * name passes through the lookup dictionary, then each search path is combined with each
 * resolution until a candidate exists; hits are kept in a cache keyed by the name as requested.
 * The setters that replace a list or the dictionary empty that cache, while the appending ones
 * leave it alone. Existence checks and singleton creation belong to the platform subclass, so init
 * must have filled both lists before a name can be found.
 */
#include "files/GxFileUtils.h"

#include <sys/stat.h>
#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <typeinfo>

#include "base/GxLog.h"

namespace gx {

namespace {
// Kept outside the class, so the setting survives purgeFileUtils and applies to the next singleton
// too.
bool s_popupNotify = true;

// Largest zip entry read into memory; larger entries are refused rather than allocated.
constexpr unsigned long kMaxZipEntryLength = 1ul << 30;

bool endsWithSlash(const std::string& text) { return !text.empty() && text.back() == '/'; }
}  // namespace

GxFileUtils* GxFileUtils::s_sharedFileUtils = nullptr;

GxFileUtils::GxFileUtils() = default;

// Goes through the setter so that the reference held on the lookup dictionary is released.
GxFileUtils::~GxFileUtils() { setFilenameLookupDictionary(nullptr); }

// The pointer must be reset, since sharedFileUtils creates a new instance only when it is null.
// With no singleton this does nothing.
void GxFileUtils::purgeFileUtils() {
  delete s_sharedFileUtils;
  s_sharedFileUtils = nullptr;
}

// The hash is computed on the first call and reused. It names GxFileUtils explicitly, so a
// subclass that does not override this reports the same id.
unsigned int GxFileUtils::getClassTypeId() {
  static const unsigned int id = gxTypeIdHash(typeid(GxFileUtils).name());
  return id;
}

// Gives each list one entry; with either list empty, the nested loops in fullPathForFilename would
// have no candidate to try.
bool GxFileUtils::init() {
  m_searchPathArray.push_back(m_defaultResRootPath);
  m_searchResolutionsOrderArray.push_back("");
  return true;
}

// A cached hit is returned without looking at the disk again, so call this when files have moved
// or a better match has appeared earlier in the search order.
void GxFileUtils::purgeCachedEntries() { m_fullPathCache.clear(); }

unsigned char* GxFileUtils::getFileData(const char* fileName, const char* mode, unsigned long* size,
                                        bool mallocBuffer) {
  if (!fileName || !mode || !size) {
    gxAssertFailed("Invalid parameters.");
    return nullptr;
  }
  *size = 0;
  unsigned char* buffer = nullptr;
  size_t read = 0;
  const std::string fullPath = fullPathForFilename(fileName);
  if (FILE* file = std::fopen(fullPath.c_str(), mode)) {
    // A folder opens too; its "length" is meaningless, so only regular files are read.
    struct stat info;
    // Stays -1 unless the file is regular and can be measured, which skips the allocation and the
    // read below.
    long length = -1;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0) {
      length = std::ftell(file);
    }
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
      *size = static_cast<unsigned long>(length);
      // An empty file still gets one byte, so success with length 0 returns a real pointer and
      // null is left to mean failure.
      const size_t allocation = length ? static_cast<size_t>(length) : 1;
      buffer = mallocBuffer ? static_cast<unsigned char*>(std::malloc(allocation))
                            : new (std::nothrow) unsigned char[allocation];
      if (buffer) read = std::fread(buffer, 1, static_cast<size_t>(length), file);
    }
    std::fclose(file);
  }
  // When the file did not open, read and *size are both 0, so the buffer test is what tells that
  // case from an empty file.
  if (buffer && read == *size) return buffer;

  engineLog("Get data from file(%s) failed!", fileName);
  // The release must match the allocation chosen above; both forms accept a null buffer.
  if (mallocBuffer) {
    std::free(buffer);
  } else {
    delete[] buffer;
  }
  return nullptr;
}

unsigned char* GxFileUtils::getFileDataFromZip(const char* zipFilePath, const char* fileName, unsigned long* size) {
  // Cleared before the other checks, so each failure path leaves 0 in a given size.
  if (size) *size = 0;
  if (!zipFilePath || !fileName || !size || !*zipFilePath) return nullptr;

  unzFile zip = unzOpen(zipFilePath);
  if (!zip) return nullptr;
  unsigned char* buffer = nullptr;
  char entryName[260];
  unz_file_info info;
  // The 1 asks for a case-sensitive name match. The length cap also keeps the byte count within
  // the int that unzReadCurrentFile returns: 1 << 30 is below the int maximum of 2^31 - 1.
  if (unzLocateFile(zip, fileName, 1) == UNZ_OK &&
      unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) == UNZ_OK &&
      info.uncompressed_size <= kMaxZipEntryLength && unzOpenCurrentFile(zip) == UNZ_OK) {
    const unsigned long length = info.uncompressed_size;
    buffer = new (std::nothrow) unsigned char[length ? length : 1];
    // A failed allocation becomes -1, so it takes the same cleanup path as a read error and the
    // entry is still closed. Closing matters for the result as well: after a full read,
    // unzCloseCurrentFile reports a checksum mismatch.
    const int read = buffer ? unzReadCurrentFile(zip, buffer, static_cast<unsigned int>(length)) : -1;
    // A short read hands back a partly filled buffer: that is a failure, not data.
    const bool closedCleanly = unzCloseCurrentFile(zip) == UNZ_OK;
    if (read < 0 || static_cast<unsigned long>(read) != length || !closedCleanly) {
      gxAssertFailed("the file size is wrong");
      delete[] buffer;
      buffer = nullptr;
    } else {
      *size = length;
    }
  }
  unzClose(zip);
  return buffer;
}

// Absolute names come back unchanged and unchecked. For other names all resolutions of one search
// path are tried before the next path: with path "a/" and resolutions "hd/" and "sd/", "ui/b.png"
// is tried as "a/ui/hd/b.png", then "a/ui/sd/b.png".
std::string GxFileUtils::fullPathForFilename(const char* fileName) {
  if (!fileName) {
    gxAssertFailed("GxFileUtils: Invalid path");
    return "";
  }
  const std::string name = fileName;
  if (isAbsolutePath(name)) return name;

  const auto cached = m_fullPathCache.find(name);
  if (cached != m_fullPathCache.end()) return cached->second;

  const std::string newName = lookupFilename(name);
  for (const std::string& searchPath : m_searchPathArray) {
    for (const std::string& resolution : m_searchResolutionsOrderArray) {
      std::string fullPath = getPathForFilename(newName, resolution, searchPath);
      if (!fullPath.empty()) {
        // Stored under the requested name, not the looked-up one, because the cache is consulted
        // before the dictionary.
        m_fullPathCache[name] = fullPath;
        return fullPath;
      }
    }
  }
  // A miss is not cached, so a file created later is found by the next call. The caller gets its
  // own name back, not the dictionary's replacement.
  return name;
}

// The resolution goes between the name's directory and its file part, so the name is split at the
// last slash; without a slash the directory part stays empty.
std::string GxFileUtils::getPathForFilename(const std::string& fileName, const std::string& resolution,
                                            const std::string& searchPath) {
  std::string file = fileName;
  std::string directory;
  const size_t slash = fileName.find_last_of('/');
  if (slash != std::string::npos) {
    directory = fileName.substr(0, slash + 1);
    file = fileName.substr(slash + 1);
  }
  return fullPathForDirectoryAndFilename(searchPath + directory + resolution, file);
}

std::string GxFileUtils::fullPathForDirectoryAndFilename(const std::string& directory, const std::string& fileName) {
  std::string path = directory + fileName;
  return fileExists(path) ? path : "";
}

// Relative entries are placed under the default root: with root "res/", "data" becomes
// "res/data/". An empty result gets no slash, since "/" would point at the root of the file
// system.
std::string GxFileUtils::searchPathFor(const std::string& entry) {
  std::string path = (isAbsolutePath(entry) ? "" : m_defaultResRootPath) + entry;
  if (!path.empty() && !endsWithSlash(path)) path += "/";
  return path;
}

void GxFileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  // Cached paths may come from search paths that are about to go.
  m_fullPathCache.clear();
  m_searchPathArray.clear();
  bool hasDefaultRoot = false;
  for (const std::string& entry : paths) {
    std::string path = searchPathFor(entry);
    if (path == m_defaultResRootPath) hasDefaultRoot = true;
    m_searchPathArray.push_back(std::move(path));
  }
  // The default root stays searchable as the last resort; if the caller listed it, its position in
  // the list is kept.
  if (!hasDefaultRoot) m_searchPathArray.push_back(m_defaultResRootPath);
}

void GxFileUtils::addSearchPath(const char* path) {
  if (!path) return;
  m_searchPathArray.push_back(searchPathFor(path));
}

void GxFileUtils::removeSearchPath(const char* path) {
  if (!path) return;
  // The argument is normalised just as addSearchPath does it, so "data" removes an entry added as
  // "data/".
  const auto found = std::find(m_searchPathArray.begin(), m_searchPathArray.end(), searchPathFor(path));
  if (found != m_searchPathArray.end()) m_searchPathArray.erase(found);
}

const std::vector<std::string>& GxFileUtils::getSearchPaths() { return m_searchPathArray; }

void GxFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& resolutions) {
  m_fullPathCache.clear();
  m_searchResolutionsOrderArray.clear();
  bool hasEmpty = false;
  for (std::string resolution : resolutions) {
    if (resolution.empty()) hasEmpty = true;
    if (!resolution.empty() && !endsWithSlash(resolution)) resolution += "/";
    m_searchResolutionsOrderArray.push_back(std::move(resolution));
  }
  // Makes files lying directly in the name's own directory reachable, after the listed resolutions
  // have failed.
  if (!hasEmpty) m_searchResolutionsOrderArray.push_back("");
}

// The caller supplies the closing slash: "hd" with file "b.png" would be looked up as "hdb.png".
void GxFileUtils::addSearchResolutionsOrder(const char* order) {
  if (!order) return;
  m_searchResolutionsOrderArray.push_back(order);
}

const std::vector<std::string>& GxFileUtils::getSearchResolutionsOrder() { return m_searchResolutionsOrderArray; }

bool GxFileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

void GxFileUtils::setPopupNotify(bool notify) { s_popupNotify = notify; }

bool GxFileUtils::isPopupNotify() { return s_popupNotify; }

GxDictionary* GxFileUtils::createDictionaryWithContentsOfFile(const std::string&) { return nullptr; }

GxDictionary* GxFileUtils::createDictionaryWithData(const unsigned char*, unsigned long) { return nullptr; }

bool GxFileUtils::writeDictionaryToFile(GxDictionary*, const std::string&) { return false; }

GxArray* GxFileUtils::createArrayWithContentsOfFile(const std::string&) { return nullptr; }

}  // namespace gx
