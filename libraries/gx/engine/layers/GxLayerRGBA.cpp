#include "layers/GxLayerRGBA.h"

#include "base/GxArray.h"

namespace gx {

namespace {

constexpr gxColor3B kWhite = {255, 255, 255};

unsigned char scaled(unsigned char real, unsigned char parent) {
  return static_cast<unsigned char>(static_cast<double>(real) * parent / 255.0);
}

}  // namespace

GxLayerRGBA* GxLayerRGBA::create() {
  auto* layer = new GxLayerRGBA();
  if (layer->init()) return gxAutorelease(layer);
  layer->release();
  return nullptr;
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
  if (!m_bCascadeOpacityEnabled) return;
  unsigned char parentOpacity = 255;
  auto* parent = dynamic_cast<GxRGBAProtocol*>(m_pParent);
  if (parent && parent->isCascadeOpacityEnabled()) parentOpacity = parent->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void GxLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_cDisplayedOpacity = scaled(m_cRealOpacity, parentOpacity);
  if (!m_bCascadeOpacityEnabled) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedOpacity(m_cDisplayedOpacity);
  }
}

void GxLayerRGBA::setColor(const gxColor3B& color) {
  m_tDisplayedColor = m_tRealColor = color;
  if (!m_bCascadeColorEnabled) return;
  gxColor3B parentColor = kWhite;
  auto* parent = dynamic_cast<GxRGBAProtocol*>(m_pParent);
  if (parent && parent->isCascadeColorEnabled()) parentColor = parent->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void GxLayerRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_tDisplayedColor.r = scaled(m_tRealColor.r, parentColor.r);
  m_tDisplayedColor.g = scaled(m_tRealColor.g, parentColor.g);
  m_tDisplayedColor.b = scaled(m_tRealColor.b, parentColor.b);
  if (!m_bCascadeColorEnabled) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedColor(m_tDisplayedColor);
  }
}

}  // namespace gx
