#ifndef SKELETAL_RIGREADER_H
#define SKELETAL_RIGREADER_H

#include <memory>
#include <string>

#include "skeletal/Rig.h"

namespace skeletal {

class Atlas;

/// Reads skeleton JSON as the common skeletal-animation editors export it (format versions 2
/// to 4): bones, slots, skins with region, mesh and bounding-box attachments, events and
/// animations. Constraints, physics, paths, points, clipping and deforms are accepted and not
/// played, though their keys count in an animation's length. Other versions and sequence
/// attachments (frame-by-frame images) are refused with that reason.
class RigReader {
 public:
  /// Region and mesh attachments take their pictures from `atlas` (not retained); without an
  /// atlas they get none.
  explicit RigReader(const Atlas* atlas) : m_atlas(atlas) {}

  /// Reads the file through the host; null with error() set when it is missing or damaged.
  std::unique_ptr<Rig> readFile(const std::string& path);
  /// Null with error() set when the text is damaged, refers to something that does not exist
  /// or holds sizes no real skeleton has.
  std::unique_ptr<Rig> read(const std::string& text);
  /// Why the last read failed.
  const std::string& error() const { return m_error; }

 private:
  class Context;

  const Atlas* m_atlas;
  std::string m_error;
};

}  // namespace skeletal

#endif
