#include "nodes/GxNodeRGBA.h"

#include "base/GxArray.h"

namespace gx {

namespace {
constexpr gxColor3B kWhite = {255, 255, 255};
}  // namespace

unsigned char gxScaledChannel(unsigned char real, unsigned char parent) {
  return static_cast<unsigned char>(static_cast<double>(real) * parent / 255.0);
}

gxColor3B gxScaledColor(const gxColor3B& real, const gxColor3B& parent) {
  return {gxScaledChannel(real.r, parent.r), gxScaledChannel(real.g, parent.g), gxScaledChannel(real.b, parent.b)};
}

unsigned char gxCascadedOpacityFrom(GxNode* parent) {
  auto* rgba = dynamic_cast<GxRGBAProtocol*>(parent);
  return rgba && rgba->isCascadeOpacityEnabled() ? rgba->getDisplayedOpacity() : 255;
}

gxColor3B gxCascadedColorFrom(GxNode* parent) {
  auto* rgba = dynamic_cast<GxRGBAProtocol*>(parent);
  return rgba && rgba->isCascadeColorEnabled() ? rgba->getDisplayedColor() : kWhite;
}

void gxCascadeOpacityToChildren(GxArray* children, unsigned char opacity) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(children, object) {
    if (!object) break;
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedOpacity(opacity);
  }
}

void gxCascadeColorToChildren(GxArray* children, const gxColor3B& color) {
  GxObject* object = nullptr;
  GX_ARRAY_FOREACH(children, object) {
    if (!object) break;
    if (auto* child = dynamic_cast<GxRGBAProtocol*>(object)) child->updateDisplayedColor(color);
  }
}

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
  if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(gxCascadedOpacityFrom(m_pParent));
}

void GxNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_cDisplayedOpacity = gxScaledChannel(m_cRealOpacity, parentOpacity);
  if (!m_bCascadeOpacityEnabled) return;
  gxCascadeOpacityToChildren(m_pChildren, m_cDisplayedOpacity);
}

bool GxNodeRGBA::isCascadeOpacityEnabled() { return m_bCascadeOpacityEnabled; }
void GxNodeRGBA::setCascadeOpacityEnabled(bool enabled) { m_bCascadeOpacityEnabled = enabled; }
const gxColor3B& GxNodeRGBA::getColor() { return m_tRealColor; }
const gxColor3B& GxNodeRGBA::getDisplayedColor() { return m_tDisplayedColor; }

void GxNodeRGBA::setColor(const gxColor3B& color) {
  m_tDisplayedColor = m_tRealColor = color;
  if (m_bCascadeColorEnabled) updateDisplayedColor(gxCascadedColorFrom(m_pParent));
}

void GxNodeRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_tDisplayedColor = gxScaledColor(m_tRealColor, parentColor);
  if (!m_bCascadeColorEnabled) return;
  gxCascadeColorToChildren(m_pChildren, m_tDisplayedColor);
}

bool GxNodeRGBA::isCascadeColorEnabled() { return m_bCascadeColorEnabled; }
void GxNodeRGBA::setCascadeColorEnabled(bool enabled) { m_bCascadeColorEnabled = enabled; }

}  // namespace gx
