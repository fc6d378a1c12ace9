#ifndef VORRAK_PIXELFILES_PIXELFILES_H
#define VORRAK_PIXELFILES_PIXELFILES_H

#include <filesystem>
#include <string>

namespace pixelfiles {

struct Result {
  int written = 0;
  int current = 0;  ///< pixel files already newer than their PNG
  int removed = 0;  ///< pixel files whose PNG is gone
};

/// Writes, below `root`, the pixel file of every PNG that has none or an older one, and removes
/// pixel files whose PNG is gone. Links to folders are not followed. False with `error` set when
/// a PNG cannot be decoded or a file cannot be written; the PNGs before it are done.
bool updatePixelFiles(const std::filesystem::path& root, Result* result, std::string* error);

}  // namespace pixelfiles

#endif
