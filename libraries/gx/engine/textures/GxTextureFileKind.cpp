/*
 * Picks a loader and image format for a path by substring tests on a lower-cased copy. The first
 * match wins, so "a.png.pvr" goes to the PVR loader, and a null path ends as an unknown image.
 */
#include "textures/GxTextureFileKind.h"

#include <cctype>
#include <string>

namespace gx {

GxTextureFileKind gxTextureFileKindForPath(const char* path) {
  std::string lower = path ? path : "";
  // std::tolower is undefined for negative values other than EOF, which non-ASCII bytes would be
  // where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&](const char* text) { return lower.find(text) != std::string::npos; };
  if (has(".pvr")) return {GxTextureFileKind::kPVR, GxImage::kFmtUnKnown};
  if (has(".pkm")) return {GxTextureFileKind::kETC, GxImage::kFmtUnKnown};
  if (has(".dds")) return {GxTextureFileKind::kDXT, GxImage::kFmtUnKnown};
  if (has(".png")) return {GxTextureFileKind::kImage, GxImage::kFmtPng};
  if (has(".jpg") || has(".jpeg")) return {GxTextureFileKind::kImage, GxImage::kFmtJpg};
  if (has(".tif") || has(".tiff")) return {GxTextureFileKind::kImage, GxImage::kFmtTiff};
  if (has(".webp")) return {GxTextureFileKind::kImage, GxImage::kFmtWebp};
  return {GxTextureFileKind::kImage, GxImage::kFmtUnKnown};
}

}  // namespace gx
