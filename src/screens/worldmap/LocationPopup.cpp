/*
 * Builds the popup that offers a location's battle, and a variant for random encounters. init
 * looks up the location's data once and fills the picture, texts, buttons and difficulty badge
 * from it; the play button then starts the battle, going through a warning first when the
 * difficulty is too hard for the selected characters. In the encounter variant, cancelling opens a
 * shop offer instead of closing, and the offer's callback removes the encounter and closes the
 * popup.
 */
#include "worldmap/LocationPopup.h"

#include "base/GxLog.h"
#include "battle/GameConfig.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "shop/ShopItemCustom.h"
#include "solvane/gx/StretchBox.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"
#include "worldmap/Location.h"
#include "worldmap/TravelPopup.h"

namespace vorrak {

namespace {

constexpr int kLocationPopupTouchPriority = -75;
constexpr int kEscapeItemTouchPriority = -100;
constexpr float kEscapeItemScale = 1.4f;
// This delay and the fade time below travel as the first two values of the removal message sent by
// escape.
constexpr float kEscapeFadeDelay = 5.0f;
constexpr float kEscapeFadeSeconds = 0.5f;

}  // namespace

LocationPopup* LocationPopup::create(Location* location) {
  auto* popup = new LocationPopup(location);
  return gx::gxCreated(popup, popup->init());
}

LocationPopup::LocationPopup(Location* location)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kLocationPopupTouchPriority),
      m_location(location) {
  // Retained because the button handlers read the location long after creation; the destructor
  // gives the reference back.
  if (m_location) m_location->retain();
}

LocationPopup::~LocationPopup() {
  if (m_location) m_location->release();
}

bool LocationPopup::init() {
  if (!KTZPopup::init()) return false;
  // Kept for the popup's lifetime, so the battle starts with the same data the player was shown. A
  // null location also ends in the failure below, which is why later code uses m_location
  // unchecked.
  m_locationData = m_location ? m_location->getLocationData() : nullptr;
  if (!m_locationData) {
    GXLOG("LocationPopup: '%s' has no location data for its map; no popup opens",
          m_location ? m_location->getId().c_str() : "");
    return false;
  }
  setContentNode(createLocationPicture(*m_locationData));
  setTitle(m_locationData->getNameKey());
  setText(m_locationData->getDescriptionKey());
  if (!m_noButtons) {
    addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
              static_cast<MenuButton::Selector>(&LocationPopup::closeClicked));
    addButton(kPopupPlayButton.normal, kPopupPlayButton.pressed, this,
              static_cast<MenuButton::Selector>(&LocationPopup::startClicked));
  }
  if ((m_badge = DifficultyDisplay::create(m_location->getDifficulty(), 0))) addTopBadge(m_badge);
  enableCascading(this);
  return true;
}

void LocationPopup::startAndClose() {
  // Uses the cached data, which init guarantees is not null, and runs before the popup begins to
  // close.
  Location::startMap(m_locationData, m_location);
  disableButtonsAndClose();
}

void LocationPopup::startClicked(MenuButton*) {
  const DifficultyData difficulty = m_location->getDifficulty();
  // The party is judged at the moment of the click, not when the popup opened.
  if (!difficulty.isTooHard(Group::getInstance()->getSelectedCharacters())) {
    startAndClose();
    return;
  }
  // The callback holds a bare pointer to this popup, so the popup has to stay alive beneath the
  // warning until the player answers.
  if (DifficultyWarning* warning = DifficultyWarning::create([this] { startAndClose(); }, difficulty)) {
    if (m_uiStack) m_uiStack->pushState(warning);
  }
}

void LocationPopup::closeClicked(MenuButton*) {
  const CustomValueMessage<bool> closed(kMsgLocationPopupClosed, false);
  GameEventDispatcher::getInstance()->dispatch(&closed);
  disableButtonsAndClose();
}

RandomEncounterPopup* RandomEncounterPopup::create(Location* location) {
  auto* popup = new RandomEncounterPopup(location);
  return gx::gxCreated(popup, popup->init());
}

RandomEncounterPopup::~RandomEncounterPopup() { releaseLocationPictures(); }

void RandomEncounterPopup::startClicked(MenuButton* sender) {
  // Logged before the difficulty check, so a click that only brings up the warning is logged too.
  GameAnalytics::logRandomEncounter(true);
  LocationPopup::startClicked(sender);
}

void RandomEncounterPopup::closeClicked(MenuButton*) {
  // Nothing closes at this point: the popup stays open under the offer, and only the callback
  // leads to escape. The price is computed anew for each tap.
  ShopItemCustom* offer = ShopItemCustom::create(
      kSpentSkipRandomEncounter,
      [this] {
        GameAnalytics::logRandomEncounter(false);
        escape();
      },
      GameConfig::computeEscapePrice(), "flew_picture", "T_GAME_SURRENDER_TITLE", kEscapeItemTouchPriority,
      kEscapeItemScale);
  if (!offer) return;
  if (CustomShopItemPopup* popup = CustomShopItemPopup::create(offer, "T_GAME_SURRENDER")) {
    if (m_uiStack) m_uiStack->pushState(popup);
  }
}

void RandomEncounterPopup::escape() {
  // The encounter is named by its tile rather than by pointer, so the receiver has to find the
  // location standing there.
  const Custom3ValuesMessage<float, float, Coordinate> remove(kMsgRemoveEncounterLocation, kEscapeFadeDelay,
                                                              kEscapeFadeSeconds, m_location->getTile());
  GameEventDispatcher::getInstance()->dispatch(&remove);
  // The base version is named on purpose: this class's own closeClicked would put up the offer
  // again instead of closing.
  LocationPopup::closeClicked(nullptr);
}

}  // namespace vorrak
