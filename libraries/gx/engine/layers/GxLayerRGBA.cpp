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
  m_cDisplayedOpacity = m_cRealOpacity = 255;
  m_tDisplayedColor = m_tRealColor = kWhite;
  setCascadeOpacityEnabled(false);
  setCascadeColorEnabled(false);
  return true;
}

void GxLayerRGBA::setOpacity(unsigned char opacity) {
  m_cDisplayedOpacity = m_cRealOpacity = opacity;
  if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(gxCascadedOpacityFrom(m_pParent));
}

void GxLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_cDisplayedOpacity = gxScaledChannel(m_cRealOpacity, parentOpacity);
  if (!m_bCascadeOpacityEnabled) return;
  gxCascadeOpacityToChildren(m_pChildren, m_cDisplayedOpacity);
}

void GxLayerRGBA::setColor(const gxColor3B& color) {
  m_tDisplayedColor = m_tRealColor = color;
  if (m_bCascadeColorEnabled) updateDisplayedColor(gxCascadedColorFrom(m_pParent));
}

void GxLayerRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_tDisplayedColor = gxScaledColor(m_tRealColor, parentColor);
  if (!m_bCascadeColorEnabled) return;
  gxCascadeColorToChildren(m_pChildren, m_tDisplayedColor);
}

}  // namespace gx
