/*
 * Makes the resources of the spine tests in memory (a one-colour PNG, a gzipped texture, a
 * skeleton and its atlas) and runs the engine over a temporary resource root. writeFigure stores
 * the three files of one figure under names that agree with each other. The engine's shared caches
 * outlive a single test, so SetUp and TearDown both purge them.
 */
#include "SpineTestSupport.h"

#include <png.h>

#include <vector>

#include "GxEncodingSupport.h"
#include "data/ResourceManager.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace vorraktest {

std::string solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // Without a buffer this call only reports the size needed; the second one writes the picture. A
  // row stride of 0 means tightly packed rows. If either call fails, the result is an empty
  // string.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::string pvrGzBytes() {
  // Header length, height, width, mipmaps, flags (RGBA 8888), data length, bits per pixel,
  // then the channel masks; "PVR!" at byte 44.
  const uint32_t header[] = {52, 2, 2, 0, 0x12, 16, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
  // 52 header bytes and 2 x 2 pixels of 4 bytes each; the pixel bytes keep the fill value.
  std::string pvr(52 + 16, '\x7f');
  for (size_t i = 0; i < sizeof header / sizeof header[0]; ++i) {
    // Each word is stored lowest byte first, whatever the byte order of the host. Eleven words
    // fill bytes 0 to 43, so the tag follows at 44.
    for (int b = 0; b < 4; ++b) pvr[i * 4 + size_t(b)] = static_cast<char>(header[i] >> (8 * b));
  }
  pvr.replace(44, 4, "PVR!");
  return gxtest::deflateBytes(pvr, 31);
}

std::string figureJson() {
  return R"({
  "skeleton": {"spine": "3.7.94"},
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 10},
            {"name": "hand", "parent": "body", "x": 20}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "hand", "bone": "hand", "attachment": "hand", "color": "ff000080"},
            {"name": "hitbox", "bone": "root", "attachment": "hitbox"}],
  "skins": {"default": {"body": {"body": {"width": 16, "height": 16}}, "hand": {"hand": {"width": 16, "height": 16}},
    "hitbox": {"hitbox": {"type": "boundingbox", "vertexCount": 4, "vertices": [-10, 0, 10, 0, 10, 20, -10, 20]}}}},
  "events": {"hit": {}},
  "animations": {
    "idle": {"bones": {"hand": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 10}, {"time": 1, "angle": 0}]}}},
    "attack": {"bones": {"hand": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 90}]}},
               "events": [{"time": 0.25, "name": "hit"}]}
  }})";
}

std::string figureAtlas(const std::string& pageName) {
  // Two 16 x 16 regions side by side fill the 32 x 16 page. Their names must equal the attachment
  // names in figureJson, or the skeleton would not find its pictures.
  return "\n" + pageName +
         "\nsize: 32,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
         "body\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n"
         "hand\n  rotate: false\n  xy: 16, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n";
}

void SpineResourceTest::SetUp() {
  // The root is set before the file utilities are purged, so the next instance starts with the
  // temporary directory.
  gx::GxFileUtilsLinux::setResourceRootOverride(root.path());
  gx::GxFileUtils::purgeFileUtils();
  gx::GxTextureCache::purgeSharedTextureCache();
  gxtest::GxHeadlessTest::SetUp();
}

void SpineResourceTest::TearDown() {
  vorrak::ResourceManager::purgeInstance();
  gxtest::GxHeadlessTest::TearDown();
  gx::GxTextureCache::purgeSharedTextureCache();
  // This is a global switch, so it is put back for whichever test comes next.
  gx::GxTexture2D::setPVRImagesPremultipliedAlpha(false);
  gx::GxFileUtils::purgeFileUtils();
  gx::GxFileUtilsLinux::setResourceRootOverride("");
}

void SpineResourceTest::writeFigure(const std::string& base) {
  // The atlas names its page relative to its own directory, so only the last part of the base is
  // used: "units/knight" gives the page "knight.png", stored as "gfx/units/knight.png".
  const size_t slash = base.find_last_of('/');
  const std::string page = (slash == std::string::npos ? base : base.substr(slash + 1)) + ".png";
  write("gfx/" + base + ".json", figureJson());
  write("gfx/" + base + ".atlas", figureAtlas(page));
  write("gfx/" + base + ".png", solidPng(32, 16, 0, 0, 255));
}

}  // namespace vorraktest
