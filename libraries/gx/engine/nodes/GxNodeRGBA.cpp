/*
 * Keeps two values for both opacity and colour: the real one the caller set and the displayed one,
 * which is the real one scaled by what the parent hands down. A setter overwrites both, then, if
 * this node cascades, asks the parent for its share and runs the update method, which rescales and
 * passes the result to the children. The free functions hold the arithmetic and the child walk, so
 * other RGBA nodes can use the same rules.
 */
#include "nodes/GxNodeRGBA.h"

#include "base/GxArray.h"

namespace gx {

namespace {
constexpr gxColor3B kWhite = {255, 255, 255};
}  // namespace

// The product is taken in double, so it cannot overflow a byte, and a parent of 255 returns the
// real value unchanged. For example 200 under a parent of 128 gives 100.39, stored as 100.
unsigned char gxScaledChannel(unsigned char real, unsigned char parent) {
  return static_cast<unsigned char>(static_cast<double>(real) * parent / 255.0);
}

gxColor3B gxScaledColor(const gxColor3B& real, const gxColor3B& parent) {
  return {gxScaledChannel(real.r, parent.r), gxScaledChannel(real.g, parent.g), gxScaledChannel(real.b, parent.b)};
}

unsigned char gxCascadedOpacityFrom(GxNode* parent) {
  // The cast yields null for a null parent as well as for one without RGBA support, so both count
  // as fully opaque.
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
  m_displayedOpacity = m_realOpacity = 255;
  m_displayedColor = m_realColor = kWhite;
  m_cascadeOpacityEnabled = m_cascadeColorEnabled = false;
  return true;
}

unsigned char GxNodeRGBA::getOpacity() { return m_realOpacity; }
unsigned char GxNodeRGBA::getDisplayedOpacity() { return m_displayedOpacity; }

void GxNodeRGBA::setOpacity(unsigned char opacity) {
  // Without cascading this is the final result, and the parent's opacity plays no part in it.
  m_displayedOpacity = m_realOpacity = opacity;
  if (m_cascadeOpacityEnabled) updateDisplayedOpacity(gxCascadedOpacityFrom(m_parent));
}

void GxNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity) {
  m_displayedOpacity = gxScaledChannel(m_realOpacity, parentOpacity);
  // The flag stops the walk below this node, but its own displayed opacity has already been scaled
  // by the parent.
  if (!m_cascadeOpacityEnabled) return;
  gxCascadeOpacityToChildren(m_children, m_displayedOpacity);
}

bool GxNodeRGBA::isCascadeOpacityEnabled() { return m_cascadeOpacityEnabled; }
// Stores the flag and nothing else: displayed values here and below stay as they are until the
// next setOpacity or updateDisplayedOpacity.
void GxNodeRGBA::setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacityEnabled = enabled; }
const gxColor3B& GxNodeRGBA::getColor() { return m_realColor; }
const gxColor3B& GxNodeRGBA::getDisplayedColor() { return m_displayedColor; }

void GxNodeRGBA::setColor(const gxColor3B& color) {
  m_displayedColor = m_realColor = color;
  if (m_cascadeColorEnabled) updateDisplayedColor(gxCascadedColorFrom(m_parent));
}

void GxNodeRGBA::updateDisplayedColor(const gxColor3B& parentColor) {
  m_displayedColor = gxScaledColor(m_realColor, parentColor);
  if (!m_cascadeColorEnabled) return;
  gxCascadeColorToChildren(m_children, m_displayedColor);
}

bool GxNodeRGBA::isCascadeColorEnabled() { return m_cascadeColorEnabled; }
void GxNodeRGBA::setCascadeColorEnabled(bool enabled) { m_cascadeColorEnabled = enabled; }

}  // namespace gx
