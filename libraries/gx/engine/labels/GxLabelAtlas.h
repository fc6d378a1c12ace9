#ifndef GX_LABELS_GXLABELATLAS_H
#define GX_LABELS_GXLABELATLAS_H

#include <string>

#include "labels/GxAtlasNode.h"
#include "labels/GxLabelProtocol.h"

namespace gx {

/// A text drawn from a character map: each byte picks an item counted from a start character.
class GxLabelAtlas : public GxAtlasNode, public GxLabelProtocol {
 public:
  GxLabelAtlas() = default;

  static GxLabelAtlas* create(const char* string, const char* charMapFile, unsigned int itemWidth,
                              unsigned int itemHeight, unsigned int startCharMap);
  /// From a character-map description property list.
  static GxLabelAtlas* create(const char* string, const char* fntFile);
  bool initWithString(const char* string, GxTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                      unsigned int startCharMap);
  bool initWithString(const char* string, const char* fntFile);

  void updateAtlasValues() override;
  void setString(const char* label) override;
  const char* getString() override { return m_string.c_str(); }

 protected:
  std::string m_string;
  unsigned char m_mapStartChar = 0;
};

}  // namespace gx

#endif
