/*
 * Builds the banner strip, places it on the screen and switches it between the network's view and
 * an offline image. The anchor text is reduced to one alignment per axis, which then steers both
 * the strip and the banner inside it. Frames are computed with the origin at the top left, while
 * nodes are positioned from the bottom left; placeChild and childFrame convert between the two.
 * The offline banner is made during initialisation, and the later methods rely on it being there.
 */
#include "framework/services/ad/platform/AdBorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "GxDirector.h"
#include "framework/core/platform/ZQOfflineBanner.h"
#include "framework/services/ad/platform/AdManager.h"
#include "framework/services/ad/platform/RemoveAdButton.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace zqplatform {

namespace {

// The offline banners the application carries, in points.
constexpr gx::GxSize kOfflineBannerSizes[] = {{320, 50}, {468, 60}, {728, 90}};

// The text must already be in lower case, as the search is exact.
bool contains(const std::string& lowerText, const char* word) { return lowerText.find(word) != std::string::npos; }

}  // namespace

AdBorder* AdBorder::create(const gx::GxSize& bannerSize, const std::string& anchor, const std::string& color,
                           int borderHeight, const std::string& offlineBannerUrl, const std::string& moduleId) {
  auto* border = new AdBorder();
  return gx::gxCreated(border,
                       border->initWithSize(bannerSize, anchor, color, borderHeight, offlineBannerUrl, moduleId));
}

// Balances the retain in setAdView.
AdBorder::~AdBorder() { GX_SAFE_RELEASE(m_adView); }

bool AdBorder::initWithSize(const gx::GxSize& bannerSize, const std::string& anchor, const std::string& color,
                            int borderHeight, const std::string& offlineBannerUrl, const std::string& moduleId) {
  m_bannerSize = bannerSize;
  const gx::GxSize screen = gx::GxDirector::sharedDirector()->getWinSize();
  // With a border height the strip spans the whole window: a 728 x 90 banner with height 20 in a
  // 1280 x 720 window gives 1280 x 110. Otherwise it is just the banner's size.
  const gx::GxSize size =
      borderHeight > 0 ? gx::GxSize(screen.width, bannerSize.height + static_cast<float>(borderHeight)) : bannerSize;

  std::string words = anchor;
  std::transform(words.begin(), words.end(), words.begin(), [](unsigned char c) { return std::tolower(c); });
  // Centred unless a word says otherwise; "left" wins over "right" and "top" over "bottom". A
  // strip as wide as the window gets x = 0 in every case, but the alignment still decides where
  // the banner sits inside it.
  float x = (screen.width - size.width) / 2;
  if (contains(words, "left")) {
    x = 0;
    m_horizontalAlignment = kLeftOrTop;
  } else if (contains(words, "right")) {
    x = screen.width - size.width;
    m_horizontalAlignment = kRightOrBottom;
  }
  float y = (screen.height - size.height) / 2;
  if (contains(words, "top")) {
    y = 0;
    m_verticalAlignment = kLeftOrTop;
  } else if (contains(words, "bottom")) {
    y = screen.height - size.height;
    m_verticalAlignment = kRightOrBottom;
  }

  if (!initWithColor(gx::gxc4b(0, 0, 0, 0), size.width, size.height)) return false;
  m_frame = gx::GxRect(x, y, size.width, size.height);
  // Turns the top-left y into the height of the lower edge: in a 720 high window a strip 110 high
  // at y = 610 lands at 0, and one at y = 0 lands at 610.
  setPosition(gx::GxPoint(x, screen.height - y - size.height));
  m_moduleIdentifier = moduleId;
  m_offlineBannerUrl = offlineBannerUrl;
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchPriority(kTouchPriority);
  // Goes through the override below, so touches are off until the border is shown.
  setVisible(false);

  if (borderHeight >= 1) {
    const uint32_t argb = parseColor(color);
    // The bytes are alpha, red, green, blue from the top: 0x80102030 gives opacity 0x80 and colour
    // 10, 20, 30 in hexadecimal. Text with only six digits has alpha 0 and so a transparent strip.
    setColor(
        gx::gxColor3B{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)});
    setOpacity(static_cast<uint8_t>(argb >> 24));
    m_removeAdButton = RemoveAdButton::create(moduleId);
    const gx::GxSize button = m_removeAdButton->getContentSize();
    const float margin = removeAdButtonMargin(deviceIdiom());
    const float buttonX = m_horizontalAlignment == kLeftOrTop       ? 0
                          : m_horizontalAlignment == kRightOrBottom ? margin
                                                                    : size.width - button.width - margin;
    const float buttonY = m_verticalAlignment == kLeftOrTop ? margin : size.height - button.height - margin;
    placeChild(m_removeAdButton, gx::GxRect(buttonX, buttonY, button.width, button.height));
    m_removeAdButton->setVisible(true);
    m_removeAdButton->setTakesTouches(true);
    addChild(m_removeAdButton);
  }

  // An empty address leads to the default one.
  ZQOfflineBanner* offlineBanner = ZQOfflineBanner::createWithImage(
      getOfflineBannerImage(), offlineBannerUrl.empty() ? nullptr : offlineBannerUrl.c_str());
  if (!offlineBanner) return false;
  m_offlineBanner = offlineBanner;
  placeChild(offlineBanner, getBannerPosition(gx::GxRect(0, 0, offlineBanner->getContentSize().width,
                                                         offlineBanner->getContentSize().height)));
  offlineBanner->setVisible(true);
  addChild(offlineBanner);

  // Without an overlay the border is left with no parent, and the caller has to add it to a scene.
  if (gx::GxNode* overlay = gx::GxDirector::sharedDirector()->getNotificationNode()) overlay->addChild(this);
  return true;
}

void AdBorder::setVisible(bool visible) {
  GxLayerColor::setVisible(visible);
  setTouchEnabled(visible);
}

// The new view is retained before the old one is released, so passing the same view again does not
// destroy it. The view is resized to the offline banner's size; its visibility is left as it was
// until adReceived or adFailed.
void AdBorder::setAdView(gx::GxNode* view) {
  if (m_adView) m_adView->removeFromParent();
  GX_SAFE_RETAIN(view);
  GX_SAFE_RELEASE(m_adView);
  m_adView = view;
  if (!m_adView) return;
  const gx::GxRect frame = getBannerPosition(childFrame(m_offlineBanner));
  m_adView->setContentSize(frame.size);
  placeChild(m_adView, frame);
  addChild(m_adView, m_offlineBanner->getZOrder() + 1);
}

// The offline banner is hidden even when no view has been set. Only layers have a touch switch,
// hence the cast; other nodes just change visibility.
void AdBorder::adReceived() {
  m_offlineBanner->setVisible(false);
  if (!m_adView) return;
  if (auto* layer = dynamic_cast<gx::GxLayer*>(m_adView)) layer->setTouchEnabled(true);
  m_adView->setVisible(true);
}

void AdBorder::adFailed() {
  m_offlineBanner->setVisible(true);
  if (!m_adView) return;
  if (auto* layer = dynamic_cast<gx::GxLayer*>(m_adView)) layer->setTouchEnabled(false);
  m_adView->setVisible(false);
}

void AdBorder::startRemoveAdButtonAnimation() {
  if (m_removeAdButton) m_removeAdButton->startSpinnerAnimation();
}

void AdBorder::stopRemoveAdButtonAnimation(bool keepVisible) {
  if (m_removeAdButton) m_removeAdButton->stopSpinnerAnimation(keepVisible);
}

// Only the size of the rectangle is used. The free space is measured with the border's own banner
// size: 728 x 90 in 1280 x 110 leaves 552 and 20, so a centred banner starts at (276, 10) and one
// at the bottom right at (552, 20).
gx::GxRect AdBorder::getBannerPosition(const gx::GxRect& rect) const {
  const gx::GxSize border = getContentSize();
  const float free[2] = {border.width - m_bannerSize.width, border.height - m_bannerSize.height};
  const int alignment[2] = {m_horizontalAlignment, m_verticalAlignment};
  float origin[2];
  for (int axis = 0; axis < 2; ++axis)
    origin[axis] = alignment[axis] == kLeftOrTop ? 0 : alignment[axis] == kRightOrBottom ? free[axis] : free[axis] / 2;
  return gx::GxRect(origin[0], origin[1], rect.size.width, rect.size.height);
}

gx::GxTexture2D* AdBorder::getOfflineBannerImage() const {
  return gx::GxTextureCache::sharedTextureCache()->addImage(offlineBannerImageName(m_bannerSize).c_str());
}

// Distance is the width difference plus the height difference. For 320 x 100 the three sizes give
// 50, 188 and 418, so the name is "offline_banner_320x50.png". On a tie the earlier size stays.
std::string AdBorder::offlineBannerImageName(const gx::GxSize& bannerSize) {
  gx::GxSize chosen;
  int best = 1000000;
  for (const gx::GxSize& size : kOfflineBannerSizes) {
    const int distance =
        static_cast<int>(std::fabs(size.width - bannerSize.width) + std::fabs(size.height - bannerSize.height));
    if (distance < best) {
      best = distance;
      chosen = size;
    }
    if (distance == 0) break;
  }
  char name[64];
  std::snprintf(name, sizeof name, "offline_banner_%ix%i.png", static_cast<int>(chosen.width),
                static_cast<int>(chosen.height));
  return name;
}

// Skips leading spaces and the prefix, then reads up to the first character that is not a
// hexadecimal digit, so "#fff" gives 0.
uint32_t AdBorder::parseColor(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) i += 2;
  uint64_t value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    // A number beyond 32 bits becomes 0xFFFFFFFF, opaque white. Checking at each digit also keeps
    // the 64-bit value from overflowing on long text.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return static_cast<uint32_t>(value);
}

float AdBorder::removeAdButtonMargin(int idiom) {
  const float density = idiom == kIdiomTablet                              ? 660.0f
                        : (idiom == kIdiomPhone || idiom == kIdiomUnknown) ? 815.0f
                                                                           : 800.0f;
  return density / 160.0f;
}

bool AdBorder::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  return isShownOnScreen(this) && touchHits(this, touch);
}

// The end point is tested again, so sliding off the border before lifting cancels the press.
void AdBorder::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  if (touchHits(this, touch)) AdManager::fireOnPressRemoveAdButton(m_moduleIdentifier);
}

// Flips y and adds the anchor's share of the size. In a border 110 high, a frame at (276, 10) of
// 728 x 90 with a centred anchor gives the position (640, 55).
void AdBorder::placeChild(gx::GxNode* child, const gx::GxRect& frame) {
  const gx::GxPoint anchor = child->getAnchorPoint();
  child->setPosition(
      gx::GxPoint(frame.origin.x + anchor.x * frame.size.width,
                  getContentSize().height - frame.origin.y - frame.size.height + anchor.y * frame.size.height));
}

// The inverse of placeChild: the position (640, 55) above gives back the frame at (276, 10).
gx::GxRect AdBorder::childFrame(gx::GxNode* child) const {
  const gx::GxSize size = child->getContentSize();
  const gx::GxPoint anchor = child->getAnchorPoint();
  const gx::GxPoint position = child->getPosition();
  const float x = position.x - anchor.x * size.width;
  const float bottom = position.y - anchor.y * size.height;
  return gx::GxRect(x, getContentSize().height - bottom - size.height, size.width, size.height);
}

}  // namespace zqplatform
