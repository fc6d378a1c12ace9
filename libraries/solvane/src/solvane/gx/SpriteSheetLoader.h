#ifndef SOLVANE_GX_SPRITESHEETLOADER_H
#define SOLVANE_GX_SPRITESHEETLOADER_H

#include <string>

namespace gx {
class GxSpriteFrameCache;
class GxTexture2D;
}  // namespace gx

namespace solvane {

/// Puts every frame of the sheet `name` (a path without extension) into `cache`, the shared
/// cache when null: "name.atlas" (text atlas), else "name.xml" (frames with optional polygons),
/// else the engine's "name.plist". Without a texture the sheet's own page image is loaded.
/// With `withPngSuffix` XML frame names end in ".png", without it they never do. A format that
/// cannot be read (missing, empty, an atlas without a page line, malformed XML, logged with
/// its name) passes to the next; false when none is left, the plist file missing too.
bool loadSpriteSheet(const std::string& name, gx::GxTexture2D* texture, bool withPngSuffix);
bool loadSpriteSheet(const std::string& name, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache,
                     bool withPngSuffix);

/// One format at one path; false when the file is missing or empty, (atlas) has no page line
/// or (XML) is not well-formed.
bool tryLoadLibGDXSheet(const std::string& path, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache,
                        bool withPngSuffix);
bool tryLoadSimpleXmlSheet(const std::string& path, gx::GxTexture2D* texture, gx::GxSpriteFrameCache* cache,
                           bool withPngSuffix);

}  // namespace solvane

#endif
