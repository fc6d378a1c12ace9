#ifndef GX_MENUS_GXMENUITEM_H
#define GX_MENUS_GXMENUITEM_H

#include "nodes/GxNodeRGBA.h"

namespace gx {

using SEL_MenuHandler = void (GxObject::*)(GxObject*);
#define GX_MENU_SELECTOR(selector) static_cast<::gx::SEL_MenuHandler>(&selector)

/// Tag of a label item's zoom action.
constexpr int kGxZoomActionTag = static_cast<int>(0x47580002u);

/// A tappable node of a menu: calls its target's selector, and its script tap handler when it
/// was made under a script engine.
class GxMenuItem : public GxNodeRGBA {
 public:
  ~GxMenuItem() override;

  static GxMenuItem* create();
  /// The target is not retained.
  static GxMenuItem* create(GxObject* target, SEL_MenuHandler selector);
  /// Anchor (0.5, 0.5), enabled, not selected.
  bool initWithTarget(GxObject* target, SEL_MenuHandler selector);

  /// Only when enabled: the selector, then the script handler.
  virtual void activate();
  virtual void selected();
  virtual void unselected();
  virtual void registerScriptTapHandler(int handler);
  virtual void unregisterScriptTapHandler();
  virtual bool isEnabled() const { return m_enabled; }
  virtual void setEnabled(bool enabled);
  virtual bool isSelected() const { return m_selected; }

  /// The item's rectangle in its parent's space.
  GxRect rect();
  int getScriptTapHandler() const { return m_scriptTapHandler; }

 protected:
  bool m_selected = false;
  bool m_enabled = false;
  GxObject* m_listener = nullptr;
  SEL_MenuHandler m_selector = nullptr;
  int m_scriptTapHandler = 0;
};

}  // namespace gx

#endif
