/*
 * Builds the empty map node that carries an effect: create passes the new object and the result of
 * init to the engine's creation helper, and init sets nothing up when the base node fails.
 */
#include "units/VisualEffectContainer.h"

namespace vorrak {

namespace {

constexpr int kEffectLayer = 7;
constexpr int kSortPriority = 10;
constexpr float kEffectUprightRotation = -8.0f;

}  // namespace

VisualEffectContainer* VisualEffectContainer::create() {
  auto* container = new VisualEffectContainer();
  return gx::gxCreated(container, container->init());
}

bool VisualEffectContainer::init() {
  if (!gx::GxNode::init()) return false;
  setMapLayerAndOrder(kEffectLayer, kSortPriority);
  setRotation(kEffectUprightRotation);
  setVisible(true);
  return true;
}

}  // namespace vorrak
