#ifndef SKELBUILD_PAGE_H
#define SKELBUILD_PAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "Description.h"

namespace skelbuild {

/// RGBA pixels, rows top first, straight alpha.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

/// Draws a shape image: anti-aliased, with a darker rim, and with `shade` lit from the top left.
Picture drawShape(const Image& image);
/// Reads a PNG file; false with a reason when it cannot.
bool readPicture(const std::string& path, Picture* out, std::string* error);
bool writePicture(const std::string& path, const Picture& picture);

/// Where one picture went in the page.
struct Placement {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

/// Packs pictures in rows, tallest first, 2 pixels apart, into the smallest square-ish page with
/// sides powers of two; false when they do not fit 4096 × 4096.
bool packPage(const std::vector<std::pair<std::string, Picture>>& pictures, Picture* page,
              std::vector<Placement>* placements);

}  // namespace skelbuild

#endif
