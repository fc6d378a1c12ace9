/*
 * Fills a page of the arena menu popup with the arena's title, a visit text and two buttons, laid
 * out from the centre of the popup's content node. Play stores the arena in the profile and sends
 * kMsgArenaConfirmed, which ArenaSelectionLayer answers by leaving for the next scene. Info turns
 * the popup back to its rules page.
 */
#include "shop/ConfirmArenaSelectionLayer.h"

#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/TextStyles.h"
#include "labels/GxLabelTTF.h"
#include "shop/ArenaMenuPopup.h"
#include "ui/ButtonFactories.h"

namespace vorrak {

namespace {

constexpr float kConfirmArenaEdge = 7;
constexpr float kConfirmArenaButtonGap = 12;

// May return null, in which case init leaves that text out and goes on.
gx::GxLabelTTF* confirmArenaLabel(const std::string& text, int sizeStyle, const gx::GxSize& area) {
  gx::GxLabelTTF* label =
      gx::GxLabelTTF::create(text.c_str(), getFontForStyle(0), static_cast<float>(getFontSize(sizeStyle)), area,
                             gx::kGxTextAlignmentCenter, gx::kGxVerticalTextAlignmentCenter);
  if (label) label->setColor(getTextColor(3));
  return label;
}

}  // namespace

ConfirmArenaSelectionLayer* ConfirmArenaSelectionLayer::create(ArenaMenuPopup* popup,
                                                               std::shared_ptr<ArenaLocationData> location) {
  auto* layer = new ConfirmArenaSelectionLayer(popup, std::move(location));
  return gx::gxCreated(layer, layer->init());
}

bool ConfirmArenaSelectionLayer::init() {
  if (!m_popup || !gx::GxNode::init()) return false;
  gx::GxNode* content = m_popup->getContentNode();
  const gx::GxSize size = content ? content->getContentSize() : gx::GxSize();
  const float w = size.width;
  const float h = size.height;
  setContentSize(size);
  // Puts the origin at the content's centre, so child positions run from -h/2 at the bottom to h/2
  // at the top.
  setPosition(gx::GxPoint(0.5f * w, 0.5f * h));

  const std::string titleKey = m_location ? m_location->getExtraText() : std::string();
  if (gx::GxLabelTTF* title = confirmArenaLabel(getLocalizedText(titleKey.c_str()), 0, gx::GxSize(0, 0))) {
    title->setPosition(gx::GxPoint(0, 0.5f * h - title->getContentSize().height / 2 - kConfirmArenaEdge));
    const float width = title->getContentSize().width;
    // Caps the title at three quarters of the width: with w 400, a title of 375 gets the scale 300
    // / 375 = 0.8.
    if (width > 0.75f * w) title->setScale(0.75f * w / width);
    addChild(title, 0);
  }

  // An arena's rules may name their own text; without that entry, or without an arena, the normal
  // visit text is shown.
  const std::string visitKey =
      m_location ? m_location->getGameRules().getProperties().getString(GameRules::kArenaInfoText,
                                                                         "T_GAME_ARENA_NORMAL_VISIT")
                 : std::string("T_GAME_ARENA_NORMAL_VISIT");
  if (gx::GxLabelTTF* text = confirmArenaLabel(getLocalizedText(visitKey.c_str()), 1, gx::GxSize(0.9f * w, 0))) {
    const float height = text->getContentSize().height;
    // The text wraps at 0.9 of the width and grows freely in height, so a long one is scaled down:
    // with h 300, a height of 150 gets 120 / 150 = 0.8.
    if (height > 0.4f * h) text->setScale(0.4f * h / height);
    text->setPosition(gx::GxPoint(0, 0.05f * h));
    addChild(text, 0);
  }

  const int priority = m_popup->getButtonTouchPriority();
  m_playButton = createMenuButton("hud_button_play_out", "hud_button_play_in", "hud_button_play_in",
                                  [this](MenuButton* sender) { onPlayClicked(sender); });
  m_infoButton = createMenuButton("hud_info_icon_out", "hud_info_icon_in", "hud_info_icon_in",
                                  [this](MenuButton* sender) { onInfoClicked(sender); });
  const gx::GxSize play = m_playButton->getContentSize();
  const gx::GxSize info = m_infoButton->getContentSize();
  const float rowY = -0.5f * h + play.height / 2 + kConfirmArenaEdge;
  m_playButton->setPosition(gx::GxPoint(0, rowY));
  // Leaves the gap between the two buttons: with play 100 wide and info 40, x is -70 - 12 = -82,
  // so info ends at -62 and play starts at -50.
  m_infoButton->setPosition(gx::GxPoint(-(play.width + info.width) / 2 - kConfirmArenaButtonGap, rowY));
  for (MenuButton* button : {m_playButton, m_infoButton}) {
    button->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    button->setTouchPriority(priority);
    // The arena selection blocks its input while a dimming popup is open; these buttons must still
    // react then.
    button->setEnabledWhileBlocked(true);
    addChild(button, 1);
  }
  return true;
}

void ConfirmArenaSelectionLayer::onInfoClicked(MenuButton* sender) {
  // The rules page replaces this one, which is released with it: nothing may follow.
  m_popup->showPage(ArenaMenuPopup::kRulesPage);
}

void ConfirmArenaSelectionLayer::onPlayClicked(MenuButton* sender) {
  // Stored before the message goes out, so a receiver already finds the chosen arena in the
  // profile.
  PlayerProfile::getInstance()->setPendingArenaSelection(m_location);
  const Message play(kMsgArenaConfirmed);
  GameEventDispatcher::getInstance()->dispatch(&play);
}

}  // namespace vorrak
