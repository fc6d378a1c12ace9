#ifndef GX_MENUS_GXMENUITEMTOGGLE_H
#define GX_MENUS_GXMENUITEMTOGGLE_H

#include "menus/GxMenuItem.h"

namespace gx {

class GxArray;

/// Tag of a toggle's current sub-item child.
constexpr int kGxCurrentItemTag = static_cast<int>(0x47580001u);

/// A menu item that shows one of its sub-items and moves to the next on each activation.
class GxMenuItemToggle : public GxMenuItem {
 public:
  ~GxMenuItemToggle() override;

  /// Null gives a toggle without sub-items.
  static GxMenuItemToggle* create(GxMenuItem* item);
  bool initWithItem(GxMenuItem* item);

  /// Appended to the list; the display does not change.
  void addSubItem(GxMenuItem* item);
  GxMenuItem* selectedItem();

  unsigned int getSelectedIndex() const { return m_selectedIndex; }
  /// Shows sub-item i; nothing without sub-items or when i is the current index.
  void setSelectedIndex(unsigned int index);
  GxArray* getSubItems() const { return m_subItems; }
  /// Retains the new list and releases the old one.
  void setSubItems(GxArray* items);

  /// Moves to the next sub-item (none to move to without sub-items), then the callbacks.
  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  unsigned int m_selectedIndex = 0;
  GxArray* m_subItems = nullptr;
};

}  // namespace gx

#endif
