/*
 * Wraps POSIX and stdio file operations, reporting failure through return values and leaving the
 * logging to callers. Directory walks go through listEntries, which filters by entryKind; the
 * cleanup and removal functions build on its lists. readFileData differs in going through the
 * engine's shared file utilities, whose notify flag it must put back.
 */
#include "core/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/GxFileUtils.h"

namespace vorrak {

namespace {

enum class EntryKind { Other, File, Directory };

// Symbolic links count as neither, so removing a tree never follows one out of it.
EntryKind entryKind(const std::string& directory, const dirent* entry) {
  if (entry->d_type == DT_REG) return EntryKind::File;
  if (entry->d_type == DT_DIR) return EntryKind::Directory;
  // Some file systems leave the type unknown; only then is lstat needed, and unlike stat it
  // reports a link as a link.
  if (entry->d_type != DT_UNKNOWN) return EntryKind::Other;
  struct stat info;
  if (lstat((directory + '/' + entry->d_name).c_str(), &info) != 0) return EntryKind::Other;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::Other;
}

std::vector<std::string> listEntries(const std::string& directory, EntryKind wanted) {
  std::vector<std::string> paths;
  DIR* handle = opendir(directory.c_str());
  // A directory that cannot be opened gives the same empty list as an empty one.
  if (!handle) return paths;
  const std::string prefix = (!directory.empty() && directory.back() == '/') ? directory : directory + '/';
  while (const dirent* entry = readdir(handle)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entryKind(directory, entry) == wanted) paths.push_back(prefix + name);
  }
  closedir(handle);
  return paths;
}

}  // namespace

ByteArray readFileData(const std::string& name) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  // The flag is shared with the rest of the process, so both ways out restore the value found
  // here.
  const bool notify = files->isPopupNotify();
  files->setPopupNotify(false);
  // The engine logs every failed read: a file that is not there is not read at all.
  if (!files->fileExists(files->fullPathForFilename(name.c_str()))) {
    files->setPopupNotify(notify);
    return ByteArray();
  }
  unsigned long size = 0;
  unsigned char* data = files->getFileData(name.c_str(), "rb", &size);
  files->setPopupNotify(notify);
  return ByteArray::adopt(data, data ? size : 0);
}

bool createDirectories(const std::string& path) {
  // Creates only what stands before a slash: "a/b/" makes a and a/b, but "a/b" makes just a.
  // Callers wanting the last folder must end the path with a slash.
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (prefix.empty() || prefix == "/" || prefix == "~") continue;
    if (mkdir(prefix.c_str(), 0775) == 0) continue;
    struct stat info;
    // An existing entry is fine if it is a directory, including one reached through a link or just
    // made by another process.
    if (errno != EEXIST || stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

bool copyFile(const std::string& source, const std::string& target) {
  // Opening the target with "wb" empties it, so copying a path onto itself would lose the content
  // before it was read.
  if (source == target) return false;
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const size_t read = std::fread(buffer, 1, sizeof(buffer), in);
    if (read > 0 && std::fwrite(buffer, 1, read, out) != read) ok = false;
    if (!ok || read < sizeof(buffer)) break;
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  // Buffered bytes may reach the disk only now, so a full disk can first show up in the flush or
  // the close.
  if (std::fflush(out) != 0) ok = false;
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

// Appends to whatever `bytes` already holds, so callers pass an empty string. A read error returns
// false but may leave part of the file in it.
bool readWholeFile(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[64 * 1024];
  size_t read;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, read);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// DataChunkFile.cpp logs errno after a failure here, so nothing that could change it should run
// after the rename.
bool renameFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool exchangeFiles(const std::string& first, const std::string& second) {
  // Both paths must exist. The swap is atomic, and false also covers file systems without support
  // for it, where DataChunkSet::writeMember falls back to plain writes.
  return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

int removeStaleTemporaryFiles(const std::string& directory) {
  // The atomic writer's temporary names: the target's name, ".tmp-" and six characters.
  static const std::string kMarker = ".tmp-";
  constexpr size_t kRandomLength = 6;
  int removed = 0;
  for (const std::string& path : listFiles(directory)) {
    const size_t marker = path.rfind(kMarker);
    const size_t slash = path.rfind('/');
    if (marker == std::string::npos || (slash != std::string::npos && marker < slash)) continue;
    // The name must end right after the six characters: "d/a.sav.tmp-Ab12Cd" has its marker at 7,
    // and 7 + 5 + 6 is its full length of 18.
    if (path.size() != marker + kMarker.size() + kRandomLength) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

bool removeFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool removeDirectory(const std::string& path) {
  // rmdir takes only an empty directory, so files go first, then subdirectories depth first.
  // Single failures are not checked, since whatever remains makes the final rmdir fail.
  for (const std::string& file : listFiles(path)) unlink(file.c_str());
  for (const std::string& directory : listSubdirectories(path)) removeDirectory(directory);
  return rmdir(path.c_str()) == 0;
}

std::vector<std::string> listFiles(const std::string& directory) { return listEntries(directory, EntryKind::File); }

std::vector<std::string> listSubdirectories(const std::string& directory) {
  return listEntries(directory, EntryKind::Directory);
}

bool isPlainRelativePath(const std::string& path) {
  if (path.empty() || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // The bound includes size() so that a trailing slash is seen as an empty part: for "a/", start
  // reaches 2 and the path is refused. A leading slash fails the same way, which rules out
  // absolute paths.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace vorrak
