/*
 * Gives the file tests a whole-file binary read, which yields an empty string when the file cannot
 * be opened, and a check that a path exists.
 */
#ifndef GX_TESTS_FILES_GXFILESTESTSUPPORT_H
#define GX_TESTS_FILES_GXFILESTESTSUPPORT_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GxTempDir.h"

namespace gxtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace gxtest

#endif
