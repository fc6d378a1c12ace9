/*
 * Draws simple shapes straight from client memory. A draw function converts its points to
 * two-float vertices, has prepare bind the shared program and load the colour, then hands the
 * array to drawVertices. Colour and point size are file-level state that stays in force between
 * calls, and the multi-point functions share one scratch buffer. The program is fetched on the
 * first draw and held until gxDrawFree.
 */
#include "draw_nodes/GxDrawingPrimitives.h"

#include <cmath>
#include <new>
#include <vector>

#include "GxDirector.h"
#include "actions/GxActionCatmullRom.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"

namespace gx {

namespace {

const char* const kDrawingPrimitivesSourceFile = "libraries/gx/engine/draw_nodes/GxDrawingPrimitives";

GxGLProgram* s_shader = nullptr;
GLint s_colorLocation = -1;
GLint s_pointSizeLocation = -1;
// Becomes true after the program is retained and both uniform locations are read. If the program
// could not be had it stays false, so the next draw tries again.
bool s_initialized = false;
gxColor4F s_color = {1.0f, 1.0f, 1.0f, 1.0f};
GLfloat s_pointSize = 1.0f;

void lazy_init() {
  if (s_initialized) return;
  GxShaderCache* cache = GxShaderCache::sharedShaderCache();
  s_shader = cache ? cache->programForKey(kGxShader_Position_uColor) : nullptr;
  if (!s_shader) return;
  // The file holds its own reference, which gxDrawFree gives back.
  s_shader->retain();
  s_colorLocation = s_shader->getUniformLocationForName("u_color");
  gxCheckGLError(kDrawingPrimitivesSourceFile, "lazy_init", 101);
  s_pointSizeLocation = s_shader->getUniformLocationForName("u_pointSize");
  gxCheckGLError(kDrawingPrimitivesSourceFile, "lazy_init", 103);
  s_initialized = true;
}

/// The common steps before a draw; false when there is no program to draw with.
bool prepare(const gxColor4F& color, bool points) {
  lazy_init();
  if (!s_initialized) return false;
  s_shader->use();
  s_shader->setUniformsForBuiltins();
  // Passes four consecutive floats starting at r, so the colour struct must keep r, g, b, a
  // adjacent and in that order.
  s_shader->setUniformLocationWith4fv(s_colorLocation, &color.r, 1);
  if (points) s_shader->setUniformLocationWith1f(s_pointSizeLocation, s_pointSize);
  glStateEnableVertexAttribs(kGxVertexAttribFlag_Position);
  return true;
}

/// Vertex storage shared by the draw functions. It only grows, so steady drawing allocates
/// nothing; null when the count cannot be held. Main thread only.
gxVertex2F* scratchVertices(size_t count) {
  static std::vector<gxVertex2F> s_vertices;
  if (s_vertices.size() < count) {
    try {
      s_vertices.resize(count);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return s_vertices.data();
}

// Stride 0 means tightly packed float pairs. GL takes the pointer as a client address as long as
// no buffer is bound to GL_ARRAY_BUFFER.
void drawVertices(GLenum mode, const void* vertices, GLsizei count) {
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  glDrawArrays(mode, 0, count);
  ++g_numberOfDraws;
}

}  // namespace

void gxDrawPoint(const GxPoint& point) {
  if (!prepare(s_color, true)) return;
  gxVertex2F vertex = {point.x, point.y};
  drawVertices(GL_POINTS, &vertex, 1);
}

void gxDrawPoints(const GxPoint* points, unsigned int numberOfPoints) {
  if (!points || numberOfPoints == 0 || !prepare(s_color, true)) return;
  gxVertex2F* vertices = scratchVertices(numberOfPoints);
  if (!vertices) return;
  for (unsigned int i = 0; i < numberOfPoints; ++i) vertices[i] = {points[i].x, points[i].y};
  drawVertices(GL_POINTS, vertices, static_cast<GLsizei>(numberOfPoints));
}

void gxDrawLine(const GxPoint& origin, const GxPoint& destination) {
  if (!prepare(s_color, false)) return;
  gxVertex2F vertices[2] = {{origin.x, origin.y}, {destination.x, destination.y}};
  drawVertices(GL_LINES, vertices, 2);
}

// Goes through gxDrawLine four times, so it prepares the program four times and adds four to the
// draw counter.
void gxDrawRect(GxPoint origin, GxPoint destination) {
  gxDrawLine(GxPoint(origin.x, origin.y), GxPoint(destination.x, origin.y));
  gxDrawLine(GxPoint(destination.x, origin.y), GxPoint(destination.x, destination.y));
  gxDrawLine(GxPoint(destination.x, destination.y), GxPoint(origin.x, destination.y));
  gxDrawLine(GxPoint(origin.x, destination.y), GxPoint(origin.x, origin.y));
}

void gxDrawSolidRect(GxPoint origin, GxPoint destination, gxColor4F color) {
  // The corners run round the perimeter, as the fan needs: (0,0) to (4,2) gives (0,0), (4,0),
  // (4,2), (0,2), split into two triangles along the diagonal from origin to destination.
  GxPoint vertices[] = {origin, GxPoint(destination.x, origin.y), destination, GxPoint(origin.x, destination.y)};
  gxDrawSolidPoly(vertices, 4, color);
}

void gxDrawPoly(const GxPoint* poli, unsigned int numberOfPoints, bool closePolygon) {
  if (!poli || numberOfPoints == 0 || !prepare(s_color, false)) return;
  gxVertex2F* vertices = scratchVertices(numberOfPoints);
  if (!vertices) return;
  for (unsigned int i = 0; i < numberOfPoints; ++i) vertices[i] = {poli[i].x, poli[i].y};
  drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, static_cast<GLsizei>(numberOfPoints));
}

void gxDrawSolidPoly(const GxPoint* poli, unsigned int numberOfPoints, gxColor4F color) {
  if (!poli || numberOfPoints == 0 || !prepare(color, false)) return;
  gxVertex2F* vertices = scratchVertices(numberOfPoints);
  if (!vertices) return;
  for (unsigned int i = 0; i < numberOfPoints; ++i) vertices[i] = {poli[i].x, poli[i].y};
  // The fan joins each edge to the first vertex, so a convex outline is filled exactly, while a
  // concave one can be covered outside its border.
  drawVertices(GL_TRIANGLE_FAN, vertices, static_cast<GLsizei>(numberOfPoints));
}

void gxDrawCircle(const GxPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY) {
  if (segments == 0) return;
  // Room for segments + 1 ring points, the last repeating the first to close the strip, plus the
  // centre. With 4 segments the ring is 5 points a quarter turn apart, and 5 or 6 vertices are
  // drawn.
  gxVertex2F* vertices = scratchVertices(static_cast<size_t>(segments) + 2);
  if (!vertices) return;
  const float coef = 6.2831855f / static_cast<float>(segments);
  for (unsigned int i = 0; i <= segments; ++i) {
    const float rads = i * coef;
    // The scale is applied after the angle, so an ellipse keeps its axes along x and y; the angle
    // moves the start point round the ring.
    vertices[i].x = radius * std::cos(rads + angle) * scaleX + center.x;
    vertices[i].y = radius * std::sin(rads + angle) * scaleY + center.y;
  }
  vertices[segments + 1] = {center.x, center.y};
  if (!prepare(s_color, false)) return;
  drawVertices(GL_LINE_STRIP, vertices, static_cast<GLsizei>(segments + (drawLineToCenter ? 2 : 1)));
}

void gxDrawQuadBezier(const GxPoint& origin, const GxPoint& control, const GxPoint& destination,
                      unsigned int segments) {
  if (segments == 0) return;
  gxVertex2F* vertices = scratchVertices(static_cast<size_t>(segments) + 1);
  if (!vertices) return;
  float t = 0.0f;
  for (unsigned int i = 0; i < segments; ++i) {
    // Bernstein weights of the three points; at t = 0.5 they are 0.25, 0.5 and 0.25.
    vertices[i].x = std::pow(1 - t, 2) * origin.x + 2.0f * (1 - t) * t * control.x + t * t * destination.x;
    vertices[i].y = std::pow(1 - t, 2) * origin.y + 2.0f * (1 - t) * t * control.y + t * t * destination.y;
    t += 1.0f / segments;
  }
  // The end point is stored directly, since t is a running sum of rounded steps and might not land
  // on exactly 1.
  vertices[segments] = {destination.x, destination.y};
  if (!prepare(s_color, false)) return;
  drawVertices(GL_LINE_STRIP, vertices, static_cast<GLsizei>(segments + 1));
}

void gxDrawCubicBezier(const GxPoint& origin, const GxPoint& control1, const GxPoint& control2,
                       const GxPoint& destination, unsigned int segments) {
  if (segments == 0) return;
  gxVertex2F* vertices = scratchVertices(static_cast<size_t>(segments) + 1);
  if (!vertices) return;
  float t = 0.0f;
  for (unsigned int i = 0; i < segments; ++i) {
    // At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8.
    vertices[i].x = std::pow(1 - t, 3) * origin.x + 3.0f * std::pow(1 - t, 2) * t * control1.x +
                    3.0f * (1 - t) * t * t * control2.x + t * t * t * destination.x;
    vertices[i].y = std::pow(1 - t, 3) * origin.y + 3.0f * std::pow(1 - t, 2) * t * control1.y +
                    3.0f * (1 - t) * t * t * control2.y + t * t * t * destination.y;
    t += 1.0f / segments;
  }
  vertices[segments] = {destination.x, destination.y};
  if (!prepare(s_color, false)) return;
  drawVertices(GL_LINE_STRIP, vertices, static_cast<GLsizei>(segments + 1));
}

void gxDrawCardinalSpline(GxPointArray* config, float tension, unsigned int segments) {
  if (!config || segments == 0) return;
  const unsigned int n = config->count();
  if (n == 0) return;
  gxVertex2F* vertices = scratchVertices(static_cast<size_t>(segments) + 1);
  if (!vertices) return;
  // The parameter range is cut into n equal spans, one per control point. With n = 4 and 8
  // segments, i = 3 gives dt = 0.375, so p = 1 and lt = (0.375 - 0.25)/0.25 = 0.5.
  const float deltaT = 1.0f / n;
  for (unsigned int i = 0; i < segments + 1; ++i) {
    const float dt = static_cast<float>(i) / segments;
    unsigned int p;
    float lt;
    // Without this case dt = 1 would give p = n with lt = 0, a span past the last one.
    if (dt == 1.0f) {
      p = n - 1;
      lt = 1.0f;
    } else {
      p = static_cast<unsigned int>(dt / deltaT);
      lt = (dt - deltaT * p) / deltaT;
    }
    // Unsigned like the spline actions: for p = 0 the point before wraps to the last point,
    // so the drawn path is the one a node follows.
    const GxPoint point = gxCardinalSplinePoint(
        config->getControlPointAtIndex(p - 1), config->getControlPointAtIndex(p), config->getControlPointAtIndex(p + 1),
        config->getControlPointAtIndex(p + 2), tension, lt);
    vertices[i] = {point.x, point.y};
  }
  if (!prepare(s_color, false)) return;
  drawVertices(GL_LINE_STRIP, vertices, static_cast<GLsizei>(segments + 1));
}

void gxDrawCatmullRom(GxPointArray* points, unsigned int segments) { gxDrawCardinalSpline(points, 0.5f, segments); }

void gxDrawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  s_color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void gxDrawColor4F(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { s_color = {r, g, b, a}; }

void gxPointSize(GLfloat pointSize) {
  // The scale factor is applied when the size is set, so a later change of the factor takes effect
  // after the next call here.
  s_pointSize = pointSize * GxDirector::sharedDirector()->getContentScaleFactor();
}

void gxDrawFree() {
  GX_SAFE_RELEASE_NULL(s_shader);
  // Uniform locations belong to one program, so clearing the flag makes the next draw look them up
  // again along with the program. Colour and point size are kept.
  s_initialized = false;
}

}  // namespace gx
