#ifndef GX_BASE_GXVERTEX_H
#define GX_BASE_GXVERTEX_H

#include "base/GxGeometry.h"

namespace gx {

/// Turns points[offset .. offset + count - 1] of a polyline into triangle-strip vertices of a line `stroke`
/// wide: writes vertices[2·offset .. 2·(offset + count) - 1]. vertices needs room for two entries per point;
/// nothing is written when offset + count < 2.
void gxVertexPolylineToStrip(const GxPoint* points, float stroke, GxPoint* vertices, unsigned int offset,
                             unsigned int count);

/// Crossing of the lines AB and CD as the parameter t along AB; false when a line is degenerate or they are
/// parallel.
bool gxStripLineIntersect(const GxPoint& A, const GxPoint& B, const GxPoint& C, const GxPoint& D, float* t);

}  // namespace gx

#endif
