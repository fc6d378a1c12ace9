#ifndef VORRAK_UI_ITEMSELECTION_H
#define VORRAK_UI_ITEMSELECTION_H

#include <functional>
#include <vector>

#include "nodes/GxNodeRGBA.h"

namespace gx {
class GxSprite;
}

namespace vorrak {

class GxScrollLayer;
class ItemSelectionItem;
class MenuButton;

/// The horizontal list of cards of the selection screens: a stone frame with the cards in a
/// scroll layer, arrow buttons at its sides and, in the paged mode, a row of page dots under it.
/// Paged, the cards are a snapping carousel sized to show three; free, they fill the frame's
/// height and scroll freely. Another node (an info page) can take the cards' place in the frame
/// with cross-fades; the owner hears of each switch.
class ItemSelection : public gx::GxNodeRGBA {
 public:
  /// Autoreleased; null when init fails. The cards are not retained by the list.
  static ItemSelection* create(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items,
                               bool freeScrolling);
  /// Releases the scroll layer, shown or not.
  ~ItemSelection() override;

  using gx::GxNodeRGBA::init;
  /// False only when the node cannot be initialised.
  virtual bool init(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items, bool freeScrolling);
  /// The right and left buttons: back to the list, then one card on.
  virtual void showNextItem(MenuButton* sender);
  virtual void showPreviousItem(MenuButton* sender);
  /// Free mode: slides the cards by one card's width (+1 right, -1 left) within the ends.
  virtual void scrollByItem(int direction);
  /// Puts the gold dot on the current card's dot (paged mode only).
  virtual void updatePageIndicator();
  /// Cross-fades from what is shown to `content`, or back to the cards for null.
  virtual void switchContent(gx::GxNodeRGBA* content);
  void update(float dt) override;

  /// Back to the cards, then (paged mode) jumps to the card.
  void scrollToItem(int index);
  /// Swaps a card the caller has already added beside the old one; nothing for an unknown card.
  void replaceItem(ItemSelectionItem* oldItem, ItemSelectionItem* newItem);
  /// The current card of the paged list; null in free mode.
  ItemSelectionItem* getSelectedItem() const;
  /// 0 to count − 1, or −1 in free mode.
  int getSelectedIndex() const;
  const std::vector<ItemSelectionItem*>& getItems() const { return m_items; }
  gx::GxSize getFrameSize() const { return m_frameSize; }
  gx::GxSize getPageSize() const { return m_pageSize; }
  gx::GxPoint getFrameTop() const { return m_frameTopCenter; }

  /// Null for an empty list.
  GxScrollLayer* getScrollLayer() const { return m_scrollLayer; }
  /// What is shown in place of the cards, or null.
  gx::GxNodeRGBA* getContent() const { return m_content; }
  MenuButton* getNextArrow() const { return m_nextArrow; }
  MenuButton* getPreviousArrow() const { return m_previousArrow; }
  gx::GxNode* getPageIndicator() const { return m_pageIndicator; }
  gx::GxSprite* getPageIndicatorCurrent() const { return m_pageIndicatorCurrent; }
  const std::vector<gx::GxSprite*>& getPageDots() const { return m_pageDots; }

  /// Told true when a node took the cards' place, false when the cards came back.
  std::function<void(bool)> contentSwitchedCallback;

 private:
  /// A side button of the frame holding its arrow; both mirrored to point right.
  MenuButton* addSideButton(void (ItemSelection::*press)(MenuButton*), MenuButton** arrow);

  std::vector<ItemSelectionItem*> m_items;
  GxScrollLayer* m_scrollLayer = nullptr;  ///< retained; stays alive while detached
  gx::GxNodeRGBA* m_content = nullptr;     ///< a child, or null
  gx::GxPoint m_frameBottomCenter;
  gx::GxSize m_frameSize;
  gx::GxSize m_pageSize;
  gx::GxPoint m_nextButtonPosition;
  gx::GxPoint m_previousButtonPosition;
  gx::GxPoint m_frameTopCenter;
  MenuButton* m_nextArrow = nullptr;
  MenuButton* m_previousArrow = nullptr;
  gx::GxNode* m_pageIndicator = nullptr;
  gx::GxSprite* m_pageIndicatorCurrent = nullptr;
  std::vector<gx::GxSprite*> m_pageDots;
  bool m_freeScrolling = false;
};

}  // namespace vorrak

#endif
