#ifndef VORRAK_GXEXTENSIONS_GXSCROLLLAYEREXT_H
#define VORRAK_GXEXTENSIONS_GXSCROLLLAYEREXT_H

#include "gxextensions/GxScrollLayer.h"

namespace vorrak {

/// An endless carousel on a horizontal row: the item under the view's centre is selected, the
/// row wraps so every item can stand on either side of it, a fling moves exactly one item and a
/// slow release centres the current one. Indices are virtual: index i shows item i mod count.
class GxScrollLayerExt : public GxScrollLayer {
 public:
  using GxScrollLayer::initWithItems;

  /// Null when the layout fails.
  static GxScrollLayerExt* create(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                                  const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                                  const gx::GxSize& endMargin, bool overscroll);
  /// The base layout, then item 0 is slid to the centre and selected.
  virtual bool initWithItems(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                             const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                             const gx::GxSize& endMargin, bool overscroll);

  /// The base, then the selection follows the centre; a fling snaps one item on.
  void update(float dt) override;
  /// A slow release centres the current item.
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;

  virtual void scrollToNext();
  virtual void scrollToPrevious();
  virtual int getItemCount();
  /// Null while there are no items.
  virtual gx::GxNode* getItemAt(int index);
  /// The content x under the view's centre.
  virtual float getCenterOffset();
  /// Every item counts as wide as the first.
  virtual float getItemCenterX(int index);
  /// The index whose slot holds content x; a boundary belongs to the index further from 0.
  virtual int getIndexAtOffset(float x);
  /// Tells an ItemSelectionItem that it stops or starts being current; other nodes are left alone.
  virtual void deselectItem(int index);
  virtual void selectItem(int index);
  /// Places every item once, at the slot nearest the selection (the right side gets the extra
  /// one of an even count).
  virtual void arrangeItems();
  /// Moves the item shown for the index to that slot and returns it.
  virtual gx::GxNode* placeItem(int index);
  virtual gx::GxNode* getSelectedItem();
  /// Slides (0.3 s) or jumps the content so the slot stands under the centre; the selection
  /// follows in update.
  virtual void scrollToIndex(int index, bool immediate);
  /// Slides to the nearest slot showing the item, looking at most maxSteps either way.
  virtual void scrollToItem(gx::GxNode* item, int maxSteps);
  virtual std::vector<gx::GxNode*>::iterator beginItems() { return m_items.begin(); }
  virtual std::vector<gx::GxNode*>::iterator endItems() { return m_items.end(); }
  /// Nothing for the current index; else the old item is deselected, the new one selected and
  /// the row arranged around it.
  virtual void setSelectedIndex(int index);
  /// The position of a virtual slot for the item it shows.
  virtual gx::GxPoint getItemPosition(int index);

  /// The selection within 0..count − 1 (0 without items).
  int getSelectedIndex() const;

 private:
  /// Width of the first item plus the spacing: one slot.
  float slotWidth() const;

  int m_selectedIndex = -1;  ///< virtual
};

}  // namespace vorrak

#endif
