#ifndef GX_BASE_GXGEOMETRYPARSE_H
#define GX_BASE_GXGEOMETRYPARSE_H

#include "base/GxGeometry.h"

namespace gx {

// Readers of the brace notation of property-list files. A null text or any syntax error gives the zero value;
// numbers are read like atof (leading blanks skipped, trailing garbage ignored).

/// "{x,y}"
GxPoint GxPointParse(const char* text);
/// "{w,h}"
GxSize GxSizeParse(const char* text);
/// "{{x,y},{w,h}}"
GxRect GxRectParse(const char* text);

}  // namespace gx

#endif
