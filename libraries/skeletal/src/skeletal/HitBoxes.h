#ifndef SKELETAL_HITBOXES_H
#define SKELETAL_HITBOXES_H

#include <vector>

#include "skeletal/Pose.h"

namespace skeletal {

/// The bounding-box attachments a pose shows, as polygons in skeleton space, for hit tests.
/// Reusable: updating keeps its buffers.
class HitBoxes {
 public:
  /// Collects the polygons of the pose's current bounding boxes; with `withBox` also the box
  /// around all of them.
  void update(const Pose& pose, bool withBox);
  /// The bounding-box attachment whose polygon holds the point, or null.
  const Part* containsPoint(float x, float y) const;
  /// Empty unless the last update asked for it and found polygons.
  const Box& box() const { return m_box; }
  size_t polygonCount() const { return m_parts.size(); }

 private:
  std::vector<const Part*> m_parts;
  std::vector<size_t> m_starts;  ///< first coordinate of each polygon; one past the end last
  std::vector<float> m_coordinates;
  Box m_box;
};

}  // namespace skeletal

#endif
