/*
 * Collects the polygons of a pose's visible bounding-box attachments and tests points against
 * them. update copies the vertices into one flat array that containsPoint reads, so it must run
 * again whenever the pose changes.
 */
#include "skeletal/HitBoxes.h"

namespace skeletal {

namespace {

/// Even-odd rule: a ray to the right crosses the outline an odd number of times.
bool polygonContains(const float* points, size_t count, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = count - 1; i < count; j = i++) {
    const float xi = points[i * 2], yi = points[i * 2 + 1];
    const float xj = points[j * 2], yj = points[j * 2 + 1];
    // The first test passes only if the edge's ends lie on different sides of y, so yj - yi is not
    // zero in the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

}  // namespace

void HitBoxes::update(const Pose& pose, bool withBox) {
  m_parts.clear();
  m_starts.clear();
  m_coordinates.clear();
  m_box = Box();
  const std::vector<Pose::Slot>& slots = pose.slots();
  for (size_t slot = 0; slot < slots.size(); ++slot) {
    const Part* part = slots[slot].attachment;
    if (!part || part->kind != PartKind::BoundingBox) continue;
    const size_t start = m_coordinates.size();
    m_coordinates.resize(start + static_cast<size_t>(part->vertexCount) * 2);
    pose.computeWorldVertices(*part, static_cast<int>(slot), m_coordinates.data() + start);
    m_parts.push_back(part);
    m_starts.push_back(start);
    if (withBox) {
      for (size_t i = start; i < m_coordinates.size(); i += 2) m_box.add(m_coordinates[i], m_coordinates[i + 1]);
    }
  }
  // The closing entry lets containsPoint measure the last polygon like the others.
  m_starts.push_back(m_coordinates.size());
}

const Part* HitBoxes::containsPoint(float x, float y) const {
  if (m_parts.empty()) return nullptr;
  // Quick rejection. The box is empty if update was not asked for it, and then every polygon is
  // tested.
  if (!m_box.empty() && (x < m_box.minX || x > m_box.maxX || y < m_box.minY || y > m_box.maxY)) return nullptr;
  for (size_t i = 0; i < m_parts.size(); ++i) {
    const size_t count = (m_starts[i + 1] - m_starts[i]) / 2;
    if (count >= 3 && polygonContains(m_coordinates.data() + m_starts[i], count, x, y)) return m_parts[i];
  }
  return nullptr;
}

}  // namespace skeletal
