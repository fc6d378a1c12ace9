/*
 * Builds a titled, scrolling list of bulleted texts on a paper sheet inside the KTZPopup frame.
 * init() does nearly all the work: it derives one content size from the base frame's width, gives
 * that size to the frame and the container, and then places everything else as fractions of it.
 * The base init() has to run first, because it makes the frame and the container used here.
 * updateLayout() and fadeOut() let the base class act and then reapply this popup's own placement
 * and badge state.
 */
#include "shop/TextItemListPopup.h"

#include "battle/Utility.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shop/PopupCloseButton.h"
#include "shop/SkullBadge.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/MenuButtonSprite.h"
#include "ui/ScrollMenu.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// In the container: the glow behind the frame (1), the content node, which covers the frame, in
// front of it.
constexpr int kTextListGlowZ = -1;
constexpr int kTextListContentZ = 2;
// In the content node.
constexpr int kTextListPaperZ = 1;
constexpr int kTextListBadgeZ = 2;
constexpr int kTextListTextZ = 3;
constexpr int kTextListCloseZ = 4;
constexpr int kTextListFontStyle = 5;
constexpr float kTextListTitleSize = 14;
constexpr float kTextListRowSize = 10;
// Left of each text: the bullet's column.
constexpr float kTextListIndent = 20;
constexpr float kTextListBulletScale = 0.7f;

}  // namespace

TextItemListPopup::TextItemListPopup()
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTouchPriority) {}

TextItemListPopup* TextItemListPopup::create(const std::vector<std::string>& items, const std::string& title) {
  auto* popup = new TextItemListPopup();
  return gx::gxCreated(popup, popup->init(items, title));
}

bool TextItemListPopup::init(const std::vector<std::string>& items, const std::string& title) {
  if (!KTZPopup::init()) return false;
  setDimsBackground(true);
  // With background touches ignored, the close button is the one control set up here that closes
  // the popup.
  setClosesOnBackgroundTouch(false);
  // The frame KTZPopup made: the list takes its width.
  const float width = getContentSize().width;
  // The height is three quarters of the width: a 480 wide frame gives a 480 x 360 content area.
  const gx::GxSize content(width, width * 0.75f);
  const float cw = content.width;
  const float ch = content.height;
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(content);
  setContentNode(node);
  m_container->reorderChild(node, kTextListContentZ);

  m_unmirroredBadge = makeSkullBadge(true);
  m_mirroredBadge = makeSkullBadge(false);
  placeSkullBadges(node, m_unmirroredBadge, m_mirroredBadge, kTextListBadgeZ);
  // The badges are placed but hidden, so their getters still return positioned nodes.
  m_unmirroredBadge->setVisible(false);
  m_mirroredBadge->setVisible(false);

  m_closeButton = createPopupCloseButton([this](MenuButton*) { disableButtonsAndClose(); }, kTouchPriority);
  placeAtTopRight(m_closeButton, content);
  node->addChild(m_closeButton, kTextListCloseZ);

  enableCascading(this);
  // Frame, container and content node must share one size before updateLayout() runs, since the
  // glow added next relies on all of them covering the same area.
  if (m_frame) m_frame->setContentSize(content);
  m_container->setContentSize(content);
  updateLayout();

  // The content node lies at the container's origin (updateLayout), so the glow shares its place.
  m_container->addChild(makeCardGlow(content), kTextListGlowZ);

  m_paper = spriteOrEmpty("UI_paper_512x342");
  const gx::GxSize paperSize = m_paper->getContentSize();
  // An empty sprite has no size, and the guard avoids dividing by it. The axes scale separately,
  // so the paper fills 95% of the content both ways: a 512 wide paper on a 480 wide content gets
  // 480 / 512 * 0.95, about 0.89.
  if (paperSize.width > 0 && paperSize.height > 0) {
    m_paper->setScaleX(cw / paperSize.width * 0.95f);
    m_paper->setScaleY(ch / paperSize.height * 0.95f);
  }
  m_paper->setPosition(gx::GxPoint(0.5f * cw, 0.5f * ch));
  node->addChild(m_paper, kTextListPaperZ);

  const gx::GxSize listArea(0.91f * cw, 0.75f * ch);
  const float lw = listArea.width;
  const char* font = getFontForStyle(kTextListFontStyle);

  m_listTitle = gx::GxLabelTTF::create(title.c_str(), font, kTextListTitleSize, gx::GxSize(),
                                       gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentTop);
  m_listTitle->setColor(gx::gxColor3B{150, 50, 0});
  m_listTitle->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_listTitle->setPosition(gx::GxPoint(0.5f * cw, ch - 25));
  // The limit is 90% of the paper's drawn width, so it has to follow the scaling above: 456 drawn
  // gives the title 410.4 at most.
  Utility::scaleToMaxWidth(m_listTitle, 0.9f * paperSize.width * m_paper->getScaleX());
  node->addChild(m_listTitle, kTextListTextZ);

  for (const std::string& item : items) {
    gx::GxNode* row = gx::GxNode::create();
    // The fixed width wraps long texts, and height 0 lets the label grow with its lines. With cw
    // 480, lw is 436.8 and the text gets 386.8.
    gx::GxLabelTTF* label =
        gx::GxLabelTTF::create(item.c_str(), font, kTextListRowSize, gx::GxSize(lw - 30 - 20, 0),
                               gx::kGxTextAlignmentLeft, gx::kGxVerticalTextAlignmentTop);
    label->setColor(gx::gxColor3B{0, 0, 0});
    label->setAnchorPoint(gx::GxPoint(0, 0));
    label->setPosition(gx::GxPoint(kTextListIndent, 0));
    row->addChild(label);
    const gx::GxSize text = label->getContentSize();
    gx::GxSprite* bullet = spriteOrEmpty("shop_progress_01");
    bullet->setScale(kTextListBulletScale);
    // The content size ignores the node's own scale, so it is multiplied in by hand. For a text 36
    // high and a bullet drawn 10 high, y is 36 - 5 + 1 = 32.
    const gx::GxSize bulletSize = bullet->getContentSize() * kTextListBulletScale;
    // Level with the first line of the text.
    bullet->setPosition(gx::GxPoint(bulletSize.width / 2, text.height - bulletSize.height / 2 + 1));
    row->addChild(bullet);
    // A node does not take its size from its children, so the row states its own.
    row->setContentSize(gx::GxSize(text.width + kTextListIndent, text.height));
    m_rows.push_back(row);
  }

  // The list's touch priority is -175; lower numbers are served first, so it gets touches ahead of
  // the popup's -75.
  m_list = ScrollMenu::create(listArea, "", font, gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentTop, {},
                              m_rows, kTextListRowSize, 0, kTouchPriority - 100);
  if (m_list) {
    m_list->getLabel()->setColor(gx::gxColor3B{0, 0, 0});
    m_list->setPosition(gx::GxPoint((cw - listArea.width) * 0.5f + 6, (ch - listArea.height) * 0.5f - 10));
    node->addChild(m_list, kTextListTextZ);
  } else {
    // The rows are not retained here; without a list to hold them the pointers would outlive the
    // nodes.
    m_rows.clear();
  }
  return true;
}

void TextItemListPopup::updateLayout() {
  KTZPopup::updateLayout();
  // A layout pass may come before the content node is set.
  if (!m_contentNode) return;
  m_contentNode->setAnchorPoint(gx::GxPoint(0, 0));
  m_contentNode->setPosition(gx::GxPoint(0, 0));
}

void TextItemListPopup::fadeOut() {
  KTZPopup::fadeOut();
  if (m_mirroredBadge) m_mirroredBadge->setVisible(false);
  if (m_unmirroredBadge) m_unmirroredBadge->setVisible(false);
}

}  // namespace vorrak
