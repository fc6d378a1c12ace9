// Builds a skeleton (JSON, atlas and page image) from a readable description:
//   vorrak_skelbuild <description.skel> <output base>
// writes <output base>.json, .atlas and .png.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Description.h"
#include "Export.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <description.skel> <output base>\n", argv[0]);
    // 2 marks wrong usage; the failures below return 1.
    return 2;
  }
  const std::filesystem::path input(argv[1]);
  std::ifstream file(input, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  skelbuild::Description description;
  // Picture files are found by appending their name to this, hence the trailing slash:
  // "art/lamp.skel" gives "art/". A bare file name gives an empty prefix, so pictures are looked
  // up in the current folder.
  description.directory = input.parent_path().empty() ? "" : input.parent_path().string() + "/";
  std::string error;
  if (!skelbuild::parseDescription(text.str(), argv[1], &description, &error)) {
    // Printed as it is, since parse errors already start with the file name and line; errors from
    // buildSkeleton get the name added.
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path output(argv[2]);
  std::filesystem::create_directories(output.parent_path());
  if (!skelbuild::buildSkeleton(description, argv[2], &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
