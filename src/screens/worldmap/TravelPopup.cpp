/*
 * Asks for confirmation of a journey and turns the answer into messages on the game event
 * dispatcher. init() takes the location data, builds the picture node and adds the buttons. A
 * click then either acts at once or, when the destination is too hard, pushes a warning whose
 * callback carries on with the same action. Every route that ends the popup dispatches first and
 * closes afterwards. Beside the popup, a shared set of picture paths is filled as textures load,
 * until releaseLocationPictures() drops those textures from the cache.
 */
#include "worldmap/TravelPopup.h"

#include <algorithm>
#include <set>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameConfig.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/ILocationData.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "nodes/GxNodeRGBA.h"
#include "party/Group.h"
#include "services/GameAnalytics.h"
#include "shop/ShopItemCustom.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTextureCache.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/DifficultyDisplay.h"
#include "ui/DifficultyWarning.h"
#include "ui/UiFunctions.h"
#include "ui/UiStack.h"
#include "worldmap/Location.h"

namespace vorrak {

namespace {

constexpr int kTravelPopupTouchPriority = -75;
constexpr int kFastTravelItemTouchPriority = -105;
constexpr float kFastTravelItemScale = 1.4f;

// One set for the whole program, built on first use. Being a set, it holds a path once however
// many popups show the same picture.
std::set<std::string>& locationPictures() {
  static std::set<std::string> paths;
  return paths;
}

/// A sprite of the picture file, or null when the path is empty or the picture cannot be loaded.
gx::GxSprite* locationPictureSprite(const std::string& path) {
  if (path.empty()) return nullptr;
  gx::GxTexture2D* texture = gx::GxTextureCache::sharedTextureCache()->addImage(path.c_str());
  if (!texture) return nullptr;
  // Recorded only once the texture has loaded, so the set holds no path that failed here.
  recordLocationPicture(path);
  gx::GxSprite* sprite = gx::GxSprite::createWithTexture(texture);
  // The bottom-centre anchor matches the position that createLocationPicture() gives its children:
  // half the node's width, height 0.
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0));
  sprite->setCascadeOpacityEnabled(true);
  return sprite;
}

// The flag's meaning depends on the type: with kMsgTravelConfirmed it tells a fast journey (true)
// from a normal one (false), with kMsgTravelToLocation whether the party travels at all.
void dispatchTravelMessage(int type, Location* destination, bool value) {
  const CustomValuesMessage<Location*, bool> message(type, destination, value);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

}  // namespace

// The first two pictures each set the node's size, so the last one that loads decides it, while
// the overlay can only enlarge it. With pictures of 200x100 and 120x150 the size is 120x150; an
// overlay of 160x90 then makes it 160x150.
gx::GxNode* createLocationPicture(const ILocationData& data) {
  gx::GxNodeRGBA* node = gx::GxNodeRGBA::create();
  node->setCascadeColorEnabled(true);
  node->setCascadeOpacityEnabled(true);
  node->setAnchorPoint(gx::GxPoint(0.5f, 0));
  for (const std::string& path : {data.getIconPath(), data.getIconPath2()}) {
    if (gx::GxSprite* sprite = locationPictureSprite(path)) {
      node->addChild(sprite);
      node->setContentSize(sprite->getContentSize());
    }
  }
  if (gx::GxSprite* overlay = locationPictureSprite(data.getIconPath3())) {
    node->addChild(overlay);
    const gx::GxSize size = node->getContentSize();
    const gx::GxSize own = overlay->getContentSize();
    node->setContentSize(gx::GxSize(std::max(size.width, own.width), std::max(size.height, own.height)));
  }
  // Children are placed only now because their x depends on the final width, which the overlay may
  // just have changed. The null check covers a node to which no picture was added.
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i) {
    static_cast<gx::GxNode*>(children->objectAtIndex(i))
        ->setPosition(gx::GxPoint(node->getContentSize().width / 2, 0));
  }
  return node;
}

TravelPopup* TravelPopup::create(Location* destination, int encounterCount) {
  auto* popup = new TravelPopup(destination, encounterCount);
  return gx::gxCreated(popup, popup->init());
}

TravelPopup::TravelPopup(Location* destination, int encounterCount)
    : KTZPopup(Utility::getVisibleRectWithoutBanner().size, "UI_red_256x256", kTravelPopupTouchPriority),
      m_destination(destination),
      m_encounterCount(encounterCount) {}

// Must succeed before anything reads m_locationData. The shared pointer is kept as a member, so
// the data stays alive as long as the popup does.
bool TravelPopup::initContent() {
  m_locationData = m_destination ? m_destination->getLocationData() : nullptr;
  if (!m_locationData) {
    GXLOG("TravelPopup: '%s' has no location data for its map; no travel is offered",
          m_destination ? m_destination->getId().c_str() : "");
    return false;
  }
  setContentNode(createLocationPicture(*m_locationData));
  return true;
}

// The base is initialised first, then initContent(). Once both have succeeded, m_destination and
// m_locationData are known to be non-null, which the lines below rely on.
bool TravelPopup::init() {
  if (!KTZPopup::init() || !initContent()) return false;
  setTitle(m_locationData->getNameKey());
  setText(m_locationData->getDescriptionKey());
  addButton(kPopupCancelButton.normal, kPopupCancelButton.pressed, this,
            static_cast<MenuButton::Selector>(&TravelPopup::cancelClicked));
  addButton(kPopupFastForwardButton.normal, kPopupFastForwardButton.pressed, this,
            static_cast<MenuButton::Selector>(&TravelPopup::fastTravelClicked));
  addButton(kPopupPlayButton.normal, kPopupPlayButton.pressed, this,
            static_cast<MenuButton::Selector>(&TravelPopup::slowTravelClicked));
  // A badge that cannot be made does not fail init(): the popup simply opens without one, and
  // getBadge() returns null.
  if ((m_badge = DifficultyDisplay::create(m_destination->getDifficulty(), 0))) addTopBadge(m_badge);
  enableCascading(this);
  return true;
}

// Judged afresh at each click against the party selected at that moment. A null destination counts
// as not too hard.
bool TravelPopup::isTooHard() const {
  return m_destination && m_destination->getDifficulty().isTooHard(Group::getInstance()->getSelectedCharacters());
}

// The confirmation, marked as not fast, goes out before the message that starts the journey;
// receivers see them in that order.
void TravelPopup::acceptTravel() {
  GameAnalytics::logWorldmapTravel(true);
  dispatchTravelMessage(kMsgTravelConfirmed, m_destination, false);
  dispatchTravelMessage(kMsgTravelToLocation, m_destination, true);
  disableButtonsAndClose();
}

// A journey that is too hard leaves this popup open beneath the warning, and acceptTravel() runs
// only from the warning's callback. Without a UI stack nothing is pushed and no message is sent.
void TravelPopup::slowTravelClicked(MenuButton*) {
  if (!isTooHard()) {
    acceptTravel();
    return;
  }
  if (DifficultyWarning* warning = DifficultyWarning::create([this] { acceptTravel(); }, m_destination->getDifficulty())) {
    if (m_uiStack) m_uiStack->pushState(warning);
  }
}

// Works like slowTravelClicked(), except that passing the check or the warning leads to the paid
// offer and not straight to the journey.
void TravelPopup::fastTravelClicked(MenuButton*) {
  if (!isTooHard()) {
    showFastTravelPopup();
    return;
  }
  if (DifficultyWarning* warning =
          DifficultyWarning::create([this] { showFastTravelPopup(); }, m_destination->getDifficulty())) {
    if (m_uiStack) m_uiStack->pushState(warning);
  }
}

// The price is worked out from the encounter count when the offer opens. Nothing is dispatched
// here; the journey begins only when the item's callback reaches fastTravelBought().
void TravelPopup::showFastTravelPopup() {
  ShopItemCustom* offer = ShopItemCustom::create(
      kSpentFastTravel, [this] { fastTravelBought(); }, GameConfig::computeFastTravelPrice(m_encounterCount),
      "fast_travel_picture", "T_SHOP_FAST_TRAVEL", kFastTravelItemTouchPriority, kFastTravelItemScale);
  if (!offer) return;
  if (CustomShopItemPopup* popup = CustomShopItemPopup::create(offer, "T_SHOP_FAST_TRAVEL_DESCRIPTION")) {
    if (m_uiStack) m_uiStack->pushState(popup);
  }
}

// Differs from acceptTravel() in two flags: the analytics call gets false, and the confirmation is
// marked as fast.
void TravelPopup::fastTravelBought() {
  GameAnalytics::logWorldmapTravel(false);
  dispatchTravelMessage(kMsgTravelConfirmed, m_destination, true);
  dispatchTravelMessage(kMsgTravelToLocation, m_destination, true);
  disableButtonsAndClose();
}

// Sends no kMsgTravelConfirmed: a refusal is told solely by kMsgTravelToLocation with false.
void TravelPopup::cancelClicked(MenuButton*) {
  dispatchTravelMessage(kMsgTravelToLocation, m_destination, false);
  disableButtonsAndClose();
}

void recordLocationPicture(const std::string& path) { locationPictures().insert(path); }

// The paths are cleared after the loop, as clearing inside it would break the iteration. A picture
// loaded later is recorded again by locationPictureSprite().
void releaseLocationPictures() {
  for (const std::string& path : locationPictures()) {
    gx::GxTextureCache::sharedTextureCache()->removeTextureForKey(path.c_str());
  }
  locationPictures().clear();
}

}  // namespace vorrak
