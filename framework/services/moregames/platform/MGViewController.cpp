/*
 * Draws the downloaded more-games page with engine nodes and answers the service when the player
 * continues. Creation first splits the window into a continue strip and a page frame, then gohome
 * reads the local copy, parses it and fills that frame with a title and a menu of links. A link
 * press finds its address through the item's tag in the content last loaded, and a continue press
 * sends the answer through the backend.
 */
#include "framework/services/moregames/platform/MGViewController.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "GxDirector.h"
#include "framework/services/ServiceOverlay.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "labels/GxLabelTTF.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"
#include "menus/GxMenuItemSprite.h"
#include "sprite_nodes/GxSprite.h"

namespace zqplatform {

namespace {

const gx::gxColor4B kBackground = {22, 26, 38, 255};
const gx::gxColor3B kTitleColour = {240, 236, 224};
const gx::gxColor3B kLinkColour = {122, 178, 255};
constexpr const char* kTitleFont = "Helvetica-Bold";
constexpr const char* kLinkFont = "Helvetica";
constexpr float kTitleSize = 20;
constexpr float kLinkSize = 14;
constexpr float kMargin = 12;
constexpr float kLinkSpacing = 24;
// Share of the short side the continue strip takes when its picture is missing.
constexpr float kFallbackButtonShare = 0.2f;
// Above whatever else the notification node holds.
constexpr int kPageZOrder = 1000;
// The continue strip is asked first, then a scrolling list, then the links.
constexpr int kContinuePriority = gx::kGxMenuHandlerPriority - 2;

// Shared by all pages and created on first use, so a factory can be installed at any time; it is
// empty until then, which gohome tests for.
MGViewController::ScrollListFactory& scrollListFactory() {
  static MGViewController::ScrollListFactory factory;
  return factory;
}

}  // namespace

void MGViewController::setScrollListFactory(ScrollListFactory factory) { scrollListFactory() = std::move(factory); }

// A square window counts as landscape. For example, 480 x 320 has a short side of 320, which is
// not above the limit and gives the plain picture, while 320 x 480 is judged by its height of 480
// and gives the "@2x" portrait one.
const char* MGViewController::continueImageName(float width, float height) {
  if (width >= height) return std::min(width, height) > 320 ? "mg_continue@2x.png" : "mg_continue.png";
  return height > 320 ? "mg_continue-portrait@2x.png" : "mg_continue-portrait.png";
}

MGViewController* MGViewController::create(const std::string& moduleId) {
  auto* page = new MGViewController();
  if (!page->initWithModule(moduleId)) {
    delete page;
    return nullptr;
  }
  // The caller does not own the result: it has to be retained or added to a parent to outlive the
  // autorelease pool.
  return gx::gxAutorelease(page);
}

bool MGViewController::initWithModule(const std::string& moduleId) {
  if (!initWithColor(kBackground)) return false;
  setCallbackIdentifier(moduleId);
  // The layout has to come first, since gohome places the title and links inside the page frame
  // computed here.
  layoutViews();
  gohome();
  return true;
}

void MGViewController::layoutViews() {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const float width = window.width;
  const float height = window.height;
  const bool landscape = width >= height;

  gx::GxSprite* picture = gx::GxSprite::create(continueImageName(width, height));
  gx::GxNode* normal = picture;
  gx::GxSize image = picture ? picture->getContentSize() : gx::GxSize();
  if (!picture || image.width <= 0 || image.height <= 0) {
    normal = gx::GxLabelTTF::create("Continue", kTitleFont, kTitleSize);
    image =
        landscape ? gx::GxSize(kFallbackButtonShare * height, height) : gx::GxSize(width, kFallbackButtonShare * width);
  }

  // The picture is scaled to fill the window's height and the page gets the width that is left. In
  // a 1024 x 768 window a 100 x 384 picture has ratio 2, so the strip is 200 wide at x = 824 and
  // the page is 824 wide.
  if (landscape) {
    const float ratio = height / image.height;
    const float buttonWidth = image.width * ratio;
    m_buttonFrame = gx::GxRect(width - buttonWidth, 0, buttonWidth, height);
    m_pageFrame = gx::GxRect(0, 0, width - buttonWidth, height);
  } else {
    const float ratio = width / image.width;
    const float buttonHeight = image.height * ratio;
    // The origin is at the bottom left, so a strip across the top starts at the height less its
    // own.
    m_buttonFrame = gx::GxRect(0, height - buttonHeight, width, buttonHeight);
    m_pageFrame = gx::GxRect(0, 0, width, height - buttonHeight);
  }

  gx::GxMenuItem* button = nullptr;
  if (picture && normal == picture) {
    // Aspect fit: the frame has the picture's proportions.
    picture->setScale(m_buttonFrame.size.width / image.width);
    // The pressed state needs a sprite of its own; it shares the texture and scale and is tinted
    // darker.
    gx::GxSprite* pressed = gx::GxSprite::createWithTexture(picture->getTexture());
    pressed->setScale(picture->getScaleX());
    pressed->setColor(gx::gxColor3B{200, 200, 200});
    button = gx::GxMenuItemSprite::create(picture, pressed, this, GX_MENU_SELECTOR(MGViewController::onContinue));
  } else {
    button = gx::GxMenuItemLabel::create(normal, this, GX_MENU_SELECTOR(MGViewController::onContinue));
  }
  // The item takes the whole strip's size, since the "Continue" label alone would cover no more
  // than its text.
  button->setContentSize(m_buttonFrame.size);
  button->setAnchorPoint(gx::GxPoint(0, 0));
  button->setPosition(m_buttonFrame.origin);
  m_continueButton = button;
  gx::GxMenu* menu = gx::GxMenu::createWithItem(button);
  // Kept for the menu's registration, which comes when it enters the stage.
  menu->setTouchPriority(kContinuePriority);
  menu->setPosition(gx::GxPoint(0, 0));
  addChild(menu, 1);
}

void MGViewController::gohome() {
  // gohome can be called again to reload, so the previous page is removed before the new one is
  // built.
  if (m_pageNode) {
    m_pageNode->removeFromParentAndCleanup(true);
    m_pageNode = nullptr;
  }
  std::ifstream file(MoreGamesBackendRichMoreGames::localRenamedPath(), std::ios::binary);
  std::string html;
  if (file) {
    // Reads at most kMaxPageBytes and then cuts the string to what actually arrived; a longer file
    // is truncated, and a missing one leaves the string empty.
    html.resize(MoreGamesPageContent::kMaxPageBytes);
    file.read(html.data(), static_cast<std::streamsize>(html.size()));
    html.resize(static_cast<size_t>(file.gcount()));
  }
  m_content = MoreGamesPageContent::fromHtml(html);

  gx::GxNode* page = gx::GxNode::create();
  const float textWidth = std::max(0.0f, m_pageFrame.size.width - 2 * kMargin);
  gx::GxLabelTTF* title =
      m_content.title.empty() ? nullptr : gx::GxLabelTTF::create(m_content.title.c_str(), kTitleFont, kTitleSize);
  if (title && title->getContentSize().width > textWidth && title->getContentSize().width > 0)
    title->setScale(textWidth / title->getContentSize().width);
  const float titleHeight = title ? title->getContentSize().height * title->getScaleY() + kMargin : 0;
  // The page grows with its links when a list can scroll it; else what does not fit is left out.
  const float needed = kMargin + titleHeight + kLinkSpacing * static_cast<float>(m_content.links.size());
  // With a frame 320 high and a title 24 high, titleHeight is 36: 11 links need 12 + 36 + 264 =
  // 312 and fit, while 12 links need 336 and scroll if a factory is installed.
  const bool scrolls = scrollListFactory() && needed > m_pageFrame.size.height;
  const float height = scrolls ? needed : m_pageFrame.size.height;
  page->setContentSize(gx::GxSize(m_pageFrame.size.width, height));
  // Rows are laid from the top down with y pointing up, so top falls by each row's height.
  float top = height - kMargin;
  if (title) {
    title->setColor(kTitleColour);
    title->setAnchorPoint(gx::GxPoint(0, 1));
    title->setPosition(gx::GxPoint(kMargin, top));
    page->addChild(title);
    top -= titleHeight;
  }
  gx::GxMenu* links = gx::GxMenu::create();
  links->setPosition(gx::GxPoint(0, 0));
  page->addChild(links);
  // Stops at the first row that would pass the page's lower edge. The tag is the index in
  // m_content.links, not the row on screen, so it still matches when a label could not be made and
  // its link was skipped.
  for (size_t i = 0; i < m_content.links.size() && top - kLinkSpacing >= 0; ++i) {
    gx::GxLabelTTF* text = gx::GxLabelTTF::create(m_content.links[i].text.c_str(), kLinkFont, kLinkSize);
    if (!text) continue;
    text->setColor(kLinkColour);
    gx::GxMenuItemLabel* item = gx::GxMenuItemLabel::create(text, this, GX_MENU_SELECTOR(MGViewController::onLink));
    item->setTag(static_cast<int>(i));
    item->setAnchorPoint(gx::GxPoint(0, 1));
    item->setPosition(gx::GxPoint(kMargin, top));
    if (item->getContentSize().width > textWidth && item->getContentSize().width > 0)
      item->setScale(textWidth / item->getContentSize().width);
    links->addChild(item);
    top -= kLinkSpacing;
  }
  m_pageNode = scrolls ? scrollListFactory()(m_pageFrame.size, page) : page;
  // A factory that returns null leaves the bare page node in use.
  if (!m_pageNode) m_pageNode = page;
  m_pageNode->setPosition(m_pageFrame.origin);
  addChild(m_pageNode);
}

void MGViewController::clickContinue() {
  if (m_answered) return;
  // Set before the answer goes out, so a second press, or a call made from within the answer, does
  // nothing.
  m_answered = true;
  // The page may go with the answer: keep it until this call ends.
  retain();
  MoreGamesBackendRichMoreGames::onPlayButtonClicked(m_moduleIdentifier);
  release();
}

void MGViewController::openReferralURL(const std::string& url) { FrameworkWrapper::openURL(url); }

void MGViewController::show() {
  // The result is kept because dismiss has to hand it back to hideServiceOverlay.
  m_ownsNotificationNode = showServiceOverlay(this, kPageZOrder);
}

void MGViewController::dismiss() {
  hideServiceOverlay(this, m_ownsNotificationNode);
}

void MGViewController::onContinue(gx::GxObject* sender) { clickContinue(); }

void MGViewController::onLink(gx::GxObject* sender) {
  auto* item = dynamic_cast<gx::GxNode*>(sender);
  // The tag is checked against the current content before it is used as an index; a sender that is
  // not a node is ignored.
  if (!item || item->getTag() < 0 || static_cast<size_t>(item->getTag()) >= m_content.links.size()) return;
  openReferralURL(m_content.links[static_cast<size_t>(item->getTag())].url);
}

}  // namespace zqplatform
