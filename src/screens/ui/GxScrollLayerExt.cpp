/*
 * Turns a finite list of nodes into a row without ends by letting the selected index grow or
 * shrink freely and mapping it back to a real item by modulo. The data flows one way: touches,
 * flings and scrollToIndex move the content, update derives the selection from the item under the
 * centre, and a changed selection moves the nodes to slots around it. So scrolling methods do not
 * set the selection themselves. Slot arithmetic uses the first item's width, which means the items
 * should be equally wide.
 */
#include "ui/GxScrollLayerExt.h"

#include <cmath>

#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "nodes/GxNodeRGBA.h"
#include "ui/ItemSelectionItem.h"

namespace vorrak {

namespace {

constexpr float kSnapSeconds = 0.3f;
constexpr float kSlowRelease = 2;
// A fling snaps only when the row wraps far enough to have items on both sides.
constexpr int kFlingMinimumItems = 3;

}  // namespace

GxScrollLayerExt* GxScrollLayerExt::create(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                                           const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                                           const gx::GxSize& endMargin, bool overscroll) {
  auto* layer = new GxScrollLayerExt();
  return gx::gxCreated(
      layer, layer->initWithItems(viewSize, direction, clipping, spacing, items, startOffset, endMargin, overscroll));
}

bool GxScrollLayerExt::initWithItems(const gx::GxSize& viewSize, int direction, bool clipping, int spacing,
                                     const std::vector<gx::GxNode*>& items, const gx::GxPoint& startOffset,
                                     const gx::GxSize& endMargin, bool overscroll) {
  const bool laidOut = GxScrollLayer::initWithItems(viewSize, direction, clipping, spacing, items, startOffset,
                                                    endMargin);
  scrollToIndex(0, false);
  // The index starts at -1, so this call counts as a change and performs the first selection and
  // arrangement.
  setSelectedIndex(0);
  setOverscrollEnabled(overscroll);
  return laidOut;
}

void GxScrollLayerExt::update(float dt) {
  GxScrollLayer::update(dt);
  // Must precede the fling step, which counts its neighbour from the item now under the centre.
  setSelectedIndex(getIndexAtOffset(getCenterOffset()));
  if (m_touching || getItemCount() < kFlingMinimumItems || m_velocity.x == 0) return;
  // The finger pushed the row to the right: the item on the left comes to the centre.
  scrollToIndex(m_velocity.x > 0 ? m_selectedIndex - 1 : m_selectedIndex + 1, false);
  // Without this the next frame would see the same velocity and move on by another item.
  m_velocity = gx::GxPoint(0, 0);
}

void GxScrollLayerExt::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  GxScrollLayer::gxTouchEnded(touch, event);
  // Both components must be slow: a release at (1.5, 0) recentres here, while (5, 0) is left to
  // the fling step in update.
  if (std::fabs(m_velocity.x) <= kSlowRelease && std::fabs(m_velocity.y) <= kSlowRelease)
    scrollToIndex(m_selectedIndex, false);
}

void GxScrollLayerExt::scrollToNext() { scrollToIndex(m_selectedIndex + 1, false); }

void GxScrollLayerExt::scrollToPrevious() { scrollToIndex(m_selectedIndex - 1, false); }

int GxScrollLayerExt::getItemCount() { return static_cast<int>(m_items.size()); }

gx::GxNode* GxScrollLayerExt::getItemAt(int index) {
  const int count = getItemCount();
  if (count == 0) return nullptr;
  // The remainder of a negative number is negative in C++, hence the added count. With 5 items, -1
  // becomes -1 + 5 = 4, and 7 becomes 2.
  return m_items[static_cast<size_t>(((index % count) + count) % count)];
}

float GxScrollLayerExt::getCenterOffset() { return getContentSize().width * 0.5f - m_content->getPositionX(); }

float GxScrollLayerExt::getItemCenterX(int index) {
  const float first = m_items.empty() ? 0 : m_items.front()->getContentSize().width;
  // With items 100 wide and spacing 20 a slot is 120, so index 2 has its centre at 240 + 50 = 290.
  return static_cast<float>(index) * slotWidth() + first * 0.5f;
}

int GxScrollLayerExt::getIndexAtOffset(float x) {
  const float slot = slotWidth();
  // Items without width have no slots to count.
  if (slot <= 0) return 0;
  // In 120 wide slots, x 290 gives 230 / 120 = 1.92, so index 2. At x 120 the value is exactly 0.5
  // and rounds to 1; at x 0 it is -0.5 and rounds to -1.
  return static_cast<int>(std::round((x - slot * 0.5f) / slot));
}

void GxScrollLayerExt::deselectItem(int index) {
  if (auto* item = dynamic_cast<ItemSelectionItem*>(getItemAt(index))) item->selectionStateChanged(false);
}

void GxScrollLayerExt::selectItem(int index) {
  if (auto* item = dynamic_cast<ItemSelectionItem*>(getItemAt(index))) item->selectionStateChanged(true);
}

// Works outwards from the selection, right before left, and stops when the next slot would show
// the node just placed. With 4 items and selection 0 the filled slots are 0, 1, -1 and 2. The
// tests compare node pointers, so a node must not be listed twice.
void GxScrollLayerExt::arrangeItems() {
  if (m_items.empty()) return;
  gx::GxNode* placed = placeItem(m_selectedIndex);
  if (getItemAt(m_selectedIndex + 1) == placed) return;
  for (int k = 1;; ++k) {
    gx::GxNode* right = placeItem(m_selectedIndex + k);
    if (getItemAt(m_selectedIndex - k) == right) return;
    gx::GxNode* left = placeItem(m_selectedIndex - k);
    if (getItemAt(m_selectedIndex + k + 1) == left) return;
  }
}

gx::GxNode* GxScrollLayerExt::placeItem(int index) {
  gx::GxNode* item = getItemAt(index);
  if (item) item->setPosition(getItemPosition(index));
  return item;
}

gx::GxNode* GxScrollLayerExt::getSelectedItem() { return getItemAt(m_selectedIndex); }

void GxScrollLayerExt::scrollToIndex(int index, bool immediate) {
  const float distance = getCenterOffset() - getItemCenterX(index);
  // A slide still running would add its movement to the new one and miss the slot, as both are
  // relative moves.
  m_content->stopAllActions();
  if (immediate) {
    // If content x 200 is under the centre and the slot centre is 290, the distance is -90 and the
    // content moves left.
    m_content->setPositionX(m_content->getPositionX() + distance);
    return;
  }
  m_content->runAction(gx::GxEaseSineOut::create(gx::GxMoveBy::create(kSnapSeconds, gx::GxPoint(distance, 0))));
}

// With 5 items and selection 0, item 4 is found at -1, so the row slides one slot back instead of
// four forward. The step limit is tested after both sides were checked, so one step each way is
// looked at even for maxSteps 0. An item that is not in the row moves nothing.
void GxScrollLayerExt::scrollToItem(gx::GxNode* item, int maxSteps) {
  if (item == getSelectedItem() || getItemCount() <= 1) return;
  for (int k = 1;; ++k) {
    if (getItemAt(m_selectedIndex + k) == item) {
      scrollToIndex(m_selectedIndex + k, false);
      return;
    }
    // Both sides have met: every item has been looked at.
    if (getItemAt(m_selectedIndex - k) == getItemAt(m_selectedIndex + k)) return;
    if (getItemAt(m_selectedIndex - k) == item) {
      scrollToIndex(m_selectedIndex - k, false);
      return;
    }
    if (k >= maxSteps || getItemAt(m_selectedIndex + k + 1) == getItemAt(m_selectedIndex - k)) return;
  }
}

void GxScrollLayerExt::setSelectedIndex(int index) {
  // Virtual indices are compared: with 5 items, going from 0 to 5 shows the same item but still
  // has to arrange the row around the new slot.
  if (index == m_selectedIndex) return;
  deselectItem(m_selectedIndex);
  m_selectedIndex = index;
  selectItem(m_selectedIndex);
  arrangeItems();
}

gx::GxPoint GxScrollLayerExt::getItemPosition(int index) {
  gx::GxNode* item = getItemAt(index);
  if (!item) return gx::GxPoint(0, 0);
  const gx::GxSize size = item->getContentSize();
  const gx::GxPoint anchor = item->getAnchorPoint();
  // Uses the item's own width, so it agrees with getItemCenterX when that equals the first item's.
  // Index -1 at width 100, spacing 20 and anchor 0.5 gives -120 + 50 = -70 in both.
  return gx::GxPoint(static_cast<float>(index) * (size.width + static_cast<float>(m_spacing)) + size.width * anchor.x,
                     m_startOffset.y + size.height * anchor.y);
}

int GxScrollLayerExt::getSelectedIndex() const {
  const int count = static_cast<int>(m_items.size());
  if (count == 0) return 0;
  return ((m_selectedIndex % count) + count) % count;
}

float GxScrollLayerExt::slotWidth() const {
  const float first = m_items.empty() ? 0 : m_items.front()->getContentSize().width;
  return first + static_cast<float>(m_spacing);
}

}  // namespace vorrak
