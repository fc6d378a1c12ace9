/*
 * Implements the pages of the pause popup: a base that fades its inner node in and out, a settings
 * page and a performance page. A page is built by create through init, shown by enable and taken
 * away by remove, which detaches it only after the fade. Changes to the slider and switches go to
 * the player's profile as they happen, and the performance page's remove saves it.
 */
#include "ui/PauseContent.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/Utility.h"
#include "core/UtilCPP11.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "framework/core/GxActionSuicide.h"
#include "gxextensions/GxProgressSprite.h"
#include "labels/GxLabelTTF.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "ui/BasicSettingsNode.h"
#include "ui/GridLayout.h"
#include "ui/MenuButtonSpriteWithLabelAndIcon.h"
#include "ui/PausePopup.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr float kFadeTime = 0.2f;
// Longer than the fade, so the page is fully transparent for 0.1 s before it is detached.
constexpr float kRemoveDelay = 0.3f;
constexpr int kPerformanceTouchPriority = -57;

// Creation in two steps, because init can fail. A failed page is deleted here; a finished one is
// autoreleased, so the caller has to retain it or give it a parent.
template <typename Page>
Page* createPage(const gx::GxSize& size, PausePopup* popup) {
  auto* page = new Page();
  if (!page->init(size, popup)) {
    delete page;
    return nullptr;
  }
  page->autorelease();
  return page;
}

}  // namespace

bool PauseContent::init(const gx::GxSize& size, PausePopup* popup) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_popup = popup;
  setContentSize(size);
  m_inner = gx::GxNodeRGBA::create();
  addChild(m_inner);
  return true;
}

void PauseContent::enable() {
  // Done here and not in init, because the derived classes add their content to m_inner after the
  // base init has run. Without cascading the fade of m_inner would not reach that content.
  enableCascading(this);
  m_inner->setOpacity(0);
  m_inner->runAction(gx::GxFadeTo::create(kFadeTime, 255));
}

void PauseContent::remove() {
  // Two separate actions: the inner node fades while the page itself counts down to its removal.
  // The page therefore has to stay in the running tree until the delay is over.
  m_inner->runAction(gx::GxFadeTo::create(kFadeTime, 0));
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kRemoveDelay), zqutil::GxActionSuicide::create()));
}

// Walks the whole subtree, so buttons nested in other nodes are reached too.
void PauseContent::setButtonsClickable(bool clickable) {
  UtilCPP11::visitNodeWithChildrenByType<MenuButton>(
      this, [clickable](MenuButton* button) { button->setClickable(clickable); });
}

void PauseContent::enableTouch() { setButtonsClickable(true); }

void PauseContent::disableTouch() { setButtonsClickable(false); }

OptionContent* OptionContent::create(const gx::GxSize& size, PausePopup* popup) {
  return createPage<OptionContent>(size, popup);
}

bool OptionContent::init(const gx::GxSize& size, PausePopup* popup) {
  if (!PauseContent::init(size, popup)) return false;
  // The base init must come first, since it creates the m_inner this panel is added to.
  m_settings = BasicSettingsNode::create(false);
  if (!m_settings) return false;
  m_settings->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_settings->setPosition(gx::GxPoint(0, 0));
  m_inner->addChild(m_settings);
  return true;
}

void OptionContent::enable() {
  PauseContent::enable();
  m_settings->setButtonsEnabled(true);
}

void OptionContent::remove() {
  PauseContent::remove();
  m_settings->setButtonsEnabled(false);
}

// Replaces the base class's walk over the buttons: the whole panel is scaled, to 0 to hide it and
// to 1 to bring it back.
void OptionContent::enableTouch() { m_settings->setScale(1); }

void OptionContent::disableTouch() { m_settings->setScale(0); }

std::string OptionContent::getTitle() {
  return getLocalizedText(Utility::isVibraSupported() ? "T_OPTIONS_SUBTITLE_OPTIONS_VIBRA"
                                                      : "T_OPTIONS_SUBTITLE_OPTIONS");
}

PerformanceContent* PerformanceContent::create(const gx::GxSize& size, PausePopup* popup) {
  return createPage<PerformanceContent>(size, popup);
}

// The popup has a scene only when it was opened from a battle; the main menu and the world map
// pass null. A page without a popup counts as outside a battle.
bool PerformanceContent::inBattle() const { return m_popup && m_popup->getScene(); }

bool PerformanceContent::init(const gx::GxSize& size, PausePopup* popup) {
  if (!PauseContent::init(size, popup)) return false;
  GridLayout* grid = GridLayout::create(1, gx::GxPoint(0.5f, 0.5f), gx::GxRect(0, 5, 0, 5));
  grid->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_inner->addChild(grid);

  gx::GxLabelTTF* title =
      gx::GxLabelTTF::create(getLocalizedText("T_OPTIONS_PERFORMANCE_TITLE"), getFontForStyle(0),
                             static_cast<float>(getFontSize(2)), gx::GxSize(size.width * 0.85f, 0), 1, 0);
  title->setColor(getTextColor(0));
  grid->addSingleRow(title);

  PlayerProfile* profile = PlayerProfile::getInstance();
  // Detail levels 0, 1 and 2 become the slider values 0, 0.5 and 1, one for each of the three
  // steps. onVolumeChanged does the reverse.
  m_detailsSlider =
      StepSlider::create(3, "ingame_menu_button_details", "ingame_menu_scrollbar_bg", profile->getDetailLevel() * 0.5f);
  if (!m_detailsSlider) return false;
  m_detailsSlider->setTouchPriority(kPerformanceTouchPriority);
  m_detailsSlider->setEnabledWhileBlocked(true);
  m_detailsSlider->setDelegate(this);
  m_detailsSlider->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  if (inBattle()) {
    // The level of detail cannot change during a battle.
    UtilCPP11::visitNodeWithChildrenByType<gx::GxSprite>(m_detailsSlider, [](gx::GxSprite* sprite) {
      sprite->setColor(gx::gxColor3B{127, 127, 127});
    });
    // setTouch leaves the slider alone during a battle, so enableTouch does not unlock it again.
    m_detailsSlider->setClickable(false);
    // The fill is drawn with the engine's shader that takes the vertex colour into account, so the
    // grey tint shows on it as well.
    if (GxProgressSprite* fill = m_detailsSlider->getFill()) {
      fill->setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey("ShaderPositionTextureColor"));
    }
  }
  grid->addSingleRow(m_detailsSlider);

  // The order matters: the toggles are assigned to their members by index after the loop.
  const std::pair<const char*, bool> switches[] = {{"T_GAME_OPTIONS_EFFECTS", profile->isEffectsOptionOn()},
                                                   {"T_GAME_OPTIONS_SOUND", profile->isSoundOptionOn()},
                                                   {"T_OPTIONS_FASTER_MOVEMENT", profile->isFasterMovement()}};
  MenuButtonSpriteWithLabelAndToggleIcon* toggles[3] = {};
  gx::GxSize largest;
  for (int i = 0; i < 3; ++i) {
    toggles[i] = BasicSettingsNode::createSettingsSwitch(createSettingsLabel(switches[i].first),
                                                         [this](MenuButton* sender) { onToggleClicked(sender); });
    if (!toggles[i]) return false;
    toggles[i]->setToggled(switches[i].second);
    toggles[i]->setTouchPriority(kPerformanceTouchPriority);
    toggles[i]->setEnabledWhileBlocked(true);
    toggles[i]->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    // Width and height are tracked separately: toggles of 200 x 40 and 180 x 50 give 200 x 50.
    largest.width = std::max(largest.width, toggles[i]->getContentSize().width);
    largest.height = std::max(largest.height, toggles[i]->getContentSize().height);
    grid->addSingleRow(toggles[i]);
  }
  // Needs a loop of its own, since the largest size is known only after every toggle has been
  // measured.
  for (MenuButtonSpriteWithLabelAndToggleIcon* toggle : toggles) toggle->setContentSize(largest);
  m_effectsToggle = toggles[0];
  m_soundToggle = toggles[1];
  m_fasterMovementToggle = toggles[2];
  return true;
}

void PerformanceContent::onVolumeChanged(VolumeSlider* slider) {
  if (slider != m_detailsSlider) return;
  // Adding 0.5 before the cut rounds to the nearest level. A value of 0.5 gives 1.5 and so level
  // 1, and a slightly inexact 0.499 still gives 1.498 and level 1 instead of 0.
  PlayerProfile::getInstance()->setDetailLevel(static_cast<int32_t>(slider->getValue() * 2 + 0.5f));
}

// The new state is the opposite of what the profile holds, not of what the switch shows. Setting
// the switch from the same value afterwards keeps the two in step. A sender that is none of the
// three switches changes nothing.
void PerformanceContent::onToggleClicked(MenuButton* sender) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  auto* toggle = static_cast<MenuButtonSpriteWithLabelAndToggleIcon*>(sender);
  bool on;
  if (sender == m_effectsToggle) {
    on = !profile->isEffectsOptionOn();
    profile->setEffectsOption(on);
  } else if (sender == m_soundToggle) {
    on = !profile->isSoundOptionOn();
    profile->setSoundOption(on);
  } else if (sender == m_fasterMovementToggle) {
    on = !profile->isFasterMovement();
    profile->setFasterMovement(on);
  } else {
    return;
  }
  toggle->setToggled(on);
}

void PerformanceContent::setTouch(bool clickable) {
  for (MenuButton* toggle : {m_effectsToggle, m_soundToggle, m_fasterMovementToggle}) toggle->setClickable(clickable);
  // Outside a battle the slider follows the switches; in a battle it keeps the locked state given
  // in init.
  if (!inBattle()) m_detailsSlider->setClickable(clickable);
}

void PerformanceContent::enableTouch() { setTouch(true); }

void PerformanceContent::disableTouch() { setTouch(false); }

// The save happens as the fade starts, not when the page is destroyed, so it does not depend on
// how long the node stays alive.
void PerformanceContent::remove() {
  PauseContent::remove();
  PlayerProfile::getInstance()->save();
}

std::string PerformanceContent::getTitle() { return getLocalizedText("T_OPTIONS_SUBTITLE_OPTIONS_PERFORMANCE"); }

}  // namespace vorrak
