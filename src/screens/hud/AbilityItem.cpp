/*
 * Draws one ability as a card in a selection list and lets the player level it up, equip it or
 * open its description. init builds the sprites, labels and buttons; refreshContent then brings
 * them in line with m_progress, the card's own copy of the ability's state, so a change to that
 * copy shows once refreshContent runs. Upgrades are paid from the inventory and applied through
 * Group, which returns the new progress. Equipping updates the slot view, if there is one, then
 * Group, and ends with a message. The card can also be switched to another ability, at once or
 * with a flip.
 */
#include "hud/AbilityItem.h"

#include <algorithm>
#include <string>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/UtilCPP11.h"
#include "data/AbilityData.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/ResourceManager.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/AbilityInfoScreen.h"
#include "hud/AbilitySlotView.h"
#include "labels/GxLabelTTF.h"
#include "layers/GxLayerGradient.h"
#include "party/Character.h"
#include "party/Group.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/LambdaAction.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/ButtonFactories.h"
#include "ui/DoubleLabel.h"
#include "ui/ItemSelection.h"
#include "ui/MenuButtonCosts.h"
#include "ui/NewBadge.h"
#include "ui/ShineNode.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr float kAbilityItemFadeSeconds = 0.3f;
constexpr float kFlipHalfSeconds = 0.15f;
constexpr float kUnselectedScale = 0.95f;
/// The most of the paper's width the price button spans.
constexpr float kPriceButtonPaperShare = 0.8f;
// A name label taller than this takes the smaller size, then is scaled down.
constexpr float kNameHeight = 38;
constexpr size_t kNameBytes = 12;
constexpr int kSlotTotal = 3;
constexpr const char* kPlainProgram = "ShaderPositionTextureColor";

std::string levelText(int level) {
  const std::string number = std::to_string(level);
  return getLocalizedTextWithParams("T_GAME_UI_ABILITY_LEVEL", "LEVEL", number.c_str(), nullptr);
}

gx::GxSprite* addSprite(gx::GxNode* parent, const char* frame, int z, const gx::GxPoint& at) {
  gx::GxSprite* sprite = spriteOrEmpty(frame);
  sprite->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

// Takes a reference for the caller, who must release it; the destructor does so for both programs
// the card holds. Null is passed through, and useProgram then leaves the nodes as they are.
gx::GxGLProgram* retainedProgram(const char* name) {
  gx::GxGLProgram* program = ResourceManager::getInstance()->getShaderProgram(name);
  if (program) program->retain();
  return program;
}

}  // namespace

AbilityItem::AbilityItem(const AbilityProgress& progress, const AbilityData* ability, Character* character)
    : m_progress(progress), m_ability(ability), m_character(character) {}

AbilityItem* AbilityItem::create(const AbilityProgress& progress, const AbilityData* ability, Character* character) {
  auto* item = new AbilityItem(progress, ability, character);
  return gx::gxCreated(item, item->init());
}

AbilityItem::~AbilityItem() {
  GX_SAFE_RELEASE(m_newBadge);
  GX_SAFE_RELEASE(m_sepiaShader);
  GX_SAFE_RELEASE(m_bluishShader);
}

// Turns fractions of the card button's size into an offset from the card's centre, which is the
// origin of m_content. On a card 200 by 300, (0, 0.18) gives (0, 54), a little above the centre.
// m_cardButton must exist first, so init creates it before placing anything this way.
gx::GxPoint AbilityItem::relativePosition(const gx::GxPoint& fraction) {
  const gx::GxSize& card = m_cardButton->getContentSize();
  return gx::GxPoint(fraction.x * card.width, fraction.y * card.height);
}

bool AbilityItem::init() {
  if (!m_ability || !ItemSelectionItem::init()) return false;
  m_sepiaShader = retainedProgram("sepia");
  m_bluishShader = retainedProgram("bluish");

  m_content = gx::GxNodeRGBA::create();
  m_content->setCascadeColorEnabled(true);
  m_content->setCascadeOpacityEnabled(true);
  addChild(m_content);

  m_glow = addSprite(m_content, "grp_sel_card_glow", 0, gx::GxPoint());
  m_glow->setOpacity(0);
  const gx::GxSize glowSize = m_glow->getContentSize();
  // The parts of m_content are laid out around its origin; moving it by half the glow's size
  // centres the card in the item, which takes the glow's size as its own below.
  m_content->setPosition(gx::GxPoint(glowSize.width / 2, glowSize.height / 2));
  m_content->setScale(kUnselectedScale);
  // The pulse changes the scale while selection changes the opacity, so both can run on the glow
  // at the same time.
  m_glow->runAction(gx::GxRepeatForever::create(
      gx::GxSequence::createWithTwoActions(gx::GxEaseSineOut::create(gx::GxScaleTo::create(1, 1.03f)),
                                           gx::GxEaseSineIn::create(gx::GxScaleTo::create(1, 1.0f)))));

  m_cardButton = createMenuButton("grp_sel_card", "grp_sel_card", "grp_sel_card",
                                  [this](MenuButton* sender) { onCardClicked(sender); });
  m_cardButton->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_content->addChild(m_cardButton, 1);

  m_paper = addSprite(m_content, "ability_paper", 2, gx::GxPoint());
  m_selectedPaper = addSprite(m_content, "ability_selected", 2, gx::GxPoint());
  m_selectedPaper->setOpacity(0);
  m_passivePaper = addSprite(m_content, "ability_passive_selected", 2, gx::GxPoint());
  addSprite(m_content, "lvl_frame", 4, relativePosition(gx::GxPoint(0, 0.18f)));

  m_icon = addSprite(m_content, m_ability->iconFrame.c_str(), 3, relativePosition(gx::GxPoint(0, -0.075f)));
  m_icon->setScale(0.95f);
  // The overlay is a child of the icon, so its position counts from the icon's corner, not its
  // centre, and it takes on the icon's scale as well as its own.
  const gx::GxSize& iconSize = m_icon->getContentSize();
  addSprite(m_icon, "ability_paper_overlay", 1, gx::GxPoint(iconSize.width / 2, iconSize.height / 2))->setScale(0.88f);

  updateNameLabel();

  m_levelLabel = DoubleLabel::create(levelText(m_progress.getLevel()), "", getFontForStyle(3), getFontSize(35));
  if (!m_levelLabel) return false;
  m_levelLabel->setPosition(relativePosition(gx::GxPoint(-0.04f, 0.18f)));
  m_levelLabel->setColor(gx::gxColor3B{0, 0, 0});
  m_content->addChild(m_levelLabel, 5);

  m_priceButton = MenuButtonCosts::create(m_ability->getNextUpgradePrice(m_progress.getLevel()),
                                          [this](MenuButton* sender) { onUpgradeClicked(sender); }, 0);
  m_priceButton->setPosition(relativePosition(gx::GxPoint(0, -0.37f)));
  // The long price button is drawn for wider places than a card: it keeps within the paper.
  const float priceWidth = m_priceButton->getContentSize().width;
  const float paperWidth = m_paper->getContentSize().width * kPriceButtonPaperShare;
  // Shrinks the button but never enlarges it: a paper 200 wide allows 160, so a button 320 wide is
  // scaled to 0.5 and one 150 wide keeps its size.
  if (priceWidth > paperWidth && paperWidth > 0) m_priceButton->setScale(paperWidth / priceWidth);
  m_content->addChild(m_priceButton, 7);

  m_infoButton = createMenuButton("hud_info_icon_out", "hud_info_icon_in", "hud_info_icon_in",
                                  [this](MenuButton* sender) { onInfoClicked(sender); });
  m_infoButton->setPosition(relativePosition(gx::GxPoint(0.34f, 0.18f)));
  const gx::GxSize& infoSize = m_infoButton->getContentSize();
  addSprite(m_infoButton, "hud_info_quest_icon_frame", 0, gx::GxPoint(infoSize.width / 2, infoSize.height / 2));
  m_content->addChild(m_infoButton, 7);

  m_maxLabel = gx::GxLabelTTF::create("MAX", getFontForStyle(0), static_cast<float>(getFontSize(37)));
  if (!m_maxLabel) return false;
  m_maxLabel->setHorizontalAlignment(1);
  m_maxLabel->setColor(gx::gxColor3B{87, 57, 32});
  // Placed from the price button, which therefore has to be positioned first. refreshContent never
  // shows both, so MAX takes the spot where the price was.
  const gx::GxPoint price = m_priceButton->getPosition();
  m_maxLabel->setPosition(gx::GxPoint(price.x, price.y + 0.12f * m_priceButton->getContentSize().height));
  m_maxLabel->setVisible(false);
  m_content->addChild(m_maxLabel, 5);

  m_newBadge = NewBadge::createUpgradeBanner("T_GAME_NEW");
  // The badge is optional, while a missing level label, MAX label or shine makes init fail. The
  // extra reference taken here is given back in the destructor.
  if (m_newBadge) {
    m_newBadge->retain();
    m_newBadge->setPosition(relativePosition(gx::GxPoint(0, 0)));
    m_content->addChild(m_newBadge, 6);
  }

  m_shine = ShineNode::create(glowSize, 50);
  if (!m_shine) return false;
  m_shine->setPosition(relativePosition(gx::GxPoint(0, 0)));
  m_content->addChild(m_shine, 9);

  setContentSize(glowSize);
  // Silent, so that filling a new card does not play the level animation. It has to come after the
  // nodes are built, since it uses most of them without a null check.
  refreshContent(true);
  enableCascading(this);
  return true;
}

// Replaces the label instead of changing its text, because size and wrapping depend on the name.
// The new label does not carry over the program set on the old one, so refreshContent calls this
// before it applies the sepia or plain look.
void AbilityItem::updateNameLabel() {
  if (m_nameLabel) m_nameLabel->removeFromParentAndCleanup(true);
  const std::string name = m_ability->getName();
  const char* font = getFontForStyle(4);
  const gx::GxSize area(m_cardButton->getContentSize().width * 0.85f, 0);
  const auto makeLabel = [&](float size) { return gx::GxLabelTTF::create(name.c_str(), font, size, area, 1, 1); };
  if (name.find(' ') == std::string::npos) {
    // One word is shrunk to fit 12 bytes' width; an empty name keeps the full size.
    const float share = name.empty() ? 1 : std::min(static_cast<float>(kNameBytes) / static_cast<float>(name.size()), 1.0f);
    // A name of 16 bytes gives a share of 0.75, so a base size of 30 becomes 22.5 and is cut to
    // 22; 12 bytes or fewer keep the full size. A character stored in several bytes counts several
    // times.
    m_nameLabel = makeLabel(static_cast<float>(static_cast<int>(static_cast<float>(getFontSize(27)) * share)));
  } else {
    m_nameLabel = makeLabel(static_cast<float>(getFontSize(27)));
    // A name with spaces can wrap, so its height decides here instead of its length. If the
    // smaller size is still too tall, the label is scaled: a height of 76 gives 0.5.
    if (m_nameLabel && m_nameLabel->getContentSize().height > kNameHeight) {
      m_nameLabel = makeLabel(static_cast<float>(getFontSize(28)));
    }
    const float height = m_nameLabel ? m_nameLabel->getContentSize().height : 0;
    if (height > kNameHeight) m_nameLabel->setScale(kNameHeight / height);
  }
  if (!m_nameLabel) m_nameLabel = gx::GxLabelTTF::create();
  m_nameLabel->setPosition(relativePosition(gx::GxPoint(0, 0.36f)));
  m_nameLabel->setColor(gx::gxColor3B{0, 0, 0});
  m_content->addChild(m_nameLabel, 5);
}

void AbilityItem::useProgram(gx::GxNode* tree, gx::GxGLProgram* program) {
  if (!tree || !program) return;
  UtilCPP11::visitNodeWhile(tree, [program](gx::GxNode* node) {
    node->setShaderProgram(program);
    return true;
  });
}

void AbilityItem::refreshContent(bool silent) {
  const UnitData* definition = m_character ? m_character->getDefinition() : nullptr;
  // An ability not found in the unit's definition counts as passive: it gets the passive paper, a
  // bluish instead of a sepia icon while it is not learned, and canToggleEquipped refuses it.
  m_passive = UnitData::findAbility(definition, m_progress.getAbilityId()) == nullptr;
  updateNameLabel();
  if (gx::GxSpriteFrame* frame =
          gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(m_ability->iconFrame.c_str())) {
    m_icon->setDisplayFrame(frame);
  }

  const int level = m_progress.getLevel();
  const bool unlocked = m_progress.isUnlocked();
  std::string text;
  // Both conditions are needed for the plain look: an ability that is unlocked but still at level
  // 0 shows the unlock text and the tinted icon, just like a locked one.
  if (unlocked && level >= 1) {
    text = levelText(level);
    gx::GxGLProgram* plain = gx::GxShaderCache::sharedShaderCache()->programForKey(kPlainProgram);
    useProgram(m_icon, plain);
    useProgram(m_nameLabel, plain);
  } else {
    text = getLocalizedText("T_GAME_ABILITY_SCREEN_UNLOCK");
    useProgram(m_icon, m_passive ? m_bluishShader : m_sepiaShader);
    useProgram(m_nameLabel, m_sepiaShader);
  }
  m_levelLabel->setTexts(text, "");
  m_levelLabel->updateLayout();
  // The pop copies the label's text and position, so it has to follow setTexts and updateLayout.
  if (!silent) popLevel();

  const int maxLevel = m_ability->getMaxLevel();
  const bool atTop = level >= maxLevel;
  const bool nextAllowed =
      m_character && m_ability->isLevelUnlocked(level + 1, PlayerProfile::getInstance()->getPlayerLevel(),
                                                m_character->getAbilityProgressList());
  m_priceButton->setPrice(m_ability->getNextUpgradePrice(level));
  // With a top level of 5, an unlocked ability at level 5 shows MAX and no price. At level 3 it
  // shows the price, clickable if level 4 is allowed and sepia if not. A locked ability shows
  // neither. Without a character nextAllowed is false, so the button stays unclickable.
  m_priceButton->setClickable(unlocked && !atTop && nextAllowed);
  m_priceButton->setVisible(unlocked && !atTop);
  m_maxLabel->setVisible(unlocked && atTop);
  gx::GxGLProgram* priceProgram = unlocked && !atTop && !nextAllowed
                                      ? m_sepiaShader
                                      : gx::GxShaderCache::sharedShaderCache()->programForKey(kPlainProgram);
  if (priceProgram) {
    UtilCPP11::visitNodeWithChildren(m_priceButton, [priceProgram](gx::GxNode* node) { node->setShaderProgram(priceProgram); });
  }

  if (m_newBadge) m_newBadge->setVisible(m_progress.hasFlag(0));
  updateEquippedMarker();
}

void AbilityItem::popLevel() {
  gx::GxLabelTTF* shown = m_levelLabel->getLeftLabel();
  gx::GxLabelTTF* copy = gx::GxLabelTTF::create(shown->getString(), shown->getFontName(), 100, gx::GxSize(1000, 0), 1);
  if (copy) {
    const gx::GxSize& size = shown->getContentSize();
    // Converted through world space because the copy is added to the item itself, while the label
    // sits inside m_content, which has its own position and scale.
    copy->setPosition(convertToNodeSpace(shown->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2))));
    copy->setScale(shown->getFontSize() / 50);
    copy->setColor(m_levelLabel->getColor());
    copy->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
    addChild(copy, 1000);
    const float rise = 0.2f * copy->getContentSize().height;
    copy->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxEaseSineOut::create(gx::GxSpawn::create(gx::GxScaleTo::create(0.5f, 2),
                                                      gx::GxMoveBy::create(0.5f, gx::GxPoint(0, rise)),
                                                      gx::GxFadeOut::create(0.5f), nullptr)),
        zqutil::GxActionSuicide::create()));
  }
  m_shine->shine();
}

void AbilityItem::selectionStateChanged(bool selected) {
  ItemSelectionItem::selectionStateChanged(selected);
  m_content->runAction(gx::GxScaleTo::create(kAbilityItemFadeSeconds, selected ? 1.0f : kUnselectedScale));
  m_glow->runAction(selected ? static_cast<gx::GxAction*>(gx::GxFadeIn::create(kAbilityItemFadeSeconds))
                             : static_cast<gx::GxAction*>(gx::GxFadeOut::create(kAbilityItemFadeSeconds)));
}

void AbilityItem::onUpgradeClicked(MenuButton* sender) {
  // Payment comes first: if the inventory is missing or refuses the gold, a message with the
  // upgrade as its reason goes out and the level stays as it was. Otherwise Group's answer
  // replaces m_progress before the callback and the refresh, so the card redraws with the new
  // level.
  const int price = m_ability->getNextUpgradePrice(m_progress.getLevel());
  const InventoryManager::Handle& inventory = PlayerProfile::getInstance()->getInventory();
  if (!inventory || !inventory->consume(kItemGold, static_cast<uint64_t>(price), kSpentAbilityUpgrade)) {
    const CustomValueMessage<CurrencySpentReason> shortOfGold(kMsgCurrencyChanged, kSpentAbilityUpgrade);
    GameEventDispatcher::getInstance()->dispatch(&shortOfGold);
    return;
  }
  m_progress = Group::getInstance()->upgradeAbility(m_character, m_progress.getAbilityId());
  if (m_upgradeCallback) m_upgradeCallback(m_ability);
  refreshContent(false);
  // Reaching level 1 means the ability was just learned, so it is equipped straight away. The
  // check in setEquipped leaves it out if it is passive or three others are already stored.
  if (m_progress.getLevel() == 1) setEquipped(true, true);
}

bool AbilityItem::canToggleEquipped() const {
  if (!m_character) return false;
  const std::string& id = m_progress.getAbilityId();
  // With three stored, an ability that is already equipped still passes this test, so it can be
  // taken off, while a fourth cannot be added.
  if (m_character->countStoredStrings() >= kSlotTotal && !m_character->hasAbilityInSlot(id)) return false;
  return !m_passive && m_progress.getLevel() > 0 && m_progress.isUnlocked();
}

void AbilityItem::setEquipped(bool equip, bool checkAllowed) {
  if (!m_character) return;
  const std::string id = m_progress.getAbilityId();
  // A request for the state already in place ends here, so the slots stay untouched and no message
  // goes out.
  if (m_character->hasAbilityInSlot(id) == equip) return;
  if (checkAllowed && !canToggleEquipped()) return;
  int index = -1;
  // The index must be read while the ability sits in a slot: after adding it, but before removing
  // it. Without a slot view Group is given -1.
  if (slotView && equip) {
    slotView->addAbility(m_character, id);
    index = slotView->getSlotIndex(m_character, id);
  } else if (slotView) {
    index = slotView->getSlotIndex(m_character, id);
    slotView->removeAbility(m_character, id);
  }
  Group::getInstance()->setSkillSlot(index, m_character, id, equip);
  updateEquippedMarker();
  const Message changed(kMsgEquippedAbilitiesChanged);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void AbilityItem::onCardClicked(MenuButton* sender) {
  if (!canToggleEquipped()) return;
  setEquipped(!m_character->hasAbilityInSlot(m_progress.getAbilityId()), true);
}

void AbilityItem::updateEquippedMarker() {
  m_passivePaper->setVisible(m_passive);
  m_paper->setVisible(!m_passive);
  m_selectedPaper->setVisible(!m_passive);
  if (m_passive) return;
  const bool equipped = m_character && m_character->hasAbilityInSlot(m_progress.getAbilityId());
  // Zero-length fades switch the papers without a visible transition. The two always get opposite
  // fades, so either the selected or the plain paper shows.
  m_selectedPaper->runAction(equipped ? static_cast<gx::GxAction*>(gx::GxFadeIn::create(0))
                                      : static_cast<gx::GxAction*>(gx::GxFadeOut::create(0)));
  m_paper->runAction(equipped ? static_cast<gx::GxAction*>(gx::GxFadeOut::create(0))
                              : static_cast<gx::GxAction*>(gx::GxFadeIn::create(0)));
}

void AbilityItem::onInfoClicked(MenuButton* sender) {
  // While flag 0, which shows the new badge, is set in the card's copy, the progress is read again
  // from Group so that the page is built from its current state.
  if (m_progress.hasFlag(0)) m_progress = Group::getInstance()->getAbilityProgress(m_character, m_progress.getAbilityId());
  ItemSelection* list = getItemSelection();
  if (!list) return;
  if (AbilityInfoScreen* page = AbilityInfoScreen::create(m_character, m_ability, m_progress, list, list->getPageSize())) {
    list->switchContent(page);
  }
}

void AbilityItem::switchAbilityAnimated(Character* character, const AbilityData* ability,
                                        const AbilityProgress& progress, SwitchStyle style, float delay) {
  // The data changes at once, even when a delay is given; an animated card keeps its old look
  // until the middle of the flip. A null ability keeps the present one, while character and
  // progress are replaced regardless.
  m_character = character;
  if (ability) m_ability = ability;
  m_progress = progress;
  if (style == kImmediate) {
    refreshContent(true);
    return;
  }
  const gx::GxSize& card = m_cardButton->getContentSize();
  gx::GxLayerGradient* shade = gx::GxLayerGradient::create(gx::gxColor4B{0, 0, 0, 255}, gx::gxColor4B{0, 0, 0, 0},
                                                           gx::GxPoint(1, 0));
  shade->setContentSize(card);
  shade->setPosition(gx::GxPoint(-card.width / 2, -card.height / 2));
  shade->setOpacity(0);
  m_content->addChild(shade, 9);
  // Runs in step with the flip below, so both need the same delay and half time. With a delay of
  // 0.2 the shade darkens until 0.35, is turned by 180 degrees so that its dark side changes edge,
  // and has faded by 0.5.
  shade->runAction(gx::GxSequence::create(gx::GxDelayTime::create(delay),
                                          gx::GxEaseSineOut::create(gx::GxFadeIn::create(kFlipHalfSeconds)),
                                          gx::GxRotateTo::create(0, 180),
                                          gx::GxEaseSineIn::create(gx::GxFadeOut::create(kFlipHalfSeconds)),
                                          zqutil::GxActionSuicide::create(), nullptr));
  // The content is swapped when the horizontal scale has reached 0, so the change itself is not
  // seen. The refresh is silent, since a switch of ability is not a level gain.
  m_content->runAction(gx::GxSequence::create(
      gx::GxDelayTime::create(delay), gx::GxEaseSineOut::create(gx::GxScaleTo::create(kFlipHalfSeconds, 0, 1)),
      solvane::LambdaAction::create([this] { refreshContent(true); }),
      gx::GxEaseSineIn::create(gx::GxScaleTo::create(kFlipHalfSeconds, 1, 1)), nullptr));
}

}  // namespace vorrak
