#include "nodes/GxNodeRGBA.h"

#include "base/GxArray.h"

namespace gx {

namespace {
constexpr gxColor3B kWhite = {255, 255, 255};

unsigned char scaled(unsigned char real, unsigned char parent) {
  return static_cast<unsigned char>(static_cast<double>(real) * parent / 255.0);
}
}  // namespace

GxNodeRGBA* GxNodeRGBA::create() {
  auto* node = new GxNodeRGBA();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  return gxAutorelease(node);
}

bool GxNodeRGBA::init() {
  m_cDisplayedOpacity = m_cRealOpacity = 255;
  m_tDisplayedColor = m_tRealColor = kWhite;
  m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
  return true;
}

unsigned char GxNodeRGBA::getOpacity() { return m_cRealOpacity; }
unsigned char GxNodeRGBA::getDisplayedOpacity() { return m_cDisplayedOpacity; }

void GxNodeRGBA::setOpacity(unsigned char opacity) {
  m_cDisplayedOpacity = m_cRealOpacity = opacity;
  if (!m_bCascadeOpacityEnabled) return;
  unsigned char parentOpacity = 255;
  auto* parent = dynamic_cast<GxRGBAProtocol*>(m_pParent);
  if (parent && parent->isCascadeOpacityEnabled()) parentOpacity = parent->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void GxNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_cDisplayedOpacity = scaled(m_cRealOpacity, parentOpacity);
  if (!m_bCascadeOpacityEnabled) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedOpacity(m_cDisplayedOpacity);
  }
}

bool GxNodeRGBA::isCascadeOpacityEnabled() { return m_bCascadeOpacityEnabled; }
void GxNodeRGBA::setCascadeOpacityEnabled(bool enabled) { m_bCascadeOpacityEnabled = enabled; }
const gxColor3B& GxNodeRGBA::getColor() { return m_tRealColor; }
const gxColor3B& GxNodeRGBA::getDisplayedColor() { return m_tDisplayedColor; }

void GxNodeRGBA::setColor(const gxColor3B& color) {
  m_tDisplayedColor = m_tRealColor = color;
  if (!m_bCascadeColorEnabled) return;
  gxColor3B parentColor = kWhite;
  auto* parent = dynamic_cast<GxRGBAProtocol*>(m_pParent);
  if (parent && parent->isCascadeColorEnabled()) parentColor = parent->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void GxNodeRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_tDisplayedColor.r = scaled(m_tRealColor.r, parentColor.r);
  m_tDisplayedColor.g = scaled(m_tRealColor.g, parentColor.g);
  m_tDisplayedColor.b = scaled(m_tRealColor.b, parentColor.b);
  if (!m_bCascadeColorEnabled) return;
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(m_pChildren, object) {
    if (!object) break;
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedColor(m_tDisplayedColor);
  }
}

bool GxNodeRGBA::isCascadeColorEnabled() { return m_bCascadeColorEnabled; }
void GxNodeRGBA::setCascadeColorEnabled(bool enabled) { m_bCascadeColorEnabled = enabled; }

}  // namespace gx
