#ifndef VORRAK_UNITS_GXSPINEHOST_H
#define VORRAK_UNITS_GXSPINEHOST_H

#include <cstddef>
#include <string>

#include "skeletal/Atlas.h"

namespace spine {

/// Gives an atlas page its texture through the engine's texture cache, preferring compressed
/// variants of the named image (".pvr.gz", then ".pkm"); the page keeps no texture when none
/// loads. The texture is retained and the page takes its pixel size.
void createAtlasPageTexture(skeletal::AtlasPage& page, const std::string& imagePath);
/// Releases the page's texture, when it has one.
void disposeAtlasPageTexture(skeletal::AtlasPage& page);
/// The whole file at the path's full path, in a buffer freed with free(); null when unreadable.
char* readRuntimeFile(const std::string& path, size_t* length);

/// Hands the three functions above to the runtime.
void installRuntimeHost();

}  // namespace spine

#endif
