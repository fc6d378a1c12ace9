#ifndef GX_FILES_GXUSERDIRECTORIES_H
#define GX_FILES_GXUSERDIRECTORIES_H

#include <string>

namespace gx {

/// The game's writable folder: $XDG_DATA_HOME (else ~/.local/share) + "vorrak/", created on
/// demand, ending in "/". Read from the environment on every call, so tests can redirect it.
std::string gxUserDataDirectory();

/// The game's caches folder, likewise under $XDG_CACHE_HOME (else ~/.cache).
std::string gxUserCachesDirectory();

/// Creates a folder and its missing parents; true when it exists afterwards.
bool gxCreateDirectories(const std::string& path);

}  // namespace gx

#endif
