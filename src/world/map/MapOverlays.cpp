/*
 * Builds the default table of overlay makers and keeps it in one static that callers can change in
 * place.
 */
#include "map/MapOverlays.h"

#include "map/TargetCrosshair.h"

namespace vorrak {

namespace {

MapOverlayFactory defaults() {
  MapOverlayFactory factory;
  factory.createSelector = [](const std::string&, const std::string&, const std::string&, const std::string&) {
    return static_cast<MapObject*>(TileOverlayNode::create());
  };
  factory.createMovementStep = [](const std::string&, const std::string&) {
    return static_cast<MapObject*>(TileOverlayNode::create());
  };
  factory.createCrosshair = [] { return static_cast<MapObject*>(PlainCrosshair::create()); };
  // Both range makers stay empty; calling an empty std::function throws, so callers must test them
  // first.
  return factory;
}

}  // namespace

TileOverlayNode* TileOverlayNode::create() {
  TileOverlayNode* node = new TileOverlayNode();
  node->init(nullptr);
  return gx::gxAutorelease(node);
}

MapOverlayFactory& MapOverlayFactory::get() {
  static MapOverlayFactory factory = defaults();
  return factory;
}

// Assigns into the same object, so references from get() stay valid.
void MapOverlayFactory::reset() { get() = defaults(); }

}  // namespace vorrak
