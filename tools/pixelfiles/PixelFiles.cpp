/*
 * Brings the pixel files of a folder tree into step with its PNGs. updatePixelFiles first collects
 * the paths of both kinds, then removes pixel files that have lost their PNG, then goes through
 * the PNGs: isCurrent skips those already done, and readAll, the decoder and writeAtomically
 * handle the others in turn. The first failure ends the run, and the counts in the result cover
 * what was done before it.
 */
#include "PixelFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "images/GxImageCodecs.h"
#include "images/GxPixelFile.h"

namespace fs = std::filesystem;

namespace pixelfiles {

namespace {

bool readAll(const fs::path& path, std::vector<unsigned char>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Written beside and renamed into place: the game never reads half a file, even when the build
// is stopped.
bool writeAtomically(const fs::path& path, const std::vector<unsigned char>& bytes) {
  fs::path temporary = path;
  temporary += ".part";
  {
    // The stream lives in this inner block so that it is closed before the rename below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !file.flush()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code failed;
  fs::rename(temporary, path, failed);
  return !failed;
}

bool isCurrent(const fs::path& png, const fs::path& pixels) {
  std::error_code failed;
  const fs::file_time_type made = fs::last_write_time(pixels, failed);
  if (failed) return false;
  const fs::file_time_type source = fs::last_write_time(png, failed);
  // Equal times count as current. A missing pixel file has already returned false above, so it
  // gets written.
  return !failed && made >= source;
}

}  // namespace

bool updatePixelFiles(const fs::path& root, Result* result, std::string* error) {
  std::error_code failed;
  std::vector<fs::path> pngs;
  std::vector<fs::path> pixelFiles;
  // Paths are gathered before anything is changed, since the steps below add and remove files in
  // the very folders being walked.
  for (fs::recursive_directory_iterator it(root, failed), end; !failed && it != end; it.increment(failed)) {
    if (!it->is_regular_file()) continue;
    const fs::path& path = it->path();
    if (path.extension() == ".png") pngs.push_back(path);
    if (path.extension() == ".pixels") pixelFiles.push_back(path);
  }
  if (failed) {
    *error = root.string() + ": " + failed.message();
    return false;
  }
  for (const fs::path& pixels : pixelFiles) {
    fs::path png = pixels;
    png.replace_extension(".png");
    // "a/hud.pixels" stays as long as "a/hud.png" exists; only an actual removal is counted.
    if (!fs::exists(png) && fs::remove(pixels, failed)) ++result->removed;
  }
  for (const fs::path& png : pngs) {
    const fs::path pixels = gx::gxPixelFilePathFor(png.string());
    if (isCurrent(png, pixels)) {
      ++result->current;
      continue;
    }
    std::vector<unsigned char> bytes;
    gx::GxDecodedImage decoded;
    // Decoding comes before any writing, so a PNG that fails leaves an existing pixel file as it
    // was.
    if (!readAll(png, bytes) || !gx::gxDecodePng(bytes.data(), bytes.size(), decoded)) {
      *error = png.string() + ": not a PNG the game can decode";
      return false;
    }
    std::vector<unsigned char> out;
    gx::gxWritePixelFile(decoded.pixels.get(), decoded.width, decoded.height, decoded.premultiplied, out);
    if (!writeAtomically(pixels, out)) {
      *error = pixels.string() + ": cannot be written";
      return false;
    }
    ++result->written;
  }
  return true;
}

}  // namespace pixelfiles
