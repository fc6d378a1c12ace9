#ifndef SOLVANE_GX_SPRITESHEETPARSER_LIBGDX_H
#define SOLVANE_GX_SPRITESHEETPARSER_LIBGDX_H

#include <cstddef>
#include <string>
#include <string_view>

#include "textures/GxTexturePixelFormat.h"

namespace gx {
class GxSpriteFrameCache;
class GxTexture2D;
}  // namespace gx

namespace solvane {

/// Reads a text atlas: a page line, header entries ("format" is the one read), then regions of
/// a name line and indented "key: value" lines. Works on its own copy of the file, every line a
/// bounded view into it, so a missing final line break or a stray NUL ends nothing early or late.
class SpriteSheetParser_LibGDX {
 public:
  SpriteSheetParser_LibGDX() = default;
  virtual ~SpriteSheetParser_LibGDX();
  SpriteSheetParser_LibGDX(const SpriteSheetParser_LibGDX&) = delete;
  SpriteSheetParser_LibGDX& operator=(const SpriteSheetParser_LibGDX&) = delete;

  /// Reads the file whole; false when nothing could be read or it is empty.
  bool open(const std::string& path);
  /// The same from bytes in memory; `path` still names the folder of the page image.
  bool openData(const std::string& path, const char* data, size_t size);
  /// Retains the cache and the texture (null: the page image is loaded) and registers every
  /// region as a frame; false, with nothing registered, when there is no page line. Names are
  /// taken as they stand: the atlas has no ".png" convention.
  bool parse(gx::GxSpriteFrameCache* cache, gx::GxTexture2D* texture);

  /// The page line and the header's format, valid after parse.
  const std::string& getPage() const { return m_page; }
  gx::GxTexture2DPixelFormat getFormat() const { return m_format; }

 private:
  /// Moves to the next line; false at the end of the data.
  bool readLine();
  bool parseHeader();
  void loadPageTexture();
  void parseRegion();

  gx::GxSpriteFrameCache* m_cache = nullptr;
  gx::GxTexture2D* m_texture = nullptr;
  std::string m_path;
  std::string m_data;
  size_t m_cursor = 0;
  std::string_view m_line;
  bool m_hasLine = false;
  std::string m_page;
  gx::GxTexture2DPixelFormat m_format = gx::kGxTexture2DPixelFormat_RGBA8888;
};

}  // namespace solvane

#endif
