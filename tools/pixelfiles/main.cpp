// Writes the pixel file beside every PNG of a resource folder, so that the game loads its
// textures without decoding them:
//   vorrak_pixelfiles <folder>
#include <cstdio>

#include "PixelFiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  pixelfiles::Result result;
  std::string error;
  if (!pixelfiles::updatePixelFiles(argv[1], &result, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("pixel files: %d written, %d current, %d removed\n", result.written, result.current, result.removed);
  return 0;
}
