/*
 * Builds the arena picker and turns taps into bus messages that it handles itself. init makes the
 * cards from the arena table, hands them to the inherited list, dresses the screen and scrolls to
 * the remembered card. A selection reaches onItemSelected, which sets the card that the play
 * button, the menu popup and goToNextScreen work on. Play and card taps send kMsgArenaChosen
 * instead of opening the popup directly; handleEvent opens it, and a later confirmation message
 * leads through goToNextScreen to the next scene. This round trip needs the layer on the bus, so
 * it works between onEnter and onExit.
 */
#include "shop/ArenaSelectionLayer.h"

#include <algorithm>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "battle/ArenaLocationData.h"
#include "battle/GameRules.h"
#include "battle/GameStartParameters.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/CurrencySpentReason.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/TextStyles.h"
#include "hud/MoneyExpBox.h"
#include "labels/GxLabelTTF.h"
#include "scenes/LoadingSceneGame.h"
#include "shop/ArenaInfoScreen.h"
#include "shop/ArenaMenuPopup.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/ShopPopup.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

// The stretched bar lies below the money box and the title banner, which share the higher order.
constexpr int kArenaSelectionBarZ = 8;
constexpr int kArenaSelectionTopZ = 10;
constexpr float kArenaSelectionFadeSeconds = 1.0f;
constexpr unsigned char kArenaPlayLockedOpacity = 120;
constexpr MessageType<CustomValueMessage<CurrencySpentReason>> kArenaShopOffer{kMsgCurrencyChanged};

// A function-local static outlives every layer, so a creator set once serves all later visits. It
// starts empty, which onBackClicked checks before calling it.
SceneCreator& arenaMainMenuCreator() {
  static SceneCreator creator;
  return creator;
}

ArenaSelectionLayer::GroupSelectionCreator& arenaGroupSelectionCreator() {
  static ArenaSelectionLayer::GroupSelectionCreator creator;
  return creator;
}

void replaceWithArenaFade(gx::GxScene* next) {
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kArenaSelectionFadeSeconds, next));
}

}  // namespace

ArenaSelectionLayer* ArenaSelectionLayer::create() {
  auto* layer = new ArenaSelectionLayer();
  return gx::gxCreated(layer, layer->init());
}

void ArenaSelectionLayer::setMainMenuCreator(SceneCreator creator) { arenaMainMenuCreator() = std::move(creator); }

void ArenaSelectionLayer::setGroupSelectionCreator(GroupSelectionCreator creator) {
  arenaGroupSelectionCreator() = std::move(creator);
}

ArenaSelectionLayer::~ArenaSelectionLayer() { GameEventDispatcher::getInstance()->removeReceiver(this); }

// The cards must exist before SelectionLayer::init, which takes them as the list's items, and the
// calls on the back and play buttons come after it.
bool ArenaSelectionLayer::init() {
  const gx::GxRect visible = Utility::getVisibleRectWithoutBanner();
  const float w = visible.size.width;
  const float h = visible.size.height;

  ArenaLocationData::loadTable();
  std::vector<ItemSelectionItem*> items;
  for (const ArenaLocationData::Handle& location : ArenaLocationData::getAll()) {
    ArenaSelectionItem* card = ArenaSelectionItem::create(location);
    if (!card) {
      GXLOG("ArenaSelectionLayer: the card of the arena '%s' could not be made and is left out",
            location->getId().c_str());
      // A skipped card shifts the ones after it, so indices count the cards made, not the rows of
      // the table.
      continue;
    }
    // Set before the list gets the card, so that no selection made while the list is built or
    // scrolled goes unheard.
    card->setListener(this);
    m_cards.push_back(card);
    items.push_back(card);
  }

  m_moneyBox = MoneyExpBox::create(MoneyBox::kWithEarnPart);
  const float topSpace = m_moneyBox ? m_moneyBox->getContentSize().height : 0;
  if (!SelectionLayer::init(gx::GxSize(w, h), items, topSpace, false, 0)) return false;

  if (m_moneyBox) {
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPosition(gx::GxPoint(0.5f * w, h));
    addChild(m_moneyBox, kArenaSelectionTopZ);
  }

  getBackButton()->setHolderFrame("hud_menu_left_buttonholder");
  getPlayButton()->setHolderFrame("hud_menu_left_buttonholder");

  m_topBar = spriteOrEmpty("hud_menu_mid_stretch");
  const float left = getBackButton()->getContentSize().width - 1;
  const float right = getPlayButton()->getContentSize().width - 1;
  const float barWidth = m_topBar->getContentSize().width;
  // The bar fills the gap between the two buttons, reaching one unit into each width. With w 480,
  // both buttons 81 wide and a bar of 40, left and right are 80 and the scale is (480 - 160) / 40
  // = 8. The width check avoids dividing by zero.
  if (barWidth > 0) m_topBar->setScaleX((w - right - left) / barWidth);
  m_topBar->setAnchorPoint(gx::GxPoint(0.5f, 1));
  m_topBar->setPosition(gx::GxPoint((left + w - right) / 2, visible.getMaxY()));
  addChild(m_topBar, kArenaSelectionBarZ);

  layoutDecoration(0.4f * w);

  ItemSelection* list = getItemSelection();
  m_titleBanner = spriteOrEmpty("worldmap_banner");
  m_titleBanner->setAnchorPoint(gx::GxPoint(0.5f, 0));
  // The banner's bottom edge overlaps the list's top by 12: a list centred at y 160 and 200 high
  // gives 160 + 100 - 12 = 248. Without a list the top of the area is used.
  const float listTop = list ? list->getPositionY() + list->getContentSize().height / 2 - 12 : h;
  m_titleBanner->setPosition(gx::GxPoint(visible.getMidX(), listTop));
  addChild(m_titleBanner, kArenaSelectionTopZ);
  const gx::GxSize banner = m_titleBanner->getContentSize();
  gx::GxLabelTTF* title = gx::GxLabelTTF::create(getLocalizedText("T_GAME_ARENA_SELECTION_TITLE"), getFontForStyle(4),
                                                 20, gx::GxSize(0, 0), gx::kGxTextAlignmentCenter,
                                                 gx::kGxVerticalTextAlignmentCenter);
  if (title) {
    title->setColor(gx::gxColor3B{0, 0, 0});
    title->setPosition(gx::GxPoint(banner.width / 2, banner.height / 2 - 5));
    const float titleWidth = title->getContentSize().width;
    // Shrinks a long title to half the banner: on a banner 300 wide, a title of 200 gets the scale
    // 150 / 200 = 0.75.
    if (titleWidth > banner.width / 2 && titleWidth > 0) title->setScale(banner.width / 2 / titleWidth);
    m_titleBanner->addChild(title);
  }

  const int count = static_cast<int>(m_cards.size());
  if (list && count >= 2) {
    // The saved index may not fit the present cards, so it is clamped: with 5 cards, 7 becomes 4
    // and -1 becomes 0. A single card needs no scrolling.
    const int index = std::min(std::max(PlayerProfile::getInstance()->getArenaSelectionIndex(), 0), count - 1);
    list->scrollToItem(index);
  }
  // Also covers the screen without cards, where no selection would ever dim the button.
  updatePlayButton();
  return true;
}

void ArenaSelectionLayer::onEnter() {
  SelectionLayer::onEnter();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {kMsgCurrencyChanged, kMsgArenaChosen.value, kMsgArenaConfirmed.value,
                   kMsgArenaRulesAccepted.value}) {
    bus->addReceiver(this, type, 0);
  }
}

void ArenaSelectionLayer::onExit() {
  SelectionLayer::onExit();
  // Writes out the selection index that onItemSelected has only set in the profile.
  PlayerProfile::getInstance()->save();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

// One dimming state anywhere in the stack is enough to block; an empty stack, or one whose states
// do not dim, gives the input back.
void ArenaSelectionLayer::onUiStackChanged() {
  const std::vector<util::UiState*>& states = getStates();
  const bool dims = std::any_of(states.begin(), states.end(), [](util::UiState* state) { return state->dimsBackground(); });
  if (dims) {
    blockInput();
  } else {
    unblockInput();
  }
}

void ArenaSelectionLayer::updatePlayButton() {
  MenuButton* play = getPlayButton() ? getPlayButton()->getButton() : nullptr;
  if (!play) return;
  // Without a card there is nothing to enter.
  const bool locked = !m_selectedItem || m_selectedItem->isLocked();
  play->setButtonState(locked ? MenuButton::Normal : MenuButton::Highlighted);
  play->setClickable(!locked);
  play->setOpacity(locked ? kArenaPlayLockedOpacity : 255);
}

// Runs for locked cards too, since the play button must go dim for them.
void ArenaSelectionLayer::onItemSelected(ArenaSelectionItem* item) {
  m_selectedItem = item;
  updatePlayButton();
  ItemSelection* list = getItemSelection();
  // Only an open arena is remembered, so passing over a locked card keeps the index of the last
  // open one for the next visit.
  if (list && item && !item->isLocked()) {
    PlayerProfile::getInstance()->setArenaSelectionIndex(list->getSelectedIndex());
  }
}

void ArenaSelectionLayer::onItemClicked(ArenaSelectionItem* item) {
  // A tap on a card that is not the selected one does nothing here, so the menu cannot open for a
  // different arena than the one shown as selected.
  if (!item || item != m_selectedItem || item->isLocked()) return;
  const Message open(kMsgArenaChosen);
  GameEventDispatcher::getInstance()->dispatch(&open);
}

void ArenaSelectionLayer::onPlayClicked() {
  if (!m_selectedItem) return;
  // Comes before the lock check, so a locked arena loses its "new" mark as well.
  m_selectedItem->markSeen();
  if (m_selectedItem->isLocked()) return;
  const Message open(kMsgArenaChosen);
  GameEventDispatcher::getInstance()->dispatch(&open);
}

void ArenaSelectionLayer::onBackClicked() {
  const SceneCreator& mainMenu = arenaMainMenuCreator();
  gx::GxScene* next = mainMenu ? mainMenu() : nullptr;
  if (!next) {
    GXLOG("ArenaSelectionLayer: no main menu to return to; the arena selection stays");
    return;
  }
  replaceWithArenaFade(next);
}

// The info page takes the list's place within this screen at the list's page size, so no popup is
// pushed. If the page cannot be made, the list keeps its content.
void ArenaSelectionLayer::onInfoRequested(ArenaSelectionItem* item) {
  ItemSelection* list = getItemSelection();
  if (!list || !item) return;
  if (ArenaInfoScreen* page = ArenaInfoScreen::create(item->getLocation(), list, list->getPageSize())) {
    list->switchContent(page);
  }
}

void ArenaSelectionLayer::handleEvent(const Message& message) {
  const int type = message.getType();
  if (type == kMsgCurrencyChanged) {
    // The message must carry a spending reason to open the shop; one that messageAs cannot read as
    // such is ignored.
    if (const auto* offer = messageAs(message, kArenaShopOffer)) {
      if (ShopPopup* popup = ShopPopup::create(offer->getValue())) pushState(popup);
    }
  } else if (type == kMsgArenaChosen) {
    if (!m_selectedItem) return;
    if (ArenaMenuPopup* popup = ArenaMenuPopup::create(ArenaMenuPopup::kRulesPage, m_selectedItem->getLocation())) {
      pushState(popup);
    }
  } else if (type == kMsgArenaConfirmed || type == kMsgArenaRulesAccepted) {
    goToNextScreen();
  }
}

void ArenaSelectionLayer::goToNextScreen() {
  // Checked again because this is reached by message, and the sender need not have looked at the
  // lock.
  if (!m_selectedItem || m_selectedItem->isLocked()) return;
  const ArenaLocationData::Handle location = m_selectedItem->getLocation();
  const GameStartParameters::Handle parameters = GameStartParameters::createFromLocationStart(*location);
  // Tested before any scene is made, so an arena with an unknown level leaves the player here
  // instead of in a loading scene without a level.
  if (!parameters->level) {
    GXLOG("ArenaSelectionLayer: the arena '%s' names the level '%s', which the level database lacks; the arena "
          "selection stays",
          location->getId().c_str(), location->getLevelId().c_str());
    return;
  }
  const bool skipGroupSelection =
      location->getGameRules().getProperties().getBool(GameRules::kSkipGroupSelection, false);
  // Captures both handles by value: the party selection may call this after the fade has destroyed
  // this layer and its cards. Capturing this or the card would leave a dangling pointer.
  const SceneCreator battleLoader = [location, parameters]() -> gx::GxScene* {
    return LoadingSceneGame::create(kArenaSlot, location, parameters);
  };
  gx::GxScene* next = nullptr;
  if (skipGroupSelection) {
    next = battleLoader();
  } else if (const GroupSelectionCreator& groupSelection = arenaGroupSelectionCreator()) {
    // Going back builds a fresh arena selection, as the present one is replaced. With no creator
    // set, next stays null and the check below keeps the player here.
    next = groupSelection([]() -> gx::GxScene* { return ArenaSelectionScene::create(); }, battleLoader);
  }
  if (!next) {
    GXLOG("ArenaSelectionLayer: the %s for the arena '%s' could not be made; the arena selection stays",
          skipGroupSelection ? "battle's loading" : "party selection", location->getId().c_str());
    return;
  }
  replaceWithArenaFade(next);
}

}  // namespace vorrak
