/*
 * Lays out a framed, horizontal row of cards and swaps it for other nodes and back by
 * cross-fading. init works out the geometry from the requested size and the first card, and
 * switchContent later reuses the stored frame values to centre whatever replaces the cards. Paged
 * mode creates a GxScrollLayerExt and free mode a plain GxScrollLayer, both held in m_scrollLayer;
 * later methods tell them apart by dynamic_cast. The scrolling entry points first call
 * switchContent with null, so the cards are on their way back before they move.
 */
#include "ui/ItemSelection.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "framework/core/GxActionSuicide.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ButtonFactories.h"
#include "ui/GxScrollLayerExt.h"
#include "ui/ItemSelectionItem.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr float kFrameBottom = 20;
constexpr float kFrameTopMargin = 60;
constexpr float kItemSelectionFadeSeconds = 0.3f;
constexpr int kSideButtonPriority = -48;
constexpr int kArrowPriority = -49;
constexpr int kSideButtonMargin = 15;
constexpr int kFlipX = 1;
// Above the frame at 1 and the side buttons at 2; the cards and the node that replaces them share
// this level.
constexpr int kListZ = 4;
constexpr float kDotSize = 15;
constexpr float kDotGap = 3;
constexpr float kDotRowHeight = 22;

}  // namespace

ItemSelection* ItemSelection::create(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items,
                                     bool freeScrolling) {
  auto* selection = new ItemSelection();
  return gx::gxCreated(selection, selection->init(size, items, freeScrolling));
}

ItemSelection::~ItemSelection() {
  // A list that faded out keeps no running action once it is gone.
  if (m_scrollLayer && !m_scrollLayer->getParent()) m_scrollLayer->stopAllActions();
  // Balances the retain in init, which keeps the layer alive while switchContent has it detached.
  GX_SAFE_RELEASE(m_scrollLayer);
}

// The button and its arrow get the same selector, so a press on either has the same effect. The
// arrow is a child of the button, so placing or mirroring the button in init carries the arrow
// along.
MenuButton* ItemSelection::addSideButton(void (ItemSelection::*press)(MenuButton*), MenuButton** arrow) {
  const auto selector = static_cast<MenuButton::Selector>(press);
  MenuButton* side = createInfoButton("element_l", "element_l", "element_l", this, selector, kFlipX);
  side->setTouchPriority(kSideButtonPriority);
  // Anchored on its inner edge, so the copy mirrored in init extends to the left of its position
  // instead of the right.
  side->setAnchorPoint(gx::GxPoint(0, 0.5f));
  side->setTouchMargin(kSideButtonMargin);
  addChild(side, 2);
  *arrow = createInfoButton("switch-arrow_l_out", "switch-arrow_l_out", "switch-arrow_l_in", this, selector, kFlipX);
  const gx::GxSize& sideSize = side->getContentSize();
  (*arrow)->setPosition(gx::GxPoint(sideSize.width * 0.5f - 3, sideSize.height * 0.5f));
  (*arrow)->setTouchPriority(kArrowPriority);
  side->addChild(*arrow);
  return side;
}

bool ItemSelection::init(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items, bool freeScrolling) {
  if (!GxNodeRGBA::init()) return false;
  m_freeScrolling = freeScrolling;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  m_items = items;
  setContentSize(size);

  // The side buttons' width decides how wide the frame between them can be.
  MenuButton* next = addSideButton(&ItemSelection::showNextItem, &m_nextArrow);
  MenuButton* previous = addSideButton(&ItemSelection::showPreviousItem, &m_previousArrow);
  previous->setScaleX(-1);
  const float sideWidth = next->getContentSize().width;
  m_frameBottomCenter = gx::GxPoint(size.width / 2, kFrameBottom);
  // A size of 1000 by 600 with side buttons 50 wide gives a frame of 900 by 520 and a page of 890
  // by 515.
  m_frameSize = gx::GxSize(size.width - 2 * sideWidth, size.height - kFrameBottom - kFrameTopMargin);
  m_pageSize = gx::GxSize(m_frameSize.width - 10, m_frameSize.height - 5);

  float scale = 1;
  if (!items.empty()) {
    // The first card is measured for the whole list and its scale is applied to every card, so the
    // cards should share one size, and that size must not be zero.
    const gx::GxSize card = items.front()->getContentSize();
    const float cardWidth = card.width * 1.05f;
    const float cardHeight = card.height * 1.05f;
    const float heightFit = m_pageSize.height / cardHeight;
    // Paged, the tighter of the height fit and the three-card width fit wins. With a page of 890
    // by 515 and cards of 200 by 300, the height allows 515 / 315 = 1.63 and the width 890 / 618 =
    // 1.44, so 1.44 is used. Free mode ignores the width.
    scale = freeScrolling ? heightFit * 1.08f : std::min(heightFit, m_pageSize.width / (3 * cardWidth - 12));
    // The frame closes in on the cards: 1.44 * 315 makes it about 454 high instead of 520.
    m_frameSize.height = scale * cardHeight;
    m_pageSize.height = scale * cardHeight - 5;
  }

  // These positions depend on the frame height, so they must follow the scaling step that may have
  // changed it.
  const float centreX = m_frameBottomCenter.x;
  const float middleY = m_frameBottomCenter.y + m_frameSize.height / 2;
  m_nextButtonPosition = gx::GxPoint(centreX + m_frameSize.width / 2 - 3, middleY);
  m_previousButtonPosition = gx::GxPoint(centreX - m_frameSize.width / 2 + 3, middleY);
  m_frameTopCenter = gx::GxPoint(centreX, m_frameBottomCenter.y + m_frameSize.height);

  gx::GxSprite* frame = spriteOrEmpty("UI_stone_256x512");
  frame->setAnchorPoint(gx::GxPoint(0.5f, 0));
  frame->setPosition(m_frameBottomCenter);
  const gx::GxSize frameSprite = frame->getContentSize();
  // An empty sprite has no size, and dividing by it would give an unusable scale.
  if (frameSprite.width > 0 && frameSprite.height > 0) {
    frame->setScaleX(m_frameSize.width / frameSprite.width);
    frame->setScaleY(m_frameSize.height / frameSprite.height);
  }
  addChild(frame, 1);

  next->setPosition(m_nextButtonPosition);
  previous->setPosition(m_previousButtonPosition);

  if (!items.empty()) {
    // The cast drops the fraction, so a scale of 1.44 gives -8 and not -8.64.
    const int spacing = static_cast<int>(scale * -6);
    std::vector<gx::GxNode*> cards;
    for (ItemSelectionItem* item : items) {
      const gx::GxSize card = item->getContentSize();
      // Writing the scaled size into the card makes getContentSize report the size it is drawn at,
      // which the offset below and scrollByItem both read.
      item->setContentSize(gx::GxSize(card.width * scale, card.height * scale));
      item->setScale(scale);
      item->setItemSelection(this);
      cards.push_back(item);
    }
    // Centres the cards vertically: a page about 448.6 high with cards 432 high leaves roughly 8.3
    // below them.
    const gx::GxPoint offset(0, (m_pageSize.height - items.front()->getContentSize().height) / 2);
    const gx::GxSize noMargin;
    if (freeScrolling) {
      m_scrollLayer = GxScrollLayer::create(m_pageSize, GxScrollLayer::kHorizontal, true, spacing, cards, offset,
                                            noMargin);
    } else {
      m_scrollLayer = GxScrollLayerExt::create(m_pageSize, GxScrollLayer::kHorizontal, true, spacing, cards, offset,
                                               noMargin, true);
    }
    m_scrollLayer->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_scrollLayer->setPosition(gx::GxPoint(centreX, middleY));
    m_scrollLayer->retain();
    addChild(m_scrollLayer, kListZ);
    // The whole row fits, so there is nowhere to scroll. Only the arrows are hidden; the side
    // buttons stay.
    if (m_scrollLayer->getContentLength().width < m_scrollLayer->getContentSize().width) {
      m_nextArrow->setVisible(false);
      m_previousArrow->setVisible(false);
    }

    const int count = static_cast<int>(items.size());
    m_pageIndicator = gx::GxNode::create();
    // The dots are built in both modes and merely hidden in free mode, so the getters return nodes
    // either way.
    m_pageIndicator->setVisible(!freeScrolling);
    // Five cards give 5 * 15 + 4 * 3 = 87.
    m_pageIndicator->setContentSize(gx::GxSize(kDotSize * count + kDotGap * (count - 1), kDotRowHeight));
    m_pageIndicator->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_pageIndicator->setPosition(gx::GxPoint(size.width / 2, kFrameBottom + 1));
    addChild(m_pageIndicator);
    for (int i = 0; i < count; ++i) {
      gx::GxSprite* dot = spriteOrEmpty("page_indicator");
      dot->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      // Centres lie 18 apart starting at 7.5, so the third dot is at 43.5.
      dot->setPosition(gx::GxPoint(kDotSize / 2 + (kDotSize + kDotGap) * static_cast<float>(i), kDotRowHeight / 2));
      m_pageIndicator->addChild(dot);
      m_pageDots.push_back(dot);
    }
    m_pageIndicatorCurrent = spriteOrEmpty("page_indicator_gold");
    m_pageIndicatorCurrent->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_pageIndicator->addChild(m_pageIndicatorCurrent, 1);
    updatePageIndicator();
    // The gold dot follows the carousel by polling each frame, which also covers scrolling by
    // hand.
    scheduleUpdate();
  }

  // The height shrinks or grows with the frame, so callers should read the size back rather than
  // assume the one they passed.
  setContentSize(gx::GxSize(size.width, m_frameSize.height + kFrameBottom + kFrameTopMargin));
  return true;
}

// The switch to null runs even when the cards are already showing, so contentSwitchedCallback
// hears false on each press.
void ItemSelection::showNextItem(MenuButton* sender) {
  switchContent(nullptr);
  if (auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer)) {
    carousel->scrollToNext();
  } else {
    scrollByItem(1);
  }
}

void ItemSelection::showPreviousItem(MenuButton* sender) {
  switchContent(nullptr);
  if (auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer)) {
    carousel->scrollToPrevious();
  } else {
    scrollByItem(-1);
  }
}

void ItemSelection::scrollByItem(int direction) {
  if (!m_scrollLayer || m_items.empty()) return;
  const float cardWidth = m_items.front()->getContentSize().width;
  const float viewWidth = m_scrollLayer->getContentSize().width;
  const float contentWidth = m_scrollLayer->getContentLength().width;
  gx::GxNode* container = m_scrollLayer->getContainer();
  float x = container->getPositionX() - static_cast<float>(direction) * cardWidth;
  // The container's x runs from view width minus content width up to 0. With a view of 890,
  // content of 2000 and cards of 300, a step on from -1000 aims at -1300 and stops at -1110. The
  // cap at 0 comes second so that content narrower than the view rests at 0.
  x = std::max(x, viewWidth - contentWidth);
  x = std::min(x, 0.0f);
  container->runAction(gx::GxEaseSineOut::create(gx::GxMoveTo::create(kItemSelectionFadeSeconds, gx::GxPoint(x, 0))));
}

void ItemSelection::update(float dt) { updatePageIndicator(); }

void ItemSelection::updatePageIndicator() {
  auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer);
  if (m_pageDots.empty() || !carousel) return;
  const int count = static_cast<int>(m_pageDots.size());
  // In C++ the remainder keeps the sign, so the count is added and the remainder taken again: with
  // 5 dots, -1 becomes 4 and 7 becomes 2. The empty check above rules out a division by zero.
  const int index = ((carousel->getSelectedIndex() % count) + count) % count;
  const gx::GxPoint dot = m_pageDots[static_cast<size_t>(index)]->getPosition();
  m_pageIndicatorCurrent->setPosition(gx::GxPoint(dot.x, dot.y + 1));
}

// The outgoing node fades by itself while m_content is reassigned at once in either branch, so the
// field does not go on pointing at a node that is leaving.
void ItemSelection::switchContent(gx::GxNodeRGBA* content) {
  if (m_content) {
    m_content->stopAllActions();
    m_content->runAction(gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(kItemSelectionFadeSeconds, 0),
                                                              zqutil::GxActionSuicide::create()));
  }
  if (!content) {
    if (m_scrollLayer) {
      // Cancels a fade-out still in progress, whose last step would otherwise detach the list just
      // after it came back. In that case the list still has its parent and is not added again.
      m_scrollLayer->stopAllActions();
      if (!m_scrollLayer->getParent()) addChild(m_scrollLayer, kListZ);
      m_scrollLayer->runAction(gx::GxFadeTo::create(kItemSelectionFadeSeconds, 255));
    }
    m_content = nullptr;
    if (contentSwitchedCallback) contentSwitchedCallback(false);
    return;
  }
  // When one page replaces another the list is already detached, and this is skipped.
  if (m_scrollLayer && m_scrollLayer->getParent()) {
    GxScrollLayer* list = m_scrollLayer;
    list->stopAllActions();
    // Detaching passes false for cleanup because the same layer is added again later.
    list->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxFadeTo::create(kItemSelectionFadeSeconds, 0), solvane::LambdaAction::create([list] { list->removeFromParentAndCleanup(false); })));
  }
  m_content = content;
  content->stopAllActions();
  content->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  content->setPosition(gx::GxPoint(m_frameBottomCenter.x, m_frameBottomCenter.y + m_frameSize.height / 2));
  addChild(content, kListZ);
  content->setOpacity(0);
  content->setCascadeOpacityEnabled(true);
  content->setCascadeColorEnabled(true);
  content->runAction(gx::GxSequence::create(gx::GxFadeTo::create(kItemSelectionFadeSeconds, 255), nullptr));
  // Sent as the fades start, not when they end.
  if (contentSwitchedCallback) contentSwitchedCallback(true);
}

void ItemSelection::scrollToItem(int index) {
  switchContent(nullptr);
  if (auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer)) carousel->scrollToIndex(index, true);
}

// The card pointer is held both in m_items and in the carousel's own list, so both must change
// together. Size, scale, position and the setItemSelection link are not copied to the new card.
// The old card is removed last, since the removal may destroy it and its selected flag is read
// first.
void ItemSelection::replaceItem(ItemSelectionItem* oldItem, ItemSelectionItem* newItem) {
  const auto found = std::find(m_items.begin(), m_items.end(), oldItem);
  if (found == m_items.end()) return;
  *found = newItem;
  if (oldItem->isSelected()) newItem->selectionStateChanged(true);
  if (auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer)) {
    std::vector<gx::GxNode*>& list = carousel->getItemList();
    std::replace(list.begin(), list.end(), static_cast<gx::GxNode*>(oldItem), static_cast<gx::GxNode*>(newItem));
  }
  oldItem->removeFromParentAndCleanup(true);
}

ItemSelectionItem* ItemSelection::getSelectedItem() const {
  auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer);
  return carousel ? dynamic_cast<ItemSelectionItem*>(carousel->getSelectedItem()) : nullptr;
}

// Wraps like updatePageIndicator, so the result is valid for both getItems and getPageDots. An
// empty list gives -1 too.
int ItemSelection::getSelectedIndex() const {
  auto* carousel = dynamic_cast<GxScrollLayerExt*>(m_scrollLayer);
  if (!carousel || m_items.empty()) return -1;
  const int count = static_cast<int>(m_items.size());
  return ((carousel->getSelectedIndex() % count) + count) % count;
}

}  // namespace vorrak
