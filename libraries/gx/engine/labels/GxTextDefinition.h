#ifndef GX_LABELS_GXTEXTDEFINITION_H
#define GX_LABELS_GXTEXTDEFINITION_H

#include <string>

#include "base/GxGeometry.h"
#include "base/GxTypes.h"

namespace gx {

/// What a system-font label asks texture text rendering to draw, in pixels.
struct gxTextDefinition {
  std::string m_fontName;
  int m_fontSize = 0;
  /// Outline width in pixels; 0 draws the glyphs plainly.
  int m_outline = 0;
  int m_alignment = 1;
  int m_vertAlignment = 0;
  GxSize m_dimensions;
  gxColor3B m_fontFillColor = {255, 255, 255};
  bool m_shadowEnabled = false;
  GxSize m_shadowOffset;
  float m_shadowOpacity = 0;
  float m_shadowBlur = 0;
  bool m_strokeEnabled = false;
  gxColor3B m_strokeColor = {0, 0, 0};
  float m_strokeSize = 0;
};

}  // namespace gx

#endif
