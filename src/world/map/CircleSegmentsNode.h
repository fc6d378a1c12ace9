#ifndef VORRAK_MAP_CIRCLESEGMENTSNODE_H
#define VORRAK_MAP_CIRCLESEGMENTSNODE_H

#include <vector>

#include "base/GxTypes.h"
#include "nodes/GxNode.h"

namespace vorrak {

/// A ring of radial strokes drawn as lines, one per visible segment and the next one; the
/// ability buttons count the turns of a cooldown with it. Rebuilt lazily at the next draw.
class CircleSegmentsNode : public gx::GxNode {
 public:
  /// One stroke end: point and colour.
  struct Vertex {
    float x;
    float y;
    gx::gxColor4B colour;
  };

  /// Autoreleased; counts, radii and direction 0. Its user sets both colours before drawing.
  static CircleSegmentsNode* create();

  bool init() override;
  void draw() override;

  /// Each setter marks the strokes for rebuilding when the value changes.
  void setInnerColor(const gx::gxColor4B& colour);
  void setOuterColor(const gx::gxColor4B& colour);
  void setInnerRadius(float radius);
  void setOuterRadius(float radius);
  void setSegmentCount(int count);
  void setVisibleSegments(int count);
  void setCounterClockwise(bool counterClockwise);
  int getSegmentCount() const { return m_segmentCount; }
  int getVisibleSegments() const { return m_visibleSegments; }

  /// The strokes, rebuilt first when something changed: inner then outer end of each.
  const std::vector<Vertex>& getVertices();
  /// A colour as the strokes carry it: each channel × 255 ÷ alpha, at most 255; 0 for alpha 0.
  static gx::gxColor4B strokeColour(const gx::gxColor4B& colour);

 private:
  void rebuild();

  int m_segmentCount = 0;
  int m_visibleSegments = 0;
  float m_innerRadius = 0;
  float m_outerRadius = 0;
  bool m_counterClockwise = false;
  gx::gxColor4B m_innerColour{0, 0, 0, 0};
  gx::gxColor4B m_outerColour{0, 0, 0, 0};
  std::vector<Vertex> m_vertices;
  bool m_dirty = true;
};

}  // namespace vorrak

#endif
