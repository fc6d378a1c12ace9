/*
 * Keeps an own and a displayed value for colour and opacity, and derives the second from the first
 * and the parent's. A setter fetches the parent's value, or white and 255 when not cascading, and
 * hands it to the matching update method, which scales and, when cascading, passes the result down
 * to the children.
 */
#include "solvane/gx/DefaultRGBAProtocol.h"

#include "nodes/GxNodeRGBA.h"

namespace solvane {

namespace {

/// The node this protocol is mixed into, or null.
gx::GxNode* nodeOf(DefaultRGBAProtocol* protocol) { return dynamic_cast<gx::GxNode*>(protocol); }

gx::GxNode* parentOf(DefaultRGBAProtocol* protocol) {
  gx::GxNode* node = nodeOf(protocol);
  return node ? node->getParent() : nullptr;
}

}  // namespace

void DefaultRGBAProtocol::setColor(const gx::gxColor3B& color) {
  m_color = m_displayedColor = color;
  const gx::gxColor3B parent =
      m_cascadeColorEnabled ? gx::gxCascadedColorFrom(parentOf(this)) : gx::gxColor3B{255, 255, 255};
  // This is a virtual call, so a label that overrides it rebuilds its quads here too.
  updateDisplayedColor(parent);
}

void DefaultRGBAProtocol::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  // A red of 200 under a parent's 51 shows as 40.
  m_displayedColor = gx::gxScaledColor(m_color, parentColor);
  if (!m_cascadeColorEnabled) return;
  if (gx::GxNode* node = nodeOf(this)) gx::gxCascadeColorToChildren(node->getChildren(), m_displayedColor);
}

void DefaultRGBAProtocol::setOpacity(unsigned char opacity) {
  m_opacity = m_displayedOpacity = opacity;
  updateDisplayedOpacity(m_cascadeOpacityEnabled ? gx::gxCascadedOpacityFrom(parentOf(this)) : 255);
}

void DefaultRGBAProtocol::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_displayedOpacity = gx::gxScaledChannel(m_opacity, parentOpacity);
  if (!m_cascadeOpacityEnabled) return;
  if (gx::GxNode* node = nodeOf(this)) gx::gxCascadeOpacityToChildren(node->getChildren(), m_displayedOpacity);
}

}  // namespace solvane
