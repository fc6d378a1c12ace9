/*
 * Checks with a table of paths that a file's name alone picks its loader and, for plain images,
 * the image kind.
 */
#include "GxTestSupport.h"
#include "textures/GxTextureFileKind.h"

namespace {

using gx::GxImage;
using gx::GxTextureFileKind;

TEST(GxTextureFileKindTest, NamesPickTheLoader) {
  struct Case {
    const char* path;
    GxTextureFileKind::Loader loader;
    GxImage::EImageFormat kind;
  };
  const Case cases[] = {
      {"/res/hero.PNG", GxTextureFileKind::kImage, GxImage::kFmtPng},
      {"/res/map.pvr.gz", GxTextureFileKind::kPVR, GxImage::kFmtUnKnown},
      {"/res/map.pvr.gxz", GxTextureFileKind::kPVR, GxImage::kFmtUnKnown},
      {"/res/odd.pvr.png", GxTextureFileKind::kPVR, GxImage::kFmtUnKnown},
      {"/res/tiles.pkm", GxTextureFileKind::kETC, GxImage::kFmtUnKnown},
      {"/res/sky.DDS", GxTextureFileKind::kDXT, GxImage::kFmtUnKnown},
      {"/res/photo.jpeg", GxTextureFileKind::kImage, GxImage::kFmtJpg},
      {"/res/photo.jpg", GxTextureFileKind::kImage, GxImage::kFmtJpg},
      {"/res/scan.tiff", GxTextureFileKind::kImage, GxImage::kFmtTiff},
      {"/res/icon.webp", GxTextureFileKind::kImage, GxImage::kFmtWebp},
      {"/res/noextension", GxTextureFileKind::kImage, GxImage::kFmtUnKnown},
  };
  // A .pvr inside the name wins over the last extension, so odd.pvr.png goes to the PVR loader,
  // and capitals make no difference, as in sky.DDS. The image kind stays unknown for containers
  // and for a name without an extension.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const GxTextureFileKind kind = gx::gxTextureFileKindForPath(c.path);
    EXPECT_EQ(kind.loader, c.loader);
    EXPECT_EQ(kind.imageKind, c.kind);
  }
}

}  // namespace
