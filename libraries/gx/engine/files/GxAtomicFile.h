#ifndef GX_FILES_GXATOMICFILE_H
#define GX_FILES_GXATOMICFILE_H

#include <cstddef>
#include <string>

namespace gx {

/// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it into
/// place. On any failure the old file is left as it was, the temporary file is removed, one
/// line is logged and false is returned.
bool gxWriteFileAtomically(const std::string& path, const void* data, size_t size);

}  // namespace gx

#endif
