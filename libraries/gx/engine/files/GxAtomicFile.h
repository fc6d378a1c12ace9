#ifndef GX_FILES_GXATOMICFILE_H
#define GX_FILES_GXATOMICFILE_H

#include <cstddef>
#include <string>

namespace gx {

/// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it into
/// place. On any failure the old file is left as it was, the temporary file is removed, one
/// line is logged and false is returned.
bool gxWriteFileAtomically(const std::string& path, const void* data, size_t size);

/// Writes all the bytes to the descriptor, going on after short writes and interruptions.
/// False, with errno set, when a write fails.
bool gxWriteAll(int fd, const void* data, size_t size);

/// Flushes the entry list of the folder that holds `path` (the working folder for a bare name):
/// a rename is only durable once its folder is on disk too. Failures are ignored.
void gxSyncFolderOf(const std::string& path);

}  // namespace gx

#endif
