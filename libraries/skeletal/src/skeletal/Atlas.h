#ifndef SKELETAL_ATLAS_H
#define SKELETAL_ATLAS_H

#include <memory>
#include <string>
#include <vector>

namespace skeletal {

/// One texture page of an atlas.
struct AtlasPage {
  std::string name;
  /// Pixel size: from the file, replaced by the texture's size when the host sets one.
  int width = 0;
  int height = 0;
  bool premultipliedAlpha = false;  ///< "pma: true" in the file
  void* texture = nullptr;          ///< the host's texture; not touched by the runtime
};

/// One picture packed into a page. Positions are pixels, y down, as in the file.
struct AtlasRegion {
  std::string name;
  int pageIndex = 0;
  const AtlasPage* page = nullptr;  ///< set once the atlas is complete
  int x = 0;
  int y = 0;
  /// Packed size before any rotation.
  int width = 0;
  int height = 0;
  /// Size before whitespace was stripped, and where the packed part sits in it (from bottom left).
  int originalWidth = 0;
  int originalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  /// Counter-clockwise turn of the picture in the page: 0, 90, 180 or 270.
  int degrees = 0;
  int index = -1;
  /// Texture coordinates of the occupied page rectangle (v down).
  float u0 = 0;
  float v0 = 0;
  float u1 = 0;
  float v1 = 0;

  /// Page coordinates of a point of the original picture, given as fractions (s right, t down).
  void mapToPage(float s, float t, float* u, float* v) const;
};

/// The pages and regions of one atlas text file.
class Atlas {
 public:
  /// Parses atlas text; page images are `imageDirectory` + page name, handed to the host.
  /// Null with a reason in `error` on damaged input.
  static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& imageDirectory, std::string* error);
  /// Reads the file through the host and parses it; images are looked up beside it.
  static std::unique_ptr<Atlas> load(const std::string& path, std::string* error);

  Atlas() = default;
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;
  /// Hands every page back to the host for disposal.
  ~Atlas();

  const AtlasRegion* findRegion(const std::string& name) const;
  const std::vector<AtlasPage>& pages() const { return m_pages; }
  std::vector<AtlasPage>& pages() { return m_pages; }
  const std::vector<AtlasRegion>& regions() const { return m_regions; }

 private:
  void computeTextureCoordinates();

  std::vector<AtlasPage> m_pages;
  std::vector<AtlasRegion> m_regions;
};

}  // namespace skeletal

#endif
