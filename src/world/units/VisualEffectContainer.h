#ifndef VORRAK_UNITS_VISUALEFFECTCONTAINER_H
#define VORRAK_UNITS_VISUALEFFECTCONTAINER_H

#include "core/MapObject.h"

namespace vorrak {

/// An empty map object on draw layer 7 that holds one effect node on a unit's tile: it takes part
/// in the map's draw order and, turned back by the map's 8 degrees, stands level on screen.
class VisualEffectContainer : public MapObject {
 public:
  /// Autoreleased; null when init fails.
  static VisualEffectContainer* create();

  using MapObject::init;
  /// Layer 7, sort priority 10, rotation -8 degrees, visible; no blackboard.
  bool init() override;
};

}  // namespace vorrak

#endif
