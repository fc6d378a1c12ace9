#include "units/VisualEffectContainer.h"

namespace vorrak {

namespace {

constexpr int kEffectLayer = 7;
constexpr int kSortPriority = 10;
constexpr float kUprightRotation = -8.0f;

}  // namespace

VisualEffectContainer* VisualEffectContainer::create() {
  auto* container = new VisualEffectContainer();
  return gx::gxCreated(container, container->init());
}

bool VisualEffectContainer::init() {
  if (!gx::GxNode::init()) return false;
  setMapLayerAndOrder(kEffectLayer, kSortPriority);
  setRotation(kUprightRotation);
  setVisible(true);
  return true;
}

}  // namespace vorrak
