#ifndef GX_LABELS_GXTEXTDEFINITION_H
#define GX_LABELS_GXTEXTDEFINITION_H

#include <string>

#include "base/GxGeometry.h"
#include "base/GxTypes.h"

namespace gx {

/// What a system-font label hands to texture text rendering. The renderer reads the font,
/// size, outline, alignments and dimensions; colours, shadow and stroke travel along unused.
struct gxTextDefinition {
  std::string fontName;
  int fontSize = 0;  ///< pixels when filled for rendering
  int outline = 0;   ///< pixel count of the outline rendering
  int alignment = kGxTextAlignmentCenter;
  int vertAlignment = kGxVerticalTextAlignmentTop;
  GxSize dimensions;  ///< (0, 0) = as large as the text
  gxColor3B fontFillColor = {255, 255, 255};
  bool shadowEnabled = false;
  GxSize shadowOffset;
  float shadowBlur = 0.f;
  float shadowOpacity = 0.f;
  bool strokeEnabled = false;
  gxColor3B strokeColor = {0, 0, 0};
  float strokeSize = 0.f;
};

}  // namespace gx

#endif
