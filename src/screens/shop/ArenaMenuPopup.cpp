#include "shop/ArenaMenuPopup.h"

#include "battle/ArenaLocationData.h"
#include "battle/Utility.h"
#include "solvane/gx/StretchBox.h"
#include "ui/ConfirmArenaPaymentLayer.h"

namespace vorrak {

namespace {

constexpr int kPageZ = 3;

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
  const gx::GxSize content(width * 0.9f, width * 0.55f);
  gx::GxNode* node = gx::GxNode::create();
  node->setContentSize(content);
  setContentNode(node);
  if (m_frame) m_frame->setContentSize(content);
  m_container->setContentSize(content);
  updateLayout();
  return true;
}

void ArenaMenuPopup::updateLayout() {
  KTZPopup::updateLayout();
  if (!m_contentNode) return;
  m_contentNode->setAnchorPoint(gx::GxPoint(0, 0));
  m_contentNode->setPosition(gx::GxPoint(0, 0));
}

void ArenaMenuPopup::showPage(int kind) {
  if (kind == m_pageKind) return;
  if (m_page) m_page->removeFromParentAndCleanup(true);
  m_page = nullptr;
  m_pageKind = kind;
  if (kind == kEntryFeePage) m_page = ConfirmArenaPaymentLayer::create(this, m_location);
  if (m_page && m_contentNode) m_contentNode->addChild(m_page, kPageZ);
}

}  // namespace vorrak
