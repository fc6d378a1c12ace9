/*
 * Lays out a choice screen from a backdrop, two corner buttons and a card list, and links their
 * events to virtual methods that a derived screen overrides. A tap on the background runs
 * closeDetail, which asks the list to drop its detail page, and the list's content callback runs
 * onDetailShown, which sets the dimming. init must come first, since the other layout methods work
 * from the list and the top limit it stores. raiseListAbove belongs before layoutDecoration,
 * because the ornaments are placed from the list's current position and do not move with it.
 */
#include "scenes/SelectionLayer.h"

#include <algorithm>
#include <vector>

#include "battle/Utility.h"
#include "nodes/GxNode.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButton.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr int kSelectionBackgroundZ = 8;
constexpr int kSelectionListZ = 9;
constexpr int kSelectionButtonZ = 10;
// Shares the backdrop's order and lies below the list's 9, so the ornaments rely on being added
// after the backdrop to appear in front of it.
constexpr int kSelectionDecorationZ = 8;
/// An ornament shrunk this far or more is left out.
constexpr float kSmallestDecorationScale = 0.7f;

}  // namespace

SelectionLayer::~SelectionLayer() {
  GX_SAFE_RELEASE(m_playButton);
  GX_SAFE_RELEASE(m_backButton);
  // In a destructor a derived screen's override of unblockInput no longer runs, and the qualified
  // name makes that plain.
  SelectionLayer::unblockInput();
  if (m_holdsInputBlock) {
    m_holdsInputBlock = false;
    Utility::popInputBlock();
  }
}

void SelectionLayer::onEnter() {
  UiStack::onEnter();
  scheduleUpdate();
}

// Mirrors onEnter in reverse order, so updates stop before the stack itself leaves the stage.
void SelectionLayer::onExit() {
  unscheduleUpdate();
  UiStack::onExit();
}

// The cast turns a SelectionLayer method into the button's general selector type, which holds only
// because `this` is passed as the target along with it. A button that fails to initialise is
// deleted here, and the caller gets null.
KTZButton* SelectionLayer::createCornerButton(const char* normalFrame, const char* pressedFrame, int corner,
                                              void (SelectionLayer::*press)(MenuButton*), int touchPriority) {
  auto* button = new KTZButton(normalFrame, pressedFrame, corner, this, static_cast<MenuButton::Selector>(press),
                               touchPriority, KTZButton::kDefaultHolderFrame);
  if (!button->init()) {
    delete button;
    return nullptr;
  }
  // The reference of `new` is the layer's, given back in the destructor.
  if (touchPriority < 0) button->setEnabledWhileBlocked(true);
  return button;
}

bool SelectionLayer::init(const gx::GxSize& size, const std::vector<ItemSelectionItem*>& items, float topSpace,
                          bool freeScrolling, int touchPriority) {
  if (!UiStack::init()) return false;
  const float w = size.width;
  const float h = size.height;
  setContentSize(size);
  backgroundTouched = [this] { closeDetail(); };

  m_playButton =
      createCornerButton("hud_button_play_out", "hud_button_play_in", 1, &SelectionLayer::onPlayButton, touchPriority);
  m_backButton =
      createCornerButton("hud_button_back_out", "hud_button_back_in", 0, &SelectionLayer::onBackButton, touchPriority);
  // Both buttons are created before this test, so if only one failed, the other is already in its
  // member and the destructor releases it.
  if (!m_playButton || !m_backButton) return false;
  m_playButton->setAnchorPoint(gx::GxPoint(1, 1));
  m_playButton->setPosition(gx::GxPoint(w, h));
  addChild(m_playButton, kSelectionButtonZ);

  m_backButton->setAnchorPoint(gx::GxPoint(0, 1));
  m_backButton->setPosition(gx::GxPoint(0, h));
  addChild(m_backButton, kSelectionButtonZ);

  m_background = spriteOrEmpty("red_without_frame512x512");
  const gx::GxSize picture = m_background->getContentSize();
  // An empty sprite has no size, and the test keeps it out of the division. Width and height scale
  // separately, so the picture is stretched: 512 by 512 on a layer of 1024 by 768 gets factors 2
  // and 1.5.
  if (picture.width > 0 && picture.height > 0) {
    m_background->setScaleX(w / picture.width);
    m_background->setScaleY(h / picture.height);
  }
  m_background->setAnchorPoint(gx::GxPoint(0, 0));
  m_background->setPosition(gx::GxPoint(0, 0));
  addChild(m_background, kSelectionBackgroundZ);

  // With a height of 768 and a top space of 100, the list is 668 high, centred at y 334, and may
  // later rise until its frame top reaches 668.
  m_listTop = h - topSpace;
  m_itemSelection = ItemSelection::create(gx::GxSize(w, h - topSpace), items, freeScrolling);
  // A list that could not be made does not fail init, which is why the other methods test
  // m_itemSelection before using it.
  if (m_itemSelection) {
    m_itemSelection->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_itemSelection->setPosition(gx::GxPoint(0.5f * w, 0.5f * (h - topSpace)));
    m_itemSelection->contentSwitchedCallback = [this](bool shown) { onDetailShown(shown); };
    addChild(m_itemSelection, kSelectionListZ);
  }
  return true;
}

// Repeated calls take no further count, so a single unblockInput undoes any number of them.
void SelectionLayer::blockInput() {
  if (m_inputBlocked) return;
  if (!m_holdsInputBlock) {
    m_holdsInputBlock = true;
    Utility::pushInputBlock();
  }
  m_inputBlocked = true;
}

void SelectionLayer::unblockInput() {
  if (!m_inputBlocked) return;
  if (m_holdsInputBlock) {
    m_holdsInputBlock = false;
    Utility::popInputBlock();
  }
  m_inputBlocked = false;
}

void SelectionLayer::onDetailShown(bool shown) { setBackgroundDimmed(shown); }

void SelectionLayer::closeDetail() {
  if (m_itemSelection) m_itemSelection->switchContent(nullptr);
}

void SelectionLayer::layoutDecoration(float middleGap) {
  // Going through the members' addresses lets the loop clear both, so they are null rather than
  // dangling when the method returns early for want of a list.
  for (gx::GxSprite** old : {&m_leftDecoration, &m_rightDecoration}) {
    if (*old) (*old)->removeFromParentAndCleanup(true);
    *old = nullptr;
  }
  if (!m_itemSelection) return;
  const float listWidth = m_itemSelection->getContentSize().width;
  const gx::GxPoint top = m_itemSelection->getFrameTop();
  // Each ornament gets half of what the gap leaves of nine tenths of the list: a width of 1000 and
  // a gap of 100 give (900 - 100) / 2 = 400.
  const gx::GxSize box((0.9f * listWidth - middleGap) * 0.5f, getContentSize().height - top.y);
  // The frame's top is in the list's own coordinates. The list is anchored at its middle, so its
  // position less half its height is its bottom edge, and adding top.y gives the layer's y.
  const gx::GxPoint base(top.x,
                         m_itemSelection->getPositionY() - 0.5f * m_itemSelection->getContentSize().height + top.y);

  m_leftDecoration = createDecoration(box);
  m_leftDecoration->setAnchorPoint(gx::GxPoint(0, 0));
  m_leftDecoration->setPosition(gx::GxPoint(base.x - 0.45f * listWidth + 10, base.y));
  addChild(m_leftDecoration, kSelectionDecorationZ);

  m_rightDecoration = createDecoration(box);
  m_rightDecoration->setAnchorPoint(gx::GxPoint(1, 0));
  m_rightDecoration->setFlipX(true);
  m_rightDecoration->setPosition(gx::GxPoint(base.x + 0.45f * listWidth - 10, base.y));
  addChild(m_rightDecoration, kSelectionDecorationZ);
}

void SelectionLayer::loadPartySheets() {
  loadSheetUnlessFramePresent("instructions_portrait", "gfx/portraits/portraits");
  loadSheetUnlessFramePresent("hud_ingame_right_noholder", "gfx/reward_screen/arena_reward");
}

void SelectionLayer::raiseListAbove(const std::vector<gx::GxNode*>& row) {
  if (!m_itemSelection) return;
  float bottom = 0;
  for (gx::GxNode* node : row) {
    const gx::GxSize size = node->getContentSize();
    // Both upper corners are measured through world space, because a rotated node can have either
    // one higher and the nodes may have other parents. An empty row leaves `bottom` at 0, the
    // layer's lower edge.
    for (const gx::GxPoint corner : {gx::GxPoint(0, size.height), gx::GxPoint(size.width, size.height)}) {
      bottom = std::max(bottom, convertToNodeSpace(node->convertToWorldSpace(corner)).y);
    }
  }
  const float listBottom = m_itemSelection->getPositionY() - 0.5f * m_itemSelection->getContentSize().height;
  const float frameTop = listBottom + m_itemSelection->getFrameTop().y;
  float lowest = frameTop - m_itemSelection->getFrameSize().height;
  // The page dots hang under the frame: they too stand above the row.
  gx::GxNode* dots = m_itemSelection->getPageIndicator();
  if (dots && dots->isVisible()) {
    lowest = std::min(lowest, convertToNodeSpace(dots->convertToWorldSpace(gx::GxPoint())).y);
  }
  // The smaller of the wanted lift and the free room wins. With the row's top at 120, the lowest
  // part at 80, the frame's top at 600 and the limit at 630, 40 is wanted but the list rises 30. A
  // result of zero or less leaves it where it is; it is not lowered.
  const float rise = std::min(bottom - lowest, m_listTop - frameTop);
  if (rise > 0) m_itemSelection->setPositionY(m_itemSelection->getPositionY() + rise);
}

// The smaller ratio keeps the proportions: a 200 by 100 picture in a 180 by 80 box gets min(0.9,
// 0.8) = 0.8 and shows, while a box 120 wide gives 0.6 and hides it. The caller gets a sprite in
// both cases.
gx::GxSprite* SelectionLayer::createDecoration(const gx::GxSize& box) {
  gx::GxSprite* sprite = spriteOrEmpty("hud_ingame_decor");
  const gx::GxSize picture = sprite->getContentSize();
  // Without its picture the ornament has no size to fit and stays hidden.
  const float scale =
      picture.width > 0 && picture.height > 0 ? std::min(box.width / picture.width, box.height / picture.height) : 0.0f;
  if (scale <= kSmallestDecorationScale) sprite->setVisible(false);
  sprite->setScale(scale);
  return sprite;
}

}  // namespace vorrak
