/*
 * Holds one exchangeable page about an arena inside a framed popup. init prepares the content node
 * with its badges and close button, and showPage then swaps pages within that node, so it has to
 * run after init. m_page and m_pageKind are changed together by showPage and fadeOut, while
 * dropPage does the removal for both.
 */
#include "shop/ArenaMenuPopup.h"

#include "battle/ArenaLocationData.h"
#include "battle/Utility.h"
#include "shop/ArenaRulesLayer.h"
#include "shop/ConfirmArenaSelectionLayer.h"
#include "shop/PopupCloseButton.h"
#include "shop/SkullBadge.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/ConfirmArenaPaymentLayer.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// In the container: the glow behind the frame (1), the content node, which covers the frame, in
// front of it.
constexpr int kArenaMenuGlowZ = -1;
constexpr int kArenaMenuContentZ = 2;
// In the content node.
constexpr int kArenaMenuBadgeZ = 2;
constexpr int kArenaMenuPageZ = 3;
constexpr int kArenaMenuCloseZ = 4;

}  // namespace

ArenaMenuPopup::ArenaMenuPopup(std::shared_ptr<ArenaLocationData> location)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTouchPriority),
      m_location(std::move(location)) {}

ArenaMenuPopup* ArenaMenuPopup::create(int pageKind, std::shared_ptr<ArenaLocationData> location) {
  auto* popup = new ArenaMenuPopup(std::move(location));
  if (!gx::gxCreated(popup, popup->init())) return nullptr;
  popup->showPage(pageKind);
  return popup;
}

bool ArenaMenuPopup::init() {
  const float width = getSize().width;
  if (!KTZPopup::init()) return false;
  setDimsBackground(true);
  setClosesOnBackgroundTouch(true);
  // Both sides come from the width, so the shape stays the same on every screen: a width of 480
  // gives 432 by 264. The frame and the container take this size further down, before updateLayout
  // runs.
  const gx::GxSize content(width * 0.9f, width * 0.55f);
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(content);
  setContentNode(node);
  m_container->reorderChild(node, kArenaMenuContentZ);

  m_unmirroredBadge = makeSkullBadge(true);
  m_mirroredBadge = makeSkullBadge(false);
  placeSkullBadges(node, m_unmirroredBadge, m_mirroredBadge, kArenaMenuBadgeZ);

  m_closeButton = createPopupCloseButton([this](MenuButton*) { disableButtonsAndClose(); }, kTouchPriority);
  placeAtTopRight(m_closeButton, content);
  node->addChild(m_closeButton, kArenaMenuCloseZ);

  enableCascading(this);
  if (m_frame) m_frame->setContentSize(content);
  m_container->setContentSize(content);
  updateLayout();

  // The content node lies at the container's origin (updateLayout), so the glow shares its place.
  m_container->addChild(makeCardGlow(content), kArenaMenuGlowZ);
  return true;
}

void ArenaMenuPopup::updateLayout() {
  KTZPopup::updateLayout();
  // Before init has set the content node, only the base layout applies.
  if (!m_contentNode) return;
  m_contentNode->setAnchorPoint(gx::GxPoint(0, 0));
  m_contentNode->setPosition(gx::GxPoint(0, 0));
}

void ArenaMenuPopup::fadeOut() {
  KTZPopup::fadeOut();
  if (m_mirroredBadge) m_mirroredBadge->setVisible(false);
  if (m_unmirroredBadge) m_unmirroredBadge->setVisible(false);
  if (m_pageKind == kNoPage) return;
  dropPage();
  // With the kind reset, a later showPage of the same kind builds its page again instead of
  // returning early.
  m_pageKind = kNoPage;
}

void ArenaMenuPopup::dropPage() {
  // The rules page also puts nodes of its own into the content node. They have to go while the
  // page still exists, since removing the page may destroy it.
  if (auto* rules = dynamic_cast<ArenaRulesLayer*>(m_page)) rules->removeOwnNodes();
  if (m_page) m_page->removeFromParentAndCleanup(true);
  m_page = nullptr;
}

void ArenaMenuPopup::showPage(int kind) {
  if (kind == m_pageKind) return;
  dropPage();
  switch (kind) {
    case kConfirmationPage:
      m_page = ConfirmArenaSelectionLayer::create(this, m_location);
      break;
    case kRulesPage:
      m_page = ArenaRulesLayer::create(this, m_location);
      break;
    case kEntryFeePage:
      m_page = ConfirmArenaPaymentLayer::create(this, m_location);
      break;
    default:
      break;
  }
  // Stored even when no page came of it, so asking for the same kind again does nothing until
  // another kind or fadeOut intervenes.
  m_pageKind = kind;
  if (m_page && m_contentNode) m_contentNode->addChild(m_page, kArenaMenuPageZ);
}

}  // namespace vorrak
