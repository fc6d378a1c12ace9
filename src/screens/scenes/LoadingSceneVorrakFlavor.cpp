/*
 * Builds and drives the loading screen shared by the game's loading scenes. All but the background
 * hangs below m_messageLayer, which is scaled as a whole to the height the ad banner leaves and
 * passes colour and opacity down to its children. Progress runs from the load counts through
 * updateProgress to setProgress. m_playButtonLive gates the button's input and mirrors its
 * registration with the touch dispatcher, so showPlayButton and disableTouch change both together.
 */
#include "scenes/LoadingSceneVorrakFlavor.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/TextureLookup.h"
#include "gxextensions/GxProgressSprite.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouchDispatcher.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/LibraryDelegate.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace vorrak {

namespace {

constexpr const char* kThemedBackgroundTexture = "gfx/menu/text_background";
constexpr const char* kThemedArtTexture = "gfx/hud/loading_art";
constexpr const char* kThemedBarFrame = "progress_bar_bg";
constexpr const char* kThemedBarFillFrame = "progress_bar_fg";
constexpr const char* kThemedPlayButtonSkeleton = "menu/button_play.json";
constexpr const char* kThemedClickSound = "menu/sfx_button_big";
constexpr float kThemedArtHeight = 0.75f;     // of the window, the art's centre
constexpr float kThemedButtonHeight = 0.45f;  // the bar's and the button's centre
constexpr float kThemedMessageHeight = 0.25f;
constexpr float kThemedMessageWidth = 0.8f;  // of the visible width
constexpr int kThemedMessageFontStyle = 0;
constexpr int kThemedMessageSizeStyle = 16;
constexpr gx::gxColor3B kThemedMessageColour = {255, 255, 164};
constexpr int kThemedMessageZOrder = 10;
constexpr float kThemedButtonScale = 0.5f;
constexpr float kThemedButtonMix = 0.15f;
constexpr float kThemedButtonFadeIn = 0.5f;
constexpr float kThemedBarFadeOut = 1.0f;

gx::GxSize themedWindowSize() { return gx::GxDirector::sharedDirector()->getWinSize(); }

}  // namespace

LoadingSceneVorrakFlavor::~LoadingSceneVorrakFlavor() {
  GX_SAFE_RELEASE(m_messageLayer);
  GX_SAFE_RELEASE(m_playButton);
}

void LoadingSceneVorrakFlavor::initLoadingUi() {
  const gx::GxSize window = themedWindowSize();

  if (gx::GxTexture2D* texture = loadTextureByBaseName(kThemedBackgroundTexture, 0)) {
    m_background = gx::GxSprite::createWithTexture(texture);
    m_background->retain();
    const gx::GxSize size = m_background->getContentSize();
    // Covers the window, cropped along the longer side.
    if (size.width > 0 && size.height > 0) {
      // The larger ratio wins: a window of 1000 by 500 and a picture of 500 by 500 give max(2, 1)
      // = 2, so the picture becomes 1000 by 1000 and loses 250 at the top and at the bottom.
      m_background->setScale(std::max(window.width / size.width, window.height / size.height));
    }
    m_background->setPosition(gx::GxPoint(window.width / 2, window.height / 2));
    addChild(m_background);
  }

  m_messageLayer = gx::GxNodeRGBA::create();
  m_messageLayer->retain();
  m_messageLayer->setCascadeColorEnabled(true);
  m_messageLayer->setCascadeOpacityEnabled(true);
  m_messageLayer->setContentSize(window);
  // Anchored at the bottom centre, so that fitMessageLayer's scaling keeps the lower edge in place
  // and frees the room at the top.
  m_messageLayer->setAnchorPoint(gx::GxPoint(0.5f, 0.0f));
  m_messageLayer->setPosition(gx::GxPoint(window.width / 2, 0));
  addChild(m_messageLayer);

  if (gx::GxTexture2D* texture = loadTextureByBaseName(kThemedArtTexture, 0)) {
    m_art = gx::GxSprite::createWithTexture(texture);
    m_art->retain();
    m_art->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_art->setPosition(gx::GxPoint(window.width / 2, kThemedArtHeight * window.height));
    m_messageLayer->addChild(m_art);
  }

  if ((m_progressBarBackground = gx::GxSprite::createWithSpriteFrameName(kThemedBarFrame))) {
    m_progressBarBackground->retain();
    m_progressBarBackground->setCascadeColorEnabled(true);
    m_progressBarBackground->setCascadeOpacityEnabled(true);
    m_progressBarBackground->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    m_progressBarBackground->setPosition(gx::GxPoint(window.width / 2, kThemedButtonHeight * window.height));
    // Stays hidden until the first setProgress.
    m_progressBarBackground->setVisible(false);
    m_messageLayer->addChild(m_progressBarBackground);
    if ((m_progressBar = GxProgressSprite::createWithFrame(kThemedBarFillFrame))) {
      m_progressBar->retain();
      m_progressBar->setCascadeColorEnabled(true);
      m_progressBar->setCascadeOpacityEnabled(true);
      m_progressBar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
      const gx::GxSize frame = m_progressBarBackground->getContentSize();
      // In the coordinates of the bar's background, because the fill is its child and moves,
      // scales and fades with it.
      m_progressBar->setPosition(gx::GxPoint(frame.width / 2, frame.height / 2));
      m_progressBar->setMode(GxProgressSprite::kLeftToRight);
      // Empty at once: an action on a screen that never runs would hold the bar for good.
      m_progressBar->setProgress(0);
      m_progressBar->setAnimation(GxProgressSprite::kAnimated);
      m_progressBarBackground->addChild(m_progressBar);
    }
  }

  spine::GxSpineSkeletonData* skeleton = ResourceManager::getInstance()->getSkeletonData(kThemedPlayButtonSkeleton);
  if ((m_playButton = spine::GxSpineSkeletonNode::create(skeleton))) {
    m_playButton->retain();
    m_playButton->setMix("idle_button", "hover_button", kThemedButtonMix);
    m_playButton->setMix("hover_button", "idle_button", kThemedButtonMix);
    m_playButton->setMix("hover_button", "pressed_button", kThemedButtonMix);
    // Track 0 keeps the steady idle movement, while track 1 holds the button's state, which
    // playButtonAnimation replaces without disturbing the other.
    m_playButton->setAnimation(0, "idle", true);
    m_playButton->setAnimation(1, "idle_button", true);
    m_playButton->setPosition(gx::GxPoint(window.width / 2, kThemedButtonHeight * window.height));
    m_playButton->setScale(kThemedButtonScale);
    m_messageLayer->addChild(m_playButton);
  }

  // Nothing is registered for touches yet, so disableTouch returns at once and this just makes the
  // button transparent and invisible.
  hidePlayButton();
  fitMessageLayer();
  cascadeMessageLayer();
}

void LoadingSceneVorrakFlavor::addLoadingMessage(const std::string& text) {
  if (!m_messageLayer) return;
  const gx::GxSize window = themedWindowSize();
  // The wrapping width follows the visible rectangle, 800 for a visible width of 1000, while the
  // position below is taken from the window like the rest of the layer.
  const float width = kThemedMessageWidth * Utility::getVisibleRectWithoutBanner().size.width;
  gx::GxLabelTTF* label = gx::GxLabelTTF::create(text.c_str(), getFontForStyle(kThemedMessageFontStyle),
                                                 static_cast<float>(getFontSize(kThemedMessageSizeStyle)),
                                                 gx::GxSize(width, 0), gx::kGxTextAlignmentCenter);
  if (!label) return;
  label->setColor(kThemedMessageColour);
  label->setPosition(gx::GxPoint(window.width / 2, kThemedMessageHeight * window.height));
  label->setAnchorPoint(gx::GxPoint(0.5f, 0.45f));
  label->setTag(kLoadingMessageTag);
  m_messageLayer->addChild(label, kThemedMessageZOrder);
  // The label joined after initLoadingUi had switched cascading on, so the walk is repeated to
  // include it.
  cascadeMessageLayer();
}

void LoadingSceneVorrakFlavor::applyBannerLayout() {
  if (m_hidesAdBanner) LibraryDelegate::getInstance()->hideBanner();
  fitMessageLayer();
}

void LoadingSceneVorrakFlavor::fitMessageLayer() {
  if (!m_messageLayer) return;
  const float height =
      m_hidesAdBanner ? Utility::getVisibleRect().size.height : Utility::getVisibleRectForAds().size.height;
  const float own = m_messageLayer->getContentSize().height;
  // The layer's own height is the window's, set in initLoadingUi: a window 800 high with 720 left
  // gives a scale of 0.9. Scaling does not change the content size, so repeated calls do not add
  // up.
  if (own > 0) m_messageLayer->setScale(height / own);
}

void LoadingSceneVorrakFlavor::onPlayButton() {
  SoundSystem::getInstance()->playSound(kThemedClickSound);
  onPlayPressed();
}

void LoadingSceneVorrakFlavor::showPlayButton() {
  if (m_playButton) {
    // A fade left from an earlier call would compete with the new one over the opacity.
    m_playButton->stopAllActions();
    m_playButton->runAction(gx::GxFadeIn::create(kThemedButtonFadeIn));
    playButtonAnimation("idle_button");
    m_playButton->setVisible(true);
  }
  if (m_progressBarBackground) {
    m_progressBarBackground->stopAllActions();
    m_progressBarBackground->runAction(gx::GxFadeOut::create(kThemedBarFadeOut));
  }
  // A repeated call replays the fades above but must not add the delegate again; disableTouch
  // clears the flag when it removes it.
  if (m_playButtonLive) return;
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kPlayButtonTouchPriority, true);
  m_playButtonLive = true;
}

void LoadingSceneVorrakFlavor::hidePlayButton() {
  disableTouch();
  if (!m_playButton) return;
  m_playButton->stopAllActions();
  m_playButton->setOpacity(0);
  m_playButton->setVisible(false);
}

void LoadingSceneVorrakFlavor::disableTouch() {
  if (!m_playButtonLive) return;
  m_playButtonLive = false;
  gx::GxDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void LoadingSceneVorrakFlavor::setProgress(float value) {
  if (m_progressBarBackground) {
    m_progressBarBackground->setVisible(true);
    // Takes back the fade-out that showPlayButton runs on the bar.
    m_progressBarBackground->setOpacity(255);
  }
  if (m_progressBar) m_progressBar->setProgress(value);
}

void LoadingSceneVorrakFlavor::updateProgress() {
  const uint32_t total = getTotalLoadCount();
  if (total == 0) return;
  // The casts avoid an integer division: 3 of 4 gives 0.75, not 0.
  setProgress(static_cast<float>(getLoadedCount()) / static_cast<float>(total));
}

float LoadingSceneVorrakFlavor::getProgress() const { return m_progressBar ? m_progressBar->getProgress() : 0.0f; }

void LoadingSceneVorrakFlavor::setHidesAdBanner(bool hides) {
  if (hides == m_hidesAdBanner) return;
  m_hidesAdBanner = hides;
  // A screen that is not running just keeps the flag; onEnterTransitionFinish applies it later.
  if (isRunning()) applyBannerLayout();
}

bool LoadingSceneVorrakFlavor::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!m_playButtonLive) return false;
  playButtonAnimation("hover_button");
  return true;
}

void LoadingSceneVorrakFlavor::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  // The button may have gone inert between the start and the end of the touch; the press is then
  // dropped.
  if (!m_playButtonLive) return;
  playButtonAnimation("pressed_button");
  onPlayButton();
}

void LoadingSceneVorrakFlavor::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!m_playButtonLive) return;
  playButtonAnimation("idle_button");
}

void LoadingSceneVorrakFlavor::keyBackClicked() {
  if (m_playButtonLive) onPlayButton();
}

void LoadingSceneVorrakFlavor::onEnter() {
  LoadingScene::onEnter();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
}

void LoadingSceneVorrakFlavor::onEnterTransitionFinish() {
  LoadingScene::onEnterTransitionFinish();
  applyBannerLayout();
}

void LoadingSceneVorrakFlavor::onExit() {
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
  // Off the touch dispatcher, the button is no longer live: showing it again registers anew.
  disableTouch();
  LoadingScene::onExit();
}

void LoadingSceneVorrakFlavor::cascadeMessageLayer() {
  if (!m_messageLayer) return;
  // Colour and opacity pass through a node only while its own flags are on, so each level has to
  // be switched for a fade of the layer to reach nested nodes such as the bar's fill.
  UtilCPP11::visitNodeWithChildrenByType<gx::GxRGBAProtocol>(m_messageLayer, [](gx::GxRGBAProtocol* node) {
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
  });
}

void LoadingSceneVorrakFlavor::playButtonAnimation(const char* animation) {
  if (m_playButton) m_playButton->setAnimation(1, animation, true);
}

}  // namespace vorrak
