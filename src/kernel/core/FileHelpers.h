#ifndef VORRAK_CORE_FILEHELPERS_H
#define VORRAK_CORE_FILEHELPERS_H

#include <string>
#include <vector>

#include "core/ByteArray.h"

namespace vorrak {

/// The whole content of a resource file found along the engine's search paths; empty when the
/// file is missing, unreadable or empty. The engine's missing-file notice is off for the read.
ByteArray readFileData(const std::string& name);

/// Creates, with mode 0775, every directory along the path up to its last '/' (so a path
/// naming a directory ends in '/'). False when one could not be created.
bool createDirectories(const std::string& path);
/// Copies a file's bytes over the target. False when the paths are equal, when the source
/// cannot be read (the target is then left alone) or when the copy could not be written.
bool copyFile(const std::string& source, const std::string& target);
/// The whole file, or false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& bytes);
/// True when the rename succeeded.
bool renameFile(const std::string& from, const std::string& to);
/// Swaps two existing files in one step. False, with both as they were, when the file system
/// cannot (or a file is missing).
bool exchangeFiles(const std::string& first, const std::string& second);
/// Removes the temporary files ("NAME.tmp-XXXXXX") that saves cut short left in a directory;
/// answers how many went.
int removeStaleTemporaryFiles(const std::string& directory);
/// True when the file was unlinked.
bool removeFile(const std::string& path);
/// Removes a directory with its files and sub-directories; true when the directory itself went.
bool removeDirectory(const std::string& path);

/// True for a relative path that stays below its folder: not empty, no leading '/', no '\\',
/// no empty, "." or ".." part. Names read from saves pass it before they reach the file system.
bool isPlainRelativePath(const std::string& path);

/// Full paths of the regular files in a directory, in the order the system lists them.
std::vector<std::string> listFiles(const std::string& directory);
/// Full paths of the sub-directories, in the order the system lists them.
std::vector<std::string> listSubdirectories(const std::string& directory);

}  // namespace vorrak

#endif
