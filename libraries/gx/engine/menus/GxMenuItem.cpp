/*
 * Holds the enabled and selected flags of a tappable node and delivers its activation to a
 * target's method and to a script engine. The target is a plain pointer, so it must outlive the
 * item's activations. The script handler is a number owned by the item, with 0 meaning none; it is
 * given back when replaced and on destruction.
 */
#include "menus/GxMenuItem.h"

#include "script/GxScriptSupport.h"

namespace gx {

namespace {

GxScriptEngineProtocol* scriptEngine() { return GxScriptEngineRegistry::sharedRegistry()->getScriptEngine(); }

}  // namespace

GxMenuItem::~GxMenuItem() { unregisterScriptTapHandler(); }

GxMenuItem* GxMenuItem::create() { return create(nullptr, nullptr); }

GxMenuItem* GxMenuItem::create(GxObject* target, SEL_MenuHandler selector) {
  auto* item = new GxMenuItem();
  return gxCreated(item, item->initWithTarget(target, selector));
}

bool GxMenuItem::initWithTarget(GxObject* target, SEL_MenuHandler selector) {
  setAnchorPoint(GxPoint(0.5f, 0.5f));
  m_listener = target;
  m_selector = selector;
  m_enabled = true;
  m_selected = false;
  return true;
}

void GxMenuItem::activate() {
  if (!m_enabled) return;
  if (m_listener && m_selector) (m_listener->*m_selector)(this);
  if (m_scriptType != kGxScriptTypeNone) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeMenuItemEvent(this);
  }
}

void GxMenuItem::selected() { m_selected = true; }

void GxMenuItem::unselected() { m_selected = false; }

void GxMenuItem::registerScriptTapHandler(int handler) {
  // The previous handler has to be removed before its number is overwritten, or nothing could
  // release it.
  unregisterScriptTapHandler();
  m_scriptTapHandler = handler;
}

void GxMenuItem::unregisterScriptTapHandler() {
  if (!m_scriptTapHandler) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_scriptTapHandler);
  m_scriptTapHandler = 0;
}

void GxMenuItem::setEnabled(bool enabled) { m_enabled = enabled; }

GxRect GxMenuItem::rect() {
  // The position marks the anchor point, so the origin lies back by size times anchor: position
  // (100, 50), size 40 by 20 and anchor (0.5, 0.5) give origin (80, 40).
  return GxRect(m_position.x - m_contentSize.width * m_anchorPoint.x,
                m_position.y - m_contentSize.height * m_anchorPoint.y, m_contentSize.width,
                m_contentSize.height);
}

}  // namespace gx
