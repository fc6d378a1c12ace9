#ifndef SKELETAL_HOST_H
#define SKELETAL_HOST_H

#include <cstddef>
#include <string>

namespace skeletal {

struct AtlasPage;

/// What the runtime asks of the program that embeds it. Every function may be left null: files
/// are then read with the C library and pages get no texture.
struct HostFunctions {
  /// Gives `page` its texture (page.texture) and may correct its pixel size.
  void (*createAtlasPageTexture)(AtlasPage& page, const std::string& imagePath) = nullptr;
  /// Releases what createAtlasPageTexture stored in the page.
  void (*disposeAtlasPageTexture)(AtlasPage& page) = nullptr;
  /// The whole file in a buffer the runtime frees with free(); null when it cannot be read.
  char* (*readRuntimeFile)(const std::string& path, size_t* length) = nullptr;
};

/// Installs the host; main thread only.
void setHostFunctions(const HostFunctions& host);
const HostFunctions& hostFunctions();

/// Reads a whole file through the host, into `out`; false when it cannot be read.
bool readHostFile(const std::string& path, std::string* out);

}  // namespace skeletal

#endif
