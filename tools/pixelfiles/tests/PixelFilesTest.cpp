/*
 * Runs updatePixelFiles on real files in a temporary folder and looks at what it leaves there. The
 * fixture makes the folder, writes small PNGs into it and reads pixel files back. The pictures
 * differ in width, so a width read from a pixel file tells which PNG it was made from.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PixelFiles.h"
#include "images/GxImageCodecs.h"
#include "images/GxPixelFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class PixelFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/pixelfiles-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override { fs::remove_all(root); }

  static void write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the test goes on.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  static Bytes read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // One row of `width` RGBA pixels with every channel set to `value`.
  static Bytes png(int width, unsigned char value) {
    std::vector<unsigned char> rgba(size_t(width) * 4, value);
    std::vector<unsigned char> out;
    EXPECT_TRUE(gx::gxEncodePng(rgba.data(), width, 1, 4, out));
    return out;
  }
  // Gives -1 for a file that is missing or does not read as a pixel file, which no expected width
  // equals.
  static int widthOf(const fs::path& pixels) {
    const Bytes bytes = read(pixels);
    gx::GxPixelFileView view;
    return gx::gxReadPixelFile(bytes.data(), bytes.size(), view) ? view.width : -1;
  }
  static void makeOlder(const fs::path& path) {
    // Moving the time back an hour makes the order of two files certain without waiting for the
    // clock.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  }
  pixelfiles::Result update(bool expectSuccess = true) {
    pixelfiles::Result result;
    std::string error;
    EXPECT_EQ(pixelfiles::updatePixelFiles(root, &result, &error), expectSuccess) << error;
    // Kept so that a test can look at the message after update() has returned.
    lastError = error;
    return result;
  }

  fs::path root;
  std::string lastError;
};

TEST_F(PixelFilesTest, PngsGetPixelFilesThatFollowThem) {
  write(root / "hud.png", png(3, 10));
  write(root / "units/units.png", png(5, 20));
  write(root / "units/units.atlas", {'x'});
  pixelfiles::Result result = update();
  EXPECT_EQ(result.written, 2);
  EXPECT_EQ(widthOf(root / "hud.pixels"), 3);
  EXPECT_EQ(widthOf(root / "units/units.pixels"), 5);
  gx::GxDecodedImage decoded;
  const Bytes source = read(root / "hud.png");
  ASSERT_TRUE(gx::gxDecodePng(source.data(), source.size(), decoded));
  const Bytes pixels = read(root / "hud.pixels");
  // After the header, the file must hold the same bytes as decoding the PNG directly.
  EXPECT_TRUE(std::equal(pixels.begin() + gx::kGxPixelFileHeaderSize, pixels.end(), decoded.pixels.get()));

  // Nothing has changed since the first run, so both files must be counted as current.
  result = update();
  EXPECT_EQ(result.written, 0);
  EXPECT_EQ(result.current, 2);

  // The sheet made again, and a picture removed.
  write(root / "units/units.png", png(7, 30));
  // Without this the new PNG and the old pixel file could carry the same time, which counts as
  // current.
  makeOlder(root / "units/units.pixels");
  fs::remove(root / "hud.png");
  result = update();
  EXPECT_EQ(result.written, 1);
  EXPECT_EQ(result.removed, 1);
  EXPECT_EQ(widthOf(root / "units/units.pixels"), 7);
  EXPECT_FALSE(fs::exists(root / "hud.pixels"));
  // The temporary files used for writing must all have been renamed.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
}

TEST_F(PixelFilesTest, PngThatDoesNotDecodeFailsNamingIt) {
  // Begins like a PNG signature but breaks off, so the file can be read and only decoding fails.
  write(root / "broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  update(false);
  EXPECT_NE(lastError.find("broken.png"), std::string::npos) << lastError;
  EXPECT_FALSE(fs::exists(root / "broken.pixels"));

  // A root that does not exist must be reported as a failure, not taken for an empty folder.
  pixelfiles::Result result;
  EXPECT_FALSE(pixelfiles::updatePixelFiles(root / "missing", &result, &lastError));
}

}  // namespace
