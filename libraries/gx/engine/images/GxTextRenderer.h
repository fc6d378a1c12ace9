#ifndef GX_IMAGES_GXTEXTRENDERER_H
#define GX_IMAGES_GXTEXTRENDERER_H

#include "images/GxImageCodecs.h"

namespace gx {

/// What to render: a box of 0 in a dimension means "as large as the text".
struct GxTextRequest {
  const char* text = nullptr;
  int width = 0;
  int height = 0;
  int alignCode = 0x33;  ///< GxImage::ETextAlign; only the horizontal nibble is used
  const char* fontName = nullptr;
  int fontSize = 0;
  int outline = 0;  ///< pixels; 0 plain, above 0 thickened, below 0 nothing drawn
};

/// Renders white glyphs (alpha = coverage, straight alpha) with word wrap and horizontal
/// alignment into RGBA. False for null text, an empty result, no usable font or a box too big.
/// Text in a font file of the game's own grows by ceil(4 × content scale) pixels, inset by half.
bool gxRenderText(const GxTextRequest& request, GxDecodedImage& out);

}  // namespace gx

#endif
