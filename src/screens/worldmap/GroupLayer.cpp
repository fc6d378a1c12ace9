/*
 * Runs the party screen: a list of character cards, the row of chosen members, a play button and a
 * heal-all button. Choices from cards and portraits change the overview row, which holds the
 * working party; next and back write it to the Group. Popups are pushed as states on the layer's
 * own stack, and purchases come back through callbacks or as messages received between onEnter and
 * onExit. m_leaving bars a second scene change while one is under way. The overview row must exist
 * before the card list, and the cards before the saved party is entered.
 */
#include "worldmap/GroupLayer.h"

#include <algorithm>
#include <utility>
#include <string>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/CurrencySpentReason.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/MoneyExpBox.h"
#include "hud/TooltipNode.h"
#include "hud/UiBlockState.h"
#include "hud/UnitDescriptionTooltip.h"
#include "party/Character.h"
#include "party/Group.h"
#include "scenes/SceneTransitions.h"
#include "shaders/GxGLProgram.h"
#include "shop/ShopItemCustom.h"
#include "shop/ShopLayer.h"
#include "shop/ShopPopup.h"
#include "solvane/gx/LambdaAction.h"
#include "sound/MenuMusicComponent.h"
#include "sprite_nodes/GxSprite.h"
#include "transitions/GxTransitionFade.h"
#include "ui/ButtonFactories.h"
#include "ui/CustomShopItemPopup.h"
#include "ui/ItemSelection.h"
#include "ui/KTZButton.h"
#include "ui/MenuButtonSprite.h"
#include "ui/UiFunctions.h"
#include "units/AnimatedSpineNode.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "worldmap/FifthSlotUnlock.h"
#include "worldmap/GroupMemberInfo.h"
#include "worldmap/GroupMemberItem.h"
#include "worldmap/GroupMemberPortrait.h"
#include "worldmap/GroupOverview.h"
#include "worldmap/UpgradeScreen.h"

namespace vorrak {

namespace {

constexpr int kGroupArenaMode = 1;
constexpr int kGroupCampaignMode = 2;
constexpr int kGroupBoughtRole = 6;
constexpr int kGroupFifthSlotBonus = 2;
/// The first heal-all of a game is free until this one-time flag is set.
constexpr int kGroupFreeHealFlag = 0;
constexpr int kGroupTopZ = 10;
constexpr int kGroupStretchZ = 8;
constexpr int kGroupBuyEffectZ = 100;
constexpr float kGroupFadeSeconds = 1.0f;
constexpr float kGroupHealingInterval = 0.5f;
constexpr float kGroupHealButtonOffset = 45.0f;
constexpr float kGroupShopItemScale = 1.4f;
constexpr int kGroupShopItemTouchPriority = -100;
constexpr float kGroupBubbleSeconds = 30.0f;
constexpr const char* kGroupLockedButtonShader = "locked_button";
constexpr const char* kGroupHealIconFrame = "wm_groupheal_out";
// Points kept free between the money box and the buttons beside it.
constexpr float kGroupMoneyBoxMargin = 2;
constexpr const char* kGroupBuyEffect = "effects/buy_card.json";
// Picks out those currency messages that carry a spending reason; handleEvent opens the shop popup
// for them and ignores the rest.
constexpr MessageType<CustomValueMessage<CurrencySpentReason>> kGroupShopOffer{kMsgCurrencyChanged};

GroupLayer::UpgradeScreenCreator& groupUpgradeScreenCreator() {
  // A function static is built on first use, so a creator can be installed before any layer
  // exists.
  static GroupLayer::UpgradeScreenCreator creator;
  return creator;
}

gx::GxScene* createGroupUpgradeScreen(Character* first, const std::vector<Character*>& party, SceneCreator back,
                                      SceneCreator next) {
  // An installed creator takes precedence over the standard screen; an empty one counts as none.
  if (const GroupLayer::UpgradeScreenCreator& creator = groupUpgradeScreenCreator()) {
    return creator(first, party, std::move(back), std::move(next));
  }
  return UpgradeScreen::create(first, party, std::move(back), std::move(next));
}

bool groupIsCampaign() { return PlayerProfile::getInstance()->getGameMode() == kGroupCampaignMode; }

/// The roster entry of the character with the same id, so the screens after this one change
/// the roster itself.
Character* groupRosterEntry(const Character* character) {
  return character ? Group::getInstance()->getCharacter(character->getId()) : nullptr;
}

}  // namespace

GroupLayer* GroupLayer::create(const gx::GxSize& size, SceneCreator back, SceneCreator next) {
  auto* layer = new GroupLayer();
  return gx::gxCreated(layer, layer->init(size, std::move(back), std::move(next)));
}

void GroupLayer::setUpgradeScreenCreator(UpgradeScreenCreator creator) {
  groupUpgradeScreenCreator() = std::move(creator);
}

GroupLayer::~GroupLayer() {
  // Covers a layer destroyed without a last onExit, which would otherwise leave the dispatcher
  // with a dead receiver.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_descriptionTooltip);
}

bool GroupLayer::init(const gx::GxSize& size, SceneCreator back, SceneCreator next) {
  loadPartySheets();
  Group* roster = Group::getInstance();
  roster->fillAbilitySlots();
  const std::vector<Character*> party = roster->getValidSelectedCharacters();
  // A copy, so sorting the cards does not reorder the roster.
  std::vector<Character*> characters = roster->getCharacters();
  m_backSceneCreator = std::move(back);
  m_nextSceneCreator = std::move(next);
  sortCharacters(characters);

  const int playerLevel = PlayerProfile::getInstance()->getPlayerLevel();
  std::vector<ItemSelectionItem*> cards;
  for (Character* character : characters) {
    const UnitData* definition = character->getDefinition();
    // Without a definition this is false, so the character gets an ordinary card and the purchase
    // level below is not read through null.
    const bool forSale = definition && definition->role == kGroupBoughtRole;
    GroupMemberItem* card = nullptr;
    if (character->isUnlocked() || !forSale) {
      card = GroupMemberItem::create(character, this);
    } else if (playerLevel >= definition->purchaseLevel) {
      card = GroupMemberItemBuyable::create(character, this);
    }
    if (card) cards.push_back(card);
  }

  // Made before the list, whose centred card reports its focus at once.
  m_overview = GroupOverview::create(this);
  if (!m_overview) return false;
  m_moneyBox = MoneyExpBox::create();
  const float topSpace = m_moneyBox ? m_moneyBox->getContentSize().height : 0;
  if (!SelectionLayer::init(size, cards, topSpace, false, 0)) return false;

  m_lockedButtonShader = gx::gxShared(ResourceManager::getInstance()->getShaderProgram(kGroupLockedButtonShader));
  buildDecoration(size);

  // The heal-all button shares the play button's plate, left of it.
  KTZButton* play = getPlayButton();
  m_healButton = createMenuButton(kGroupHealIconFrame, "wm_groupheal_in", "wm_groupheal_in",
                                  [this](MenuButton*) { onHealAllClicked(); });
  MenuButton* playPicture = play->getButton();
  // In a mirrored holder the x axis runs the other way, so the sign turns: the button goes to x -
  // 45 normally and to x + 45 when flipped, and appears on the left in both cases.
  const float towardsLeft = play->getHolder()->getScaleX() < 0 ? -1.0f : 1.0f;
  m_healButton->setScaleX(playPicture->getScaleX());
  m_healButton->setScaleY(playPicture->getScaleY());
  m_healButton->setPosition(
      gx::GxPoint(playPicture->getPositionX() - towardsLeft * kGroupHealButtonOffset, playPicture->getPositionY()));
  play->getHolder()->addChild(m_healButton, kGroupTopZ);
  // There is nothing to heal, or the arena is being played; the button stays in view but cannot be
  // pressed.
  if (roster->countNeedingCare() == 0 || PlayerProfile::getInstance()->getGameMode() == kGroupArenaMode) {
    deactiveateHealButton();
  }

  ItemSelection* list = getItemSelection();
  // The list's position is taken as its middle, so y 200 with height 120 puts the row's bottom
  // edge at 140.
  const float listBottom = list ? list->getPositionY() - list->getContentSize().height / 2 : 0;
  m_overview->setAnchorPoint(gx::GxPoint(0.5f, 0));
  m_overview->setPosition(gx::GxPoint(size.width / 2, listBottom));
  addChild(m_overview, kGroupTopZ);
  // The cards stand above the party's row, which would hide their price, level and upgrade button.
  raiseListAbove(std::vector<gx::GxNode*>(m_overview->getPortraits().begin(), m_overview->getPortraits().end()));
  if (m_moneyBox) {
    m_moneyBox->setAnchorPoint(gx::GxPoint(0.5f, 1));
    m_moneyBox->setPosition(gx::GxPoint(size.width / 2, size.height));
    addChild(m_moneyBox, kGroupTopZ);
    fitMoneyBoxBetweenButtons(size);
  }

  // The saved party takes the same path as a tap, which marks the cards and sets the play button
  // too. It needs both the row and the list in place.
  for (Character* character : party) onCharacterSelected(character);

  // The list opens at the first unlocked character still marked as new, or at the first card if
  // there is none.
  int firstNew = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    // The cast holds because the loop above made every entry as a GroupMemberItem or its buyable
    // kind.
    const Character* character = static_cast<GroupMemberItem*>(cards[i])->getCharacter();
    if (character->isUnlocked() && character->isNew()) {
      firstNew = static_cast<int>(i);
      break;
    }
  }
  if (list) list->scrollToItem(firstNew);

  gx::GxNode* musicHolder = gx::GxNode::create();
  addChild(musicHolder);
  m_musicComponent = gx::gxShared(MenuMusicComponent::create(musicHolder));
  layoutDecoration(m_overview->getContentSize().width);
  return true;
}

void GroupLayer::fitMoneyBoxBetweenButtons(const gx::GxSize& size) {
  // In a narrow window the box, centred, would reach over the heal-all and back buttons: it
  // shrinks to the room between them.
  // The node's left and right edges in this layer (a flipped one has them swapped).
  const auto edges = [this](gx::GxNode* node) {
    const float a = convertToNodeSpace(node->convertToWorldSpace(gx::GxPoint())).x;
    const float b = convertToNodeSpace(node->convertToWorldSpace(gx::GxPoint(node->getContentSize().width, 0))).x;
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  // Half the width that a centred box may take. At width 400, a heal button starting at 290 leaves
  // 90 and a back button ending at 70 leaves 130; 90 less the margin of 2 is 88, so a box with a
  // half width of 110 is scaled to 0.8.
  float room = size.width / 2;
  if (m_healButton) room = std::min(room, edges(m_healButton).first - size.width / 2);
  KTZButton* back = getBackButton();
  if (back && back->isVisible()) room = std::min(room, size.width / 2 - edges(back->getButton()).second);
  const float half = m_moneyBox->getContentSize().width / 2;
  room -= kGroupMoneyBoxMargin;
  // A box that fits keeps its size, and so does one with no room at all, since a scale of zero or
  // less would hide or flip it.
  if (half > room && room > 0) m_moneyBox->setScale(room / half);
}

void GroupLayer::buildDecoration(const gx::GxSize& size) {
  KTZButton* play = getPlayButton();
  KTZButton* backButton = getBackButton();
  play->setHolderFrame("hud_menu_right_dualholder");
  backButton->setHolderFrame("hud_menu_left_buttonholder");
  float left = backButton->getContentSize().width;
  // Without a way back the button is hidden and disabled, and a mirrored filler takes its corner;
  // its width then counts as the left edge of the stretched middle.
  if (!m_backSceneCreator) {
    backButton->setVisible(false);
    backButton->disable();
    gx::GxSprite* filler = spriteOrEmpty("hud_ingame_right_noholder");
    filler->setFlipX(true);
    filler->setAnchorPoint(gx::GxPoint(0, 1));
    filler->setPosition(gx::GxPoint(0, size.height));
    addChild(filler, kGroupStretchZ);
    left = filler->getContentSize().width;
  }
  const float right = play->getContentSize().width;
  gx::GxSprite* stretch = spriteOrEmpty("hud_menu_mid_stretch");
  const float stretchWidth = stretch->getContentSize().width;
  // The 2 extra points overlap both neighbours by one. At width 480 with 80 on the left and 120 on
  // the right the piece is 282 wide and centred on 220, so it covers 79 to 361. The lower limit of
  // 0 keeps a very narrow window from flipping it.
  if (stretchWidth > 0) stretch->setScaleX(std::max(0.0f, size.width - left - right + 2) / stretchWidth);
  stretch->setAnchorPoint(gx::GxPoint(0.5f, 1));
  stretch->setPosition(gx::GxPoint((left + size.width - right) / 2, size.height));
  addChild(stretch, kGroupStretchZ);
}

void GroupLayer::onEnter() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {kMsgLockedPortraitTapped.value, kMsgPartyHealingUpdated.value, kMsgCurrencyChanged,
                   kMsgCharacterCardBought.value, kMsgShowDescription}) {
    // Paired with the removal in onExit, so a screen pushed over this one does not leave it
    // reacting to messages.
    bus->addReceiver(this, type, 0);
  }
  SelectionLayer::onEnter();
  // Bought and shown before: the fifth place opens without its effect.
  const PlayerProfile* profile = PlayerProfile::getInstance();
  if (profile->hasBonus(kGroupFifthSlotBonus) && profile->isFifthSlotUnlockShown()) {
    playFifthSlotUnlock(this, m_overview);
  }
}

void GroupLayer::onEnterTransitionFinish() {
  // Also reached on the way back from the ability screen, where it makes the play, back and
  // upgrade actions work again.
  m_leaving = false;
  SelectionLayer::onEnterTransitionFinish();
  GameEventDispatcher::getInstance()->post(new Message(kMsgMenuMusicStarts));
  // Waits for the end of the transition so that a first-time effect is seen in full.
  playFifthSlotUnlock(this, m_overview);
  int wounded = 0;
  for (Character* character : Group::getInstance()->getCharacters()) {
    if (character->getMissingHealth() > 0) ++wounded;
  }
  // The hint points at the free first heal, so it is shown only while that is unused, somebody is
  // wounded and the campaign is being played.
  if (!PlayerProfile::getInstance()->isOneTimeFlagSet(kGroupFreeHealFlag) && wounded > 0 && groupIsCampaign()) {
    showHealHint();
  }
}

void GroupLayer::onExitTransitionStart() {
  // Set here as well as in next and back, so that leaving by another road also bars further scene
  // changes.
  m_leaving = true;
  GameEventDispatcher::getInstance()->post(new Message(kMsgMenuMusicStops));
  SelectionLayer::onExitTransitionStart();
}

void GroupLayer::onExit() {
  SelectionLayer::onExit();
  GameEventDispatcher::getInstance()->removeReceiver(this);
  Group::getInstance()->clearKnockedOut();
}

void GroupLayer::update(float dt) {
  // The remainder is carried over instead of being reset: a frame of 0.6 s runs the healing and
  // leaves 0.1. At most one step runs per frame, so after 1.2 s the remaining 0.7 triggers another
  // on the next frame.
  m_healingClock += dt;
  if (m_healingClock > kGroupHealingInterval) {
    Group::getInstance()->updateHealing();
    m_healingClock -= kGroupHealingInterval;
  }
  // The effects are children of this layer, not of the cards, so they have to be moved along as
  // the list scrolls.
  for (const BuyEffect& effect : m_buyEffects) {
    const gx::GxSize card = effect.card->getContentSize();
    effect.node->setPosition(
        convertToNodeSpace(effect.card->convertToWorldSpace(gx::GxPoint(card.width / 2, card.height / 2))));
  }
}

// Closing the slot popup changes the stack, which makes this the moment a newly bought place opens
// on this screen.
void GroupLayer::onUiStackChanged() { playFifthSlotUnlock(this, m_overview); }

void GroupLayer::next() {
  if (m_leaving) return;
  // Somebody with fewer unlocked characters than the minimum needs only as many as there are.
  const int required = std::min(getUnlockedCount(), kMinimumPartySize);
  if (getSelectedCount() < required) {
    // The message about the minimum also uses up the milder hint below, so filling the party up to
    // the minimum lets the next press through.
    m_moreCharactersWarned = true;
    // A bubble that may not be dismissed stays; other bubbles are replaced by the new message.
    if (m_messageTooltip && !m_messageTooltipDismissable) return;
    const std::string count = std::to_string(required);
    showTooltip(getLocalizedTextWithParams("T_GAME_GROUPSELECTION_MIN_CHARS", "COUNT", count.c_str(), nullptr), true);
    return;
  }
  // Said once per layer: a second press accepts a party that still has room.
  if (!m_moreCharactersWarned && !isPartyFull()) {
    m_moreCharactersWarned = true;
    showTooltip("T_GAME_GROUPSELECTION_MORE_CHARACTERS_TO_SELECT", true);
    return;
  }
  // With no unlocked character the party rules let an empty party through; the ability screen
  // needs somebody to show.
  if (!hasAnySelected()) {
    GXLOG("GroupLayer: play with nobody in the party; the party screen stays");
    return;
  }
  if (m_messageTooltip) hideTooltip(m_messageTooltip.get());
  const std::vector<Character*> party = m_overview->getCharacters();
  Group::getInstance()->setSelectedCharacters(party);
  // The party has null entries for empty places, so the first real member is looked up; it is the
  // one the ability screen opens with.
  Character* first = nullptr;
  for (Character* character : party) {
    if (character) {
      first = groupRosterEntry(character);
      break;
    }
  }
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // The closure for the next step shares ownership of this scene, so it can still be cleaned up
  // after the director has let go of it. The closures capture no pointer to the layer.
  const gx::gx_shared_ptr<gx::GxScene> groupScene = gx::gxShared(director->getRunningScene());
  const SceneCreator afterAbilities = m_nextSceneCreator;
  SceneCreator back = []() -> gx::GxScene* {
    popSceneWithFade(kGroupFadeSeconds);
    return nullptr;
  };
  // Takes the ability screen off the director's stack, cleans up the party scene and only then
  // asks for the following scene; with no creator for that the result is null.
  SceneCreator next = [groupScene, afterAbilities]() -> gx::GxScene* {
    gx::GxDirector::sharedDirector()->popScene();
    if (groupScene) groupScene->cleanup();
    return afterAbilities ? afterAbilities() : nullptr;
  };
  gx::GxScene* abilities = createGroupUpgradeScreen(first, party, std::move(back), std::move(next));
  // m_leaving is still false here, so after a failure the party screen goes on working. The chosen
  // party has already been stored by then.
  if (!abilities) {
    GXLOG("GroupLayer: the ability screen could not be made; the party screen stays");
    return;
  }
  m_leaving = true;
  director->pushScene(gx::GxTransitionFade::create(kGroupFadeSeconds, abilities));
}

void GroupLayer::back() {
  if (m_leaving || !m_backSceneCreator) return;
  gx::GxScene* scene = m_backSceneCreator();
  // The party is stored even if no scene came back, while m_leaving is set only when there is one
  // to go to.
  Group::getInstance()->setSelectedCharacters(m_overview->getCharacters());
  if (!scene) return;
  m_leaving = true;
  gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kGroupFadeSeconds, scene));
}

GroupMemberItem* GroupLayer::findCard(const Character* character) const {
  ItemSelection* list = getItemSelection();
  if (!list || !character) return nullptr;
  for (ItemSelectionItem* item : list->getItems()) {
    auto* card = dynamic_cast<GroupMemberItem*>(item);
    // Compares pointers, not ids, so the character must be the very object its card was made with.
    if (card && card->getCharacter() == character) return card;
  }
  return nullptr;
}

void GroupLayer::updatePlayButton() {
  MenuButton* play = getPlayButton() ? getPlayButton()->getButton() : nullptr;
  if (play) play->setButtonState(isPartyFull() ? MenuButton::Highlighted : MenuButton::Normal);
}

void GroupLayer::onCharacterSelected(Character* character) {
  // The row has the last word: if it refuses the character, neither the card nor the play button
  // changes.
  if (!m_overview->addCharacter(character)) return;
  // A party member need not have a card in the list; it then joins the row without a mark.
  if (GroupMemberItem* card = findCard(character)) card->setSelected(true);
  updatePlayButton();
  if (getSelectedCount() >= kMinimumPartySize && m_messageTooltip) hideTooltip(m_messageTooltip.get());
}

void GroupLayer::onCharacterDeselected(Character* character) {
  // An open detail page is closed before the character leaves the row.
  closeDetail();
  m_overview->removeCharacter(character);
  if (GroupMemberItem* card = findCard(character)) card->setSelected(false);
  if (!isPartyFull()) updatePlayButton();
}

bool GroupLayer::canSelectCharacter(Character* character) { return m_overview->canSelectCharacter(character); }

void GroupLayer::onCharacterInfo(Character* character) {
  ItemSelection* list = getItemSelection();
  GroupMemberItem* card = findCard(character);
  if (!list || !card) return;
  // The kind of card tells the page whether to offer the purchase.
  const bool purchasable = dynamic_cast<GroupMemberItemBuyable*>(card) != nullptr;
  if (GroupMemberInfo* page =
          GroupMemberInfo::create(character, list, list->getPageSize(), card->getDisplayUnit(), purchasable)) {
    list->switchContent(page);
  }
}

void GroupLayer::onEmptySlotTouched(GroupMemberPortrait* portrait) {
  ItemSelection* list = getItemSelection();
  auto* card = list ? dynamic_cast<GroupMemberItem*>(list->getSelectedItem()) : nullptr;
  // Uses the card currently selected in the list, provided its character is unlocked and not yet a
  // member.
  if (!card || card->isMemberSelected() || !card->getCharacter()->isUnlocked()) return;
  // Goes to the place that was touched, unlike onCharacterSelected, which leaves the choice of
  // place to the row.
  m_overview->setCharacterAt(card->getCharacter(), portrait);
  card->setSelected(true);
  updatePlayButton();
  if (getSelectedCount() >= kMinimumPartySize && m_messageTooltip) hideTooltip(m_messageTooltip.get());
}

void GroupLayer::onCharacterUpgrade(Character* character) {
  if (m_leaving) return;
  Character* held = groupRosterEntry(character);
  if (!held) return;
  SceneCreator back = []() -> gx::GxScene* {
    popSceneWithFade(kGroupFadeSeconds);
    return nullptr;
  };
  // A party of one and no next step, so the ability screen shows this character and leads back
  // here.
  gx::GxScene* abilities = createGroupUpgradeScreen(held, {held}, std::move(back), SceneCreator());
  if (!abilities) {
    GXLOG("GroupLayer: the ability screen of '%s' could not be made", held->getId().c_str());
    return;
  }
  m_leaving = true;
  gx::GxDirector::sharedDirector()->pushScene(gx::GxTransitionFade::create(kGroupFadeSeconds, abilities));
}

void GroupLayer::setCharacterFocused(Character* character, bool focused) {
  m_overview->setCharacterFocused(character, focused);
}

void GroupLayer::onNoFreeSlot() {
  // Once the extra place has been bought there is nothing more to offer, and a full party stays
  // silent.
  if (!PlayerProfile::getInstance()->hasBonus(kGroupFifthSlotBonus)) show5thSlotPopup();
}

void GroupLayer::sortCharacters(std::vector<Character*>& characters) {
  // Unlocked characters come first and the order is otherwise kept: locked A, unlocked B, unlocked
  // C become B, C, A.
  std::stable_sort(characters.begin(), characters.end(),
                   [](const Character* a, const Character* b) { return a->isUnlocked() && !b->isUnlocked(); });
}

void GroupLayer::onHealAllClicked() {
  const int price = Group::getInstance()->getHealAllPrice();
  // Healing may have finished since the button was last updated; there is then nothing to sell.
  if (price < 1) {
    deactiveateHealButton();
    return;
  }
  const bool firstHealDone = PlayerProfile::getInstance()->isOneTimeFlagSet(kGroupFreeHealFlag);
  ShopItemCustom* offer = ShopItemCustom::createWithCondition(
      kSpentHealAll, [this] { healAllPurchased(); }, nullptr, firstHealDone ? price : 0, kGroupHealIconFrame,
      "T_GAME_HEALALL", kGroupShopItemTouchPriority, kGroupShopItemScale);
  if (!offer) return;
  if (CustomShopItemPopup* popup = CustomShopItemPopup::create(offer, "T_GAME_HEALALL_DESC")) pushState(popup);
}

void GroupLayer::healAllPurchased() {
  popAllStates();
  Group::getInstance()->healAll();
  if (m_healButton) deactiveateHealButton();
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Set after the healing, so the next offer carries its price. The hint has then served its
  // purpose and goes too.
  if (!profile->isOneTimeFlagSet(kGroupFreeHealFlag)) profile->setOneTimeFlag(kGroupFreeHealFlag);
  if (m_healHintTooltip) hideTooltip(m_healHintTooltip.get());
}

void GroupLayer::deactiveateHealButton() {
  if (!m_healButton) return;
  m_healButton->setClickable(false);
  if (gx::GxGLProgram* shader = m_lockedButtonShader.get()) {
    // The shader is applied to the whole subtree, since the button's picture may consist of
    // several nodes.
    UtilCPP11::visitNodeWithChildren(m_healButton, [shader](gx::GxNode* node) { node->setShaderProgram(shader); });
  }
}

TooltipNode* GroupLayer::createBubble(gx::GxNode* target, const std::string& text) {
  TooltipNode* bubble = TooltipNode::create(0);
  if (!bubble) return nullptr;
  bubble->setTarget(target);
  // Callers pass either a text key or text that is already localised, and attach the bubble to the
  // button it speaks of. Null means no bubble was made.
  bubble->setTimeout(kGroupBubbleSeconds);
  bubble->setText(text);
  bubble->setState(TooltipNode::kUnfolded);
  // hideTooltip thus also runs when the bubble closes by itself, and clears the member that held
  // it.
  bubble->setCloseCallback(this, static_cast<TooltipNode::CloseSelector>(&GroupLayer::hideTooltip));
  bubble->show();
  addChild(bubble, kGroupTopZ);
  return bubble;
}

void GroupLayer::showHealHint() {
  // The message bubble and the heal hint do not stand together; each of the two show methods
  // removes the other's bubble first.
  if (m_messageTooltip) hideTooltip(m_messageTooltip.get());
  if (m_healHintTooltip || !m_healButton) return;
  m_healHintTooltip = gx::gxShared(createBubble(m_healButton, "T_GAME_GROUPSELECTION_HEAL_ALL"));
}

void GroupLayer::showTooltip(const std::string& text, bool dismissable) {
  if (m_messageTooltip) hideTooltip(m_messageTooltip.get());
  if (m_healHintTooltip) hideTooltip(m_healHintTooltip.get());
  m_messageTooltipDismissable = dismissable;
  m_messageTooltip = gx::gxShared(createBubble(getPlayButton()->getButton(), text));
}

void GroupLayer::hideTooltip(TooltipNode* tooltip) {
  if (!tooltip) return;
  // The holder may hold the last reference: the bubble stays while it closes.
  const gx::gx_shared_ptr<TooltipNode> keep = gx::gxShared(tooltip);
  tooltip->setTouchEnabled(false);
  tooltip->close();
  // The bubble can be either of the two, so each member is compared and only the one that holds it
  // is cleared; a newer bubble is left alone.
  if (m_messageTooltip.get() == tooltip) m_messageTooltip.reset();
  if (m_healHintTooltip.get() == tooltip) m_healHintTooltip.reset();
}

int GroupLayer::getSelectedCount() {
  int count = 0;
  // Empty places are null entries; each filled one adds 1, so the number of places does not
  // matter.
  for (const Character* character : m_overview->getCharacters()) count += character != nullptr;
  return count;
}

int GroupLayer::getUnlockedCount() { return Group::getInstance()->countUnlockedCharacters(); }

// Full means that nobody else could join: with 3 characters unlocked and a maximum of 5, three
// members are enough.
bool GroupLayer::isPartyFull() { return getSelectedCount() >= std::min(getUnlockedCount(), Group::getMaxPartySize()); }

bool GroupLayer::hasFreeSlot(Character* character) { return m_overview->canSelectCharacter(character); }

bool GroupLayer::hasAnySelected() { return m_overview->hasAnyCharacter(); }

void GroupLayer::show5thSlotPopup() {
  // The callback empties the stack, and the onUiStackChanged that follows opens the fifth place if
  // the bonus is held by then.
  ShopItemCustom* offer = ShopLayer::createAdditionalSlotItem(kGroupShopItemScale, [this] { popAllStates(); });
  if (!offer) return;
  if (CustomShopItemPopup* popup = CustomShopItemPopup::create(offer, "T_SHOP_5TH_SLOT_DESCRIPTION")) {
    pushState(popup);
  }
}

void GroupLayer::handleEvent(const Message& message) {
  const int type = message.getType();
  if (type == kMsgShowDescription) {
    if (const auto* shown = dynamic_cast<const CustomValuesMessage<const Character*, gx::GxNode*>*>(&message)) {
      showCharacterDescriptionPage(shown->getValue1(), shown->getValue2());
    }
  } else if (type == kMsgCurrencyChanged) {
    if (const auto* offer = messageAs(message, kGroupShopOffer)) {
      if (ShopPopup* popup = ShopPopup::create(offer->getValue())) pushState(popup);
    }
  } else if (type == kMsgLockedPortraitTapped) {
    show5thSlotPopup();
  } else if (type == kMsgPartyHealingUpdated) {
    bool missing = false;
    for (const Character* character : Group::getInstance()->getCharacters()) {
      missing = missing || character->getMissingHealth() > 0;
    }
    // One wounded character is enough to leave the button as it is.
    if (m_healButton && !missing) deactiveateHealButton();
  } else if (type == kMsgCharacterCardBought) {
    onCardBought(message);
  }
}

void GroupLayer::onCardBought(const Message& message) {
  const auto* bought = messageAs(message, kMsgCharacterCardBought);
  ItemSelection* list = getItemSelection();
  if (!bought || !list) return;
  GroupMemberItemBuyable* old = bought->getValue();
  // The message was posted: the card may have gone with its list since.
  const std::vector<ItemSelectionItem*>& items = list->getItems();
  // Only the pointer's value is compared; the old card is not read until it has been found in the
  // list.
  if (std::find(items.begin(), items.end(), old) == items.end()) return;
  Character* character = old->getCharacter();
  GroupMemberItem* card = GroupMemberItem::create(character, this);
  if (!card) return;
  if (gx::GxNode* parent = old->getParent()) parent->addChild(card, old->getZOrder());
  // The new card takes over place, scale, anchor and size, so the swap causes no jump in the list.
  card->setPosition(old->getPosition());
  card->setScale(old->getScale());
  card->setAnchorPoint(old->getAnchorPoint());
  card->setContentSize(old->getContentSize());
  old->disable();
  // Has to happen before the character is selected below: findCard searches the list, and would
  // otherwise mark the old card.
  list->replaceItem(old, card);
  card->applyFocusedState();
  // The bought character joins the party at once if there is room; otherwise only the card
  // changes.
  if (m_overview->canSelectCharacter(character)) onCharacterSelected(character);

  AnimatedSpineNode* effect = AnimatedSpineNode::create(nullptr, kGroupBuyEffect, "default");
  if (!effect) return;
  float duration = 0;
  effect->playAnimation("animation", nullptr, &duration, false);
  addChild(effect, kGroupBuyEffectZ);
  m_buyEffects.push_back({effect, card});
  // Puts the effect over its card before the first frame is drawn, without adding time to the
  // healing clock.
  update(0);
  auto forget = [this, effect] {
    // Runs before the node removes itself, so update does not meet an effect that is gone. The
    // pointer serves only as a key here.
    m_buyEffects.erase(std::remove_if(m_buyEffects.begin(), m_buyEffects.end(),
                                      [effect](const BuyEffect& each) { return each.node == effect; }),
                       m_buyEffects.end());
  };
  effect->runAction(gx::GxSequence::create(gx::GxDelayTime::create(duration), solvane::LambdaAction::create(forget),
                                           zqutil::GxActionSuicide::create(), nullptr));
}

void GroupLayer::removeDescriptionTooltip() {
  // Makes a second call harmless: the block state's callback may come after the tooltip has
  // already been replaced or removed.
  if (!m_descriptionTooltip) return;
  m_descriptionTooltip->close();
  GX_SAFE_RELEASE_NULL(m_descriptionTooltip);
}

void GroupLayer::showCharacterDescriptionPage(const Character* character, gx::GxNode* anchor) {
  const UnitData* definition = character ? character->getDefinition() : nullptr;
  if (!definition) return;
  Unit* unit = UnitFactory::getInstance()->createDisplayUnit(*definition, character->getAbilityProgressList());
  if (!unit) return;
  // Starts from full values; in the campaign the missing part is then taken off, so a maximum of
  // 120 with 30 missing shows 90. Other modes show full health and mana.
  unit->resetResources(nullptr);
  if (groupIsCampaign()) {
    unit->setResource(kResourceHealth,
                      unit->getMaxResource(kResourceHealth) - static_cast<int>(character->getMissingHealth()), nullptr);
    unit->setResource(kResourceMana,
                      unit->getMaxResource(kResourceMana) - static_cast<int>(character->getMissingMana()), nullptr);
  }
  unit->updateCharacterLevel();
  UnitDescriptionTooltip* tooltip = UnitDescriptionTooltip::create(nullptr, unit, anchor);
  if (!tooltip) return;
  // The old tooltip goes only once the new one exists, so a failed creation leaves the old one
  // standing.
  removeDescriptionTooltip();
  m_descriptionTooltip = tooltip;
  // The member's own reference beside the one held by the parent; removeDescriptionTooltip or the
  // destructor gives it back.
  m_descriptionTooltip->retain();
  m_descriptionTooltip->show();
  addChild(m_descriptionTooltip, kGroupTopZ);
  // The member, not a captured pointer: the tooltip may have gone with another page first.
  pushState(UiBlockState::create([this] { removeDescriptionTooltip(); }));
}

}  // namespace vorrak
