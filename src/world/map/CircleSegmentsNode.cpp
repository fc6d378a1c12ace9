/*
 * Turns segment counts, radii and colours into vertex pairs, each pair the two ends of one radial
 * line, and draws them with GL_LINES. The setters only store the value and set m_dirty; draw and
 * getVertices rebuild when it is set, so several changes cost one rebuild. Colours are stored as
 * given and converted by strokeColour during the rebuild.
 */
#include "map/CircleSegmentsNode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "map/MapDrawSupport.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"

namespace vorrak {

namespace {

bool sameColour(const gx::gxColor4B& a, const gx::gxColor4B& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The flag is set but never cleared here, so a change still waiting for its rebuild is not lost
// when a later setter repeats a value.
template <typename T>
void assign(T& field, const T& value, bool& dirty) {
  if (field == value) return;
  field = value;
  dirty = true;
}

}  // namespace

CircleSegmentsNode* CircleSegmentsNode::create() {
  auto* node = new CircleSegmentsNode();
  return gx::gxCreated(node, node->init());
}

bool CircleSegmentsNode::init() {
  if (!gx::GxNode::init()) return false;
  setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionColor));
  return true;
}

void CircleSegmentsNode::setInnerColor(const gx::gxColor4B& colour) {
  if (sameColour(m_innerColour, colour)) return;
  m_innerColour = colour;
  m_dirty = true;
}

void CircleSegmentsNode::setOuterColor(const gx::gxColor4B& colour) {
  if (sameColour(m_outerColour, colour)) return;
  m_outerColour = colour;
  m_dirty = true;
}

void CircleSegmentsNode::setInnerRadius(float radius) { assign(m_innerRadius, radius, m_dirty); }
void CircleSegmentsNode::setOuterRadius(float radius) { assign(m_outerRadius, radius, m_dirty); }
void CircleSegmentsNode::setSegmentCount(int count) { assign(m_segmentCount, count, m_dirty); }
void CircleSegmentsNode::setVisibleSegments(int count) { assign(m_visibleSegments, count, m_dirty); }
void CircleSegmentsNode::setCounterClockwise(bool counterClockwise) {
  assign(m_counterClockwise, counterClockwise, m_dirty);
}

gx::gxColor4B CircleSegmentsNode::strokeColour(const gx::gxColor4B& colour) {
  // A channel above its alpha would pass 255 and wrap; it is held at the alpha instead.
  auto channel = [&colour](uint8_t value) {
    // With alpha 128 a channel of 64 becomes 64 * 255 / 128 = 127, while 200 is first held at 128
    // and gives 255. Alpha 0 is answered before the division.
    return colour.a == 0 ? uint8_t{0} : static_cast<uint8_t>(std::min(value, colour.a) * 255 / colour.a);
  };
  return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

const std::vector<CircleSegmentsNode::Vertex>& CircleSegmentsNode::getVertices() {
  if (m_dirty) rebuild();
  return m_vertices;
}

void CircleSegmentsNode::rebuild() {
  // Cleared before the early return, so a ring without strokes is not rebuilt at every draw.
  m_dirty = false;
  m_vertices.clear();
  // Three visible segments of eight need four strokes, one on each side of every segment. With all
  // eight visible the closing stroke would be the first one again, so eight are enough.
  const int strokes = m_visibleSegments < m_segmentCount ? m_visibleSegments + 1 : m_visibleSegments;
  if (strokes <= 0 || m_segmentCount <= 0) return;
  const gx::gxColor4B inner = strokeColour(m_innerColour);
  const gx::gxColor4B outer = strokeColour(m_outerColour);
  for (int i = 0; i < strokes; ++i) {
    // Sine goes to x and cosine to y, so stroke 0 points up and the angle grows clockwise: stroke
    // 2 of 8 lies at 90 degrees, to the right.
    double angle = static_cast<double>(static_cast<float>(i) * 360.0f / static_cast<float>(m_segmentCount)) * M_PI / 180.0;
    // Mirrors the ring left to right: 90 degrees becomes 270, and stroke 0 stays on top after a
    // full turn.
    if (m_counterClockwise) angle = 2 * M_PI - angle;
    const auto s = static_cast<float>(std::sin(angle));
    const auto c = static_cast<float>(std::cos(angle));
    m_vertices.push_back({s * m_innerRadius, c * m_innerRadius, inner});
    m_vertices.push_back({s * m_outerRadius, c * m_outerRadius, outer});
  }
}

void CircleSegmentsNode::draw() {
  if (m_dirty) rebuild();
  if (m_vertices.empty() || !beginNodeDraw(this)) return;
  gx::glStateBindTexture2D(0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_Position | gx::kGxVertexAttribFlag_Color);
  // The source colour is added without being multiplied by its alpha; only what lies behind is
  // dimmed by one minus alpha.
  gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glLineWidth(3);
  constexpr GLsizei kStride = sizeof(Vertex);
  // The attribute pointers lead straight into m_vertices, so the vector must not change before
  // glDrawArrays, and no array buffer may be bound, or they would be read as offsets.
  const auto* base = reinterpret_cast<const char*>(m_vertices.data());
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride, base + offsetof(Vertex, x));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + offsetof(Vertex, colour));
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_vertices.size()));
  ++gx::g_numberOfDraws;
}

}  // namespace vorrak
