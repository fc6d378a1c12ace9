#ifndef GX_DRAW_NODES_GXDRAWINGPRIMITIVES_H
#define GX_DRAW_NODES_GXDRAWINGPRIMITIVES_H

#include <GLES2/gl2.h>

#include "base/GxGeometry.h"
#include "base/GxTypes.h"

namespace gx {

class GxPointArray;

// Immediate drawing of points, lines, polygons and curves in the current model-view space,
// with one flat colour, through the built-in "ShaderPosition_uColor" program. Each call is
// one draw. GL thread only.

void gxDrawPoint(const GxPoint& point);
void gxDrawPoints(const GxPoint* points, unsigned int numberOfPoints);
void gxDrawLine(const GxPoint& origin, const GxPoint& destination);
/// Outline of the axis-aligned rectangle between two corners, as four lines.
void gxDrawRect(GxPoint origin, GxPoint destination);
void gxDrawSolidRect(GxPoint origin, GxPoint destination, gxColor4F color);
/// Line loop when closed, line strip when open.
void gxDrawPoly(const GxPoint* vertices, unsigned int numOfVertices, bool closePolygon);
/// Filled in the given colour; the current colour is neither used nor changed.
void gxDrawSolidPoly(const GxPoint* poli, unsigned int numberOfPoints, gxColor4F color);
/// Angle in radians; the ring is closed, and ends at the centre when drawLineToCenter.
void gxDrawCircle(const GxPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX = 1.0f, float scaleY = 1.0f);
void gxDrawQuadBezier(const GxPoint& origin, const GxPoint& control, const GxPoint& destination, unsigned int segments);
void gxDrawCubicBezier(const GxPoint& origin, const GxPoint& control1, const GxPoint& control2,
                       const GxPoint& destination, unsigned int segments);
/// A curve through every control point; tension 0.5 gives a Catmull-Rom spline.
void gxDrawCardinalSpline(GxPointArray* config, float tension, unsigned int segments);
void gxDrawCatmullRom(GxPointArray* points, unsigned int segments);
/// Current colour = each byte ÷ 255.
void gxDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void gxDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
/// Point size in points; pixels = size × the content scale factor.
void gxPointSize(GLfloat pointSize);
/// Releases the shared program; the next draw acquires it again.
void gxDrawFree();

}  // namespace gx

#endif
