#ifndef GX_MENUS_GXMENU_H
#define GX_MENUS_GXMENU_H

#include "layers/GxLayerRGBA.h"

namespace gx {

class GxArray;
class GxMenuItem;

enum { kGxMenuStateWaiting = 0, kGxMenuStateTrackingTouch = 1 };

/// The menu's touch priority: ahead of ordinary layers.
constexpr int kGxMenuHandlerPriority = -128;
/// Padding of the column and row layouts when none is given.
constexpr float kGxDefaultPadding = 5;

/// A full-screen layer of menu items that tracks one touch: highlights the item under the
/// finger and activates the item the touch ends on.
class GxMenu : public GxLayerRGBA {
 public:
  static GxMenu* create();
  /// The items up to a terminating null.
  static GxMenu* create(GxMenuItem* item, ...);
  static GxMenu* createWithItem(GxMenuItem* item);
  static GxMenu* createWithArray(GxArray* items);

  bool init() override;
  /// Window-sized, centred, touch enabled one by one at the menu priority.
  bool initWithArray(GxArray* items);

  /// Only menu items are accepted as children.
  void addChild(GxNode* child) override;
  void addChild(GxNode* child, int zOrder) override;
  void addChild(GxNode* child, int zOrder, int tag) override;
  /// Removing the selected item clears the selection.
  void removeChild(GxNode* child, bool cleanup) override;
  using GxLayerRGBA::removeChild;
  void onExit() override;

  bool gxTouchBegan(GxTouch* touch, GxEvent* event) override;
  void gxTouchMoved(GxTouch* touch, GxEvent* event) override;
  void gxTouchEnded(GxTouch* touch, GxEvent* event) override;
  void gxTouchCancelled(GxTouch* touch, GxEvent* event) override;
  void registerWithTouchDispatcher() override;
  /// Changes the registered handler's priority only; the stored touch priority stays.
  void setHandlerPriority(int priority);

  virtual bool isEnabled() const { return m_enabled; }
  virtual void setEnabled(bool enabled) { m_enabled = enabled; }
  /// The first enabled, visible item under the touch, in child order; null when none.
  virtual GxMenuItem* itemForTouch(GxTouch* touch);

  void alignItemsVertically();
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally();
  void alignItemsHorizontallyWithPadding(float padding);
  /// Rows top to bottom; each number is one row's item count.
  void alignItemsInColumnsWithArray(GxArray* rows);
  /// Columns left to right; each number is one column's item count.
  void alignItemsInRowsWithArray(GxArray* columns);

  int getState() const { return m_state; }
  GxMenuItem* getSelectedItem() const { return m_selectedItem; }

 protected:
  bool m_enabled = false;
  int m_state = kGxMenuStateWaiting;
  GxMenuItem* m_selectedItem = nullptr;  ///< not retained
};

}  // namespace gx

#endif
