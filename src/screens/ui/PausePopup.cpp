/*
 * Builds the pause menu, a stone frame between two columns of round buttons, and carries out the
 * player's choices. The factories choose the left buttons, create fills and lays out both columns,
 * and onEnter activates the options toggle. onButtonClicked then swaps the page in the frame, puts
 * a question or an offer on the UI stack, calls a service or closes the popup. Choices that leave
 * the battle or map close the popup first and then tell the listener. Being covered and being
 * removed share the same fade, but only removal detaches the node.
 */
#include "ui/PausePopup.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "framework/core/GxActionSuicide.h"
#include "framework/services/dialog/DialogManager.h"
#include "framework/services/social/SocialGamingManager.h"
#include "hud/HighlightComponent.h"
#include "hud/Subtitle.h"
#include "nodes/GxNodeRGBA.h"
#include "shop/ShopItemCustom.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/PauseContent.h"
#include "ui/PauseMenuListener.h"
#include "ui/PauseMenuServices.h"
#include "ui/PauseOverlaySwitch.h"
#include "ui/QuestionPopup.h"
#include "ui/SpriteFrameComponent.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"

namespace vorrak {

namespace {

struct ButtonFrames {
  int id;
  const char* normal;
  const char* pressed;
};

// Normal and pressed artwork for each button id. addButton silently skips an id that has no row
// here.
constexpr ButtonFrames kButtonFrames[] = {
    {PausePopup::kSurrender, "ingame_menu_button_flagg_out", "ingame_menu_button_flagg_in"},
    {PausePopup::kOptions, "ingame_menu_button_options_out", "ingame_menu_button_options_in"},
    {PausePopup::kLeave, "ingame_menu_button_menu_out", "ingame_menu_button_menu_in"},
    {PausePopup::kAchievements, "ingame_menu_button_achievements_out", "ingame_menu_button_achievements_in"},
    {PausePopup::kLeaderboards, "ingame_menu_button_crown_out", "ingame_menu_button_crown_in"},
    {PausePopup::kContinue, "ingame_menu_button_cancel_out", "ingame_menu_button_cancel_in"},
    {PausePopup::kPerformance, "ingame_menu_button_performance_out", "ingame_menu_button_performance_in"},
    {PausePopup::kInfo, "ingame_menu_button_info_out", "ingame_menu_button_info_in"},
};

constexpr const char* kButtonRing = "ingame_menu_button_round_stoneframe_right_01";
constexpr const char* kFrame = "UI_stone_175x175_normal";
constexpr const char* kPaper = "UI_paper_342x342";
constexpr const char* kColumnMiddle = "ingame_menu_button_stone_bgpart_02";
constexpr const char* kColumnEnd = "ingame_menu_button_stone_bgpart_end_04";

// Both the size the frame is built with and the smallest share resizeFrame accepts, so the frame
// never shrinks below its built size.
constexpr float kFrameShare = 0.6f;
// The gold-spending reason of a surrender.
constexpr int kSurrenderReason = 6;
constexpr int kButtonTouchPriority = -100;
constexpr float kPausePopupFadeTime = 0.3f;
// Longer than the fade of 0.3 s, so the popup is detached only once it is invisible.
constexpr float kPausePopupRemoveDelay = 0.4f;
constexpr float kResizeTime = 0.3f;
// Marks the frame's scaling action. The next number, kResizeTag + 1, is taken by the fade of
// m_content.
constexpr int kResizeTag = 0x5e5;
// Shares of the visible area. The height exceeds kFrameShare, so showing a page can stretch the
// frame.
const gx::GxSize kPageShare(0.6f, 0.65f);
// Listed from top to bottom, as layoutColumn fills the highest slot first.
const std::vector<int> kRightButtons = {PausePopup::kContinue, PausePopup::kInfo, PausePopup::kAchievements,
                                        PausePopup::kLeaderboards};

gx::GxSpriteFrame* frameNamed(const char* name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// Falls back to an empty sprite, so callers can use the result without a null check even when the
// frame is missing.
gx::GxSprite* spriteNamed(const char* name) {
  gx::GxSprite* sprite = gx::GxSprite::createWithSpriteFrameName(name);
  return sprite ? sprite : gx::GxSprite::create();
}

}  // namespace

// The buttons are added after init, which creates the columns they hang in. Each side is laid out
// exactly once: a second layoutColumn would add the column artwork again and shift the column
// further.
PausePopup* PausePopup::create(gx::GxScene* battle, PauseMenuListener* listener, const std::vector<int>& left) {
  auto* popup = new PausePopup(battle, listener);
  if (!popup->init()) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  for (int id : left) popup->addButton(kLeft, id);
  popup->layoutColumn(kLeft);
  for (int id : kRightButtons) popup->addButton(kRight, id);
  popup->layoutColumn(kRight);
  return popup;
}

PausePopup* PausePopup::createForMainMenu(PauseMenuListener* listener) {
  return create(nullptr, listener, {kOptions, kPerformance});
}

PausePopup* PausePopup::createForWorldMap(PauseMenuListener* listener) {
  return create(nullptr, listener, {kOptions, kPerformance, kLeave});
}

PausePopup* PausePopup::createForBattle(gx::GxScene* battle, PauseMenuListener* listener, bool withSurrender) {
  std::vector<int> left;
  // Goes in first and so ends up as the top button of the left column.
  if (withSurrender) left.push_back(kSurrender);
  left.insert(left.end(), {kOptions, kPerformance, kLeave});
  return create(battle, listener, left);
}

PausePopup::~PausePopup() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Pages are normally released by popPage; this covers those still held when the popup goes
  // without being closed. The button releases match the retain in addButton.
  for (auto& page : m_pages) page.first->release();
  for (MenuButton* button : m_leftButtons) button->release();
  for (MenuButton* button : m_rightButtons) button->release();
  GX_SAFE_RELEASE(m_frame);
  GX_SAFE_RELEASE(m_content);
  GX_SAFE_RELEASE(m_leftColumn);
  GX_SAFE_RELEASE(m_rightColumn);
}

bool PausePopup::init() {
  if (!util::UiState::init()) return false;
  const gx::GxSize size = Utility::getVisibleRectWithoutBanner().size;
  setContentSize(size);

  m_content = gx::GxNodeRGBA::create();
  m_content->retain();
  // The content node sits in the middle of the popup, so the positions of its children are offsets
  // from the centre.
  m_content->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  addChild(m_content);

  m_frame =
      solvane::StretchBox::create(frameNamed(kFrame), gx::GxSize(kFrameShare * size.width, kFrameShare * size.height));
  m_frame->retain();
  m_frame->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  // The drawing order within m_content is columns 4, frame 5, page 6 and title 10. The inner edges
  // of the columns thus disappear behind the frame.
  m_content->addChild(m_frame, 5);
  // Taking 10 off before the factor makes the paper 6 smaller than the frame, a rim of 3 on each
  // side. For a width of 1000 the frame is 600 and the paper 594. As a child of the frame it
  // stretches along with it.
  solvane::StretchBox* paper = solvane::StretchBox::create(
      frameNamed(kPaper), gx::GxSize(kFrameShare * (size.width - 10), kFrameShare * (size.height - 10)));
  paper->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  paper->setPosition(gx::GxPoint(m_frame->getContentSize().width / 2, m_frame->getContentSize().height / 2));
  m_frame->addChild(paper);

  // The columns start at the side edges of the frame. resizeFrame leaves the horizontal scale at
  // 1, so they need not move later.
  const float halfWidth = m_frame->getContentSize().width * 0.5f;
  m_rightColumn = gx::GxNodeRGBA::create();
  m_rightColumn->retain();
  m_rightColumn->setPosition(gx::GxPoint(halfWidth, 0));
  m_content->addChild(m_rightColumn, 4);
  m_leftColumn = gx::GxNodeRGBA::create();
  m_leftColumn->retain();
  m_leftColumn->setPosition(gx::GxPoint(-halfWidth, 0));
  m_content->addChild(m_leftColumn, 4);

  setDimsBackground(true);
  setBlocksTouchesBelow(true);
  // Lets a fade on m_content reach the frame and the columns.
  enableCascading(this);
  return true;
}

void PausePopup::addButton(Side side, int id) {
  const auto found = std::find_if(std::begin(kButtonFrames), std::end(kButtonFrames),
                                  [id](const ButtonFrames& frames) { return frames.id == id; });
  if (found == std::end(kButtonFrames)) return;
  // The cast to the button's general selector type holds because the popup itself is passed as the
  // target along with it.
  const auto selector = static_cast<MenuButton::Selector>(&PausePopup::onButtonClicked);
  MenuButton* button;
  // The two buttons that open a page are toggles sharing one group; the others are plain push
  // buttons.
  if (id == kOptions || id == kPerformance) {
    auto* toggle = new MenuButtonToggleSprite();
    toggle->init(spriteNamed(found->normal), spriteNamed(found->pressed), nullptr,
                 getHighlightEffectName(found->normal), this, selector, 0);
    toggle->autorelease();
    toggle->setGroup(&m_toggleGroup);
    button = toggle;
  } else {
    button = createImageButton(found->normal, found->pressed, found->pressed, this, selector);
  }
  button->addComponent(SpriteFrameComponent::createWithFrameNames(button, 0, kButtonRing, kButtonRing, kButtonRing));
  button->setEnabledWhileBlocked(true);
  button->setTouchPriority(kButtonTouchPriority);
  // The button has no parent until layoutColumn runs, and the id map stores bare pointers as keys.
  // This reference keeps both valid until the destructor.
  button->retain();
  m_buttonIds[button] = id;
  if (side == kRight) {
    button->setAnchorPoint(gx::GxPoint(0, 0.5f));
    m_rightButtons.push_back(button);
  } else {
    button->setAnchorPoint(gx::GxPoint(1, 0.5f));
    m_leftButtons.push_back(button);
  }
}

// Spreads the slots evenly around the column's centre, with index 0 at the bottom. Four buttons
// and a step of 100 give -150, -50, 50 and 150. When the middle frame is missing the step is 0 and
// all slots fall on the centre.
gx::GxPoint PausePopup::getButtonPosition(int index, int count) {
  gx::GxSpriteFrame* middle = frameNamed(kColumnMiddle);
  const float step = middle ? middle->getOriginalSize().height : 0;
  return gx::GxPoint(0, (index - (count - 1) * 0.5f) * step);
}

// Builds one column from top to bottom. The artwork is drawn for the right side and mirrored for
// the left, where the anchors, offsets and shift change sign or side as well.
void PausePopup::layoutColumn(Side side) {
  const bool left = side == kLeft;
  gx::GxNodeRGBA* column = left ? m_leftColumn : m_rightColumn;
  const std::vector<MenuButton*>& buttons = left ? m_leftButtons : m_rightButtons;
  const int count = static_cast<int>(buttons.size());
  const float anchorX = left ? 1 : 0;
  const float buttonOffset = left ? -7 : 7;
  const float shift = left ? 2 : -2;

  gx::GxSprite* top = spriteNamed(kColumnEnd);
  top->setFlipX(left);
  top->setAnchorPoint(gx::GxPoint(anchorX, 0));
  // The end piece stands on the centre of the topmost slot and covers the part above it.
  top->setPosition(getButtonPosition(count - 1, count));
  column->addChild(top, 4);
  float height = top->getContentSize().height;

  int slot = count - 1;
  for (MenuButton* button : buttons) {
    button->setAnchorPoint(gx::GxPoint(anchorX, 0.5f));
    const gx::GxPoint position = getButtonPosition(slot, count);
    button->setPosition(gx::GxPoint(position.x + buttonOffset, position.y));
    column->addChild(button, 7);
    // Each middle piece hangs from its button's centre down to the next one. The lowest slot gets
    // none, because the flipped end piece goes there: four buttons need three middle pieces and
    // two ends.
    if (slot != 0) {
      gx::GxSprite* middle = spriteNamed(kColumnMiddle);
      middle->setFlipX(left);
      middle->setAnchorPoint(gx::GxPoint(anchorX, 1));
      middle->setPosition(position);
      column->addChild(middle, 4);
      height += middle->getContentSize().height;
    }
    --slot;
  }

  gx::GxSprite* bottom = spriteNamed(kColumnEnd);
  bottom->setFlipY(true);
  bottom->setFlipX(left);
  bottom->setAnchorPoint(gx::GxPoint(anchorX, 1));
  bottom->setPosition(getButtonPosition(0, count));
  column->addChild(bottom, 4);
  height += bottom->getContentSize().height;

  // Moves the column 2 units in towards the frame, while the buttons are set 7 units outwards
  // within it.
  column->setPosition(gx::GxPoint(column->getPositionX() + shift, column->getPositionY()));
  // Keeps the taller of the two columns. resizeFrame uses it as a lower limit, so both columns
  // must be laid out before the frame is resized.
  m_columnHeight = std::max(m_columnHeight, height);
}

void PausePopup::resizeFrame(const gx::GxSize& relativeSize, bool immediate) {
  // Otherwise an unfinished resize would go on changing the scale against the new one.
  m_frame->stopActionByTag(kResizeTag);
  const float popupHeight = getContentSize().height;
  gx::GxSize size(std::max(relativeSize.width, kFrameShare), std::max(relativeSize.height, kFrameShare));
  if (popupHeight > 0) size.height = std::max(size.height, m_columnHeight / popupHeight);
  // The limit of 1 avoids a division by zero for a frame without height.
  const float frameHeight = std::max(m_frame->getContentSize().height, 1.0f);
  const float scaleY = 1 + popupHeight * (size.height - kFrameShare) / frameHeight;
  if (immediate) {
    m_frame->setScaleX(1);
    m_frame->setScaleY(scaleY);
    return;
  }
  gx::GxAction* resize = m_frame->runAction(gx::GxScaleTo::create(kResizeTime, 1, scaleY));
  resize->setTag(kResizeTag);
}

// Searches by value, since the map is keyed by button. Null when this popup has no such button.
MenuButton* PausePopup::findButton(int id) const {
  for (const auto& entry : m_buttonIds) {
    if (entry.second == id) return entry.first;
  }
  return nullptr;
}

void PausePopup::onEnter() {
  util::UiState::onEnter();
  if (auto* options = dynamic_cast<MenuButtonToggleSprite*>(findButton(kOptions))) options->onActivated();
  resizeFrame(gx::GxSize(kFrameShare, kFrameShare), true);
}

void PausePopup::onExit() {
  util::UiState::onExit();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

void PausePopup::onButtonClicked(MenuButton* sender) {
  const auto found = m_buttonIds.find(sender);
  const int id = found == m_buttonIds.end() ? 0 : found->second;
  // A toggle that has just been switched off must not open its page; only one that is now on goes
  // further.
  if (auto* toggle = dynamic_cast<MenuButtonToggleSprite*>(sender)) {
    if (!toggle->isToggled()) return;
  }
  const gx::GxSize visible = Utility::getVisibleRectWithoutBanner().size;
  // The page gets its size in units, while pushPage receives the bare shares to size the frame
  // with.
  const gx::GxSize pageSize(visible.width * kPageShare.width, visible.height * kPageShare.height);
  zqutil::SocialGamingManager* social = zqutil::SocialGamingManager::getInstance();
  switch (id) {
    case kSurrender:
      onSurrender();
      break;
    case kOptions:
      // If the page cannot be created, the current one stays.
      if (OptionContent* page = OptionContent::create(pageSize, this)) pushPage(page, kPageShare);
      break;
    case kLeave:
      if (m_uiStack)
        m_uiStack->pushState(QuestionPopup::create(
            "T_CONFIRM_EXIT", [this] { closeAndQuit(); }, [] {}));
      break;
    case kAchievements:
      // Set before control passes to the game network, so that coming back from its screen or
      // sign-in does not raise the pause overlay.
      setPauseOverlaySuppressed(true);
      PauseMenuServices::get().submitLeaderboardScores();
      PauseMenuServices::get().saveAchievementProgress();
      // Signed out, the button signs in instead; the next press shows the screen.
      if (social->getLocalPlayer("")) {
        social->showAchievements("");
      } else {
        social->login("");
      }
      break;
    case kLeaderboards:
      setPauseOverlaySuppressed(true);
      // Scores are submitted before the board is requested, and also when no player is signed in.
      PauseMenuServices::get().submitLeaderboardScores();
      if (social->getLocalPlayer("")) {
        social->showLeaderboard("", 0, 4, "");
      } else {
        social->login("");
      }
      break;
    case kContinue:
      closePopup();
      break;
    case kPerformance:
      if (PerformanceContent* page = PerformanceContent::create(pageSize, this)) pushPage(page, kPageShare);
      break;
    case kInfo:
      zqutil::DialogManager::getInstance()->requestDialog(0, "InfoDialog");
      break;
    default:
      break;
  }
}

int PausePopup::getSurrenderPrice() const {
  // The conjunction binds tighter than the conditional: only a battle scene that counts as a
  // location battle gives 0. Any other battle, and a popup without a scene, gives 1000.
  return m_scene && PauseMenuServices::get().isLocationBattle(m_scene) ? 0 : 1000;
}

// An arena battle asks for confirmation and then ends through closeAndSurrender. Any other popup
// shows an offer at the surrender price, whose callback restarts the level. Without a UI stack
// there is nowhere to show either, so nothing happens.
void PausePopup::onSurrender() {
  if (!m_uiStack) return;
  if (m_scene && PauseMenuServices::get().isArenaBattle(m_scene)) {
    m_uiStack->pushState(QuestionPopup::create(
        "T_GAME_ARENA_SURRENDER", [this] { closeAndSurrender(); }, [] {}));
    return;
  }
  ShopItemCustom* offer = ShopItemCustom::createWithCondition(
      kSurrenderReason, [this] { closeAndRestart(); }, nullptr, getSurrenderPrice(), "flew_picture",
      "T_GAME_SURRENDER_TITLE", -100, 1.4f);
  if (!offer) return;
  if (CustomShopItemPopup* popup = CustomShopItemPopup::create(offer, "T_GAME_SURRENDER")) m_uiStack->pushState(popup);
}

void PausePopup::showTitle(const std::string& text) {
  if (m_title) {
    // Stops a fade-in that may still be running, so that it does not work against the fade-out.
    // The old title then removes itself, overlapping with the new one, and m_title is cleared
    // because it is no longer ours to use.
    m_title->stopAllActions();
    m_title->runAction(
        gx::GxSequence::createWithTwoActions(gx::GxFadeTo::create(0.2f, 0), zqutil::GxActionSuicide::create()));
    m_title = nullptr;
  }
  Subtitle* title = Subtitle::create(text, 0, 0, true, true, 9, 0);
  if (!title) return;
  const gx::GxPoint place = title->getPosition();
  const gx::GxPoint origin = m_content->getPosition();
  // Turns the subtitle's own position into an offset from the content node and lowers it by 13. A
  // place of (480, 600) and an origin of (480, 320) give (0, 267).
  title->setPosition(gx::GxPoint(place.x - origin.x, place.y - origin.y - 13));
  title->setOpacity(0);
  title->setCascadeColorEnabled(true);
  title->setCascadeOpacityEnabled(true);
  title->runAction(gx::GxFadeTo::create(0.5f, 255));
  m_content->addChild(title, 10);
  m_title = title;
}

// Earlier pages are popped first, so the popup holds one page at most. The page must be in the
// tree before enable starts its fade.
void PausePopup::pushPage(PauseContent* page, const gx::GxSize& relativeSize) {
  while (!m_pages.empty()) popPage();
  m_content->addChild(page, 6);
  m_pages.emplace_back(page, relativeSize);
  // Held for m_pages; popPage gives this reference back.
  page->retain();
  page->enable();
  page->enableTouch();
  resizeFrame(relativeSize, false);
  showTitle(page->getTitle());
}

void PausePopup::popPage() {
  if (m_pages.empty()) return;
  PauseContent* page = m_pages.back().first;
  // Touch goes first, so that a page already fading out takes no more input.
  page->disableTouch();
  m_pages.pop_back();
  page->remove();
  // The page is still a child of m_content here, which keeps it alive until its delayed removal.
  page->release();
  if (m_pages.empty()) return;
  resizeFrame(m_pages.back().second, false);
  m_pages.back().first->enable();
}

// Popping the pages is more than tidying up: it calls their remove, and that is where the
// performance page saves the profile.
void PausePopup::close() {
  util::UiState::close();
  while (!m_pages.empty()) popPage();
}

void PausePopup::closePopup() { close(); }

// Like the two methods below, closes before telling the listener, so the listener acts with the
// menu already on its way out. A null listener just closes.
void PausePopup::closeAndRestart() {
  close();
  if (m_listener) m_listener->onRestartLevel();
}

void PausePopup::closeAndSurrender() {
  close();
  if (m_listener) m_listener->onSurrender();
}

void PausePopup::closeAndQuit() {
  close();
  if (m_listener) m_listener->onQuitToMainMenu();
}

void PausePopup::setPagesTouch(bool on) {
  for (auto& page : m_pages) {
    if (on) {
      page.first->enableTouch();
    } else {
      page.first->disableTouch();
    }
  }
}

void PausePopup::fadeIn() {
  // Stops only the opposite fade, found by its tag; a resize runs on m_frame and is not disturbed.
  m_content->stopActionByTag(kResizeTag + 1);
  m_content->runAction(gx::GxFadeTo::create(kPausePopupFadeTime, 255))->setTag(kResizeTag + 1);
  setPagesTouch(true);
  for (MenuButton* button : m_leftButtons) button->setVisible(true);
  for (MenuButton* button : m_rightButtons) button->setVisible(true);
}

void PausePopup::fadeAway() {
  m_content->stopActionByTag(kResizeTag + 1);
  m_content->runAction(gx::GxFadeTo::create(kPausePopupFadeTime, 0))->setTag(kResizeTag + 1);
  setPagesTouch(false);
  // The buttons vanish at once instead of fading with the rest, and fadeIn has to show them again.
  for (MenuButton* button : m_leftButtons) button->setVisible(false);
  for (MenuButton* button : m_rightButtons) button->setVisible(false);
}

void PausePopup::fadeOut() {
  fadeAway();
  // A second call repeats the fade but must not queue another removal.
  if (m_leaving) return;
  m_leaving = true;
  // Every way off the stack ends here, also the ones that do not pass through close.
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kPausePopupRemoveDelay), zqutil::GxActionSuicide::create()));
}

// Being covered only fades the popup. It stays in the tree with its page, so onUiStateUnhide can
// bring it back.
void PausePopup::onUiStateHide() { fadeAway(); }

void PausePopup::onUiStateUnhide() { fadeIn(); }

}  // namespace vorrak
