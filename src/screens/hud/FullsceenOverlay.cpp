#include "hud/FullsceenOverlay.h"

#include <utility>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "hud/Subtitle.h"
#include "nodes/GxNodeRGBA.h"

namespace vorrak {

namespace {

constexpr int kOverlayBannerFontStyle = 0;
constexpr float kOverlayBannerFontSize = 12;
constexpr gx::gxColor3B kOverlayBannerColour = {255, 255, 164};
constexpr float kOverlayHeadlineHeight = 0.2f;  // of the overlay's height
constexpr float kOverlaySublineHeight = 0.1f;
constexpr int kOverlayBannerZOrder = 100;

/// A function made callable as a member callback; the overlay holds it as its user object.
class OverlayContinueCall : public gx::GxObject {
 public:
  explicit OverlayContinueCall(std::function<void()> call) : m_call(std::move(call)) {}
  void run() {
    if (m_call) m_call();
  }

 private:
  std::function<void()> m_call;
};

}  // namespace

FullsceenOverlay::FullsceenOverlay() { m_hidesAdBanner = false; }

FullsceenOverlay::~FullsceenOverlay() {
  GX_SAFE_RELEASE(m_headline);
  GX_SAFE_RELEASE(m_subline);
}

FullsceenOverlay* FullsceenOverlay::create(gx::GxObject* target, Callback work, Callback second, Callback third) {
  auto* overlay = new FullsceenOverlay();
  return gx::gxCreated(overlay, overlay->init(target, work, second, third));
}

FullsceenOverlay* FullsceenOverlay::createForTurns(std::function<void()> onContinue) {
  auto* call = gx::gxAutorelease(new OverlayContinueCall(std::move(onContinue)));
  FullsceenOverlay* overlay = create(call, static_cast<Callback>(&OverlayContinueCall::run), nullptr, nullptr);
  if (overlay) overlay->setUserObject(call);
  return overlay;
}

bool FullsceenOverlay::init(gx::GxObject* target, Callback work, Callback second, Callback third) {
  if (!LoadingScene::init()) return false;
  m_target = target;
  m_work = work;
  m_second = second;
  m_third = third;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  initLoadingUi();
  m_headline = addBannerLine(kOverlayHeadlineHeight);
  m_subline = addBannerLine(kOverlaySublineHeight);
  return true;
}

Subtitle* FullsceenOverlay::addBannerLine(float height) {
  Subtitle* line = Subtitle::create("", kOverlayBannerFontStyle, 0, true, false, kOverlayBannerFontSize, 0);
  if (!line) return nullptr;
  line->retain();
  line->setFrameVisible(false);
  line->setColor(kOverlayBannerColour);
  line->setPositionY(height * getContentSize().height);
  addChild(line, kOverlayBannerZOrder);
  return line;
}

void FullsceenOverlay::onPlayPressed() {
  disableTouch();
  if (m_target && m_work) (m_target->*m_work)();
}

void FullsceenOverlay::setHeadline(const std::string& text) {
  if (m_headline) m_headline->setText(text);
}

void FullsceenOverlay::setSubline(const std::string& text) {
  if (m_subline) m_subline->setText(text);
}

void FullsceenOverlay::setBannerOpacity(uint8_t opacity) {
  if (m_headline) m_headline->setOpacity(opacity);
  if (m_subline) m_subline->setOpacity(opacity);
}

void FullsceenOverlay::setLoadingMessageOpacity(uint8_t opacity) {
  gx::GxArray* children = m_messageLayer ? m_messageLayer->getChildren() : nullptr;
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
    auto* colour = dynamic_cast<gx::GxRGBAProtocol*>(child);
    if (colour && child->getTag() == kLoadingMessageTag) colour->setOpacity(opacity);
  }
}

void FullsceenOverlay::setLoadingPanelVisible(bool visible) {
  if (m_messageLayer) m_messageLayer->setVisible(visible);
}

}  // namespace vorrak
