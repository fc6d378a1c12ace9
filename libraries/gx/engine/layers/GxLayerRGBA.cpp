/*
 * Keeps two values each for colour and opacity: the real one, as set, and the displayed one, as
 * scaled by the parent. Setters write both, then rescale from the parent if cascading is on, and
 * the update methods hand the displayed value on to the children.
 */
#include "layers/GxLayerRGBA.h"

#include "base/GxArray.h"
#include "nodes/GxNodeRGBA.h"

namespace gx {

namespace {

constexpr gxColor3B kWhite = {255, 255, 255};

}  // namespace

GxLayerRGBA* GxLayerRGBA::create() {
  auto* layer = new GxLayerRGBA();
  return gxCreated(layer, layer->init());
}

bool GxLayerRGBA::init() {
  if (!GxLayer::init()) return false;
  m_displayedOpacity = m_realOpacity = 255;
  m_displayedColor = m_realColor = kWhite;
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
  return true;
}

void GxLayerRGBA::setOpacity(unsigned char opacity) {
  m_displayedOpacity = m_realOpacity = opacity;
  if (m_cascadeOpacityEnabled) updateDisplayedOpacity(gxCascadedOpacityFrom(m_parent));
}

void GxLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  // Starts from the real value, not the displayed one, so repeated updates do not compound. This
  // layer is scaled even when its own cascade flag is off; the flag only guards the children.
  m_displayedOpacity = gxScaledChannel(m_realOpacity, parentOpacity);
  if (!m_cascadeOpacityEnabled) return;
  gxCascadeOpacityToChildren(m_children, m_displayedOpacity);
}

void GxLayerRGBA::setColor(const gxColor3B& color) {
  m_displayedColor = m_realColor = color;
  if (m_cascadeColorEnabled) updateDisplayedColor(gxCascadedColorFrom(m_parent));
}

void GxLayerRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_displayedColor = gxScaledColor(m_realColor, parentColor);
  if (!m_cascadeColorEnabled) return;
  gxCascadeColorToChildren(m_children, m_displayedColor);
}

}  // namespace gx
