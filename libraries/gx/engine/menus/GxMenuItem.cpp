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
  m_pListener = target;
  m_pfnSelector = selector;
  m_bEnabled = true;
  m_bSelected = false;
  return true;
}

void GxMenuItem::activate() {
  if (!m_bEnabled) return;
  if (m_pListener && m_pfnSelector) (m_pListener->*m_pfnSelector)(this);
  if (m_eScriptType != kGxScriptTypeNone) {
    if (GxScriptEngineProtocol* engine = scriptEngine()) engine->executeMenuItemEvent(this);
  }
}

void GxMenuItem::selected() { m_bSelected = true; }

void GxMenuItem::unselected() { m_bSelected = false; }

void GxMenuItem::registerScriptTapHandler(int handler) {
  unregisterScriptTapHandler();
  m_nScriptTapHandler = handler;
}

void GxMenuItem::unregisterScriptTapHandler() {
  if (!m_nScriptTapHandler) return;
  if (GxScriptEngineProtocol* engine = scriptEngine()) engine->removeScriptHandler(m_nScriptTapHandler);
  m_nScriptTapHandler = 0;
}

void GxMenuItem::setEnabled(bool enabled) { m_bEnabled = enabled; }

GxRect GxMenuItem::rect() {
  return GxRect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                m_obContentSize.height);
}

}  // namespace gx
