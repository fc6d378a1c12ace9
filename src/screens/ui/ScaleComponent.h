#ifndef VORRAK_UI_SCALECOMPONENT_H
#define VORRAK_UI_SCALECOMPONENT_H

#include "core/ButtonComponent.h"

namespace gx {
class GxNode;
}

namespace vorrak {

/// Zooms its node to 1.2 times its resting scale while pressed, over 0.1 s each way. A press
/// during the release zoom starts from the remembered resting scale.
class ScaleComponent : public ButtonComponent {
 public:
  /// The node is not retained (it is the button that owns the component).
  ScaleComponent(gx::GxNode* node, int order) : ButtonComponent(order), m_node(node) {}

  void onSelected() override;
  void onUnselected(bool activated) override;
  void onActivate() override {}
  void onActivated() override {}

 private:
  gx::GxNode* m_node;
  float m_baseScaleX = 1.0f;
  float m_baseScaleY = 1.0f;
};

}  // namespace vorrak

#endif
