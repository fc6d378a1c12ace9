/*
 * Shows a popup with a text button for each level and leads from a tapped button to the party
 * selection scene. init builds the buttons into a list node centred on the frame; their callbacks
 * run startLevel, which hands the selection a creator for the battle that follows. Both startLevel
 * and the cancel button end in closeWithoutButtons. The scene creators are the ones Location
 * holds, so replacing them there changes this popup too.
 */
#include "worldmap/LevelStartPopup.h"

#include <string>
#include <utility>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/GameStartParameters.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "data/Localization.h"
#include "data/TextStyles.h"
#include "nodes/GxNodeRGBA.h"
#include "solvane/gx/StretchBox.h"
#include "transitions/GxTransitionFade.h"
#include "ui/MenuButtonLabel.h"
#include "ui/UiFunctions.h"
#include "worldmap/Location.h"

namespace vorrak {

namespace {

constexpr int kLevelStartPopupTouchPriority = -75;
constexpr int kLevelStartButtonTouchPriority = -150;
constexpr int kLevelStartFontStyle = 4;
constexpr float kLevelStartFontSize = 16;
constexpr int kLevelStartButtonZ = 10;
constexpr int kLevelStartListZ = 3;
constexpr float kLevelStartFadeSeconds = 1.0f;

// The quest file path and the name key both serve as text keys; texts "A" and "B" give "A - B".
std::string levelStartLabel(const ILocationData& level) {
  return std::string(getLocalizedText(level.getQuestFilePath().c_str())) + " - " +
         getLocalizedText(level.getNameKey().c_str());
}

}  // namespace

LevelStartPopup* LevelStartPopup::create(const Levels& levels) {
  auto* popup = new LevelStartPopup(levels);
  return gx::gxCreated(popup, popup->init());
}

LevelStartPopup::LevelStartPopup(const Levels& levels)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kLevelStartPopupTouchPriority),
      m_levels(levels) {}

bool LevelStartPopup::init() {
  if (!KTZPopup::init()) return false;
  gx::GxNodeRGBA* list = gx::GxNodeRGBA::create();
  m_levelList = list;
  float y = 0;
  for (const std::shared_ptr<ILocationData>& level : m_levels) {
    // Null levels and failed buttons are skipped without a gap, so a button's index can be lower
    // than its level's index in m_levels.
    if (!level) continue;
    MenuButtonLabel* button = MenuButtonLabel::create(levelStartLabel(*level), getFontForStyle(kLevelStartFontStyle), 0,
                                                      nullptr, nullptr, kLevelStartFontSize);
    if (!button) {
      GXLOG("LevelStartPopup: no button for '%s' could be made", level->getLevelId().c_str());
      continue;
    }
    // The callback holds its own shared pointer to the level, so the data lives as long as the
    // button can start it.
    button->setCallback([this, level](MenuButton*) { startLevel(level); });
    button->setTouchPriority(kLevelStartButtonTouchPriority);
    button->setPosition(gx::GxPoint(0, y));
    // The map blocks UI input while a dimming popup is open.
    button->setEnabledWhileBlocked(true);
    list->addChild(button, kLevelStartButtonZ);
    m_levelButtons.push_back(button);
    // Each button starts where the last one ended: heights of 30 give y values of 0, 30 and 60.
    y += button->getContentSize().height;
  }
  // Without a frame the list hangs on the container, centred by that node's size instead.
  gx::GxNode* host = m_frame ? static_cast<gx::GxNode*>(m_frame) : m_container;
  const gx::GxSize frame = host->getContentSize();
  list->setPosition(gx::GxPoint(frame.width / 2, frame.height / 2));
  host->addChild(list, kLevelStartListZ);
  addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
            static_cast<MenuButton::Selector>(&LevelStartPopup::onCloseClicked));
  enableCascading(this);
  return true;
}

void LevelStartPopup::startLevel(const std::shared_ptr<ILocationData>& level) {
  GameStartParameters::Handle parameters = GameStartParameters::createFromLocationStart(*level);
  const Location::StartCreators& creators = Location::getStartCreators();
  // The battle creator is copied, so a later change of the creators doesn't affect a selection
  // already opened. The battle scene is made only when this is called.
  SceneCreator next = [battle = creators.battle, level, parameters]() -> gx::GxScene* {
    return battle ? battle(level, parameters) : nullptr;
  };
  gx::GxScene* selection =
      creators.groupSelection ? creators.groupSelection(creators.worldMap, std::move(next)) : nullptr;
  // The popup closes below in either case; only the scene change depends on the selection.
  if (selection) {
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kLevelStartFadeSeconds, selection));
  } else {
    GXLOG("LevelStartPopup: no party selection for '%s' could be made; the world map stays",
          level->getLevelId().c_str());
  }
  closeWithoutButtons();
}

void LevelStartPopup::onCloseClicked(MenuButton*) {
  // The flag is false here, while Location::startMap sends the same message with true after it has
  // replaced the scene.
  const CustomValueMessage<bool> closed(kMsgLocationPopupClosed, false);
  GameEventDispatcher::getInstance()->dispatch(&closed);
  closeWithoutButtons();
}

void LevelStartPopup::closeWithoutButtons() {
  // The level buttons are not on the shelf: a second tap during the fade-out would start again.
  for (MenuButton* button : m_levelButtons) button->setClickable(false);
  disableButtonsAndClose();
}

}  // namespace vorrak
