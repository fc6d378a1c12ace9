/*
 * Runs one tagged scale action at a time on a button's node, growing it on press and bringing it
 * back on release.
 */
#include "ui/ScaleComponent.h"

#include "actions/GxActionTransform.h"
#include "nodes/GxNode.h"

namespace vorrak {

namespace {

constexpr int kZoomTag = 1001;
constexpr float kZoomSeconds = 0.1f;
constexpr float kPressedScale = 1.2f;

void zoomTo(gx::GxNode* node, float scaleX, float scaleY) {
  gx::GxAction* zoom = gx::GxScaleTo::create(kZoomSeconds, scaleX, scaleY);
  zoom->setTag(kZoomTag);
  node->runAction(zoom);
}

}  // namespace

void ScaleComponent::onSelected() {
  // A zoom still running means the node is between two scales, so the remembered base is kept.
  // Reading the scale here could take 1.1 for the base and leave the button larger after each
  // quick press.
  if (m_node->getActionByTag(kZoomTag)) {
    m_node->stopActionByTag(kZoomTag);
  } else {
    m_baseScaleX = m_node->getScaleX();
    m_baseScaleY = m_node->getScaleY();
  }
  zoomTo(m_node, m_baseScaleX * kPressedScale, m_baseScaleY * kPressedScale);
}

void ScaleComponent::onUnselected(bool) {
  m_node->stopActionByTag(kZoomTag);
  zoomTo(m_node, m_baseScaleX, m_baseScaleY);
}

}  // namespace vorrak
