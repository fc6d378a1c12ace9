#ifndef VORRAK_SCENES_LEVELENDSCENE_H
#define VORRAK_SCENES_LEVELENDSCENE_H

#include <string>
#include <vector>

#include "base/GxGeometry.h"

namespace gx {
class GxNode;
}

namespace vorrak {

/// The reward screen after a battle. So far it holds what the reward screens share: the list
/// of their interface sounds and the sparkle ring.
class LevelEndScene {
 public:
  /// The reward screens' 20 interface sounds, in a fixed order; the battle's loading scene
  /// loads them into the "ui" pool, so that every reward screen finds them.
  static const std::vector<std::string>& getPreloadSounds();
  /// A ring of sparkles, drawn from the frames "sparkle_01", "sparkle_02", … while they exist,
  /// that starts on the edges of the rectangle (in the parent's space) after `delay` seconds,
  /// drifts out from its centre, fades and removes itself. An edge too short for a sparkle gets
  /// none; without sparkle frames nothing is added.
  static void addSparkles(gx::GxNode* parent, const gx::GxRect& rectangle, int z, float delay);
};

}  // namespace vorrak

#endif
